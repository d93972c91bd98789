/*
 * Derives a ski line's levels, descent direction and length from its entity's transport line, the
 * terrain heights and the slope layer, and keeps the line's visitors, counters and states.
 * Enabling the component runs ComputeLevels and CheckPlugs; GetLength and the loading of old
 * chunks run ComputeLevels again when a value is absent. Two visitor figures exist side by side:
 * the list fed by AddTourist and RemoveTourist, and a live count taken from the paths on the
 * tracks. Loading takes two steps: Serialize collects raw component references, then PostLoad
 * turns them into the tourist list, so the list stays empty between the two.
 */
#include "pesCoSkiLine.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "ceSaveTag.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "pesCoGemTourist.h"
#include "pesNewManagerTourist.h"
#include "pesPsSkiLine.h"
#include "saCoSimAlert.h"
#include "saSimAlertManager.h"
#include "slaLayerBase.h"
#include "slaLayerHeightmap.h"
#include "slaLayerManager.h"
#include "slvLevelManager.h"
#include "smtMetaTrack.h"
#include "stCoPath.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stCoTransportLine.h"
#include "stPath.h"

namespace
{
constexpr const char* kSkiLineChunk = "pesCoSkiLine::Serialize";

bool SkiLineU32(oxStreamIO& stream, u32& value) { return stream.SerializeU32(value) == 1; }

bool SkiLineFlag(oxStreamIO& stream, bool& value)
{
    // The flag travels as one byte, and any non-zero byte reads back as true.
    u8 raw = value ? 1 : 0;
    if (stream.SerializeU8(raw) != 1)
        return false;
    value = raw != 0;
    return true;
}

// Counts that cannot fit in the chunk's remaining bytes are refused.
bool SkiLineCountFits(cbSerializeTag& tag, u32 count, u32 bytesEach, const char* what)
{
    const u32 left = tag.GetBytesLeft();
    // The product is taken in 64 bits: 0x10000000 sections of 16 bytes make 2^32, which would wrap
    // to 0 in 32 bits and pass. Callers check before they size a container from a count read in
    // the stream.
    if (left != cbSerializeTag::E_SIZE_UNKNOWN && (u64)count * bytesEach > left)
    {
        OX_ERROR("PluginEngineSim", "%s : %u %s, more than the chunk holds", kSkiLineChunk, count, what);
        return false;
    }
    return true;
}

// A plugged end is linked to another connector or served by a hub.
bool SkiLineEndPlugged(const stConnectorPlug* plug)
{
    return plug && (plug->GetLinkedPlug() || plug->GetLinkedConnector() || plug->GetHub());
}
} // namespace

pesCoSkiLine::pesCoSkiLine() { BindPool(s_szPoolName); }

pesCoSkiLine::~pesCoSkiLine() = default;

bool pesCoSkiLine::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    // Without a prototype, or with a section of another class, the pointer stays null and creation
    // still succeeds.
    m_pSection = prototype ? dynamic_cast<pesPsSkiLine*>(prototype->GetSectionByName(pesPsSkiLine::s_szPoolName, true))
                           : nullptr;
    return true;
}

bool pesCoSkiLine::OnDestroy() { return true; }

void pesCoSkiLine::OnEnable(bool enable)
{
    // Disabling leaves levels and alerts as they were; the next enabling computes them afresh.
    if (!enable)
        return;
    ComputeLevels();
    CheckPlugs();
}

stCoTransportLine* pesCoSkiLine::GetTransportLine() const
{
    ceEntity* entity = GetEntity();
    return entity ? dynamic_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
                  : nullptr;
}

// Independent of the AddTourist list: it looks at who is on the tracks at the time of the call.
u32 pesCoSkiLine::GetTouristCount() const
{
    const stCoTransportLine* line = GetTransportLine();
    const stConnectorLine* connector = line ? line->GetLineConnector() : nullptr;
    if (!connector)
        return 0;
    oxVector<stPath*> paths;
    for (const smtMetaTrack* track : connector->GetMetaTracks())
        if (track)
            track->CollectPaths(paths);
    // A skier whose path runs over several tracks of the line counts once.
    std::unordered_set<const ceEntity*> skiers;
    // Paths without an owner or whose owner has no entity are skipped; the set keys on the entity,
    // so several paths of one entity also count once.
    for (const stPath* path : paths)
        if (const stCoPath* owner = path ? path->GetOwner() : nullptr)
            if (const ceEntity* entity = owner->GetEntity())
                skiers.insert(entity);
    return (u32)skiers.size();
}

// Works in two passes: each section gets a level from its own slope samples, then the sections
// vote for the level of the line. The early returns come before any write, so earlier or loaded
// values survive when a source is absent.
void pesCoSkiLine::ComputeLevels()
{
    const stCoTransportLine* line = GetTransportLine();
    const slvLevelManager* terrain = slvLevelManager::s_GetInstance();
    slaLayerManager* layers = slaLayerManager::s_GetInstance();
    if (!line || !terrain || !layers)
        return;
    slaLayerBase* slope = layers->FindLayerByName(s_szSlopeLayer);
    if (!slope)
        return;
    const slaLayerHeightmap* heights = terrain->GetHeightLayer();
    // Without a height layer the ground counts as flat at 0, so section slopes are 0 and the line
    // is not reverted.
    const auto height = [heights](f32 x, f32 y) { return heights ? heights->GetHeight(x, y) : 0.0f; };
    const u32 count = line->GetSectionCount(false);
    m_vSections.resize(count);
    u32 lineHistogram[pesESkiLevel_COUNT] = {};
    for (u32 i = 0; i < count; ++i)
    {
        pesSkiSection& entry = m_vSections[i];
        // The resize may have added new entries, so the owner is set again on each one.
        entry.m_pOwner = this;
        u32 histogram[pesESkiLevel_COUNT] = {};
        P3f start, end;
        P2f direction;
        f32 length = 0.0f;
        line->ComputeSectionPosition(start, end, direction, length, (s32)i, false);
        if (length > s_fShortSection)
        {
            // Ten samples from the start, the end point left out: a length of 50 gives a step of 5
            // and samples at 0, 5, up to 45.
            const f32 step = length / 10.0f;
            for (u32 k = 0; k < 10; ++k)
            {
                const f32 x = start.x + (f32)k * step * direction.x;
                const f32 y = start.y + (f32)k * step * direction.y;
                ++histogram[pesSkiLevelFromSlope(slope->GetValueAt(P3f(x, y, height(x, y))))];
            }
            // An angle in radians, positive when the section descends from start to end: a drop of
            // 10 over a length of 50 gives atan(0.2), about 0.197.
            entry.m_fSlope = std::atan((height(start.x, start.y) - height(end.x, end.y)) / length);
        }
        else
            entry.m_fSlope = 0.0f; // no angle over a section without extent
        entry.m_fLength = length;
        entry.m_eSkiLevel = entry.m_eRevertSkiLevel = pesSkiLevelFromHistogram(histogram);
        // One vote per section whatever its length, so a short section weighs as much as a long
        // one.
        ++lineHistogram[entry.m_eSkiLevel];
    }
    const pesESkiLevel level = pesSkiLevelFromHistogram(lineHistogram);
    const stConnectorPlug* first = line->GetPlug(0);
    const stConnectorPlug* second = line->GetPlug(1);
    const P3f p0 = first ? first->GetPosition() : P3f(0, 0, 0);
    const P3f p1 = second ? second->GetPosition() : P3f(0, 0, 0);
    const f32 h0 = height(p0.x, p0.y);
    const f32 h1 = height(p1.x, p1.y);
    // The computed level goes to the descending direction and the Revert level to the other. With
    // plug 0 at 1200 and plug 1 at 1500 the line is reverted, and m_eRevertSkiLevel holds the
    // computed level. Equal heights count as not reverted. GetDirectionLevel relies on this
    // pairing to return the computed level in both cases.
    if (!(h1 > h0))
    {
        m_eSkiLevel = level;
        m_eRevertSkiLevel = pesESkiLevel_Revert;
        m_bIsRevert = false;
    }
    else
    {
        m_eSkiLevel = pesESkiLevel_Revert;
        m_eRevertSkiLevel = level;
        m_bIsRevert = true;
    }
    m_fLength = line->GetLength(false);
}

f32 pesCoSkiLine::GetLength()
{
    // 0 stands for not yet known. If ComputeLevels cannot run, 0 is returned and the next call
    // tries again.
    if (m_fLength == 0.0f)
        ComputeLevels();
    return m_fLength;
}

bool pesCoSkiLine::CheckPlugs()
{
    ceEntity* entity = GetEntity();
    const stCoTransportLine* line = GetTransportLine();
    auto* alerts =
        entity ? dynamic_cast<saCoSimAlert*>(entity->GetComponent(saSimAlertManager::E_COMPONENT_TYPE)) : nullptr;
    // With no alert component or no transport line there is nothing to mark, and the line counts
    // as plugged.
    if (!alerts || !line)
        return true;
    const oxFixedString name(s_szUnpluggedAlert);
    // Alerts of the previous check go first, otherwise an end plugged since then would keep its
    // mark.
    alerts->Remove(name);
    bool plugged = true;
    for (u32 end = 0; end < 2; ++end)
    {
        const stConnectorPlug* plug = line->GetPlug(end);
        if (SkiLineEndPlugged(plug))
            continue;
        // A missing plug counts as loose too, and its alert is placed at the origin.
        const P3f position = plug ? plug->GetPosition() : P3f(0, 0, 0);
        alerts->Add(name, &position);
        plugged = false;
    }
    return plugged;
}

void pesCoSkiLine::AddTourist(pesCoGemTourist* tourist)
{
    // A tourist already listed is not counted again, which keeps the distinct count in step with
    // the list.
    if (std::find(m_vpTourists.begin(), m_vpTourists.end(), tourist) != m_vpTourists.end())
        return;
    m_vpTourists.push_back(tourist);
    ++m_uUniqueFrequency;
}

void pesCoSkiLine::RemoveTourist(pesCoGemTourist* tourist)
{
    auto it = std::find(m_vpTourists.begin(), m_vpTourists.end(), tourist);
    if (it == m_vpTourists.end())
        return;
    m_vpTourists.erase(it);
    // The count is unsigned: decrementing it at 0 would wrap to 4294967295.
    if (m_uUniqueFrequency > 0)
        --m_uUniqueFrequency;
}

void pesCoSkiLine::ResetFrequencies()
{
    m_uUseFrequency = 0;
    m_uUniqueFrequency = 0;
    // The list is emptied along with its count; a tourist left in it would be ignored by
    // AddTourist and never counted again.
    m_vpTourists.clear();
}

s32 pesCoSkiLine::IncCounter(const oxFixedString& name, s32 value)
{
    s32& counter = m_Counters[name];
    // The sum is done unsigned because signed overflow is undefined: 2147483647 plus 1 becomes
    // -2147483648.
    counter = (s32)((u32)counter + (u32)value);
    return counter;
}

s32 pesCoSkiLine::DecCounter(const oxFixedString& name, s32 value)
{
    s32& counter = m_Counters[name];
    counter = (s32)((u32)counter - (u32)value);
    return counter;
}

// Asking for an unknown name also inserts it at 0, so it then appears in GetCounters and in the
// save.
s32 pesCoSkiLine::GetCounter(const oxFixedString& name) { return m_Counters[name]; }

void pesCoSkiLine::SetOpen(bool open)
{
    if (open == m_bOpen)
        return;
    // Stored before the manager is told, so a manager that asks IsOpen during the call sees the
    // new state.
    m_bOpen = open;
    if (m_pTourismManager)
        m_pTourismManager->OnBuildingOpenChanged();
}

void pesCoSkiLine::SetMaintenanceState(f32 state)
{
    // NaN fails both comparisons below and would be stored as it is. Other values are clamped: -5
    // becomes 0, 130 becomes 100.
    if (std::isnan(state))
        return;
    m_fMaintenanceState = state < 0.0f ? 0.0f : (state > 100.0f ? 100.0f : state);
}

bool pesCoSkiLine::SerializeTourists(oxStreamIO& stream, cbSave* save, cbSerializeTag& tag)
{
    const bool reading = stream.IsLoading();
    u32 count = (u32)m_vpTourists.size();
    if (!SkiLineU32(stream, count))
        return false;
    if (reading && !SkiLineCountFits(tag, count, 4, "tourists"))
        return false;
    if (reading)
    {
        m_vpTourists.clear();
        // Sized once before the loop, so the slots handed to SerializePointer do not move while
        // the references are read.
        m_vpLoadedTourists.assign(count, nullptr);
    }
    for (u32 i = 0; i < count; ++i)
    {
        if (save)
        {
            if (reading)
                save->SerializePointer(m_vpLoadedTourists[i], ceSaveTag::E_COMPONENT);
            else
            {
                ceComponent* tourist = m_vpTourists[i];
                save->SerializePointer(tourist, ceSaveTag::E_COMPONENT);
            }
        }
        else
        {
            // Without a save object a zero word takes the place of each reference. On loading, the
            // slots then stay null and PostLoad drops them.
            u32 none = 0;
            if (!SkiLineU32(stream, none))
                return false;
        }
    }
    return true;
}

bool pesCoSkiLine::SerializeCounters(oxStreamIO& stream, cbSerializeTag& tag)
{
    u32 count = (u32)m_Counters.size();
    if (!SkiLineU32(stream, count))
        return false;
    if (!stream.IsLoading())
    {
        for (auto& entry : m_Counters)
        {
            // Map keys are const, so a copy of the name goes through Serialize.
            oxFixedString name = entry.first;
            if (!name.Serialize(stream) || stream.SerializeS32(entry.second) != 1)
                return false;
        }
        return true;
    }
    // A counter takes at least a text length and its value.
    if (!SkiLineCountFits(tag, count, 5, "counters"))
        return false;
    // Cleared once the count is accepted; a failure further on leaves the counters read so far. A
    // name that occurs twice keeps its last value.
    m_Counters.clear();
    for (u32 i = 0; i < count; ++i)
    {
        oxFixedString name;
        s32 value = 0;
        if (!name.Serialize(stream) || stream.SerializeS32(value) != 1)
            return false;
        m_Counters[name] = value;
    }
    return true;
}

// Each version gate adds a field, and the order of the gates is the stream's layout. The direction
// flag of version 3 stands before the levels of version 2, so these blocks must not be sorted by
// version.
bool pesCoSkiLine::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    const bool reading = stream.IsLoading();
    if (version >= 1)
    {
        u32 count = (u32)m_vSections.size();
        if (!SkiLineU32(stream, count))
            return false;
        if (reading)
        {
            // A section chunk takes at least a 4-byte header and 12 bytes of values.
            if (!SkiLineCountFits(tag, count, 16, "sections"))
                return false;
            m_vSections.assign(count, pesSkiSection());
            // Every entry is this line's, even when the chunk stops early.
            for (pesSkiSection& section : m_vSections)
                section.m_pOwner = this;
        }
        for (pesSkiSection& section : m_vSections)
            if (!section.Serialize(stream, save, this))
                return false;
    }
    if (version >= 3 && !SkiLineFlag(stream, m_bIsRevert))
        return false;
    if (version >= 2 && (!pesSerializeSkiLevel(stream, m_eSkiLevel, kSkiLineChunk) ||
                         !pesSerializeSkiLevel(stream, m_eRevertSkiLevel, kSkiLineChunk)))
        return false;
    // Chunks up to version 2 carry no direction, so it is computed from the terrain, along with
    // the sections, levels and length. This has to follow the reads above, which would otherwise
    // overwrite the results.
    if (reading && version <= 2)
        ComputeLevels();
    if (version >= 4)
    {
        if (stream.SerializeF32(m_fLength) != 1)
            return false;
        if (reading && !std::isfinite(m_fLength))
            m_fLength = 0.0f; // computed again when asked
    }
    if (version >= 5)
    {
        if (!SerializeTourists(stream, save, tag) || !SkiLineU32(stream, m_uUseFrequency) ||
            !SkiLineU32(stream, m_uUniqueFrequency))
            return false;
        // The distinct count is the list's: set again once the references resolve.
        if (reading)
            m_uUniqueFrequency = (u32)m_vpTourists.size();
    }
    if (version >= 6 && !SkiLineFlag(stream, m_bOpen))
        return false;
    if (version >= 7 && !SerializeCounters(stream, tag))
        return false;
    return true;
}

void pesCoSkiLine::PostLoad(cbSave*)
{
    // Nothing was loaded, so the current list and its count stay as they are.
    if (m_vpLoadedTourists.empty())
        return;
    // Only tourists stay listed; the distinct count follows the list.
    m_vpTourists.clear();
    // Null references fail the cast as well, and duplicates are skipped. Five references with one
    // null and one repeated leave three tourists and a distinct count of 3.
    for (ceComponent* component : m_vpLoadedTourists)
        if (auto* tourist = dynamic_cast<pesCoGemTourist*>(component))
            if (std::find(m_vpTourists.begin(), m_vpTourists.end(), tourist) == m_vpTourists.end())
                m_vpTourists.push_back(tourist);
    m_vpLoadedTourists.clear();
    m_uUniqueFrequency = (u32)m_vpTourists.size();
}
