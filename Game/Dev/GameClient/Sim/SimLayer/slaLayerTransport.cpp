/*
 * Keeps the sources of the network layers and turns values held in network blocks into layer
 * values. A transport layer files shapes into groups; ResetComputation opens a round, CountBatches
 * sets priorities and sorts, and TakeNextBatch then hands out sources of equal priority and radius
 * until the groups are done. Progress is spread over a mark on the shape, a done flag on the group
 * and a computed flag on the layer, which have to agree. The diffusion layer has no batches: it
 * keeps a plain source list and two slots, the first of which is read.
 */
#include "slaLayerTransport.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "cbSave.h"
#include "oxXMLValue.h"
#include "sclCollisionShape.h"
#include "slaLayerTransportManager.h"
#include "slaPsLayer.h"
#include "slaShape.h"
#include "slaTransportValues.h"

slaLayerTransportBase::slaLayerTransportBase() = default;

slaLayerTransportBase::~slaLayerTransportBase() = default;

bool slaLayerTransportBase::LoadFromXML(const oxXMLElement* node)
{
    const bool result = slaLayerBase::LoadFromXML(node);
    s32 show = 0;
    if (oxXMLReadValue(node, "ShowAsSatisfaction", show))
        m_bShowAsSatisfaction = show != 0;
    // Quantised values need a span: without one every value stores 0 and reads RangeMin.
    const f32 span = m_fRangeMax - m_fRangeMin;
    // Only reported; the result stays that of the base part. The negated test also catches a NaN
    // span.
    if (node && !(std::isfinite(span) && span > 0.0f))
        OX_ERROR("SimLayer", "Layer <%s>: the range [%g, %g] is empty or not finite, its values read %g",
                 m_LayerName.c_str(), (double)m_fRangeMin, (double)m_fRangeMax, (double)m_fRangeMin);
    return result;
}

bool slaLayerTransportBase::Initialize()
{
    m_uUpdateCounter = 0;
    return true;
}

bool slaLayerTransportBase::Serialize(oxStreamIO& stream, cbSave& save)
{
    if (stream.IsLoading())
        m_uUpdateCounter = 0;
    return slaLayerBase::Serialize(stream, save);
}

slaLayerTransport::slaLayerTransport() = default;

slaLayerTransport::~slaLayerTransport() = default;

bool slaLayerTransport::LoadFromXML(const oxXMLElement* node)
{
    const bool result = slaLayerTransportBase::LoadFromXML(node);
    oxXMLReadValue(node, "FadeTimeFactor", m_fFadeTimeFactor);
    oxXMLReadValue(node, "TrafficJamPenalty", m_fTrafficJamPenalty);
    oxXMLReadValue(node, "DisplayHighlight", m_DisplayHighlight);
    return result;
}

bool slaLayerTransport::Initialize()
{
    m_bComputed = false;
    // A first group that already exists keeps its slot and sources; only its id is forced to 0,
    // and further groups are dropped.
    m_vGroups.resize(1);
    m_vGroups[0].m_iId = 0;
    return slaLayerTransportBase::Initialize();
}

// Leaves no group at all, not even group 0; AddShape makes groups again as they are needed.
bool slaLayerTransport::Clear()
{
    for (slaTransportGroup& group : m_vGroups)
        group.m_vSources.clear();
    m_vGroups.clear();
    return slaLayerTransportBase::Clear();
}

bool slaLayerTransport::AddShape(slaShape* shape)
{
    if (!shape)
        return false;
    const slaPsLayerSection* record = shape->GetPsSection();
    // A shape without a record joins group 0 with a radius of 0.
    const s32 id = record ? (s32)record->m_uGroupID : 0;
    s32 index = FindGroupIndex(id);
    if (index < 0)
    {
        slaTransportGroup group;
        group.m_iId = id;
        m_vGroups.push_back(group);
        index = (s32)m_vGroups.size() - 1;
        // Asked for only once the group is in the list, since the manager is handed just the layer
        // and the index. Without a manager the slot stays -1.
        if (slaLayerTransportManager* manager = slaLayerTransportManager::s_FindInstance())
            manager->AssignSlot(this, (u32)index);
    }
    // Taken after the push_back above, which may move the groups in memory.
    oxVector<slaTransportSource>& sources = m_vGroups[(u32)index].m_vSources;
    // A repeated add keeps the first entry with its old radius. Only the shape's present group is
    // searched, so remove a shape before adding it again with a changed record.
    for (const slaTransportSource& source : sources)
        if (source.m_pShape == shape)
            return true;
    slaTransportSource source;
    source.m_fRadius = record ? record->m_fRadius : 0.0f;
    source.m_pShape = shape;
    sources.push_back(source);
    return true;
}

// Searches every group, because the record's GroupID may have changed since the shape was added. A
// group left empty stays, with its slot.
void slaLayerTransport::RemoveShape(slaShape* shape)
{
    for (slaTransportGroup& group : m_vGroups)
        group.m_vSources.erase(std::remove_if(group.m_vSources.begin(), group.m_vSources.end(),
                                              [shape](const slaTransportSource& s) { return s.m_pShape == shape; }),
                               group.m_vSources.end());
}

f32 slaLayerTransport::GetBlockValue(slaTransportValues& block) const { return block.GetLayerValue(*this); }

f32 slaLayerTransport::GetPreviewBlockValue(slaTransportValues& block, const slaTransportPreviewInfo& preview) const
{
    return block.GetPreviewValue(*this, preview.m_iSlot, preview.m_iGroupId);
}

f32 slaLayerTransport::GetBlockValueNormalized(slaTransportValues& block, s32 previewSlot, s32 groupId) const
{
    // Passing through the 16-bit form makes the fraction move in steps of 1 / 65535; a quantised
    // 32768 gives about 0.50001.
    return (f32)slaTransportValues::s_Quantize(*this, block.GetPreviewValue(*this, previewSlot, groupId)) / 65535.0f;
}

s32 slaLayerTransport::FindGroupIndex(s32 id) const
{
    for (u32 i = 0; i < m_vGroups.size(); ++i)
        if (m_vGroups[i].m_iId == id)
            return (s32)i;
    return -1;
}

// Must run before a round: a newly made group starts out as done, and TakeNextBatch passes over
// done groups. The marks sit on the shapes, so they hold for every source that points to the same
// shape.
void slaLayerTransport::ResetComputation()
{
    m_bComputed = false;
    for (slaTransportGroup& group : m_vGroups)
    {
        group.m_bDone = 0;
        for (slaTransportSource& source : group.m_vSources)
            if (source.m_pShape)
                source.m_pShape->m_bPropagationMark = 0;
    }
}

namespace
{
// A source without a shape counts as marked, so code that skips marked sources can use the pointer
// of the rest unchecked.
bool slaIsMarked(const slaTransportSource& source) { return !source.m_pShape || source.m_pShape->m_bPropagationMark; }

// Priorities from the shapes' influences, sorted by (priority, radius); the
// number of distinct pairs among the unmarked sources.
u32 slaCountGroupBatches(slaTransportGroup& group)
{
    if (group.m_bDone)
        return 0;
    // An empty group still counts as one, since TakeNextBatch spends a call on closing it.
    if (group.m_vSources.empty())
        return 1;
    for (slaTransportSource& source : group.m_vSources)
    {
        if (slaIsMarked(source))
        {
            source.m_fPriority = -FLT_MAX;
            source.m_fRadius = -FLT_MAX;
        }
        else
            source.m_fPriority = source.m_pShape->GetInfluence(P3f(0.0f, 0.0f, 0.0f));
    }
    // Ascending, so the lowest priority, and within it the smallest radius, leaves first. The
    // stable sort keeps equal pairs in their former order.
    std::stable_sort(
        group.m_vSources.begin(), group.m_vSources.end(), [](const slaTransportSource& a, const slaTransportSource& b) {
            return a.m_fPriority < b.m_fPriority || (a.m_fPriority == b.m_fPriority && a.m_fRadius < b.m_fRadius);
        });
    u32 count = 0;
    const slaTransportSource* previous = nullptr;
    for (const slaTransportSource& source : group.m_vSources)
    {
        if (slaIsMarked(source))
            continue;
        // Equal pairs are neighbours after the sort, so counting changes is enough: (1, 10), (1,
        // 10), (1, 20), (2, 10) make 3 batches.
        if (!previous || previous->m_fPriority != source.m_fPriority || previous->m_fRadius != source.m_fRadius)
            ++count;
        previous = &source;
    }
    return count ? count : 1;
}
} // namespace

// Call it before taking batches, as it also sets the priorities and sorts the groups. Sources that
// were never counted share the default priority and would be batched by radius alone.
u32 slaLayerTransport::CountBatches()
{
    if (m_bComputed)
        return 0;
    if (m_vGroups.empty())
        return 1;
    u32 sum = 0;
    for (slaTransportGroup& group : m_vGroups)
        sum += slaCountGroupBatches(group);
    // With every group done but the layer not yet computed, one more TakeNextBatch call is needed
    // to set the flag.
    return sum ? sum : 1;
}

// Works on the first group that is not done and takes all unmarked sources matching its first
// unmarked one. Shapes are appended, so the caller empties the list between batches if it wants
// them apart.
bool slaLayerTransport::TakeNextBatch(oxVector<slaShape*>& out, bool& last, s32& group)
{
    if (m_bComputed)
        return false;
    last = true;
    group = -1;
    for (u32 g = 0; g < m_vGroups.size(); ++g)
    {
        slaTransportGroup& current = m_vGroups[g];
        if (current.m_bDone)
            continue;
        const size_t start = out.size();
        const slaTransportSource* first = nullptr;
        u32 unmarked = 0;
        u32 taken = 0;
        for (slaTransportSource& source : current.m_vSources)
        {
            if (slaIsMarked(source))
                continue;
            ++unmarked;
            if (!first)
                first = &source;
            if (source.m_fPriority == first->m_fPriority && source.m_fRadius == first->m_fRadius)
            {
                out.push_back(source.m_pShape);
                ++taken;
            }
        }
        // Starts at this call's own entries; the list may hold shapes from before.
        for (size_t i = start; i < out.size(); ++i)
            out[i]->m_bPropagationMark = 1;
        // Nothing was left over, so the group is complete. An empty group passes as 0 == 0 and is
        // closed without adding shapes.
        if (taken == unmarked)
        {
            current.m_bDone = 1;
            group = current.m_iId;
        }
        // The round ends here only if this batch completed a group and that group is the last in
        // the list.
        if (group == -1 || g + 1 != m_vGroups.size())
        {
            last = false;
            return true;
        }
        m_bComputed = true;
        return true;
    }
    // Reached when no group is open, for example when the groups behind the last one served were
    // already done. The caller gets true with nothing added, group -1 and last set.
    m_bComputed = true;
    return true;
}

bool slaLayerTransport::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (stream.IsLoading() && version < 100)
    {
        tag.Skip();
        return false;
    }
    const bool result = slaLayerTransportBase::Serialize(stream, save);
    // Version 100 has one more number after the base part and no group list; it is read only to
    // move the stream on.
    if (stream.IsLoading() && version == 100)
    {
        u32 ignored = 0;
        if (stream.SerializeU32(ignored) != 1)
            return false;
    }
    if (stream.IsLoading())
        m_bComputed = false;
    if (version >= 101)
    {
        u32 count = (u32)m_vGroups.size();
        if (stream.SerializeU32(count) != 1)
            return false;
        if (stream.IsLoading())
        {
            // Each group takes 8 bytes, so a count the chunk cannot hold is refused before it
            // sizes the list. The product is 64-bit because 536870912 * 8 would wrap to 0 in 32
            // bits.
            if ((u64)count * 8u > slaBytesLeft(tag, stream))
            {
                OX_ERROR("SimLayer", "Layer <%s>: %u groups run past the end of the chunk", m_LayerName.c_str(), count);
                return false;
            }
            // Only ids and slots are stored; sources come in through AddShape.
            m_vGroups.resize(count);
        }
        for (slaTransportGroup& group : m_vGroups)
            if (stream.SerializeS32(group.m_iId) != 1 || stream.SerializeS32(group.m_iSlot) != 1)
                return false;
    }
    // Keeps a default group of id 0 when the chunk brought none and the list was empty.
    if (stream.IsLoading() && m_vGroups.empty())
        m_vGroups.resize(1);
    return result;
}

slaLayerTransportDiffusion::slaLayerTransportDiffusion() = default;

slaLayerTransportDiffusion::~slaLayerTransportDiffusion() = default;

bool slaLayerTransportDiffusion::LoadFromXML(const oxXMLElement* node)
{
    const bool result = slaLayerTransportBase::LoadFromXML(node);
    // Set before reading, so that nothing from an earlier load carries over.
    m_fErosionFactor = s_fDefaultErosionFactor;
    m_fErosionPower = s_fDefaultErosionPower;
    m_fErosionConstant = s_fDefaultErosionConstant;
    oxXMLReadValue(node, "ErosionPower", m_fErosionPower);
    oxXMLReadValue(node, "ErosionFactor", m_fErosionFactor);
    oxXMLReadValue(node, "ErosionConstant", m_fErosionConstant);
    return result;
}

bool slaLayerTransportDiffusion::Clear()
{
    m_vpSources.clear();
    return slaLayerTransportBase::Clear();
}

bool slaLayerTransportDiffusion::Serialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    // Read into a copy, so a short chunk leaves the slots unchanged. When saving, the copy carries
    // the present slots out and comes back the same.
    s32 slots[2] = {m_aiSlots[0], m_aiSlots[1]};
    if (stream.SerializeObject(slots) != 1)
    {
        OX_ERROR("SimLayer", "Layer <%s>: the diffusion slots are cut short", m_LayerName.c_str());
        return false;
    }
    m_aiSlots[0] = slots[0];
    m_aiSlots[1] = slots[1];
    return true;
}

bool slaLayerTransportDiffusion::AddShape(slaShape* shape)
{
    // A shape listed twice would add its influence twice when seeding, so repeats are dropped. The
    // answer is true even then, and for null.
    if (shape && std::find(m_vpSources.begin(), m_vpSources.end(), shape) == m_vpSources.end())
        m_vpSources.push_back(shape);
    return true;
}

void slaLayerTransportDiffusion::RemoveShape(slaShape* shape)
{
    const auto found = std::find(m_vpSources.begin(), m_vpSources.end(), shape);
    if (found != m_vpSources.end())
        m_vpSources.erase(found);
}

f32 slaLayerTransportDiffusion::GetBlockValue(slaTransportValues& block) const
{
    // The stored float may lie outside the range and is clamped only for the reader: with a range
    // of 0 to 100, a stored 130 reads 100.
    return std::min(std::max(block.GetFloat(m_aiSlots[0]), m_fRangeMin), m_fRangeMax);
}

f32 slaLayerTransportDiffusion::GetBlockValueNormalized(slaTransportValues& block, s32, s32) const
{
    const f32 span = m_fRangeMax - m_fRangeMin;
    // An empty or non-finite span would make the division give infinity or NaN. With a range of 20
    // to 120, a value of 45 gives 25 / 100 = 0.25.
    if (!(std::isfinite(span) && span > 0.0f))
        return 0.0f;
    return (GetBlockValue(block) - m_fRangeMin) / span;
}

// Moves no values, only the slot numbers: what was written to the second slot becomes what
// GetBlockValue reads. The raised counter lets a reader notice the change.
void slaLayerTransportDiffusion::SwapSlots()
{
    std::swap(m_aiSlots[0], m_aiSlots[1]);
    IncrementUpdateCounter();
}
