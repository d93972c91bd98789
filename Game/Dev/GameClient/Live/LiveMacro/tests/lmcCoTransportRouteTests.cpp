// The bus line's live route component on the roads of the transport demo city, each road with
// its live context component, the traffic controller binding them, and the line entity holding
// the simulation route component with one path per segment over the roads' metatracks: the wait
// while disabled or without route component, the roads bound back from each segment's end, the
// fall back to ready without attachments, and with attachments on the tracks one behaviour per
// segment that is moved on at its track's and its segment's end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../LiveTrafic/tests/lsnMetaLaneKit.h"
#include "../../LiveTrafic/tests/lsnTrackKit.h"
#include "cglTimeDesc.h"
#include "lmcCoTransportRoute.h"
#include "lsnBehaviour.h"
#include "lsnCoContext.h"
#include "lsnPathInfo.h"
#include "lsnTrackAttachement.h"
#include "lsnTraficController.h"
#include "oxMem.h"
#include "stCoPath.h"
#include "stCoTransportRoute.h"
#include "stPath.h"
#include "stPathNode2.h"

namespace
{
// A vehicle behaviour placed by the test on an attachment.
class tfRouteVehicle : public lsnBehaviour_V
{
public:
    void Place(lsnTrackAttachement* attachement) { m_pAttachement = attachement; }
};

// Its behaviour factory makes a route vehicle on itself for every arriving participant.
class tfRouteAttachement : public lsnTrackAttachement
{
public:
    lsnBehaviourPtr CreateBehaviour(const lsnActorPtr&, const lsnPathInfoPtr&) override
    {
        auto vehicle = std::make_shared<tfRouteVehicle>();
        vehicle->Place(this);
        ++m_uCreated;
        return vehicle;
    }
    u32 m_uCreated = 0;
};

class TransportRouteComponent : public tfMetaLaneCity
{
protected:
    void SetUp() override
    {
        tfMetaLaneCity::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_Controller.Init());
        m_pWorld->AddPool<stCoTransportRoute>("STCOTRANSPORTROUTE", stCoTransportRoute::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stCoPath>("STCOPATH", stCoPath::E_COMPONENT_TYPE);
        m_pWorld->AddPool<lmcCoTransportRoute>("LMCCOTRANSPORTROUTE", lmcCoTransportRoute::E_COMPONENT_TYPE);
        m_pBusLine = m_pWorld->AddPattern("BUSLINE", {"STCOTRANSPORTROUTE", "STCOPATH", "LMCCOTRANSPORTROUTE"});
        m_pBare = m_pWorld->AddPattern("BARELINE", {"LMCCOTRANSPORTROUTE"});
        m_pParams = m_Kit.Params(strETrackClassType_TRAFFIC, stETrafficBehaviour_VEHICLE);
        m_Log.Clear();
    }
    void TearDown() override
    {
        m_vAttachements.clear();
        if (m_Controller.GetInternalState() == clSimpleton::EState_STAGE2)
            m_Controller.Shutdown();
        if (m_Controller.GetInternalState() == clSimpleton::EState_STAGE1)
            m_Controller.Destroy();
        ceTestWorld::DestroyEntities(m_vLines);
        tfMetaLaneCity::TearDown();
    }
    // The roads carry their live context component.
    void AddSectionLayoutsPool() override
    {
        tfMetaLaneCity::AddSectionLayoutsPool();
        m_pWorld->AddPool<lsnCoContext>(lsnCoContext::s_szTypeName, lsnCoContext::E_COMPONENT_TYPE);
    }
    std::vector<std::string> RoadComponents() const override
    {
        std::vector<std::string> names = tfMetaLaneCity::RoadComponents();
        names.push_back(lsnCoContext::s_szTypeName);
        return names;
    }

    // A line entity of the pattern whose path component holds one path per segment.
    ceEntity* Line(ceEntityPattern* pattern, const std::vector<std::vector<smtMetaTrack*>>& segments,
                   bool enabled = true)
    {
        m_vLines.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vLines.back().get();
        EXPECT_TRUE(entity->Init(m_pWorld->AddPrototype(pattern)));
        if (auto* paths = dynamic_cast<stCoPath*>(entity->GetComponentExact(stCoPath::E_COMPONENT_TYPE)))
            for (const std::vector<smtMetaTrack*>& segment : segments)
            {
                oxVector<stPathNode2> nodes;
                for (smtMetaTrack* track : segment)
                {
                    stPathNode2 node;
                    node.m_uVehicleType = (u16)m_uCar;
                    node.m_pMetaTrack = track;
                    node.m_pJunction = track->GetEnd(0);
                    nodes.push_back(node);
                }
                paths->AddPath(nullptr, 0)->SetNodes(nodes, segment.front()->GetEnd(0), segment.back()->GetEnd(1));
            }
        if (enabled)
            entity->Enable();
        return entity;
    }
    static lmcCoTransportRoute* RouteOf(ceEntity* entity)
    {
        return dynamic_cast<lmcCoTransportRoute*>(entity->GetComponentExact(lmcCoTransportRoute::E_COMPONENT_TYPE));
    }
    // Whether the traffic controller bound the road that owns the metatrack.
    bool IsBound(const smtMetaTrack* track) const
    {
        ceEntity* road = track->GetOwner()->GetEntity();
        auto* context = dynamic_cast<lsnCoContext*>(road->GetComponent(lsnCoContext::E_COMPONENT_TYPE));
        for (const lsnBinding* b = context ? context->GetFirstBinding() : nullptr; b; b = b->m_pNextBinding)
            if (b->m_pController == &m_Controller)
                return true;
        return false;
    }
    // Four car metatracks of different roads.
    std::vector<smtMetaTrack*> FourTracks() const
    {
        std::vector<smtMetaTrack*> out;
        const stConnectorBase* last = nullptr;
        for (smtMetaTrack* track : RoadTracks())
            if (out.size() < 4 && track->GetOwner() != last && CarLane(track, false) >= 0 && track->GetEnd(0) &&
                track->GetEnd(1))
            {
                out.push_back(track);
                last = track->GetOwner();
            }
        return out;
    }
    tfRouteAttachement* Attach(smtMetaTrack* track)
    {
        strTrackTraffic* laid = m_Kit.TrackOn(track, m_pParams);
        EXPECT_NE(nullptr, laid);
        lsnTrackAttachementPtr held = lsnTrackAttachement::s_Create(laid, OX_NEW(10) tfRouteAttachement());
        EXPECT_TRUE(held);
        m_vAttachements.push_back(held);
        return static_cast<tfRouteAttachement*>(held.get());
    }
    size_t Errors(const char* text) const { return m_Log.Count(oxLogType_ERROR, text); }
    // The errors and assertions logged, one a line, to show with a failed check.
    std::string Reports() const
    {
        std::string out;
        for (const tfRecordingLog::Record& record : m_Log.m_Records)
            if (record.m_iType == oxLogType_ERROR || record.m_iType == oxLogType_ASSERT)
                out += record.m_sCondition + " / " + record.m_sText + "\n";
        return out;
    }

    lsnTraficController m_Controller;
    tfTrackKit m_Kit;
    strTrackParams* m_pParams = nullptr;
    ceEntityPattern* m_pBusLine = nullptr;
    ceEntityPattern* m_pBare = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vLines;
    std::vector<lsnTrackAttachementPtr> m_vAttachements;
};

const char* const kNoRoute =
    "[lmcCoTransportRoute] Bind : unable to find compatible compoenent 'sbEComponent_STCOTRANSPORTROUTE'.";
} // namespace

TEST_F(TransportRouteComponent, ADisabledLineStaysReadyAndRetriesEveryTwoSeconds)
{
    const std::vector<smtMetaTrack*> tracks = FourTracks();
    ASSERT_EQ(4u, tracks.size());
    lmcCoTransportRoute* route = RouteOf(Line(m_pBusLine, {{tracks[0], tracks[1]}}, false));
    ASSERT_NE(nullptr, route);
    ASSERT_FALSE(route->IsEnabled());
    const struct
    {
        f32 m_fStep;
        f32 m_fTimer;
    } steps[] = {{0.0f, 2.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.5f, 2.0f}, {2.0f, 2.0f}};
    for (const auto& s : steps)
    {
        route->Update(Frame(s.m_fStep));
        EXPECT_EQ(lmcCoTransportRoute::EStage_READY, route->GetStage());
        EXPECT_FLOAT_EQ(s.m_fTimer, route->GetTimer()) << s.m_fStep;
    }
    EXPECT_FALSE(IsBound(tracks[1]));
}

// The line runs on the city's game delta, not on the live clock, whose frames are capped at a tenth
// of a second: in a frame of 1.5 s of game time a disabled line's two-second wait shrinks by 1.5 s.
TEST_F(TransportRouteComponent, ItsWaitsRunOnTheGameDeltaAndNotOnTheCappedLiveDelta)
{
    const std::vector<smtMetaTrack*> tracks = FourTracks();
    ASSERT_EQ(4u, tracks.size());
    lmcCoTransportRoute* route = RouteOf(Line(m_pBusLine, {{tracks[0], tracks[1]}}, false));
    ASSERT_NE(nullptr, route);
    cglTimeDesc time;
    route->Update(time);
    ASSERT_FLOAT_EQ(2.0f, route->GetTimer());
    time.m_fDeltaTime = 1.5f;
    time.m_fGameDeltaTime = 1.5f;
    time.m_fRasterDelta[0] = 0.1f;
    route->Update(time);
    EXPECT_FLOAT_EQ(0.5f, route->GetTimer());
    // Paused: the game delta is 0 and the wait stands, whatever the other clocks say.
    time.m_fGameDeltaTime = 0.0f;
    route->Update(time);
    EXPECT_FLOAT_EQ(0.5f, route->GetTimer());
}

TEST_F(TransportRouteComponent, ALineWithoutRouteComponentLogsItsErrorEveryTwoSeconds)
{
    lmcCoTransportRoute* route = RouteOf(Line(m_pBare, {}));
    ASSERT_NE(nullptr, route);
    route->Update(Frame(0.0f));
    EXPECT_EQ(lmcCoTransportRoute::EStage_BINDING, route->GetStage());
    EXPECT_EQ(0u, Errors(kNoRoute));
    for (u32 frame = 1; frame <= 9; ++frame)
    {
        route->Update(Frame(0.5f));
        // Frame 1 tries at once, then every fourth half second.
        EXPECT_EQ((size_t)((frame + 3) / 4), Errors(kNoRoute)) << frame;
        EXPECT_EQ(lmcCoTransportRoute::EStage_BINDING, route->GetStage());
    }
}

TEST_F(TransportRouteComponent, WithoutAttachmentsTheLastRoadOfEachSegmentIsBoundAndTheLineStartsOver)
{
    const std::vector<smtMetaTrack*> tracks = FourTracks();
    ASSERT_EQ(4u, tracks.size());
    lmcCoTransportRoute* route = RouteOf(Line(m_pBusLine, {{tracks[0], tracks[1]}, {tracks[2], tracks[3]}}));
    ASSERT_NE(nullptr, route);
    route->Update(Frame(0.0f));
    ASSERT_EQ(lmcCoTransportRoute::EStage_BINDING, route->GetStage());
    route->Update(Frame(0.0f));
    EXPECT_EQ(lmcCoTransportRoute::EStage_RUNNING, route->GetStage());
    ASSERT_EQ(2u, route->GetRouteInfos().size());
    EXPECT_STREQ("Car", route->GetRouteInfos()[0].m_sVehicle.c_str());
    EXPECT_FALSE(IsBound(tracks[0]));
    EXPECT_TRUE(IsBound(tracks[1]));
    EXPECT_FALSE(IsBound(tracks[2]));
    EXPECT_TRUE(IsBound(tracks[3]));
    // No attachment anywhere: back to ready, and from there it starts over.
    route->Update(Frame(0.0f));
    EXPECT_EQ(lmcCoTransportRoute::EStage_READY, route->GetStage());
    EXPECT_TRUE(route->GetBehaviours()->empty());
    EXPECT_FLOAT_EQ(0.5f, route->GetTimer());
    route->Update(Frame(0.25f));
    EXPECT_EQ(lmcCoTransportRoute::EStage_READY, route->GetStage());
    route->Update(Frame(0.25f));
    EXPECT_EQ(lmcCoTransportRoute::EStage_BINDING, route->GetStage());
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT)) << Reports();
}

TEST_F(TransportRouteComponent, AStageOutsideTheFourIsLoggedInBothFormsAndEndsReady)
{
    lmcCoTransportRoute* route = RouteOf(Line(m_pBusLine, {}));
    ASSERT_NE(nullptr, route);
    for (s32 stage : {7, -2})
    {
        m_Log.Clear();
        route->SetStage((lmcCoTransportRoute::EStage)stage);
        route->Release();
        EXPECT_EQ(lmcCoTransportRoute::EStage_READY, route->GetStage());
        char text[128];
        std::snprintf(text, sizeof(text), "[lmcCoTransportRoute] Release : unhandled enumeration %d (0x%08x).", stage,
                      (u32)stage);
        EXPECT_EQ(1u, Errors(text)) << stage;
        EXPECT_EQ(1u, m_Log.CountTypes(oxLogType_ERROR));
    }
}

TEST_F(TransportRouteComponent, OneBehaviourPerSegmentMovedOnAtItsEnds)
{
    const std::vector<smtMetaTrack*> tracks = FourTracks();
    ASSERT_EQ(4u, tracks.size());
    std::vector<tfRouteAttachement*> attached;
    for (smtMetaTrack* track : tracks)
        attached.push_back(Attach(track));
    lmcCoTransportRoute* route = RouteOf(Line(m_pBusLine, {{tracks[0], tracks[1]}, {tracks[2], tracks[3]}}));
    ASSERT_NE(nullptr, route);
    for (u32 frame = 0; frame < 3; ++frame)
        route->Update(Frame(0.0f));
    ASSERT_EQ(lmcCoTransportRoute::EStage_RUNNING, route->GetStage()) << Reports();
    // Every road of both segments is bound: each has an attachment.
    for (smtMetaTrack* track : tracks)
        EXPECT_TRUE(IsBound(track));
    // One behaviour per segment, on the first track of its segment, queued to enter.
    ASSERT_EQ(2u, route->GetBehaviours()->size());
    EXPECT_EQ(1u, attached[0]->m_uCreated);
    EXPECT_EQ(0u, attached[1]->m_uCreated);
    EXPECT_EQ(1u, attached[2]->m_uCreated);
    ASSERT_EQ(1u, attached[0]->GetPending().size());
    auto first = std::static_pointer_cast<tfRouteVehicle>(attached[0]->GetPending()[0]);
    auto second = std::static_pointer_cast<tfRouteVehicle>(attached[2]->GetPending()[0]);
    EXPECT_EQ(0, first->m_iRouteInfo);
    EXPECT_EQ(1, second->m_iRouteInfo);
    EXPECT_EQ(tracks[0], (*route->GetBehaviours())[0].m_Node.m_pMetaTrack);
    ASSERT_TRUE(first->GetPathInfo());
    EXPECT_EQ((std::vector<strTrackBase*>{attached[0]->GetTrack(), attached[1]->GetTrack()}),
              first->GetPathInfo()->GetTracks());
    // Far from the end nothing happens.
    first->m_fSpeed = 10.0f;
    first->m_fLength = 2.0f;
    const f32 length = attached[0]->GetTrack()->GetLength();
    first->m_fDistance = length - 20.0f;
    route->Update(Frame(0.5f));
    EXPECT_FALSE(first->IsWaiting());
    // Near it (10 x 0.5 past length - 2 x 2): handed on to the next track of its segment.
    first->m_fDistance = length - 8.0f;
    route->Update(Frame(0.5f));
    EXPECT_TRUE(first->IsWaiting());
    EXPECT_FLOAT_EQ(4.0f, first->m_fWaitingTime);
    EXPECT_EQ(attached[1], first->GetCachedNext().get());
    // Waiting, it is left alone; on the segment's last track it goes on to the next segment.
    first->SetWaiting(false);
    first->Place(attached[1]);
    first->SetNext(0, lsnTrackAttachementPtr());
    first->m_fDistance = attached[1]->GetTrack()->GetLength();
    route->Update(Frame(0.5f));
    EXPECT_TRUE(first->IsWaiting());
    EXPECT_EQ(1, first->m_iRouteInfo);
    EXPECT_EQ(attached[2], first->GetCachedNext().get());
    EXPECT_EQ((std::vector<strTrackBase*>{attached[2]->GetTrack(), attached[3]->GetTrack()}),
              first->GetPathInfo()->GetTracks());
    // Its old segment gets a behaviour of its own in the same pass.
    EXPECT_EQ(2u, attached[0]->m_uCreated);
    EXPECT_EQ(3u, route->GetBehaviours()->size());
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
    // Disabling releases the line: the behaviour list empties.
    route->OnEnable(false);
    EXPECT_EQ(lmcCoTransportRoute::EStage_READY, route->GetStage());
    EXPECT_TRUE(route->GetBehaviours()->empty());
}
