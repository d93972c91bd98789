/*
 * Gathers the buildings plugged along a road and hands them out in groups that touch exactly the
 * same meta tracks, so that one group can be treated as one place on the road. Rebuild comes first
 * and makes one entry per building connector, with its home, its job provider and the sorted
 * positions of its tracks. NextHomeGroup and NextJobProviderGroup are then called repeatedly, each
 * call marking the buildings it returns, until an empty group tells that none are left. Both draw
 * on the same entries and the same marks.
 */
#include "pesPFJobSearchCollector.h"

#include <algorithm>
#include <numeric>

#include "ceEntity.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stCoTransportLine.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"

// The owner of the plug goes before the junction's own owner, which serves only when there is no
// plug or the plug has no owner. The job search tests use this too, so both resolve a junction to
// the same connector.
stConnectorBase* pesPFJobSearchCollector::s_EntryConnector(const smtMetaJunction* junction)
{
    if (!junction)
        return nullptr;
    const stConnectorPlug* plug = junction->GetPlug();
    return plug && plug->GetOwner() ? plug->GetOwner() : junction->GetOwner();
}

// Appends without clearing and without removing repeats; Rebuild does both.
void pesPFJobSearchCollector::s_CollectPluggedBuildings(const smtMetaTrack& track, oxVector<stConnectorBase*>& out)
{
    for (const smtMetaJunction* junction : track.GetIntermediates())
    {
        stConnectorBase* connector = s_EntryConnector(junction);
        if (connector && connector->IsKindOf(stEConnectorKind_BUILDING))
            out.push_back(connector);
    }
}

// A missing line or connector still rebuilds, from an empty list, so no buildings of an earlier
// road remain.
void pesPFJobSearchCollector::Rebuild(stCoTransportLine* line)
{
    stConnectorBase* connector = line ? line->GetConnector() : nullptr;
    if (connector)
        Rebuild(connector->GetMetaTracks());
    else
        Rebuild(oxVector<smtMetaTrack*>());
}

void pesPFJobSearchCollector::Rebuild(const oxVector<smtMetaTrack*>& metaTracks)
{
    m_vBuildings.clear();
    m_vpHomeGroup.clear();
    m_vpJobProviderGroup.clear();
    oxVector<stConnectorBase*> plugged;
    for (u32 key = 0; key < (u32)metaTracks.size(); ++key)
    {
        smtMetaTrack* track = metaTracks[key];
        // A null track is skipped but keeps its position, so the keys of the tracks after it do
        // not shift.
        if (!track)
            continue;
        plugged.clear();
        s_CollectPluggedBuildings(*track, plugged);
        for (stConnectorBase* connector : plugged)
        {
            auto entry =
                std::find_if(m_vBuildings.begin(), m_vBuildings.end(),
                             [connector](const pesPFJobSearchBuilding& b) { return b.m_pConnector == connector; });
            if (entry == m_vBuildings.end())
            {
                pesPFJobSearchBuilding building;
                building.m_pConnector = connector;
                if (ceEntity* entity = connector->GetEntity())
                {
                    // Either pointer may stay null; such a building is kept and simply never
                    // matches the group that asks for the missing component.
                    building.m_pHome =
                        static_cast<sczCoCitizenHome*>(entity->GetComponent(sczCoCitizenHome::E_COMPONENT_TYPE));
                    building.m_pJobProvider =
                        static_cast<sczCoJobProvider*>(entity->GetComponent(sczCoJobProvider::E_COMPONENT_TYPE));
                }
                m_vBuildings.push_back(std::move(building));
                // The insertion may move the storage, so the iterator is taken anew instead of
                // using the one from the search.
                entry = m_vBuildings.end() - 1;
            }
            // A building plugged into one track at several junctions must hold its key once, or
            // its list would differ from that of a neighbour on the same tracks.
            if (std::find(entry->m_vuMetaTrackKeys.begin(), entry->m_vuMetaTrackKeys.end(), key) ==
                entry->m_vuMetaTrackKeys.end())
            {
                entry->m_vpMetaTracks.push_back(track);
                entry->m_vuMetaTrackKeys.push_back(key);
            }
        }
    }
    // Keys are the road's list positions: equal sets give equal lists.
    oxVector<u32> order;
    for (pesPFJobSearchBuilding& building : m_vBuildings)
    {
        building.m_bCollected = false;
        order.resize(building.m_vuMetaTrackKeys.size());
        std::iota(order.begin(), order.end(), 0u);
        // The positions are sorted rather than the keys, so that one order can be applied to both
        // lists and track i still belongs to key i.
        std::sort(order.begin(), order.end(),
                  [&building](u32 a, u32 b) { return building.m_vuMetaTrackKeys[a] < building.m_vuMetaTrackKeys[b]; });
        oxVector<smtMetaTrack*> tracks;
        oxVector<u32> keys;
        for (u32 i : order)
        {
            tracks.push_back(building.m_vpMetaTracks[i]);
            keys.push_back(building.m_vuMetaTrackKeys[i]);
        }
        building.m_vpMetaTracks.swap(tracks);
        building.m_vuMetaTrackKeys.swap(keys);
    }
}

// Takes the first uncollected building that passes the test as reference, then every later one
// with an identical key list. With keys 0 1, 0 and 0 1, the first call gives buildings 0 and 2,
// the second gives building 1 and the third nothing. The reference pointer stays valid because the
// list does not change size here.
template <class Has>
void pesPFJobSearchCollector::CollectGroup(Has has, oxVector<u32>& out)
{
    out.clear();
    const pesPFJobSearchBuilding* reference = nullptr;
    for (u32 i = 0; i < (u32)m_vBuildings.size(); ++i)
    {
        pesPFJobSearchBuilding& building = m_vBuildings[i];
        if (building.m_bCollected || !has(building))
            continue;
        if (reference && building.m_vuMetaTrackKeys != reference->m_vuMetaTrackKeys)
            continue;
        if (!reference)
            reference = &building;
        // The mark is shared by homes and job providers: a building with both goes to whichever
        // group collects it first, until the next Rebuild.
        building.m_bCollected = true;
        out.push_back(i);
    }
}

// The reference returned is to a member that the next call or a Rebuild overwrites, so a caller
// that needs the group longer has to copy it.
const oxVector<sczCoCitizenHome*>& pesPFJobSearchCollector::NextHomeGroup()
{
    m_vpHomeGroup.clear();
    CollectGroup([](const pesPFJobSearchBuilding& b) { return b.m_pHome != nullptr; }, m_vuScratch);
    for (u32 i : m_vuScratch)
        m_vpHomeGroup.push_back(m_vBuildings[i].m_pHome);
    return m_vpHomeGroup;
}

// Works as NextHomeGroup does but fills its own list, so a home group still held is not disturbed;
// only the scratch indices are shared.
const oxVector<sczCoJobProvider*>& pesPFJobSearchCollector::NextJobProviderGroup()
{
    m_vpJobProviderGroup.clear();
    CollectGroup([](const pesPFJobSearchBuilding& b) { return b.m_pJobProvider != nullptr; }, m_vuScratch);
    for (u32 i : m_vuScratch)
        m_vpJobProviderGroup.push_back(m_vBuildings[i].m_pJobProvider);
    return m_vpJobProviderGroup;
}
