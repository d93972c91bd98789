/*
 * Keeps the stop list of a transport line and derives its figures from a service interval, a
 * conveyor index and the entity's paths. Configure takes interval and conveyor from the prototype
 * section, then UpdateCapacityAndImpact turns both into capacity and traffic impact; without a
 * section, default ranges stand in. Length and travel cost are sums over the path component,
 * stored by their update methods, and density, bus weight and upkeep work from the stored values.
 * Adding, removing or clearing stops marks the line dirty, and congestion and density read 0 while
 * it is. Serialize moves this state to and from a versioned chunk.
 */
#include "stCoTransportRoute.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "ctTagManager.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbEPrototypeSection.h"
#include "scPsBudgetAgent.h"
#include "sgmPsCompany.h"
#include "stCoPath.h"
#include "stGemRouteManager.h"
#include "stPath.h"
#include "stPsTransportRoute.h"
#include "stRouteInfo.h"
#include "stRouteLane.h"
#include "stRouteStop.h"
#include "strTrackManager.h"

namespace
{
constexpr const char* kRouteModule = "SimTransport";
constexpr s32 kPathComponentType = 3; // STCOPATH

const P2u32 kDefaultIntervalRange{60u, 1800u};
// The bounds may descend: the first belongs to the shortest interval and the second to the
// longest, so this impact falls from 10 to 1 as the interval grows.
const P2u32 kDefaultImpactRange{10u, 1u};

// Where the interval lies between the range's two bounds: 0 at the first,
// 1 at the second; 0 when both bounds are equal.
f32 IntervalFraction(u32 interval, const P2u32& range)
{
    // The unsigned difference wraps when the bounds descend, and the cast to s32 brings the sign
    // back: 1 - 10 becomes -9. The result is not clamped, so an interval outside the range gives a
    // fraction below 0 or above 1.
    const s32 span = (s32)(range.y - range.x);
    if (span == 0)
        return 0.0f;
    return (f32)(s32)(interval - range.x) / (f32)span;
}

// Converting a float outside the range of u32 is undefined in C++, so both ends saturate.
// 4294967040 is the largest float below 2^32.
u32 Truncate(f32 value) { return value <= 0.0f ? 0u : value >= 4294967040.0f ? 0xFFFFFFFFu : (u32)value; }

bool RouteBool(oxStreamIO& stream, bool& value)
{
    // The byte serves both directions: a save writes 0 or 1, a load takes any nonzero byte as
    // true. When the stream fails, value keeps what it had.
    u8 byte = value ? 1 : 0;
    const bool ok = stream.SerializeU8(byte) == 1;
    if (ok)
        value = byte != 0;
    return ok;
}
} // namespace

MP_IMPLEMENT_PROPERTY_SET(stCoTransportRoute)

void stCoTransportRoute::s_FillPropertySet(mpPropertySet<stCoTransportRoute>& set)
{
    set.AddVariable("TransportRoute/Length", &stCoTransportRoute::m_fLength, mpEFlag_READONLY);
    set.AddVariable("TransportRoute/LineId", &stCoTransportRoute::m_uLineId, 0);
    // The setters paired with read-only entries have empty bodies, so a write that reached one
    // would change nothing.
    set.AddVariable("TransportRoute/LineColorRGB", &stCoTransportRoute::GetLineColorRGB,
                    &stCoTransportRoute::SetLineColorRGB, mpEFlag_READONLY);
    // Goes through the setter rather than the field, so that a new interval also recomputes
    // capacity and traffic impact.
    set.AddVariable("TransportRoute/IntervalInPercent", &stCoTransportRoute::GetIntervalInPercent,
                    &stCoTransportRoute::SetIntervalInPercent, 0);
    set.AddVariable("TransportRoute/IntervalInSec", &stCoTransportRoute::m_uIntervalInSec, mpEFlag_READONLY);
    set.AddVariable("TransportRoute/RouteCongestion", &stCoTransportRoute::GetRouteCongestion,
                    &stCoTransportRoute::SetFigure, mpEFlag_READONLY);
    set.AddVariable("TransportRoute/RouteUpkeepCost", &stCoTransportRoute::GetRouteUpkeepCost,
                    &stCoTransportRoute::SetUpkeep, mpEFlag_READONLY);
}

stCoTransportRoute::stCoTransportRoute() { BindPool("STCOTRANSPORTROUTE"); }

stCoTransportRoute::~stCoTransportRoute() = default;

mpIterator& stCoTransportRoute::GetIterator(mpIterator& out)
{
    if (mpPropertySet<stCoTransportRoute>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
    return out;
}

mpProperty* stCoTransportRoute::GetProperty(const char* path)
{
    mpPropertySet<stCoTransportRoute>* set = s_GetPropertySet();
    mpProperty* node = (set && path) ? set->FindByPath(path) : nullptr;
    if (node)
        node->GetVariable(this); // binds the node's variable to this component
    return node;
}

bool stCoTransportRoute::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    stPsTransportRoute* section = nullptr;
    bool parkAndRide = false;
    if (prototype)
    {
        section = stPsTransportRoute::s_Of(prototype);
        const sgmPsCompany* company =
            dynamic_cast<const sgmPsCompany*>(prototype->GetSection(sbEPrototypeSection_COMPANY, false));
        parkAndRide = company && std::strcmp(company->GetSubGemType().c_str(), "ParkAndRide") == 0;
    }
    // Without a prototype this still runs, with a null section, so the component starts with the
    // default ranges and no conveyor.
    Configure(section, parkAndRide);
    return true;
}

void stCoTransportRoute::Configure(stPsTransportRoute* section, bool parkAndRide)
{
    m_pPrototype = section;
    m_bParkAndRide = parkAndRide;
    const P2u32 range = section ? section->GetIntervalRange() : kDefaultIntervalRange;
    // Starts at the middle of the range: (60 + 1800) >> 1 = 930 with the defaults.
    m_uIntervalInSec = (range.x + range.y) >> 1;
    m_uVehicleTypeId = 0;
    if (ctTag* mode = section ? section->GetTag(stETransportRouteTag_TransportMode) : nullptr)
        if (const strTrackManager* tracks = strTrackManager::s_FindInstance())
            m_uVehicleTypeId = tracks->GetVehicleTypeId(mode->GetName().c_str(), true);
    // The cast turns an index of -1 into E_NO_CONVEYOR. Interval and conveyor must both be set
    // before the update below, which reads them.
    m_uConveyorIndex = section ? (u32)section->FindConveyor(section->GetDefaultConveyorType()) : E_NO_CONVEYOR;
    UpdateCapacityAndImpact();
}

bool stCoTransportRoute::OnDestroy() { return true; }

// The stop is told once for each time it is listed, and RemoveStop and ClearStops tell it once for
// each entry they drop, so the calls pair up. A null stop is listed too.
void stCoTransportRoute::AddStop(stRouteStop* stop)
{
    if (stop)
        stop->AddRoute(this);
    m_vpStop.push_back(stop);
    m_bDirty = true;
}

bool stCoTransportRoute::InsertStop(stRouteStop* stop)
{
    if (IndexOfStop(stop) >= 0)
    {
        // A second call would list the stop twice and skip the leg between.
        OX_ERROR(kRouteModule, "Cannot insert twice the same bus stop in bus line");
        return false;
    }
    if (stop)
        stop->AddRoute(this);
    // The last stop stays last: X inserted into A, B, C gives A, B, X, C. In an empty list the new
    // stop becomes the only entry.
    if (m_vpStop.empty())
        m_vpStop.push_back(stop);
    else
        m_vpStop.insert(m_vpStop.end() - 1, stop);
    m_bDirty = true;
    return true;
}

void stCoTransportRoute::RemoveStop(stRouteStop* stop)
{
    for (auto it = m_vpStop.begin(); it != m_vpStop.end();)
    {
        if (*it != stop)
        {
            ++it;
            continue;
        }
        // erase returns the entry after the removed one, so the iterator is not advanced here. The
        // entry is gone before the stop is told, and the loop runs on to catch further listings of
        // the same stop.
        it = m_vpStop.erase(it);
        if (stop)
            stop->RemoveRoute(this);
        m_bDirty = true;
    }
}

void stCoTransportRoute::ClearStops()
{
    // Works on a copy, so the line's own list is already empty when the stops are told, and a
    // change to that list during the calls cannot disturb the loop.
    const oxVector<stRouteStop*> stops = m_vpStop;
    m_vpStop.clear();
    for (stRouteStop* stop : stops)
        if (stop)
            stop->RemoveRoute(this);
    m_bDirty = true;
}

s32 stCoTransportRoute::IndexOfStop(const stRouteStop* stop) const
{
    for (u32 i = 0; i < m_vpStop.size(); ++i)
        if (m_vpStop[i] == stop)
            return (s32)i;
    return -1;
}

u32 stCoTransportRoute::CountStops(bool withoutOwnerOnly) const
{
    if (!withoutOwnerOnly)
        return (u32)m_vpStop.size();
    u32 count = 0;
    // Null entries are skipped here, although the plain count above includes them.
    for (const stRouteStop* stop : m_vpStop)
        if (stop && !stop->GetOwner())
            ++count;
    return count;
}

f32 stCoTransportRoute::GetIntervalInPercent() const
{
    const P2u32 range = m_pPrototype ? m_pPrototype->GetIntervalRange() : kDefaultIntervalRange;
    // The scale is inverted: with the default range 60 s reads as 100, 930 s as 50 and 1800 s as
    // 0. Equal bounds read as 100. SetIntervalInSec does not clamp, so values outside 0 to 100 can
    // occur.
    return 100.0f - IntervalFraction(m_uIntervalInSec, range) * 100.0f;
}

void stCoTransportRoute::SetIntervalInPercent(f32 percent)
{
    const P2u32 range = m_pPrototype ? m_pPrototype->GetIntervalRange() : kDefaultIntervalRange;
    const f32 factor = 0.01f;
    // Inverse of GetIntervalInPercent, with 0.5 added so that the later truncation rounds. For 75
    // percent of the default range: 1740 * 0.25 + 60 + 0.5 = 495.5, stored as 495.
    const f32 value = (f32)(s32)(range.y - range.x) * ((100.0f - percent) * factor) + (f32)range.x + 0.5f;
    // A NaN percent falls to the first bound.
    s64 interval = value == value ? (s64)std::clamp(value, -4.0e9f, 4.0e9f) : -1;
    // Limits the result to the range, which must ascend: with descending bounds the second check
    // would turn every result into range.x. The signed 64-bit type lets negative values reach
    // these checks without wrapping.
    if (interval > (s64)range.y)
        interval = range.y;
    if (interval < (s64)range.x)
        interval = range.x;
    m_uIntervalInSec = (u32)interval;
    UpdateCapacityAndImpact();
}

void stCoTransportRoute::SetConveyorType(const oxFixedString& name)
{
    m_uConveyorIndex = m_pPrototype ? (u32)m_pPrototype->FindConveyor(name) : E_NO_CONVEYOR;
    UpdateCapacityAndImpact();
}

void stCoTransportRoute::SetLineType(const oxFixedString& name)
{
    // The name is kept even when no conveyor matches it. SetConveyorType alone leaves the line
    // type as it was.
    m_sLineType = name;
    SetConveyorType(name);
}

void stCoTransportRoute::GetConveyorTypeName(oxFixedString& out) const
{
    if (m_pPrototype)
        m_pPrototype->GetConveyorName((s32)m_uConveyorIndex, out);
    else
        out = oxFixedString();
}

// Interpolates both figures linearly over the interval range. By default an interval of 495 gives
// x = 435 / 1740 = 0.25, so capacity is 200 - 45 + 0.5, cut to 155, and impact is 10 - 2.25 + 0.5,
// cut to 8. SetIntervalInSec does not call this, so the figures stay as they were after it, and
// values set by SetCapacity or SetTrafficImpact last only until the next call.
void stCoTransportRoute::UpdateCapacityAndImpact()
{
    const P2u32 interval = m_pPrototype ? m_pPrototype->GetIntervalRange() : kDefaultIntervalRange;
    const P2u32 capacity =
        m_pPrototype ? m_pPrototype->GetConveyorCapacityRange((s32)m_uConveyorIndex) : P2u32(200u, 20u);
    const P2u32 impact = m_pPrototype ? m_pPrototype->GetTrafficImpactRange() : kDefaultImpactRange;
    const f32 x = IntervalFraction(m_uIntervalInSec, interval);
    m_uCapacity = Truncate((f32)(s32)(capacity.y - capacity.x) * x + (f32)capacity.x + 0.5f);
    m_uTrafficImpact = Truncate(x * (f32)(s32)(impact.y - impact.x) + (f32)impact.x + 0.5f);
}

u32 stCoTransportRoute::GetRouteUpkeepCost() const
{
    u32 base = 0;
    if (const ceEntity* entity = GetEntity())
        if (const ceEntityPrototype* prototype = entity->GetPrototype())
            if (const scPsBudgetAgent* budget =
                    dynamic_cast<const scPsBudgetAgent*>(prototype->GetSection(sbEPrototypeSection_BUDGETAGENT, false)))
                base = (u32)budget->GetUpkeepCost();
    const s32 index = (s32)m_uConveyorIndex;
    // Both rates lose their fraction before they are multiplied, so a rate of 2.9 counts as 2.
    const u32 pointRate = m_pPrototype ? Truncate(m_pPrototype->GetConveyorRoutePointUpkeepCost(index)) : 0u;
    const u32 lengthRate = m_pPrototype ? Truncate(m_pPrototype->GetConveyorRouteLengthUpkeepCost(index)) : 0u;
    // The length rate applies per 100 units of length, rounded to the nearest whole: 1234 units at
    // rate 3 give 37.02, hence 37. Only stops without an owner add the point rate below.
    const u32 lengthCost = Truncate(m_fLength * (f32)lengthRate * 0.01f + 0.5f);
    return base + lengthCost + pointRate * CountStops(true);
}

stCoPath* stCoTransportRoute::GetPathComponent() const
{
    const ceEntity* entity = GetEntity();
    return entity ? dynamic_cast<stCoPath*>(entity->GetComponentExact(kPathComponentType)) : nullptr;
}

f32 stCoTransportRoute::GetRouteCongestion() const
{
    const stCoPath* paths = m_bDirty ? nullptr : GetPathComponent();
    if (!paths)
        return 0.0f;
    // The fullest leg decides, not the average: at capacity 110, legs with 11 and 55 steps give
    // 0.5.
    f32 best = 0.0f;
    for (const stPath* path : paths->GetPaths())
    {
        const stRouteLane* lane = path && !path->IsInvalid() ? path->GetRouteLane() : nullptr;
        if (!lane)
            continue;
        // A line that carries nobody is full as soon as anyone rides.
        const u32 steps = lane->GetPathStepCount();
        const f32 ratio = m_uCapacity ? (f32)steps / (f32)m_uCapacity : (steps ? 1.0f : 0.0f);
        best = std::max(best, ratio);
    }
    return best > 1.0f ? 1.0f : best;
}

void stCoTransportRoute::UpdateLength()
{
    m_fLength = 0.0f;
    if (const stCoPath* paths = GetPathComponent())
        for (const stPath* path : paths->GetPaths())
            if (path && !path->IsInvalid())
                m_fLength += path->ComputeLength();
}

void stCoTransportRoute::UpdateTotalTravelCost()
{
    m_fTotalTravelCost = 0.0f;
    // Paths are left out by cost here, not by IsInvalid as in UpdateLength. Adding a cost of
    // FLT_MAX would swamp the sum and push the derived speed to almost zero.
    if (const stCoPath* paths = GetPathComponent())
        for (const stPath* path : paths->GetPaths())
            if (path && path->GetCost() != FLT_MAX)
                m_fTotalTravelCost += path->GetCost();
}

f32 stCoTransportRoute::GetVehicleDensity() const
{
    // The zero checks guard the two divisions below. As an example, length 1000 and cost 200 give
    // speed 5, and an interval of 50 then gives 1 / 250 = 0.004.
    if (m_bDirty || m_fLength == 0.0f || m_fTotalTravelCost == 0.0f || m_uIntervalInSec == 0)
        return 0.0f;
    const f32 speed = m_fLength / m_fTotalTravelCost;
    return 1.0f / (speed * (f32)m_uIntervalInSec);
}

f32 stCoTransportRoute::GetBusWeight() const
{
    // Same quotient as GetVehicleDensity, but it depends on the service flag instead of the dirty
    // flag, so a dirty line still has a weight, from its last stored figures.
    if (m_bOutOfService || m_fLength == 0.0f || m_fTotalTravelCost == 0.0f || m_uIntervalInSec == 0)
        return 0.0f;
    return 1.0f / ((m_fLength / m_fTotalTravelCost) * (f32)m_uIntervalInSec);
}

bool stCoTransportRoute::ComputeRouteInfo(u32 segment, stRouteInfo& info) const
{
    info.Reset();
    const stCoPath* paths = GetPathComponent();
    stPath* path = paths && segment < paths->GetPaths().size() ? paths->GetPaths()[segment] : nullptr;
    if (!path)
        return false;
    info.m_spPath = path->GetPathVector();
    info.m_uPathEntries = (u32)path->GetNodes(false).size();
    // The vehicle name is optional: without a track manager or a known name it stays as Reset left
    // it, and the call still succeeds.
    if (const strTrackManager* tracks = strTrackManager::s_FindInstance())
        if (const char* name = tracks->GetVehicleTypeName(path->GetStartVehicleType()))
            info.m_sVehicle = name;
    return true;
}

f32 stCoTransportRoute::GetAverageStopTime() const
{
    return m_pOwnerManager ? m_pOwnerManager->GetAverageStopTime() : 0.0f;
}

// One body serves loading and saving, so the order of the calls is the chunk layout. A new field
// needs a higher E_CHUNK_VERSION and its own version check, or older chunks would be read out of
// step. A load that fails midway does not restore the fields already read.
bool stCoTransportRoute::Serialize(oxStreamIO& stream, cbSave* save)
{
    if (!save)
    {
        OX_ERROR(kRouteModule, "Route component: stops are saved only within a save");
        return false;
    }
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR(kRouteModule, "Route component: damaged chunk");
        return false;
    }
    const u16 version = tag.GetVersion();
    auto fail = [&](const char* what) {
        OX_ERROR(kRouteModule, "Route component: %s", what);
        if (loading)
            tag.Skip();
        return false;
    };
    // The layout of a newer chunk is unknown here, so it is refused before any field is touched.
    if (loading && version > E_CHUNK_VERSION)
        return fail("unknown chunk version");
    bool ok = true;
    if (version >= 1)
        ok = stream.SerializeF32(m_fLength) == 1;
    // Chunks of versions 2 to 5 carry a list that is no longer kept; its entries are read and
    // discarded so that the next field is read from the right place.
    if (ok && version >= 2 && version <= 5)
    {
        u32 count = 0;
        ok = stream.SerializeU32(count) == 1;
        // The product is taken in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32
        // bits and pass the check.
        if (ok && (u64)count * 4u > tag.GetBytesLeft())
            return fail("a dropped list runs past the chunk");
        for (u32 i = 0; ok && i < count; ++i)
        {
            u32 dropped = 0;
            ok = stream.SerializeU32(dropped) == 1;
        }
    }
    if (ok && version >= 3)
    {
        u32 count = (u32)m_vpStop.size();
        ok = stream.SerializeU32(count) == 1;
        if (ok && loading)
        {
            // Checked before the list is sized, so a damaged count cannot ask for a huge
            // allocation.
            if ((u64)count * 4u > tag.GetBytesLeft())
                return fail("the stop list runs past the chunk");
            // Gives the list its full size before the slots are passed on by reference. Loading
            // replaces the old entries without calling AddRoute or RemoveRoute.
            m_vpStop.assign(count, nullptr);
        }
        for (stRouteStop*& stop : m_vpStop)
            save->SerializePointer(stop, stRouteStop::E_SAVE_TAG);
    }
    if (ok && version >= 4)
        ok = stream.SerializeU32(m_uIntervalInSec) == 1;
    if (ok && version >= 5)
        ok = RouteBool(stream, m_bDirty);
    // On a load, impact and capacity are read mainly to keep the position in the stream, because
    // UpdateCapacityAndImpact recomputes both at the end.
    if (ok && version >= 7)
        ok = stream.SerializeU32(m_uTrafficImpact) == 1 && stream.SerializeU32(m_uCapacity) == 1 &&
             stream.SerializeU32(m_uLineId) == 1;
    if (ok && version >= 9)
    {
        ok = stream.SerializeU32(m_uConveyorIndex) == 1;
        // A line saved without a conveyor gets the prototype's default one. This works only if
        // Configure has already set the section; chunks before version 9 keep the index that was
        // there before the load.
        if (ok && loading && m_uConveyorIndex == E_NO_CONVEYOR && m_pPrototype)
            m_uConveyorIndex = (u32)m_pPrototype->FindConveyor(m_pPrototype->GetDefaultConveyorType());
    }
    // Only versions 8 to 10 hold the colour; for others the current colour stays.
    if (ok && version >= 8 && version <= 10)
    {
        u32 argb = m_oLineColor.GetARGB();
        ok = stream.SerializeU32(argb) == 1;
        if (ok && loading)
            m_oLineColor = mgColor::FromARGB(argb);
    }
    if (ok && version >= 10)
        ok = stream.SerializeF32(m_fTotalTravelCost) == 1;
    if (ok && version >= 12)
        ok = RouteBool(stream, m_bOutOfService);
    // Clears the name for older chunks, so that a component that already had a line type does not
    // keep it after the load.
    if (ok && loading && version < 13)
        m_sLineType = oxFixedString();
    if (ok && version >= 13)
        ok = m_sLineType.Serialize(stream);
    if (!ok)
        return fail("the chunk is truncated");
    // Must follow the reading of interval and conveyor index, from which the figures are derived.
    if (loading)
        UpdateCapacityAndImpact();
    return true;
}

void stCoTransportRoute::ForgetStopsNotIn(const oxVector<stRouteStop*>& listed)
{
    // The pointers are only compared, never followed, because a stop missing from the list may
    // already be freed; calling RemoveRoute on it would touch dead memory. Null entries stay, and
    // the dirty flag is not changed.
    std::erase_if(m_vpStop, [&](stRouteStop* stop) {
        return stop && std::find(listed.begin(), listed.end(), stop) == listed.end();
    });
}
