/*
 * Keeps, for the metatracks of one connector, a stock of path passages grouped by metatrack and
 * lane index, and renews it one metatrack at a time. TakeMetaTracks fills the metatrack and lane
 * lists; StepPassages then asks the metatrack under the cursor for spawn requests and swaps them
 * in for its old passages, and PickPassage draws from what is there. The map owns the passages, so
 * a drawn pointer is good only until that metatrack is stepped again or the map is emptied. Lanes
 * must still be listed when passages are deleted, because their bus lines are taken back through
 * FindLane.
 */
#include "lsnBindingMetaPassages.h"

#include "lmdLiveRandom.h"
#include "lsnBusSpawnController.h"
#include "oxRandom.h"
#include "smtMetaTrack.h"
#include "stConnectorBase.h"

lsnBindingMetaPassages::~lsnBindingMetaPassages()
{
    DeleteAllPassages();
    m_vMetaTracks.clear();
}

void lsnBindingMetaPassages::DeleteAllPassages()
{
    // DeletePassages empties the inner map only, so this iteration over the outer one stays valid.
    for (auto& [metaTrack, lanes] : m_mapPassages)
        DeletePassages(metaTrack, lanes);
    m_mapPassages.clear();
}

oxRandom& lsnBindingMetaPassages::s_Random()
{
    // The fixed generator is static and keeps its state between calls: the draws advance along one
    // repeatable sequence instead of restarting at seed 1.
    static oxRandom s_Fixed(1u);
    return lmdLiveRandom::s_HasInstance() ? lmdLiveRandom::s_GetInstance()->GetGenerator() : s_Fixed;
}

void lsnBindingMetaPassages::StartLanes()
{
    for (const lsnMetaLanePtr& lane : m_vLanes)
        if (lane && lane->IsVisible())
            lane->Fill();
}

void lsnBindingMetaPassages::ClearLinks()
{
    for (smtMetaTrack* metaTrack : m_vMetaTracks)
        UnlinkMetaTrack(metaTrack);
}

void lsnBindingMetaPassages::AddBehaviour(const lsnMetaBehaviourPtr& behaviour)
{
    // A negative lane has to go before the cast below, where -1 would become 4294967295.
    if (!behaviour || behaviour->m_oPosition.m_iLane < 0)
        return;
    for (const lsnMetaLanePtr& lane : m_vLanes)
        if (lane && lane->GetLaneIndex() == (u32)behaviour->m_oPosition.m_iLane &&
            lane->GetMetaTrack() == behaviour->m_oPosition.m_pMetaTrack)
        {
            lane->AttachBehaviour(behaviour);
            return;
        }
}

lsnPathPassage* lsnBindingMetaPassages::PickPassage(const lsnMetaLane* lane)
{
    if (!lane)
        return nullptr;
    // The lookup inserts an empty list for a metatrack or lane not yet known; GetPassages uses
    // find and leaves the map as it is.
    std::vector<lsnPathPassage*>& list = m_mapPassages[lane->GetMetaTrack()][lane->GetLaneIndex()];
    if (list.empty())
        return nullptr;
    // RandomInt takes the number of entries, GetInt the last index: for three passages they get 3
    // and 2.
    const u32 index = lmdLiveRandom::s_HasInstance() ? lmdLiveRandom::s_GetInstance()->RandomInt((u32)list.size())
                                                     : s_Random().GetInt((u32)list.size() - 1);
    return list[index < list.size() ? index : 0];
}

const std::vector<lsnPathPassage*>* lsnBindingMetaPassages::GetPassages(const smtMetaTrack* metaTrack,
                                                                        u32 laneIndex) const
{
    const auto track = m_mapPassages.find(metaTrack);
    if (track == m_mapPassages.end())
        return nullptr;
    const auto lane = track->second.find(laneIndex);
    return lane != track->second.end() && !lane->second.empty() ? &lane->second : nullptr;
}

void lsnBindingMetaPassages::DeletePassages(const smtMetaTrack* metaTrack, LanePassages& lanes)
{
    lsnBusSpawnController* buses = m_bRegistersBusLanes ? lsnBusSpawnController::s_GetInstance() : nullptr;
    for (auto& [laneIndex, passages] : lanes)
    {
        // A lane whose list is empty got no bus line from these passages, so it is left alone.
        if (buses && !passages.empty())
            if (lsnMetaLanePtr lane = FindLane(metaTrack, laneIndex))
            {
                lane->SetTransportBindings({});
                buses->Unregister(lane.get());
            }
        for (lsnPathPassage* passage : passages)
            delete passage;
        passages.clear();
    }
    lanes.clear();
}

void lsnBindingMetaPassages::StepPassages()
{
    if (m_vMetaTracks.empty())
        return;
    if (m_uNextMetaTrack >= m_vMetaTracks.size())
        m_uNextMetaTrack = 0;
    smtMetaTrack* metaTrack = m_vMetaTracks[m_uNextMetaTrack];
    // The fresh requests are collected before the old passages are deleted, so both sets exist
    // during the call.
    oxVector<smtSpawnRequest*> requests;
    if (metaTrack)
        metaTrack->SpawnTraffic(requests, s_Random(), true);
    LanePassages& lanes = m_mapPassages[metaTrack];
    DeletePassages(metaTrack, lanes);
    std::unordered_map<u32, std::vector<std::shared_ptr<lsnTransportBinding>>> busLines;
    for (smtSpawnRequest* request : requests)
    {
        // The simulation links hand out passages; any other request is not this binding's to keep.
        auto* passage = dynamic_cast<lsnPathPassage*>(request);
        if (!passage)
        {
            delete request;
            continue;
        }
        // The passage moves into the map, which owns it from here on.
        lanes[passage->GetLaneIndex()].push_back(passage);
        if (m_bRegistersBusLanes && passage->IsOnRoute())
            busLines[passage->GetLaneIndex()].push_back(passage->GetRouteStep());
    }
    // The lines were gathered per lane first, so a lane with two bus passages gets both in a
    // single call.
    for (const auto& [laneIndex, lines] : busLines)
        if (lsnMetaLanePtr lane = FindLane(metaTrack, laneIndex))
            lane->SetTransportBindings(lines);
    // With three metatracks the cursor runs 0, 1, 2, 0, so a given one is renewed every third
    // step.
    m_uNextMetaTrack = (m_uNextMetaTrack + 1) % (u32)m_vMetaTracks.size();
}

bool lsnBindingMetaPassages::TakeMetaTracks(stConnectorBase* connector, bool mayPass)
{
    if (!connector || connector->GetMetaTracks().empty())
        return false;
    m_vMetaTracks.clear();
    for (smtMetaTrack* metaTrack : connector->GetMetaTracks())
    {
        if (!metaTrack)
            continue;
        LinkMetaTrack(metaTrack);
        m_vMetaTracks.push_back(metaTrack);
        for (u32 index = 0; index < metaTrack->GetLaneCount(); ++index)
            if (lsnMetaLanePtr lane = lsnMetaLane::s_Create(metaTrack, index, this))
            {
                if (mayPass)
                    lane->SetMayPass(true);
                m_vLanes.push_back(lane);
            }
    }
    // Also true when the connector listed only null metatracks; the list is then empty and
    // StepPassages does nothing.
    return true;
}

void lsnBindingMetaPassages::DrawStepPeriod()
{
    const f32 x = lmdLiveRandom::s_HasInstance() ? lmdLiveRandom::s_GetInstance()->RandomFloat(5.0f) : 0.0f;
    // Timer and period start equal, so the first timed step comes a whole period later: a draw of
    // 2.5 gives 7.5 seconds, no generator gives 5.
    m_fStepTimer = m_fStepPeriod = x + 5.0f;
}
