// What the network layers do on the road network itself: the blocks each
// connector owns, the parallel slot reset, the search's label observer, the
// neighbour lists and the diffusion pass.
#include <algorithm>
#include <cstdint>
#include <span>
#include <typeinfo>
#ifdef _OPENMP
#include <omp.h>
#endif

#include "cbContainerBank.h"
#include "ceEntity.h"
#include "sbCoBasePosition.h"
#include "sclCollisionManager.h"
#include "sclTransportLineShape.h"
#include "slaErosion.h"
#include "slaLayerTransport.h"
#include "slaLayerTransportManager.h"
#include "slaShape.h"
#include "slaTransportValues.h"
#include "smtJunctionSlot.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "smtSectionGeneration.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorBuilding.h"
#include "stConnectorGeneration.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stPFMetaValue.h"
#include "stPFSearchParams.h"
#include "stPathfinder.h"
#include "strJunctionTraffic.h"
#include "strTrackManager.h"

namespace
{
constexpr const char* kModule = "SimLayer";
constexpr s32 kSectionStart = stETransportSectionType_BEGINBORDER; // kind 0
constexpr s32 kSectionEnd = stETransportSectionType_ENDCUT;        // kind 3

// The connector's owner as that component. The passes ask this of every
// connector: an owner of exactly that class is recognised by its type alone,
// any other goes through dynamic_cast.
template <class Component>
Component* slaOwnerAs(const stConnectorBase& connector)
{
    ceComponent* owner = connector.GetOwner();
    if (!owner)
        return nullptr;
    if (typeid(*owner) == typeid(Component))
        return static_cast<Component*>(owner);
    return dynamic_cast<Component*>(owner);
}

// Whether the connector is a line or a junction one. Only the line and the
// junction connectors are made with those kinds, and each says it is of its
// own kind: the kind it was made with answers without the virtual call.
inline bool slaConnectorIs(const stConnectorBase& connector, stEConnectorKind kind)
{
    return connector.GetKind() == kind || connector.IsKindOf(kind);
}

stCoTransportLine* slaLineOf(stConnectorBase* connector)
{
    return connector && slaConnectorIs(*connector, stEConnectorKind_LINE) ? slaOwnerAs<stCoTransportLine>(*connector)
                                                                          : nullptr;
}

stCoTransportJunction* slaJunctionOf(stConnectorBase* connector)
{
    return connector && slaConnectorIs(*connector, stEConnectorKind_JUNCTION)
               ? slaOwnerAs<stCoTransportJunction>(*connector)
               : nullptr;
}

stConnectorBuilding* slaBuildingOf(stConnectorBase* connector)
{
    return connector && connector->IsKindOf(stEConnectorKind_BUILDING) ? static_cast<stConnectorBuilding*>(connector)
                                                                       : nullptr;
}

slaTransportValues* slaSectionBlock(stCoTransportLine& line, u32 index)
{
    stTransportSection* section = line.GetSection(index);
    return section ? &section->GetLayerValues() : nullptr;
}

// The first section of that kind, -1 when none.
s32 slaFindSectionOfType(const stCoTransportLine& line, s32 type)
{
    const oxVector<stTransportSection>& sections = line.GetSections();
    for (u32 i = 0; i < sections.size(); ++i)
        if ((s32)sections[i].GetType() == type)
            return (s32)i;
    return -1;
}

// The section a building plug feeds: the section under its traffic metajunction
// on a line, else the first or last section of the line whose end it joins.
slaTransportValues* slaPlugSection(const stConnectorPlug& plug)
{
    smtMetaJunction* junction = plug.GetMetaJunction();
    if (junction && junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC))
    {
        const smtMetaTrack* track = static_cast<strJunctionTraffic*>(junction)->GetMetaTrack();
        if (stCoTransportLine* line = track ? slaLineOf(track->GetOwner()) : nullptr)
            if (slaTransportValues* block =
                    slaSectionBlock(*line, static_cast<strJunctionTraffic*>(junction)->GetSection()))
                return block;
    }
    stConnectorPlug* linked = plug.GetLinkedPlug();
    stCoTransportLine* line = linked ? slaLineOf(linked->GetOwner()) : nullptr;
    const stConnectorLine* connector = line ? line->GetLineConnector() : nullptr;
    if (!connector || line->GetSectionCount() == 0)
        return nullptr;
    if (linked == connector->GetEndPlug(0))
        return slaSectionBlock(*line, 0);
    if (linked == connector->GetEndPlug(1))
        return slaSectionBlock(*line, line->GetSectionCount() - 1);
    return nullptr;
}

void slaBuildingNeighbours(const stConnectorBuilding& building, oxVector<slaTransportValues*>& out)
{
    for (u32 i = 0; i < building.GetPlugCount(); ++i)
        if (const stConnectorPlug* plug = building.GetPlug(i))
            if (slaTransportValues* block = slaPlugSection(*plug))
                out.push_back(block);
}

// The end sections of the junction's lines; with lines given, the line of each too.
void slaJunctionNeighbours(const stConnectorJunction& junction, oxVector<slaTransportValues*>& out,
                           oxVector<stCoTransportLine*>* lines = nullptr)
{
    for (stConnectorPlug* plug : junction.GetAttachedPlugs())
    {
        stCoTransportLine* line = plug ? slaLineOf(plug->GetOwner()) : nullptr;
        if (!line)
            continue;
        const bool starts = plug == line->GetLineConnector()->GetEndPlug(0);
        const s32 index = slaFindSectionOfType(*line, starts ? kSectionStart : kSectionEnd);
        if (index < 0)
            continue;
        out.push_back(slaSectionBlock(*line, (u32)index));
        if (lines)
            lines->push_back(line);
    }
}

// The block at one end of a line: its junction's, its building's, or none.
slaTransportValues* slaLineEndBlock(const stConnectorLine& line, u32 end)
{
    stConnectorPlug* plug = line.GetEndPlug(end);
    stConnectorBase* connected = plug ? plug->GetConnectedConnector() : nullptr;
    if (stCoTransportJunction* junction = slaJunctionOf(connected))
    {
        if (!static_cast<stConnectorJunction*>(connected)->HasPlug(plug))
            OX_ERROR(kModule, "Invalid junction plug");
        return &junction->GetLayerValues();
    }
    if (stConnectorBuilding* building = slaBuildingOf(connected))
    {
        slaTransportValues* block = building->GetLayerValues();
        if (block && building->IndexOfPlug(plug->GetLinkedPlug()) < 0)
            OX_ERROR(kModule, "Invalid building plug");
        return block;
    }
    return nullptr;
}

// The diffusion steps of a line's sections in the pass's order: step(section
// block, neighbours), each section from its neighbours along the line and the
// blocks at the line's ends.
template <class Step>
void slaLineSteps(stCoTransportLine& line, oxVector<slaTransportValues*>& list, Step&& step)
{
    const u32 count = line.GetSectionCount();
    if (count == 0)
        return;
    s32 first = slaFindSectionOfType(line, kSectionStart);
    s32 last = slaFindSectionOfType(line, kSectionEnd);
    if (first < 0)
        first = 0;
    if (last < 0)
        last = (s32)count - 1;
    const stConnectorLine& connector = *line.GetLineConnector();
    slaTransportValues* startBlock = slaLineEndBlock(connector, 0);
    slaTransportValues* endBlock = slaLineEndBlock(connector, 1);
    auto diffuse = [&](s32 index) { step(slaSectionBlock(line, (u32)index), list); };
    auto push = [&list](slaTransportValues* block) {
        if (block)
            list.push_back(block);
    };
    if (first == last)
    {
        // Twice from the same slot 0: the end block's result stays.
        list.clear();
        push(startBlock);
        diffuse(first);
        list.clear();
        push(endBlock);
        diffuse(first);
        return;
    }
    list.clear();
    push(startBlock);
    if (first < last)
        push(slaSectionBlock(line, (u32)first + 1));
    diffuse(first);
    for (s32 i = first + 1; i < last; ++i)
    {
        list.clear();
        push(slaSectionBlock(line, (u32)i - 1));
        push(slaSectionBlock(line, (u32)i + 1));
        diffuse(i);
    }
    list.clear();
    if (first < last)
        push(slaSectionBlock(line, (u32)last - 1));
    push(endBlock);
    diffuse(last);
}

// The section of the line where a metajunction of the link lies, given the
// metajunction's owner: the metajunction itself is read only when the line
// owns it.
u32 slaSectionAt(const smtMetaJunction* at, const stConnectorBase* atOwner, const smtMetaTrack& link,
                 const stConnectorBase* line, u32 count)
{
    if (!at)
        return 0;
    if (atOwner == line && at->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC))
        return static_cast<const strJunctionTraffic*>(at)->GetSection();
    const bool own = atOwner == link.GetOwner();
    if (at == link.GetEnd(0))
        return own ? link.GetEndSection(0) : 0;
    if (at == link.GetEnd(1))
        return own ? link.GetEndSection(1) : (count ? count - 1 : 0);
    return 0;
}

// The quantised slots of a block: inside the block itself up to their inline
// count, so that the address needs no load. Inlined always: a call of a
// function that only prefetches is dropped.
inline __attribute__((always_inline)) void slaPrefetchQuantized(const slaTransportValues* block)
{
    __builtin_prefetch(&block->m_vuQuantized, 1);
}

// Up to this many metatracks of a junction are fetched ahead by the observer.
constexpr u32 kPrefetchLanes = 8;

// Before the first offer the search makes from a junction: what the observer
// writes for every offer from it (each metatrack's line sections, each far
// end's block) asked for level by level (connector, component, section list
// or block, section records with their inline values), so that the offers' misses overlap
// instead of queueing. Kept out of interprocedural analysis: a function that
// only prefetches counts as without effect, and its calls go.
__attribute__((noipa)) void slaPrefetchOffersFrom(const smtMetaJunction& from)
{
    const oxVector<smtMetaTrack*>& tracks = from.GetLanes();
    const u32 count = std::min((u32)tracks.size(), kPrefetchLanes);
    stConnectorBase* lines[kPrefetchLanes];
    stConnectorBase* ends[kPrefetchLanes];
    for (u32 i = 0; i < count; ++i)
    {
        const smtMetaTrack* track = tracks[i];
        lines[i] = track ? track->GetOwner() : nullptr;
        const smtMetaJunction* far = track ? track->GetEnd(track->GetEnd(0) == &from ? 1 : 0) : nullptr;
        ends[i] = far ? far->GetOwner() : nullptr;
        if (lines[i])
            __builtin_prefetch(lines[i]);
        if (ends[i])
            __builtin_prefetch(ends[i]);
    }
    for (u32 i = 0; i < count; ++i)
    {
        if (ceComponent* owner = lines[i] ? lines[i]->GetOwner() : nullptr)
            __builtin_prefetch(owner);
        if (ceComponent* owner = ends[i] ? ends[i]->GetOwner() : nullptr)
            __builtin_prefetch(owner);
    }
    stCoTransportLine* components[kPrefetchLanes];
    stCoTransportJunction* junctions[kPrefetchLanes];
    for (u32 i = 0; i < count; ++i)
    {
        components[i] = slaLineOf(lines[i]);
        if (components[i])
            __builtin_prefetch(&components[i]->GetSections());
        junctions[i] = slaJunctionOf(ends[i]);
        if (junctions[i])
            slaPrefetchQuantized(&junctions[i]->GetLayerValues());
    }
    for (u32 i = 0; i < count; ++i)
        if (components[i])
            for (stTransportSection& section : components[i]->GetSectionsInPlace())
                slaPrefetchQuantized(&section.GetLayerValues());
}

// How many records ahead the flat form's check fetches what it will read.
constexpr u32 kPrefetchAhead = 64;

// The reset asks ahead for what it reads, one level per stage and
// kResetStride connectors further per level: connector, owner component,
// section list or junction block, section blocks.
constexpr s32 kResetStride = 8;

void slaPrefetchResetAhead(stConnectorBase* const* list, s32 i, s32 count)
{
    if (i + 4 * kResetStride < count)
        __builtin_prefetch(list[i + 4 * kResetStride]);
    if (i + 3 * kResetStride < count)
        if (stConnectorBase* connector = list[i + 3 * kResetStride])
            __builtin_prefetch(connector->GetOwner());
    if (i + 2 * kResetStride < count)
    {
        stConnectorBase* connector = list[i + 2 * kResetStride];
        if (stCoTransportLine* line = slaLineOf(connector))
            __builtin_prefetch(&line->GetSections());
        else if (stCoTransportJunction* junction = slaJunctionOf(connector))
            slaPrefetchQuantized(&junction->GetLayerValues());
    }
    if (i + kResetStride < count)
        if (stCoTransportLine* line = slaLineOf(list[i + kResetStride]))
            for (stTransportSection& section : line->GetSectionsInPlace())
                slaPrefetchQuantized(&section.GetLayerValues());
}

// The block a stored offer writes at the reached connector: its junction's
// or its building's, or none.
slaTransportValues* slaReachedBlock(stConnectorBase* owner)
{
    if (stCoTransportJunction* reached = slaJunctionOf(owner))
        return &reached->GetLayerValues();
    if (stConnectorBuilding* building = slaBuildingOf(owner))
        return building->GetLayerValues();
    return nullptr;
}

// The faded costs along the sections from `from` (at costBefore) to `to` (at
// costAt), stopping after the first later section that was not improved.
inline void slaWriteAlong(const slaFadedWrite& write, stTransportSection* sections, u32 from, u32 to, f32 costBefore,
                          f32 costAt)
{
    const u32 n = from > to ? from - to : to - from;
    if (n == 0)
        sections[from].GetLayerValues().WriteFaded(write, std::min(costBefore, costAt));
    else
        for (u32 k = 0; k <= n; ++k)
        {
            const u32 index = from < to ? from + k : from - k;
            const f32 cost = costBefore + (costAt - costBefore) * (f32)k / (f32)n;
            if (!sections[index].GetLayerValues().WriteFaded(write, cost) && k > 0)
                break;
        }
}

// The sections of the line an offer writes between the previous metajunction
// and the reached one; false when the line has none. Indices past the line's
// sections are held at its last one.
bool slaOfferSpan(const smtMetaJunction& junction, const stConnectorBase* owner, const smtMetaJunction* previous,
                  const stConnectorBase* previousOwner, const smtMetaTrack* link, stCoTransportLine* line,
                  stTransportSection*& sections, u32& from, u32& to)
{
    const u32 count = line ? line->GetSectionCount() : 0;
    if (!count)
        return false;
    sections = line->GetSectionsInPlace().data();
    from = std::min(slaSectionAt(previous, previousOwner, *link, link->GetOwner(), count), count - 1);
    to = std::min(slaSectionAt(&junction, owner, *link, link->GetOwner(), count), count - 1);
    return true;
}

// What the observer writes for one offer, with the link's line and the
// reached block found already: the faded costs along the line, from the
// section of the previous metajunction (at costBefore) to the section of the
// reached one (at costAt), stopping after the first later section that was
// not improved; then the reached block (given only when the label was stored)
// at costAt.
void slaWriteOfferInto(const slaFadedWrite& write, const smtMetaJunction& junction, const stConnectorBase* owner,
                       const smtMetaJunction* previous, const stConnectorBase* previousOwner, const smtMetaTrack* link,
                       stCoTransportLine* line, f32 costBefore, f32 costAt, slaTransportValues* reached)
{
    stTransportSection* sections = nullptr;
    u32 from = 0;
    u32 to = 0;
    if (slaOfferSpan(junction, owner, previous, previousOwner, link, line, sections, from, to))
        slaWriteAlong(write, sections, from, to, costBefore, costAt);
    if (reached)
        reached->WriteFaded(write, costAt);
}

// What the observer writes for one offer (see slaWriteOfferInto), the line and
// the reached block found from the records.
void slaWriteOffer(const slaFadedWrite& write, smtMetaJunction& junction, const smtMetaJunction* previous,
                   const smtMetaTrack* link, f32 costBefore, f32 costAt, bool stored)
{
    stCoTransportLine* line = link ? slaLineOf(link->GetOwner()) : nullptr;
    stConnectorBase* owner = junction.GetOwner();
    slaTransportValues* reached = stored ? slaReachedBlock(owner) : nullptr;
    slaWriteOfferInto(write, junction, owner, previous, previous ? previous->GetOwner() : nullptr, link, line,
                      costBefore, costAt, reached);
}

// The write pass finds what an offer without a kept record writes (see
// WriteOffers) in a pipeline: each such offer passes a stage every
// kOfferStride offers, each stage reading one level of what the offer
// writes, which the stage before asked for, and keeping it for the next:
// the metatrack, the line's and the reached connector (the log names the
// junctions' owners), the components, the line's section list and the
// reached block, the sections' values; then the write.
// So the misses of many offers overlap, and no level is read twice.
constexpr s32 kOfferStride = 4;
constexpr s32 kOfferStages = 5;
constexpr u32 kOfferSectionsAhead = 8;
// A power of two above the stages' reach.
constexpr u32 kOfferRing = 32;
static_assert(kOfferRing > (u32)(kOfferStages * kOfferStride), "the ring holds every offer in the pipeline");

// What the stages found of one offer.
struct slaOfferInFlight
{
    stConnectorBase* m_pLineConnector = nullptr;
    stConnectorBase* m_pReachedConnector = nullptr;
    stCoTransportLine* m_pLine = nullptr;
    slaTransportValues* m_pReached = nullptr;
};

// Stage `stage` (kOfferStages the furthest ahead) of the offer.
inline __attribute__((always_inline)) void slaOfferStage(s32 stage, const stPFOffer& offer, slaOfferInFlight& flight)
{
    switch (stage)
    {
    case 5:
        if (offer.m_pTrack)
        {
            __builtin_prefetch(offer.m_pTrack);
            offer.m_pTrack->PrefetchEnds();
        }
        break;
    case 4:
        flight.m_pLineConnector = offer.m_pTrack ? offer.m_pTrack->GetOwner() : nullptr;
        flight.m_pReachedConnector = offer.m_bStored && offer.m_pJunction ? offer.m_pOwner : nullptr;
        if (flight.m_pLineConnector)
            __builtin_prefetch(flight.m_pLineConnector);
        if (flight.m_pReachedConnector)
            __builtin_prefetch(flight.m_pReachedConnector);
        break;
    case 3:
        if (flight.m_pLineConnector)
            __builtin_prefetch(flight.m_pLineConnector->GetOwner());
        if (flight.m_pReachedConnector)
            __builtin_prefetch(flight.m_pReachedConnector->GetOwner());
        break;
    case 2:
        flight.m_pLine = slaLineOf(flight.m_pLineConnector);
        if (flight.m_pLine)
            __builtin_prefetch(&flight.m_pLine->GetSections());
        flight.m_pReached = flight.m_pReachedConnector ? slaReachedBlock(flight.m_pReachedConnector) : nullptr;
        if (flight.m_pReached)
            slaPrefetchQuantized(flight.m_pReached);
        break;
    case 1:
        if (flight.m_pLine)
        {
            const oxVector<stTransportSection>& sections = flight.m_pLine->GetSections();
            const u32 ahead = std::min((u32)sections.size(), kOfferSectionsAhead);
            for (u32 k = 0; k < ahead; ++k)
                slaPrefetchQuantized(&sections[k].GetLayerValues());
        }
        break;
    default:
        break;
    }
}

oxVector<stConnectorBase*>* slaNetworkConnectors()
{
    strTrackManager* tracks = strTrackManager::s_FindInstance();
    return tracks ? &tracks->GetConnectors() : nullptr;
}

// A scratch list from the container bank, or the given one when there is no bank.
oxVector<slaTransportValues*>& slaBorrow(cbContainerHandle& handle, oxVector<slaTransportValues*>& fallback)
{
    oxVector<slaTransportValues*>* borrowed =
        cbContainerBank::s_GetInstance() ? handle.Get<slaTransportValues*>() : nullptr;
    return borrowed ? *borrowed : fallback;
}
} // namespace

void slaLayerTransportManager::s_CollectBlocks(stConnectorBase* connector, oxVector<slaTransportValues*>& out)
{
    if (stCoTransportLine* line = slaLineOf(connector))
    {
        for (stTransportSection& section : line->GetSectionsInPlace())
            out.push_back(&section.GetLayerValues());
    }
    else if (stCoTransportJunction* junction = slaJunctionOf(connector))
        out.push_back(&junction->GetLayerValues());
    else if (stConnectorBuilding* building = slaBuildingOf(connector))
    {
        if (slaTransportValues* block = building->GetLayerValues())
            out.push_back(block);
    }
}

void slaLayerTransportManager::s_ResetSlotOverNetwork(s32 slot, s32 threads)
{
    oxVector<stConnectorBase*>* connectors = slaNetworkConnectors();
    if (!connectors || slot < 0)
        return;
    stConnectorBase* const* list = connectors->data();
    const s32 count = (s32)connectors->size();
    // Each iteration writes only its own connector's blocks.
#ifdef _OPENMP
    const s32 team = threads > 0 ? threads : omp_get_max_threads();
#pragma omp parallel for schedule(static, E_RESET_CHUNK) num_threads(team)
#else
    (void)threads;
#endif
    for (s32 i = 0; i < count; ++i)
    {
        slaPrefetchResetAhead(list, i, count);
        stConnectorBase* connector = list[i];
        if (stCoTransportLine* line = slaLineOf(connector))
        {
            for (stTransportSection& section : line->GetSectionsInPlace())
                section.GetLayerValues().SetZero(slot);
        }
        else if (stCoTransportJunction* junction = slaJunctionOf(connector))
            junction->GetLayerValues().SetZero(slot);
        else if (stConnectorBuilding* building = slaBuildingOf(connector))
        {
            if (slaTransportValues* block = building->GetLayerValues())
                block->SetZero(slot);
        }
    }
}

void slaLayerTransportManager::OnMetaJunctionReached(smtMetaJunction* junction, const stPFMetaValue& value, bool stored,
                                                     const slaPFLayerContext* context)
{
    if (!junction || !context || !context->m_pLayer)
        return;
    const slaFadedWrite write(*context->m_pLayer, context->m_iSlot, context->m_fInfluence, context->m_fMaxCost);
    const f32 costAt = value.m_fCost;
    smtMetaJunction* previous = value.m_pPredJunction;
    // The search makes its offers from one junction in a row: the first of
    // them fetches what all of them write. The pointer is only compared.
    thread_local const smtMetaJunction* t_pPrefetchedFrom = nullptr;
    if (previous && previous != t_pPrefetchedFrom)
    {
        t_pPrefetchedFrom = previous;
        slaPrefetchOffersFrom(*previous);
    }
    const stPFMetaValue* previousLabel = previous ? previous->GetLabel(value.m_uPredIndex) : nullptr;
    const f32 costBefore = previousLabel ? previousLabel->m_fCost : costAt;
    // The junction's offers are made later, from its lane list.
    if (stored)
        __builtin_prefetch(junction->GetLanes().data());
    slaWriteOffer(write, *junction, previous, value.m_pTrack, costBefore, costAt, stored);
}

namespace
{
// The records of the offers' entries are asked for this many offers ahead, and
// what a current record writes half as many ahead.
constexpr s32 kRecordsAhead = 16;
constexpr s32 kWritesAhead = 8;
static_assert(kRecordsAhead <= kOfferStages * kOfferStride, "the pass starts before the first record is asked for");
} // namespace

void slaLayerTransportManager::CheckOfferWrites()
{
    const u32 epoch = stPathfinder::s_GetCompactEpoch();
    const u32 graph = smtGraphGeneration::Get();
    const u64 connectors = stConnectorGeneration::Get();
    const u64 sections = smtSectionGeneration::Get();
    if (epoch == m_uOfferWriteEpoch && graph == m_uOfferWriteGraph && connectors == m_uOfferWriteConnectors &&
        sections == m_uOfferWriteSections)
        return;
    m_uOfferWriteEpoch = epoch;
    m_uOfferWriteGraph = graph;
    m_uOfferWriteConnectors = connectors;
    m_uOfferWriteSections = sections;
    if (++m_uOfferWriteStamp == 0)
    {
        for (slaOfferWrite& record : m_vOfferWrites)
            record.m_uStamp = 0;
        m_uOfferWriteStamp = 1;
    }
}

slaLayerTransportManager::slaOfferWrite& slaLayerTransportManager::OfferWriteOf(const stPFOffer& offer)
{
    if (offer.m_uEdge >= m_vOfferWrites.size())
        m_vOfferWrites.resize(std::max<size_t>((size_t)offer.m_uEdge + 1, m_vOfferWrites.size() * 2));
    slaOfferWrite& record = m_vOfferWrites[offer.m_uEdge];
    if (record.m_uStamp == m_uOfferWriteStamp)
        return record;
    // As the write of an offer without a record finds them.
    record = slaOfferWrite{};
    record.m_uStamp = m_uOfferWriteStamp;
    ++m_uOfferWritesFound;
    const smtMetaTrack* link = offer.m_pTrack;
    stCoTransportLine* line = link ? slaLineOf(link->GetOwner()) : nullptr;
    if (!slaOfferSpan(*offer.m_pJunction, offer.m_pOwner, offer.m_pFrom, offer.m_pFromOwner, link, line,
                      record.m_pSections, record.m_uFrom, record.m_uTo))
        record.m_pSections = nullptr;
    record.m_pReached = slaReachedBlock(offer.m_pOwner);
    return record;
}

void slaLayerTransportManager::WriteOffers(const oxVector<stPFOffer>& offers, const slaPFLayerContext* context)
{
    if (!context || !context->m_pLayer)
        return;
    const slaFadedWrite write(*context->m_pLayer, context->m_iSlot, context->m_fInfluence, context->m_fMaxCost);
    CheckOfferWrites();
    const u32 epoch = m_uOfferWriteEpoch;
    // An offer over an entry of the present entry lists has a record.
    auto kept = [epoch](const stPFOffer& offer) {
        return offer.m_uEdge != stPFOffer::E_NO_EDGE && offer.m_uEdgeEpoch == epoch && offer.m_pJunction;
    };
    const stPFOffer* list = offers.data();
    const s32 count = (s32)offers.size();
    slaOfferInFlight ring[kOfferRing];
    // From before the first offer, so that every offer passes every stage.
    for (s32 i = -kOfferStages * kOfferStride; i < count; ++i)
    {
        // Offers without a record pass the stages that find what they write.
        for (s32 stage = kOfferStages; stage > 0; --stage)
        {
            const s32 j = i + stage * kOfferStride;
            if (j >= 0 && j < count && !kept(list[j]))
                slaOfferStage(stage, list[j], ring[(u32)j % kOfferRing]);
        }
        const s32 ahead = i + kRecordsAhead;
        if (ahead >= 0 && ahead < count && kept(list[ahead]) && list[ahead].m_uEdge < m_vOfferWrites.size())
            __builtin_prefetch(&m_vOfferWrites[list[ahead].m_uEdge]);
        const s32 near = i + kWritesAhead;
        if (near >= 0 && near < count && kept(list[near]) && list[near].m_uEdge < m_vOfferWrites.size())
        {
            const slaOfferWrite& record = m_vOfferWrites[list[near].m_uEdge];
            if (record.m_uStamp == m_uOfferWriteStamp)
            {
                if (record.m_pSections)
                {
                    const u32 low = std::min(record.m_uFrom, record.m_uTo);
                    const u32 span = std::min(std::max(record.m_uFrom, record.m_uTo) - low + 1, kOfferSectionsAhead);
                    for (u32 k = 0; k < span; ++k)
                        slaPrefetchQuantized(&record.m_pSections[low + k].GetLayerValues());
                }
                if (list[near].m_bStored && record.m_pReached)
                    slaPrefetchQuantized(record.m_pReached);
            }
        }
        if (i < 0)
            continue;
        const stPFOffer& offer = list[i];
        if (kept(offer))
        {
            const slaOfferWrite& record = OfferWriteOf(offer);
            if (record.m_pSections)
                slaWriteAlong(write, record.m_pSections, record.m_uFrom, record.m_uTo, offer.m_fFromCost,
                              offer.m_fCost);
            if (offer.m_bStored && record.m_pReached)
                record.m_pReached->WriteFaded(write, offer.m_fCost);
            continue;
        }
        const slaOfferInFlight& flight = ring[(u32)i % kOfferRing];
        if (offer.m_pJunction)
            slaWriteOfferInto(write, *offer.m_pJunction, offer.m_pOwner, offer.m_pFrom, offer.m_pFromOwner,
                              offer.m_pTrack, flight.m_pLine, offer.m_fFromCost, offer.m_fCost, flight.m_pReached);
    }
}

slaTransportValues* slaLayerTransportBase::FindBlock(sbCoBasePosition* component, void* sectionIndex)
{
    slaTransportValues* block = nullptr;
    if (auto* line = dynamic_cast<stCoTransportLine*>(component))
    {
        const uintptr_t index = reinterpret_cast<uintptr_t>(sectionIndex);
        block = index < line->GetSectionCount() ? slaSectionBlock(*line, (u32)index) : nullptr;
    }
    else if (auto* junction = dynamic_cast<stCoTransportJunction*>(component))
        block = &junction->GetLayerValues();
    else if (const stConnectorBuilding* building = component ? component->GetPlug() : nullptr)
    {
        for (u32 i = 0; i < building->GetPlugCount() && !block; ++i)
            if (const stConnectorPlug* plug = building->GetPlug(i))
                block = slaPlugSection(*plug);
    }
    return block;
}

f32 slaLayerTransportBase::GetValue(sbCoBasePosition* component, void* sectionIndex)
{
    slaTransportValues* block = FindBlock(component, sectionIndex);
    return block ? GetBlockValue(*block) : 0.0f;
}

f32 slaLayerTransportBase::GetLineSectionValue(stCoTransportLine* line, u32 section)
{
    return line ? GetValue(line, reinterpret_cast<void*>((uintptr_t)section)) : 0.0f;
}

f32 slaLayerTransportBase::GetPreviewedValue(sbCoBasePosition* component, void* sectionIndex,
                                             const slaTransportPreviewInfo* preview)
{
    if (!preview || preview->m_iSlot < 0)
        return GetValue(component, sectionIndex);
    slaTransportValues* block = FindBlock(component, sectionIndex);
    return block ? GetPreviewBlockValue(*block, *preview) : 0.0f;
}

f32 slaLayerTransportBase::GetValueAt(const P3f& position)
{
    constexpr f32 kReach = 40.0f;
    m_vpScratchTracks.clear();
    m_vScratchPatches.clear();
    sclCollisionManager* collisions = sclCollisionManager::s_FindInstance();
    if (!collisions)
        return 0.0f;
    sclBox2D square;
    square.x0 = position.x - kReach;
    square.y0 = position.y - kReach;
    square.x1 = position.x + kReach;
    square.y1 = position.y + kReach;
    collisions->GetShapesInRect(square, m_vpScratchTracks);
    const P2f point(position.x, position.y);
    f32 best = kReach * kReach;
    stCoTransportLine* nearestLine = nullptr;
    s32 nearestSection = -1;
    for (sclCollisionShape* shape : m_vpScratchTracks)
    {
        if (!shape || !shape->IsType(sclECollisionType_TRANSPORTLINE))
            continue;
        auto* lineShape = static_cast<sclTransportLineShape*>(shape);
        m_vScratchPatches.clear();
        lineShape->CollectNearestEdges(m_vScratchPatches, point);
        if (m_vScratchPatches.empty())
            continue;
        const sclEdgeDistance& nearest = m_vScratchPatches.front();
        const f32 distanceSq = nearest.m_fDistance * nearest.m_fDistance;
        // An edge that names no section of the line (a cross edge past the list) is passed over.
        const s32 section = lineShape->EdgeToSection(nearest.m_iEdge, nullptr, nullptr);
        stCoTransportLine* line = lineShape->GetLine();
        if (distanceSq < best && line && section >= 0 && (u32)section < line->GetSectionCount())
        {
            best = distanceSq;
            nearestLine = line;
            nearestSection = section;
        }
    }
    return nearestLine ? GetBlockValue(*slaSectionBlock(*nearestLine, (u32)nearestSection)) : 0.0f;
}

void slaLayerTransportDiffusion::Seed()
{
    cbContainerHandle handle;
    oxVector<slaTransportValues*> fallback;
    oxVector<slaTransportValues*>& neighbours = slaBorrow(handle, fallback);
    for (slaShape* shape : m_vpSources)
    {
        ceEntity* entity = shape ? shape->GetEntity() : nullptr;
        sbCoBasePosition* position = entity ? dynamic_cast<sbCoBasePosition*>(entity->GetComponent(0)) : nullptr;
        if (!position)
            continue;
        P3f at;
        position->CopyPosition(at);
        const f32 influence = shape->GetInfluence(at);
        neighbours.clear();
        if (const stConnectorBuilding* building = position->GetPlug())
            slaBuildingNeighbours(*building, neighbours);
        for (slaTransportValues* block : neighbours)
            block->AddFloat(m_aiSlots[0], influence);
    }
}

void slaLayerTransportManager::ComputeDiffusion() { RunDiffusion(true); }

void slaLayerTransportManager::ComputeDiffusionByWalk() { RunDiffusion(false); }

void slaLayerTransportManager::RunDiffusion(bool flat)
{
    if (m_vpDiffusionLayers.empty())
        return;
    for (slaLayerTransportDiffusion* layer : m_vpDiffusionLayers)
        layer->Seed();
    oxVector<stConnectorBase*>* connectors = slaNetworkConnectors();
    if (connectors && flat)
        m_oFlatNetwork.Diffuse(*connectors, m_vpDiffusionLayers);
    else if (connectors)
        DiffuseByWalk(*connectors);
    for (slaLayerTransportDiffusion* layer : m_vpDiffusionLayers)
        layer->SwapSlots();
}

void slaLayerTransportManager::DiffuseByWalk(oxVector<stConnectorBase*>& connectors)
{
    cbContainerHandle blocksHandle;
    oxVector<slaTransportValues*> blocksFallback;
    oxVector<slaTransportValues*>& blocks = slaBorrow(blocksHandle, blocksFallback);
    for (stConnectorBase* connector : connectors)
    {
        blocks.clear();
        s_CollectBlocks(connector, blocks);
        for (slaLayerTransportDiffusion* layer : m_vpDiffusionLayers)
            for (slaTransportValues* block : blocks)
                block->Erode(*layer, layer->GetSlot(0));
    }
    cbContainerHandle listHandle;
    oxVector<slaTransportValues*> listFallback;
    oxVector<slaTransportValues*>& list = slaBorrow(listHandle, listFallback);
    for (stConnectorBase* connector : connectors)
    {
        if (stConnectorBuilding* building = slaBuildingOf(connector))
            DiffuseBuilding(*building, list, m_vpDiffusionLayers);
        else if (stCoTransportJunction* junction = slaJunctionOf(connector))
        {
            list.clear();
            slaJunctionNeighbours(*static_cast<stConnectorJunction*>(connector), list);
            for (slaLayerTransportDiffusion* layer : m_vpDiffusionLayers)
                junction->GetLayerValues().DiffuseFrom(layer->GetSlot(0), layer->GetSlot(1), list);
        }
        else if (stCoTransportLine* line = slaLineOf(connector))
            DiffuseLine(*line, list);
    }
}

void slaLayerTransportManager::DiffuseBuilding(stConnectorBuilding& building, oxVector<slaTransportValues*>& list,
                                               const oxVector<slaLayerTransportDiffusion*>& layers)
{
    slaTransportValues* block = building.GetLayerValues();
    if (!block)
        return;
    list.clear();
    slaBuildingNeighbours(building, list);
    for (slaLayerTransportDiffusion* layer : layers)
        block->DiffuseFrom(layer->GetSlot(0), layer->GetSlot(1), list);
}

void slaLayerTransportManager::DiffuseLine(stCoTransportLine& line, oxVector<slaTransportValues*>& list)
{
    slaLineSteps(line, list, [&](slaTransportValues* block, const oxVector<slaTransportValues*>& neighbours) {
        for (slaLayerTransportDiffusion* layer : m_vpDiffusionLayers)
            block->DiffuseFrom(layer->GetSlot(0), layer->GetSlot(1), neighbours);
    });
}

slaFlatNetwork::slaLineRecord slaFlatNetwork::s_LineRecord(stCoTransportLine& line, bool withEnds)
{
    slaLineRecord record;
    record.m_pLine = &line;
    record.m_pConnector = line.GetLineConnector();
    record.m_pSections = line.GetSections().data();
    record.m_uCount = line.GetSectionCount();
    record.m_iFirst = slaFindSectionOfType(line, kSectionStart);
    record.m_iLast = slaFindSectionOfType(line, kSectionEnd);
    const stConnectorLine* connector = line.GetLineConnector();
    for (u32 end = 0; withEnds && connector && end < 2; ++end)
        if (stConnectorPlug* plug = connector->GetEndPlug(end))
            record.m_aEnds[end] = {plug, plug->GetConnectedConnector(), plug->GetLinkedPlug(), plug->GetOwner()};
    return record;
}

void slaFlatNetwork::s_PrefetchLine(const slaLineRecord& record)
{
    __builtin_prefetch(record.m_pConnector);
    __builtin_prefetch(record.m_pLine);
    __builtin_prefetch(record.m_pSections);
    __builtin_prefetch(record.m_aEnds[0].m_pPlug);
    __builtin_prefetch(record.m_aEnds[1].m_pPlug);
}

bool slaFlatNetwork::s_LineMatches(const slaLineRecord& record, bool withEnds)
{
    // The line is reached through its connector, which the checks before found still
    // in the network: a line connector still owned by the line recorded (the owner's
    // class was checked when the record was made).
    const stCoTransportLine* line = record.m_pLine;
    const stConnectorBase* owned = record.m_pConnector;
    if (!owned || !owned->IsKindOf(stEConnectorKind_LINE) || owned->GetOwner() != line)
        return false;
    const stConnectorLine* connector = line->GetLineConnector();
    if (connector != record.m_pConnector || !s_SectionsMatch(record))
        return false;
    for (u32 end = 0; end < 2; ++end)
    {
        const slaEndRecord& kept = record.m_aEnds[end];
        stConnectorPlug* plug = withEnds && connector ? connector->GetEndPlug(end) : nullptr;
        if (plug != kept.m_pPlug)
            return false;
        if (plug && (plug->GetConnectedConnector() != kept.m_pConnected || plug->GetLinkedPlug() != kept.m_pLinked ||
                     plug->GetOwner() != kept.m_pOwner))
            return false;
    }
    return true;
}

bool slaFlatNetwork::s_SectionsMatch(const slaLineRecord& record)
{
    const oxVector<stTransportSection>& sections = record.m_pLine->GetSections();
    if (sections.data() != record.m_pSections || sections.size() != record.m_uCount)
        return false;
    // The first sections of the two end kinds, in one scan.
    s32 first = -1;
    s32 last = -1;
    for (u32 i = 0; i < record.m_uCount && (first < 0 || last < 0); ++i)
    {
        const s32 type = (s32)sections[i].GetType();
        if (first < 0 && type == kSectionStart)
            first = (s32)i;
        if (last < 0 && type == kSectionEnd)
            last = (s32)i;
    }
    return first == record.m_iFirst && last == record.m_iLast;
}

slaFlatNetwork::slaCheck slaFlatNetwork::Check(const oxVector<stConnectorBase*>& connectors)
{
    if (!m_bBuilt || connectors.size() != m_vpConnectors.size() ||
        !std::equal(connectors.begin(), connectors.end(), m_vpConnectors.begin()))
        return slaCheck::E_STALE;
    if (m_uGeneration == stConnectorGeneration::Get())
        return slaCheck::E_SECTIONS_LEFT;
    ++m_uFullChecks;
    if (!IsCurrent(connectors))
        return slaCheck::E_STALE;
    m_uGeneration = stConnectorGeneration::Get();
    return slaCheck::E_CURRENT;
}

namespace
{
// A block's value of the slot, its array grown to the slot as the walk's read grows it.
inline f32 slaReadFloat(slaTransportValues& block, s32 slot)
{
    return (u32)slot < block.m_vfValues.size() ? block.m_vfValues[(u32)slot] : block.GetFloat(slot);
}

// Blocks asked for this many blocks ahead of their use; a block holds its first
// float slots itself, so the block brings its values.
constexpr u32 kBlocksAhead = 32;
// Lines asked for this many lines ahead: the line, then its sections' blocks.
constexpr u32 kLinesAhead = 24;
constexpr u32 kSectionsAhead = 12;
} // namespace

bool slaFlatNetwork::Gather(s32 from, bool checkSections)
{
    slaTransportValues* const* blocks = m_vpBlocks.data();
    f32* values = m_vfValues.data();
    if (!checkSections)
    {
        const u32 count = (u32)m_vpBlocks.size();
        for (u32 i = 0; i < count; ++i)
        {
            if (i + kBlocksAhead < count)
                __builtin_prefetch(blocks[i + kBlocksAhead]);
            values[i] = slaReadFloat(*blocks[i], from);
        }
        return true;
    }
    // The lines outside the list first: blocks among the loose ones are their sections.
    for (const slaLineRecord& record : m_vOtherLines)
        if (!s_SectionsMatch(record))
            return false;
    const slaLineRecord* lines = m_vListedLines.data();
    const u32 lineCount = (u32)m_vListedLines.size();
    for (u32 i = 0; i < lineCount; ++i)
    {
        // Nothing is read ahead from a line's sections before its array is found as
        // recorded; a prefetch of the recorded addresses never faults.
        if (i + kLinesAhead < lineCount)
            __builtin_prefetch(lines[i + kLinesAhead].m_pLine);
        if (i + kSectionsAhead < lineCount)
        {
            const slaLineRecord& ahead = lines[i + kSectionsAhead];
            const auto* sections = static_cast<const stTransportSection*>(ahead.m_pSections);
            for (u32 k = 0; k < ahead.m_uCount; ++k)
                __builtin_prefetch(&sections[k].GetLayerValues());
        }
        const slaLineRecord& record = lines[i];
        if (!s_SectionsMatch(record))
            return false;
        const std::span<stTransportSection> sections = record.m_pLine->GetSectionsInPlace();
        for (u32 k = 0; k < record.m_uCount; ++k)
            values[record.m_uBase + k] = slaReadFloat(sections[k].GetLayerValues(), from);
    }
    const u32* loose = m_vuLooseBlocks.data();
    const u32 looseCount = (u32)m_vuLooseBlocks.size();
    for (u32 j = 0; j < looseCount; ++j)
    {
        if (j + kBlocksAhead < looseCount)
            __builtin_prefetch(blocks[loose[j + kBlocksAhead]]);
        values[loose[j]] = slaReadFloat(*blocks[loose[j]], from);
    }
    return true;
}

bool slaFlatNetwork::JunctionMatches(const slaPlugListRecord& record) const
{
    const oxVector<stConnectorPlug*>& plugs =
        static_cast<const stConnectorJunction*>(record.m_pConnector)->GetAttachedPlugs();
    if (plugs.size() != record.m_uCount)
        return false;
    for (u32 i = 0; i < record.m_uCount; ++i)
    {
        const stConnectorPlug* plug = plugs[i];
        const u32 at = record.m_uStart + 2 * i;
        if (m_vpPlugs[at] != plug)
            return false;
        // The owner of a listed line's end plug is compared by that line's check.
        if (!m_vuOwnerReadByLine[at] && m_vpPlugs[at + 1] != (plug ? plug->GetOwner() : nullptr))
            return false;
    }
    return true;
}

bool slaFlatNetwork::BuildingMatches(const slaPlugListRecord& record) const
{
    const auto* building = static_cast<const stConnectorBuilding*>(record.m_pConnector);
    if (building->GetLayerValues() != record.m_pBlock || building->GetPlugCount() != record.m_uCount)
        return false;
    for (u32 i = 0; i < record.m_uCount; ++i)
        if (m_vpPlugs[record.m_uStart + i] != building->GetPlug(i))
            return false;
    return true;
}

void slaFlatNetwork::PrefetchStep(u32 step) const
{
    const u32 index = step & E_STEP_INDEX;
    if ((step & E_STEP_KIND) == E_STEP_LINE)
        s_PrefetchLine(m_vListedLines[index]);
    else if ((step & E_STEP_KIND) == E_STEP_JUNCTION)
    {
        // The plug list's header (its address taken, nothing read: a listed junction
        // is still in the network) and the plugs whose owners this check reads.
        const slaPlugListRecord& record = m_vJunctions[index];
        __builtin_prefetch(&static_cast<const stConnectorJunction*>(record.m_pConnector)->GetAttachedPlugs());
        for (u32 i = 0; i < record.m_uCount; ++i)
            if (!m_vuOwnerReadByLine[record.m_uStart + 2 * i])
                __builtin_prefetch(m_vpPlugs[record.m_uStart + 2 * i]);
    }
}

bool slaFlatNetwork::IsCurrent(const oxVector<stConnectorBase*>& connectors) const
{
    if (!m_bBuilt || connectors.size() != m_vpConnectors.size() ||
        !std::equal(connectors.begin(), connectors.end(), m_vpConnectors.begin()))
        return false;
    // The listed connectors' records in the list's order, so that a junction's plugs
    // are read soon after its lines' checks read them; the records hold the
    // addresses the checks read, and those a few steps ahead are fetched meanwhile.
    const u32 steps = (u32)m_vuListedSteps.size();
    for (u32 i = 0; i < steps; ++i)
    {
        if (i + kPrefetchAhead < steps)
            PrefetchStep(m_vuListedSteps[i + kPrefetchAhead]);
        const u32 step = m_vuListedSteps[i];
        const u32 index = step & E_STEP_INDEX;
        const u32 kind = step & E_STEP_KIND;
        const bool matches = kind == E_STEP_LINE       ? s_LineMatches(m_vListedLines[index], true)
                             : kind == E_STEP_JUNCTION ? JunctionMatches(m_vJunctions[index])
                                                       : BuildingMatches(m_vBuildings[index]);
        if (!matches)
            return false;
    }
    // Then the junctions and buildings met at line ends and the lines met through
    // junction plugs, each only after a check found it still linked.
    for (u32 j = m_uListedJunctions; j < (u32)m_vJunctions.size(); ++j)
        if (!JunctionMatches(m_vJunctions[j]))
            return false;
    for (u32 b = m_uListedBuildings; b < (u32)m_vBuildings.size(); ++b)
        if (!BuildingMatches(m_vBuildings[b]))
            return false;
    const u32 others = (u32)m_vOtherLines.size();
    for (u32 i = 0; i < others; ++i)
    {
        if (i + kPrefetchAhead < others)
            s_PrefetchLine(m_vOtherLines[i + kPrefetchAhead]);
        if (!s_LineMatches(m_vOtherLines[i], false))
            return false;
    }
    return true;
}

void slaFlatNetwork::Clear()
{
    m_bBuilt = false;
    m_vpConnectors.clear();
    m_vListedLines.clear();
    m_vuListedSteps.clear();
    m_uListedJunctions = 0;
    m_uListedBuildings = 0;
    m_vJunctions.clear();
    m_vBuildings.clear();
    m_vOtherLines.clear();
    m_vpPlugs.clear();
    m_vuOwnerReadByLine.clear();
    m_vpDiffusedBuildings.clear();
    m_vpBlocks.clear();
    m_vuWrites.clear();
    m_vuLooseBlocks.clear();
    m_vuEroded.clear();
    m_vuTargets.clear();
    m_vuNeighbourStart.clear();
    m_vuNeighbours.clear();
    m_oIndexOf.clear();
    m_oSeen.clear();
    m_oLineBase.clear();
}

void slaFlatNetwork::RecordOtherLine(stCoTransportLine* line)
{
    if (line && !m_oLineBase.count(line) && m_oSeen.insert(line).second)
        m_vOtherLines.push_back(s_LineRecord(*line, false));
}

void slaFlatNetwork::RecordJunction(stConnectorJunction* junction)
{
    if (!junction || !m_oSeen.insert(junction).second)
        return;
    slaPlugListRecord record;
    record.m_pConnector = junction;
    record.m_uStart = (u32)m_vpPlugs.size();
    record.m_uCount = (u32)junction->GetAttachedPlugs().size();
    for (stConnectorPlug* plug : junction->GetAttachedPlugs())
    {
        m_vpPlugs.push_back(plug);
        m_vpPlugs.push_back(plug ? plug->GetOwner() : nullptr);
    }
    m_vJunctions.push_back(record);
}

void slaFlatNetwork::RecordBuilding(stConnectorBuilding* building)
{
    if (!building || !m_oSeen.insert(building).second)
        return;
    slaPlugListRecord record;
    record.m_pConnector = building;
    record.m_pBlock = building->GetLayerValues();
    record.m_uStart = (u32)m_vpPlugs.size();
    record.m_uCount = building->GetPlugCount();
    for (u32 i = 0; i < record.m_uCount; ++i)
        m_vpPlugs.push_back(building->GetPlug(i));
    m_vBuildings.push_back(record);
}

u32 slaFlatNetwork::IndexOf(slaTransportValues* block)
{
    const auto [at, added] = m_oIndexOf.emplace(block, (u32)m_vpBlocks.size());
    if (added)
        m_vpBlocks.push_back(block);
    return at->second;
}

u32 slaFlatNetwork::ResolveIndex(const stCoTransportLine* line, u32 base, slaTransportValues* block)
{
    // A listed line's sections hold consecutive indices from its base.
    if (line && !line->GetSections().empty())
    {
        const oxVector<stTransportSection>& sections = line->GetSections();
        const uintptr_t first = reinterpret_cast<uintptr_t>(&sections[0].GetLayerValues());
        const uintptr_t at = reinterpret_cast<uintptr_t>(block);
        const uintptr_t offset = at - first;
        if (at >= first && offset % sizeof(stTransportSection) == 0 &&
            offset / sizeof(stTransportSection) < sections.size())
            return base + (u32)(offset / sizeof(stTransportSection));
    }
    return IndexOf(block);
}

void slaFlatNetwork::AddItem(const stCoTransportLine* line, u32 base, slaTransportValues* target,
                             const oxVector<slaTransportValues*>& neighbours)
{
    if (!target)
        return;
    AddTarget(ResolveIndex(line, base, target));
    for (slaTransportValues* neighbour : neighbours)
        if (neighbour)
            m_vuNeighbours.push_back(ResolveIndex(line, base, neighbour));
    m_vuNeighbourStart.push_back((u32)m_vuNeighbours.size());
}

void slaFlatNetwork::MarkWrite(u32 index, u8 write)
{
    if (m_vuWrites.size() <= index)
        m_vuWrites.resize(m_vpBlocks.size(), 0);
    m_vuWrites[index] |= write;
}

void slaFlatNetwork::AddEroded(u32 index)
{
    MarkWrite(index, E_ERODED);
    m_vuEroded.push_back(index);
}

void slaFlatNetwork::AddTarget(u32 index)
{
    MarkWrite(index, E_DIFFUSED);
    m_vuTargets.push_back(index);
}

void slaFlatNetwork::MarkOwnersReadByLines()
{
    std::unordered_map<const void*, const void*> owners;
    owners.reserve(2 * m_vListedLines.size());
    for (const slaLineRecord& record : m_vListedLines)
        for (const slaEndRecord& end : record.m_aEnds)
            if (end.m_pPlug)
                owners.emplace(end.m_pPlug, end.m_pOwner);
    m_vuOwnerReadByLine.assign(m_vpPlugs.size(), 0);
    for (const slaPlugListRecord& record : m_vJunctions)
        for (u32 i = 0; i < record.m_uCount; ++i)
        {
            const u32 at = record.m_uStart + 2 * i;
            const auto found = owners.find(m_vpPlugs[at]);
            m_vuOwnerReadByLine[at] = found != owners.end() && found->second == m_vpPlugs[at + 1] ? 1 : 0;
        }
}

void slaFlatNetwork::Rebuild(const oxVector<stConnectorBase*>& connectors)
{
    const u32 rebuilds = m_uRebuilds;
    Clear();
    m_uRebuilds = rebuilds + 1;
    m_vpConnectors.assign(connectors.begin(), connectors.end());
    m_oIndexOf.reserve(connectors.size());
    m_oSeen.reserve(connectors.size());
    m_oLineBase.reserve(connectors.size());
    // The listed connectors' records and blocks, a line's sections at consecutive indices.
    oxVector<slaTransportValues*> list;
    for (stConnectorBase* connector : connectors)
    {
        if (stCoTransportLine* line = slaLineOf(connector))
        {
            if (m_oLineBase.emplace(line, (u32)m_vpBlocks.size()).second)
            {
                m_vuListedSteps.push_back(E_STEP_LINE | (u32)m_vListedLines.size());
                m_vListedLines.push_back(s_LineRecord(*line, true));
                m_vListedLines.back().m_uBase = (u32)m_vpBlocks.size();
                for (stTransportSection& section : line->GetSectionsInPlace())
                    m_vpBlocks.push_back(&section.GetLayerValues());
            }
            continue;
        }
        const u32 junctions = (u32)m_vJunctions.size();
        const u32 buildings = (u32)m_vBuildings.size();
        if (slaJunctionOf(connector))
            RecordJunction(static_cast<stConnectorJunction*>(connector));
        else if (stConnectorBuilding* building = slaBuildingOf(connector))
            RecordBuilding(building);
        if (m_vJunctions.size() > junctions)
            m_vuListedSteps.push_back(E_STEP_JUNCTION | junctions);
        if (m_vBuildings.size() > buildings)
            m_vuListedSteps.push_back(E_STEP_BUILDING | buildings);
        list.clear();
        slaLayerTransportManager::s_CollectBlocks(connector, list);
        for (slaTransportValues* block : list)
            AddEroded(IndexOf(block));
    }
    m_uListedJunctions = (u32)m_vJunctions.size();
    m_uListedBuildings = (u32)m_vBuildings.size();
    // Then each line's sections, eroded and diffused from the line and its end blocks.
    m_vuNeighbourStart.push_back(0);
    for (stConnectorBase* connector : connectors)
        if (stCoTransportLine* line = slaLineOf(connector))
        {
            const u32 base = m_oLineBase.find(line)->second;
            for (u32 i = 0; i < line->GetSectionCount(); ++i)
                AddEroded(base + i);
            const stConnectorLine& lineConnector = *line->GetLineConnector();
            for (u32 end = 0; end < 2; ++end)
            {
                stConnectorPlug* plug = lineConnector.GetEndPlug(end);
                stConnectorBase* connected = plug ? plug->GetConnectedConnector() : nullptr;
                if (slaJunctionOf(connected))
                    RecordJunction(static_cast<stConnectorJunction*>(connected));
                else
                    RecordBuilding(slaBuildingOf(connected));
            }
            slaLineSteps(*line, list, [&](slaTransportValues* block, const oxVector<slaTransportValues*>& neighbours) {
                AddItem(line, base, block, neighbours);
            });
        }
    // The junctions from the end sections of their lines.
    oxVector<stCoTransportLine*> lines;
    for (stConnectorBase* connector : connectors)
    {
        if (stConnectorBuilding* building = slaBuildingOf(connector))
        {
            if (building->GetLayerValues())
                m_vpDiffusedBuildings.push_back(building);
        }
        else if (stCoTransportJunction* junction = slaJunctionOf(connector))
        {
            const auto& junctionConnector = *static_cast<stConnectorJunction*>(connector);
            for (stConnectorPlug* plug : junctionConnector.GetAttachedPlugs())
                RecordOtherLine(plug ? slaLineOf(plug->GetOwner()) : nullptr);
            list.clear();
            lines.clear();
            slaJunctionNeighbours(junctionConnector, list, &lines);
            AddTarget(IndexOf(&junction->GetLayerValues()));
            for (u32 k = 0; k < list.size(); ++k)
            {
                const auto base = m_oLineBase.find(lines[k]);
                m_vuNeighbours.push_back(base != m_oLineBase.end() ? ResolveIndex(lines[k], base->second, list[k])
                                                                   : IndexOf(list[k]));
            }
            m_vuNeighbourStart.push_back((u32)m_vuNeighbours.size());
        }
    }
    m_vuWrites.resize(m_vpBlocks.size(), 0);
    oxVector<u8> inLine(m_vpBlocks.size(), 0);
    for (const slaLineRecord& record : m_vListedLines)
        std::fill_n(inLine.begin() + record.m_uBase, record.m_uCount, (u8)1);
    for (u32 i = 0; i < (u32)m_vpBlocks.size(); ++i)
        if (!inLine[i])
            m_vuLooseBlocks.push_back(i);
    MarkOwnersReadByLines();
    m_vfValues.assign(m_vpBlocks.size(), 0.0f);
    m_vfResults.assign(m_vpBlocks.size(), 0.0f);
    m_oIndexOf.clear();
    m_oSeen.clear();
    m_oLineBase.clear();
    m_uGeneration = stConnectorGeneration::Get();
    m_bBuilt = true;
}

void slaFlatNetwork::Diffuse(const oxVector<stConnectorBase*>& connectors,
                             const oxVector<slaLayerTransportDiffusion*>& layers)
{
    const slaCheck check = Check(connectors);
    if (check == slaCheck::E_STALE)
        Rebuild(connectors);
    // Sections left to compare are compared by the first layer's gather; when one
    // differs the form is built anew before anything was written.
    bool gathered = false;
    if (check == slaCheck::E_SECTIONS_LEFT && !layers.empty())
    {
        gathered = Gather(layers[0]->GetSlot(0), true);
        if (!gathered)
            Rebuild(connectors);
    }
    slaTransportValues* const* blocks = m_vpBlocks.data();
    const u8* writes = m_vuWrites.data();
    f32* values = m_vfValues.data();
    f32* results = m_vfResults.data();
    const u32 blockCount = (u32)m_vpBlocks.size();
    const u32* neighbours = m_vuNeighbours.data();
    const u32* starts = m_vuNeighbourStart.data();
    const u32 itemCount = (u32)m_vuTargets.size();
    for (slaLayerTransportDiffusion* layer : layers)
    {
        const s32 from = layer->GetSlot(0);
        const s32 to = layer->GetSlot(1);
        // The layer's values, read once (each block's array grows to the slot as
        // the walk's reads grow it); then the erosion, then the diffusion, as the
        // walk does them: every erosion before any diffusion.
        if (!gathered)
            Gather(from, false);
        gathered = false;
        const f64 exponent = (f64)layer->GetErosionPower();
        const f32 factor = layer->GetErosionFactor();
        const f32 constant = layer->GetErosionConstant();
        // Without a slot the eroded values are not kept: the walk reads 0 there.
        if (from >= 0)
            for (u32 index : m_vuEroded)
                values[index] = slaErodedValue(values[index], exponent, factor, constant);
        for (u32 item = 0; item < itemCount; ++item)
        {
            const u32 target = m_vuTargets[item];
            f32 sum = slaTransportValues::s_FourthPower(values[target]);
            const u32 begin = starts[item];
            const u32 end = starts[item + 1];
            for (u32 k = begin; k < end; ++k)
                sum += slaTransportValues::s_FourthPower(values[neighbours[k]]);
            // A block diffused twice keeps its last result.
            results[target] = slaFourthRootOfMean(sum, end - begin + 1);
        }
        // Written back once: the eroded values and the results.
        for (u32 i = 0; i < blockCount; ++i)
        {
            if (i + kBlocksAhead < blockCount)
                __builtin_prefetch(blocks[i + kBlocksAhead], 1);
            const u8 write = writes[i];
            if (!write)
                continue;
            slaTransportValues& block = *blocks[i];
            slaFloatSlots& own = block.m_vfValues;
            // The gather grew the array to the source slot.
            if ((write & E_ERODED) && from >= 0)
                own[(u32)from] = values[i];
            if (write & E_DIFFUSED)
            {
                if ((u32)to < own.size())
                    own[(u32)to] = results[i];
                else
                    block.SetFloat(to, results[i]);
            }
        }
    }
    oxVector<slaTransportValues*> list;
    for (stConnectorBuilding* building : m_vpDiffusedBuildings)
        slaLayerTransportManager::DiffuseBuilding(*building, list, layers);
}
