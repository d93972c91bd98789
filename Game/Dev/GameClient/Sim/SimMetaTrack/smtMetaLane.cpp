/*
 * Turns a lane's track parameters, vehicle count and orientation into speeds, loads and search
 * costs. Adding a prototype picks the parameter set and orientation, and RefreshParams copies the
 * set's values into the lane, where the cost methods read them. Changes of parameters or
 * orientation touch the graph generation, while changes of the count or capacity factor take a new
 * load stamp, so results kept elsewhere can be checked for age. GetEndLoads stands apart from the
 * costs and lowers the capacity by position near a junction.
 */
#include "smtMetaLane.h"

#include <cfloat>

#include "oxMem.h"
#include "smtMetaLaneEnd.h"
#include "smtMetaTrack.h"
#include "smtPsMetaLane.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackManager.h"
#include "strTrackParams.h"

namespace
{
constexpr u32 kLaneAllocator = 14;

strETrackOrientation InvertOrientation(strETrackOrientation orientation)
{
    switch (orientation)
    {
    case strETrackOrientation_NORMAL:
        return strETrackOrientation_REVERT;
    case strETrackOrientation_REVERT:
        return strETrackOrientation_NORMAL;
    default:
        // Values that name no single direction have no opposite and stay as they are.
        return orientation;
    }
}

f32 ReductionValue(smtECapacityReduction kind)
{
    if (strTrackManager* tracks = strTrackManager::s_FindInstance())
        return tracks->GetCapacityReduction(kind);
    // The track manager's own defaults, for lanes used without one.
    static const f32 defaults[smtECapacityReduction_COUNT] = {1.0f / 3.0f, 2.0f / 3.0f, 5.0f / 9.0f, 0.0f};
    // An unknown kind gives 1, which leaves the capacity whole.
    return kind >= 0 && kind < smtECapacityReduction_COUNT ? defaults[kind] : 1.0f;
}

// Count over capacity in double precision, so that large counts keep their
// low digits.
f32 Ratio(u32 count, f64 capacity)
{
    if (capacity <= 0.0)
        return count == 0 ? 0.0f : FLT_MAX; // no usable capacity: any load saturates
    return (f32)((f64)count / capacity);
}
} // namespace

// The member initialisers run first, so the assignment finds null end links to delete instead of
// garbage.
smtMetaLane::smtMetaLane(const smtMetaLane& other) { *this = other; }

// Takes the other lane's copies rather than asking the parameter set again, so both lanes agree
// even if the set was edited since the last refresh.
void smtMetaLane::CopyCache(const smtMetaLane& other)
{
    for (u32 i = 0; i < E_CACHED_VEHICLES; ++i)
        m_afSpeed[i] = other.m_afSpeed[i];
    m_uVehicleMask = other.m_uVehicleMask;
    m_uCapacity = other.m_uCapacity;
    m_fJamRatio = other.m_fJamRatio;
}

void smtMetaLane::RefreshParams()
{
    smtGraphGeneration::Touch();
    for (f32& speed : m_afSpeed)
        speed = 0.0f;
    m_uVehicleMask = 0;
    m_uCapacity = m_pParams ? m_pParams->GetCapacity() : 0;
    m_fJamRatio = m_pParams ? m_pParams->GetMaxTrafficJamRatio() : 1.0f;
    if (!m_pParams)
        return;
    for (const strTrackVehicleParams& record : m_pParams->GetVehicleParams())
    {
        // The cast turns a negative type into a huge number, which fails both range tests below.
        // Types 0 to 7 get a mask bit and a cached speed, types 8 to 63 only the bit.
        const u32 vehicle = (u32)record.m_iVehicleType;
        if (vehicle < 64)
            m_uVehicleMask |= 1ull << vehicle;
        if (vehicle < E_CACHED_VEHICLES)
            m_afSpeed[vehicle] = m_pParams->GetMaxSpeed(vehicle);
    }
}

smtMetaLane& smtMetaLane::operator=(const smtMetaLane& other)
{
    if (this == &other)
        return *this;
    m_aPrototypes = other.m_aPrototypes;
    m_fLength = other.m_fLength;
    m_uCount = other.m_uCount;
    m_fCapacityFactor = other.m_fCapacityFactor;
    m_eOrientation = other.m_eOrientation;
    m_pParams = other.m_pParams;
    CopyCache(other);
    smtGraphGeneration::Touch();
    // The load stamp is not copied: this lane's load has just changed, so it needs a stamp of its
    // own.
    TouchOwnLoad();
    for (u32 i = 0; i < 2; ++i)
    {
        OX_DELETE(m_apEndLink[i]);
        // Each lane deletes its end links, so a copy needs its own objects; sharing them would
        // free them twice.
        m_apEndLink[i] = other.m_apEndLink[i] ? OX_NEW(kLaneAllocator) smtMetaLaneEnd(*other.m_apEndLink[i]) : nullptr;
    }
    return *this;
}

smtMetaLane::smtMetaLane(smtMetaLane&& other) noexcept { *this = std::move(other); }

smtMetaLane& smtMetaLane::operator=(smtMetaLane&& other) noexcept
{
    if (this == &other)
        return *this;
    m_aPrototypes = std::move(other.m_aPrototypes);
    m_fLength = other.m_fLength;
    m_uCount = other.m_uCount;
    m_fCapacityFactor = other.m_fCapacityFactor;
    m_eOrientation = other.m_eOrientation;
    m_pParams = other.m_pParams;
    CopyCache(other);
    smtGraphGeneration::Touch();
    TouchOwnLoad();
    for (u32 i = 0; i < 2; ++i)
    {
        OX_DELETE(m_apEndLink[i]);
        m_apEndLink[i] = other.m_apEndLink[i];
        // Ownership has moved here, and the source's destructor would otherwise delete the same
        // link.
        other.m_apEndLink[i] = nullptr;
    }
    return *this;
}

smtMetaLane::~smtMetaLane() { Clear(); }

// Empties prototypes, count and end links only; length, capacity factor, orientation and
// parameters keep their values.
void smtMetaLane::Clear()
{
    m_aPrototypes.clear();
    m_uCount = 0;
    smtGraphGeneration::Touch();
    TouchOwnLoad();
    for (smtMetaLaneEnd*& link : m_apEndLink)
    {
        OX_DELETE(link);
        link = nullptr;
    }
}

bool smtMetaLane::AddPrototype(smtPsMetaLane* prototype, u32 startSection)
{
    // A null prototype counts as success and changes nothing.
    if (!prototype)
        return true;
    m_aPrototypes.push_back({prototype, startSection});
    if (const smtPsMetaLane::TrackEntry* first = prototype->GetFirstEntry())
        if (first->m_pTrack)
        {
            // Each added prototype with a track replaces the parameters and orientation, so the
            // last one added decides for the whole lane.
            SetParams(first->m_pTrack->GetParams());
            const strETrackOrientation orientation = first->m_pTrack->GetOrientation();
            // An entry that runs its track backwards sees the track's direction flipped: NORMAL
            // becomes REVERT.
            m_eOrientation = first->m_bReversed ? InvertOrientation(orientation) : orientation;
            smtGraphGeneration::Touch();
        }
    return true;
}

void smtMetaLane::AppendPrototype(smtPsMetaLane* prototype, u32 startSection)
{
    // An entry holds until the next one starts, so repeating the last prototype would add nothing.
    // Unlike AddPrototype, this leaves parameters and orientation alone.
    if (!m_aPrototypes.empty() && m_aPrototypes.back().m_pPrototype == prototype)
        return;
    m_aPrototypes.push_back({prototype, startSection});
}

smtPsMetaLane* smtMetaLane::GetPrototypeAt(u32 section) const
{
    if (m_aPrototypes.empty() || section < m_aPrototypes.front().m_uStartSection)
        return nullptr;
    // Relies on ascending start sections. With starts 0, 3 and 5, section 4 stops at the entry
    // starting at 5 and returns the one starting at 3.
    for (size_t i = 1; i < m_aPrototypes.size(); ++i)
        if (m_aPrototypes[i].m_uStartSection > section)
            return m_aPrototypes[i - 1].m_pPrototype;
    return m_aPrototypes.back().m_pPrototype;
}

void smtMetaLane::SetEndLink(u32 index, strPsJunction* junction, s32 section, smtMetaTrack* track)
{
    if (index >= 2)
        return;
    smtMetaLaneEnd*& link = m_apEndLink[index];
    if (!link)
    {
        link = OX_NEW(kLaneAllocator) smtMetaLaneEnd(junction, section, track);
        return;
    }
    // The start keeps the lowest section, the end the highest.
    const bool replace = index == 0 ? section <= link->m_iSection : section >= link->m_iSection;
    // An equal section also replaces, so the latest junction wins a tie. The link is overwritten
    // in place, which keeps pointers from GetEndLink valid.
    if (replace)
        *link = smtMetaLaneEnd(junction, section, track);
}

bool smtMetaLane::DecrementCount()
{
    // The count is unsigned, so going below zero would wrap to a huge load.
    if (m_uCount == 0)
        return false;
    --m_uCount;
    TouchOwnLoad();
    return true;
}

f32 smtMetaLane::GetMaxSpeed(u32 vehicleType) const
{
    // These speeds are as old as the last refresh; higher vehicle types are asked of the parameter
    // set directly.
    if (vehicleType < E_CACHED_VEHICLES)
        return m_afSpeed[vehicleType];
    return m_pParams ? m_pParams->GetMaxSpeed(vehicleType) : 0.0f;
}

bool smtMetaLane::HasTrafficBehaviour(stETrafficBehaviour behaviour) const
{
    return m_pParams && m_pParams->GetTrafficBehaviour() == behaviour;
}

bool smtMetaLane::CarriesVehicle(u32 vehicleType) const
{
    if (vehicleType < 64)
        return (m_uVehicleMask >> vehicleType) & 1u;
    return m_pParams && m_pParams->HasVehicle(vehicleType);
}

bool smtMetaLane::PassesDirection(bool reverse) const
{
    // Only the opposite orientation blocks a direction, so a lane that is neither NORMAL nor
    // REVERT passes both ways.
    if (reverse)
        return m_eOrientation != strETrackOrientation_NORMAL;
    return m_eOrientation != strETrackOrientation_REVERT;
}

bool smtMetaLane::CanCarry(u32 vehicleType, bool reverse) const
{
    return PassesDirection(reverse) && CarriesVehicle(vehicleType);
}

namespace
{
const strPsTrack* FirstTrackOfLastPrototype(const oxVector<smtMetaLane::Entry>& entries)
{
    // Width and the traffic switch come from the track's live settings on each call, so changes
    // there show without RefreshParams.
    if (entries.empty() || !entries.back().m_pPrototype)
        return nullptr;
    const smtPsMetaLane::TrackEntry* first = entries.back().m_pPrototype->GetFirstEntry();
    return first ? first->m_pTrack : nullptr;
}
} // namespace

f32 smtMetaLane::GetWidth() const
{
    const strPsTrack* track = FirstTrackOfLastPrototype(m_aPrototypes);
    return track ? track->GetLiveSettings().m_fWidth : 0.0f;
}

bool smtMetaLane::IsTrafficEnabled() const
{
    const strPsTrack* track = FirstTrackOfLastPrototype(m_aPrototypes);
    return track && track->GetLiveSettings().m_bTrafficEnabled;
}

f32 smtMetaLane::GetJamRatio() const { return m_fJamRatio; }

f32 smtMetaLane::GetOccupancy(f32* jamRatio) const
{
    if (jamRatio)
        *jamRatio = GetJamRatio();
    // An empty lane has no load even with zero capacity; with one vehicle, zero capacity gives
    // FLT_MAX.
    if (m_uCount == 0)
        return 0.0f;
    return Ratio(m_uCount, (f64)m_uCapacity * (f64)m_fCapacityFactor);
}

f32 smtMetaLane::GetLoad(f32* jamRatio, u32 excludedVehicle) const
{
    // A lane open to the excluded vehicle reports no load and a jam ratio of 1, whatever its
    // count.
    if (CarriesVehicle(excludedVehicle))
    {
        if (jamRatio)
            *jamRatio = 1.0f;
        return 0.0f;
    }
    return GetOccupancy(jamRatio);
}

bool smtMetaLane::GetCost(u32 vehicleType, bool reverse, bool ignoreJam, f32& cost) const
{
    if (!PassesDirection(reverse))
        return false;
    const f32 speed = GetMaxSpeed(vehicleType);
    if (speed == 0.0f)
        return false;
    f32 jam = 1.0f;
    const f32 occupancy = GetOccupancy(&jam);
    // Up to full capacity the cost is that of free travel. With 30 vehicles on a capacity of 20, g
    // is 1.5: a jam ratio of 1.2 refuses the lane, but with ignoreJam a speed of 50 gives 0.03.
    const f32 g = occupancy > 1.0f ? occupancy : 1.0f;
    if (!ignoreJam && g > jam)
        return false;
    cost = g / speed;
    return true;
}

bool smtMetaLane::GetWeightedCost(u32 vehicleType, bool reverse, bool useJamRatio, f32 weight, f32& cost) const
{
    if (!PassesDirection(reverse))
        return false;
    const f32 speed = GetMaxSpeed(vehicleType);
    if (speed == 0.0f)
        return false;
    f32 jam = 1.0f;
    const f32 occupancy = GetOccupancy(&jam);
    const f32 x = useJamRatio ? jam : occupancy;
    // The weight scales only the part above 1: x = 1.5 with weight 2 gives 2, or 0.04 at speed 50.
    cost = (x < 1.0f ? 1.0f : 1.0f + (x - 1.0f) * weight) / speed;
    return true;
}

bool smtMetaLane::GetLoadCost(u32 vehicleType, bool reverse, f32& value) const
{
    if (!PassesDirection(reverse))
        return false;
    const f32 speed = GetMaxSpeed(vehicleType);
    if (speed == 0.0f)
        return false;
    // Not raised to 1 as in GetCost, so an empty lane yields 0 and lanes below capacity still
    // differ.
    value = GetOccupancy() / speed;
    return true;
}

f32 smtMetaLane::GetReductionValue(smtECapacityReduction kind) { return ReductionValue(kind); }

void smtMetaLane::GetEndLoads(const smtMetaTrackLineSections& sections, u32 section, const f32 fractions[2],
                              f32 loads[2], f32* jamRatio) const
{
    if (jamRatio)
        *jamRatio = GetJamRatio();
    const u32 count = sections.GetSectionCount();
    u32 n = section;
    // Walks back to the section where the pattern piece begins, as that section's type decides the
    // reduction. A section out of range is left alone and ends up with type NONE.
    while (n > 0 && n < count && !sections.StartsPatternPiece(n))
        --n;
    f32 factors[2] = {1.0f, 1.0f};
    const s32 type = n < count ? sections.GetSectionType(n) : stETransportSectionType_NONE;
    s32 kind = -1;
    bool atEnd = false;
    // REVERT looks at a junction at end 0, NORMAL at one at end 1. Any other orientation, or no
    // junction there, leaves both factors at 1.
    if (m_eOrientation == strETrackOrientation_REVERT && sections.IsJunctionEnd(0))
    {
        if (type == stETransportSectionType_BEGINBORDER)
        {
            bool nextPiece = false;
            for (u32 s = n + 1; s < count && !nextPiece; ++s)
                nextPiece = sections.StartsPatternPiece(s);
            // If another piece follows, that one can carry the light reduction; a lone piece must
            // fade from full capacity itself.
            kind = nextPiece ? smtECapacityReduction_HEAVY : smtECapacityReduction_HEAVYWITHFADE;
        }
        else if (type == stETransportSectionType_RUNBEGIN || type == stETransportSectionType_RUNMIDDLE)
            kind = smtECapacityReduction_LIGHT;
    }
    else if (m_eOrientation == strETrackOrientation_NORMAL && sections.IsJunctionEnd(1))
    {
        atEnd = true;
        if (type == stETransportSectionType_RUNEND || type == stETransportSectionType_RUNMIDDLE)
            kind = n == 0 ? smtECapacityReduction_HEAVYWITHFADE : smtECapacityReduction_HEAVY;
        else
        {
            bool decided = false;
            bool lookedAtActive = true;
            bool lookedAny = false;
            for (u32 s = n + 1; s < count; ++s)
            {
                lookedAny = true;
                lookedAtActive = sections.IsSectionActive(s);
                // The first active section that starts a piece settles the search, even when its
                // type gives no reduction.
                if (lookedAtActive && sections.StartsPatternPiece(s))
                {
                    const s32 t = sections.GetSectionType(s);
                    if (t == stETransportSectionType_RUNEND || t == stETransportSectionType_RUNMIDDLE)
                        kind = smtECapacityReduction_LIGHT;
                    decided = true;
                    break;
                }
            }
            // Reached without such a piece: a BEGINBORDER piece is reduced only if no section
            // follows or the last one is inactive.
            if (!decided && (!lookedAny || !lookedAtActive) && type == stETransportSectionType_BEGINBORDER)
                kind = smtECapacityReduction_HEAVY;
        }
    }
    if (kind >= 0)
        ComputeReduction((smtECapacityReduction)kind, atEnd, fractions, factors);
    for (u32 i = 0; i < 2; ++i)
        loads[i] = Ratio(m_uCount, (f64)m_uCapacity * (f64)factors[i]);
}

// LIGHT falls from 1 to the light value and on to the intermediate one, where HEAVY takes over and
// falls to the heavy value, so two neighbouring pieces join without a jump. HEAVYWITHFADE makes
// the whole fall within one piece.
void smtMetaLane::ComputeReduction(smtECapacityReduction kind, bool atEnd, const f32 fractions[2], f32 factors[2])
{
    const f32 rh = ReductionValue(smtECapacityReduction_HEAVY);
    const f32 rl = ReductionValue(smtECapacityReduction_LIGHT);
    const f32 ri = ReductionValue(smtECapacityReduction_INTERMEDIATE);
    for (u32 i = 0; i < 2; ++i)
    {
        // b grows towards the reduced end: with atEnd a fraction of 0.9 gives 0.9, otherwise 0.1
        // does.
        const f32 b = atEnd ? fractions[i] : 1.0f - fractions[i];
        switch (kind)
        {
        case smtECapacityReduction_HEAVY:
            // With rh 0.4 and ri 0.6, b = 0.25 gives 0.5; from b = 0.5 on the factor stays at 0.4.
            factors[i] = b > 0.5f ? rh : ri + 2.0f * b * (rh - ri);
            break;
        case smtECapacityReduction_LIGHT:
            // With rl 0.7 and ri 0.6, b = 0.375 gives 0.85, b = 0.75 gives 0.7 and b = 1 gives
            // 0.6.
            factors[i] = b < 0.75f ? 1.0f + (rl - 1.0f) * b / 0.75f : rl + (ri - rl) * 4.0f * (b - 0.75f);
            break;
        case smtECapacityReduction_HEAVYWITHFADE:
            factors[i] = b > 0.5f ? rh : 1.0f + 2.0f * b * (rh - 1.0f);
            break;
        // Other kinds write nothing, so the caller must fill the factors beforehand, as
        // GetEndLoads does.
        default:
            break;
        }
    }
}
