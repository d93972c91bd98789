/*
 * Tests the transport manager from the outside: it is handed components, notifications and save
 * streams, and the tests look at its lists, its sub-managers and what it asks of connectors. Small
 * recording classes stand in for connectors, shapes and the route manager, so that each request
 * can be counted. One fixture supplies pools, pieces and the manager; a second one builds on it
 * with lines that belong to real entities, which the queries by collision shape need. Save tests
 * write a chunk, read it back and compare lists, bytes or the reading position.
 */
#include <gtest/gtest.h>

#include "TestSupport/sbSaveBench.h"

#include <algorithm>
#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "ceEntity.h"
#include "ceSaveTag.h"
#include "cmNotificationIds.h"
#include "oxStreamBin.h"
#include "sbCoBasePosition.h"
#include "scPsBudgetAgent.h"
#include "scnTransportFoundationRef.h"
#include "ceEntityManager.h"
#include "sclCollisionShape.h"
#include "sclTransportLineShape.h"
#include "scnTransportFoundationManager.h"
#include "stCoHub.h"
#include "stCoPath.h"
#include "stHubManager.h"
#include "stJunctionTestKit.h"
#include "stPathTestWorld.h"
#include "stPathfinder.h"
#include "stTransportFeedbackManager.h"
#include "stTransportManager.h"
#include "stTransportRouteManager.h"
#include "strPsPlug.h"
#include "strTrackManager.h"

namespace
{
// A connector that records what the manager asks of it.
class stRecordingConnector : public stConnectorBase
{
public:
    u32 GetPlugCount() const override { return 0; }
    stConnectorPlug* GetPlug(u32) const override { return nullptr; }
    // Keeps the pointer as it came and does not read through it. Tests can so tell a null, their
    // own marker and a list made by the manager apart.
    void BuildMetaObjects(void* nearbyShapes) override { m_vBuilds.push_back(nearbyShapes); }
    void ResetMetaObjects() override { ++m_uResets; }
    void RefreshTrackPattern() override { ++m_uRefreshes; }

    std::vector<void*> m_vBuilds;
    u32 m_uResets = 0;
    u32 m_uRefreshes = 0;
};

// A shape that only reports the margin it was measured with.
class stMarginShape : public sclCollisionShape
{
public:
    // The box is left as it was given. The margin is all that the tests look at.
    void GetBoundingBox(sclBox2D&, f32 margin) const override { m_vMargins.push_back(margin); }
    bool IntersectsPolygon(const ssfPolygon&) const override { return false; }
    bool IntersectsRect(const ssfOrientedRect&) const override { return false; }
    bool ContainsPoint(const P2f&) const override { return false; }
    bool IsType(sclECollisionType) const override { return false; }
    sclECollisionType GetType() const override { return sclECollisionType_ENTITYPOS; }
    void CollectNearestEdges(std::vector<sclEdgeDistance>&, const P2f&) override {}
    void GetEdge(s32, sclSegment2D&) const override {}
    void GetEdge3D(const s32&, sclSegment3D&) const override {}
    s32 GetEdgeCount() const override { return 0; }

    // Mutable because the margin is recorded inside a const method.
    mutable std::vector<f32> m_vMargins;
};

// A position component carrying a recording connector; its pool is one of
// the two below.
class stRankedPiece : public sbCoBasePosition
{
public:
    // Ties the connector to its piece. The manager is handed just the connector in CallOrDefer,
    // yet the refresh depends on the piece being enabled and having a shape.
    stRankedPiece() { m_Connector.Init(this); }
    stConnectorBase* GetConnector() override { return &m_Connector; }
    // Clearing m_bShaped gives a piece without a shape, which the deferred refresh has to pass
    // over.
    sclCollisionShape* GetCollisionShape() override { return m_bShaped ? &m_Shape : nullptr; }

    stRecordingConnector m_Connector;
    stMarginShape m_Shape;
    bool m_bShaped = true;
};
// The pool name decides how the manager treats the piece. Entity positions have their connector
// rebuilt when they are added and reset when they are removed.
class stEntityPositionPiece : public stRankedPiece
{
public:
    stEntityPositionPiece() { BindPool("SBCOENTITYPOSITION"); }
};
// The counterpart with the same connector and shape but another pool. It shows that the manager
// goes by pool and not by whether a connector exists.
class stOtherPiece : public stRankedPiece
{
public:
    stOtherPiece() { BindPool("STRANKEDOTHER"); }
};

// Adds the pools, the log and a fresh manager to the junction kit. The manager is constructed but
// not initialised, so a test that needs the sub-managers has to call Init itself.
class TransportNetworkManager : public stJunctionTestKit
{
protected:
    void SetUp() override
    {
        stJunctionTestKit::SetUp();
        // The pools come before the pieces, which bind to them by name in their constructors.
        m_pKitWorld->AddPool<stEntityPositionPiece>("SBCOENTITYPOSITION", 0);
        m_pKitWorld->AddPool<stOtherPiece>("STRANKEDOTHER", 7);
        m_pKitWorld->AddPool<stCoHub>("STCOHUB", stCoHub::E_COMPONENT_TYPE);
        m_pManager = std::make_unique<stTransportManager>(nullptr);
    }
    void TearDown() override
    {
        // The manager goes first, while the kit and the components in it still exist.
        m_pManager.reset();
        stJunctionTestKit::TearDown();
    }
    // A piece of the entity-position pool, or of the other one.
    stRankedPiece& Piece(const char* pool, s32 entityIndex = -1)
    {
        // Compared as a string, since comparing the two char pointers would compare addresses and
        // not names.
        if (std::string(pool) == "SBCOENTITYPOSITION")
            m_vPieces.push_back(std::make_unique<stEntityPositionPiece>());
        else
            m_vPieces.push_back(std::make_unique<stOtherPiece>());
        m_vEntities.push_back(std::make_unique<ceEntity>());
        // The index is set before the piece is created on the entity. It is what orders pieces of
        // the same kind, and -1 is used where a test does not care.
        m_vEntities.back()->SetIndex(entityIndex);
        m_vPieces.back()->Create(m_vEntities.back().get(), nullptr);
        // The reference stays good when more pieces are added, because the vector holds pointers
        // and the pieces themselves do not move.
        return *m_vPieces.back();
    }

    tfRecordingLog m_Log;
    std::unique_ptr<stTransportManager> m_pManager;
    // Declared before the pieces and so destroyed after them: a piece never outlives the entity it
    // was created on.
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    std::vector<std::unique_ptr<stRankedPiece>> m_vPieces;
};
} // namespace

TEST_F(TransportNetworkManager, RegistersLinesAndJunctionsAndRebuildsTheirKindOfConnector)
{
    stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
    stCoTransportLine& line = MakeLineOutOf(junction, P3f(100, 0, 0));
    stRankedPiece& position = Piece("SBCOENTITYPOSITION");
    stRankedPiece& other = Piece("STRANKEDOTHER");
    for (ceComponent* component : std::vector<ceComponent*>{&junction, &line, &position, &other})
        m_pManager->OnComponentAdded(nullptr, component);
    EXPECT_EQ(1u, m_pManager->GetLines().size());
    EXPECT_EQ(&line, m_pManager->GetLines()[0]);
    ASSERT_EQ(1u, m_pManager->GetJunctions().size());
    EXPECT_EQ(&junction, m_pManager->GetJunctions()[0]);
    // Entity positions rebuild with lines and junctions; other types do not.
    EXPECT_EQ(std::vector<void*>{nullptr}, position.m_Connector.m_vBuilds);
    // The entity position was built exactly once, with a null shape list. The piece from the other
    // pool was not built at all.
    EXPECT_TRUE(other.m_Connector.m_vBuilds.empty());

    // Deferring is switched on so that the connector is waiting in the list when its component is
    // removed. Without this the last check would pass on a list that was empty anyway.
    m_pManager->SetDeferring(true);
    m_pManager->CallOrDefer(&position.m_Connector, nullptr);
    for (ceComponent* component : std::vector<ceComponent*>{&junction, &line, &position, &other})
        m_pManager->OnComponentRemoved(nullptr, component);
    EXPECT_TRUE(m_pManager->GetLines().empty());
    EXPECT_TRUE(m_pManager->GetJunctions().empty());
    EXPECT_EQ(1u, position.m_Connector.m_uResets);
    EXPECT_EQ(0u, other.m_Connector.m_uResets);
    // A removed connector is never rebuilt by the deferred refresh.
    EXPECT_TRUE(m_pManager->GetDeferredConnectors().empty());
}

TEST_F(TransportNetworkManager, DeferredConnectorsRebuildOnceWithTheShapesNearThem)
{
    stRankedPiece& first = Piece("SBCOENTITYPOSITION");
    stRankedPiece& unshaped = Piece("SBCOENTITYPOSITION");
    stRankedPiece& disabled = Piece("SBCOENTITYPOSITION");
    // The third piece is left as it was made, not enabled, and must be passed over by the refresh.
    first.SetEnabled(true);
    unshaped.SetEnabled(true);
    unshaped.m_bShaped = false;
    int marker = 0;
    // While the manager is not deferring, the call goes straight to the connector with the
    // caller's own pointer.
    m_pManager->CallOrDefer(&first.m_Connector, &marker);
    EXPECT_EQ(std::vector<void*>{&marker}, first.m_Connector.m_vBuilds);
    first.m_Connector.m_vBuilds.clear();

    m_pManager->SetDeferring(true);
    // The first piece is queued twice. The list keeps both entries, which makes four, and the
    // refresh has to build it once all the same.
    for (stRankedPiece* piece : {&first, &unshaped, &disabled, &first})
        m_pManager->CallOrDefer(&piece->m_Connector, &marker);
    EXPECT_TRUE(first.m_Connector.m_vBuilds.empty());
    EXPECT_EQ(4u, m_pManager->GetDeferredConnectors().size());
    m_pManager->RefreshDeferredConnectors();
    ASSERT_EQ(1u, first.m_Connector.m_vBuilds.size());
    // The refresh gathers shapes for itself, so the connector gets neither null nor the marker
    // passed when it was queued. The search box around the piece is its shape's box with a margin
    // of 80.
    EXPECT_NE(nullptr, first.m_Connector.m_vBuilds[0]);
    EXPECT_NE((void*)&marker, first.m_Connector.m_vBuilds[0]);
    EXPECT_EQ(std::vector<f32>{80.0f}, first.m_Shape.m_vMargins);
    EXPECT_TRUE(unshaped.m_Connector.m_vBuilds.empty());
    EXPECT_TRUE(disabled.m_Connector.m_vBuilds.empty());
    // The refresh also ends deferring and empties the list, so a later CallOrDefer acts at once
    // again.
    EXPECT_FALSE(m_pManager->IsDeferring());
    EXPECT_TRUE(m_pManager->GetDeferredConnectors().empty());
}

TEST_F(TransportNetworkManager, ProcessingOrderIsJunctionsPositionsOthersLinesThenEntityIndex)
{
    stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
    stCoTransportLine& line = MakeStraightLine(P3f(0, 0, 0), P3f(50, 0, 0));
    // The kind counts before the entity index: position 9 comes ahead of other piece 2. Within a
    // kind the lower index comes first, as with 4 and 9 or 2 and 3.
    std::vector<ceComponent*> expected = {&junction,
                                          &Piece("SBCOENTITYPOSITION", 4),
                                          &Piece("SBCOENTITYPOSITION", 9),
                                          &Piece("STRANKEDOTHER", 2),
                                          &Piece("STRANKEDOTHER", 3),
                                          &line};
    // Mixes the kinds and also puts index 9 ahead of index 4, so that neither part of the
    // comparison can be left out unnoticed.
    std::vector<ceComponent*> shuffled = {expected[5], expected[3], expected[2], expected[0], expected[4], expected[1]};
    std::sort(shuffled.begin(), shuffled.end(), stTransportManager::s_ProcessingLess);
    EXPECT_EQ(expected, shuffled);
}

TEST_F(TransportNetworkManager, LoadNotificationsDeferAndTheLastRefreshesForEveryVersion)
{
    stRankedPiece& piece = Piece("SBCOENTITYPOSITION");
    piece.SetEnabled(true);
    // The versions lie on both sides of the step between 19 and 20, where the handling of saved
    // paths changes. Deferring must not depend on it.
    for (s32 version : {19, 20, 25})
    {
        SCOPED_TRACE(version);
        // The piece is shared by all passes, so builds of the previous version are dropped before
        // counting.
        piece.m_Connector.m_vBuilds.clear();
        cbSave save(version, 0);
        m_pManager->OnNotify(E_NOTIFY_SCENE_LOADED, 0, &save);
        EXPECT_TRUE(m_pManager->IsDeferring());
        // Queued between the two notifications. It must wait for the second one and then be built
        // once.
        m_pManager->CallOrDefer(&piece.m_Connector, nullptr);
        EXPECT_TRUE(piece.m_Connector.m_vBuilds.empty());
        m_pManager->OnNotify(E_NOTIFY_SCENE_LOAD_DONE, 0, &save);
        EXPECT_FALSE(m_pManager->IsDeferring());
        EXPECT_EQ(1u, piece.m_Connector.m_vBuilds.size());
    }
    std::vector<ceEntity*> entities;
    // This notification starts deferring as well and leaves the entity list alone. No load-done
    // follows here, so the manager is still deferring when the test ends.
    m_pManager->OnNotify(E_NOTIFY_NETWORK_ENTITIES, 0, &entities);
    EXPECT_TRUE(m_pManager->IsDeferring());
    EXPECT_TRUE(entities.empty());
}

namespace
{
using stManagerSaveBench = sbSaveBench;
} // namespace

namespace
{
// The route manager as the transport manager tells it of components.
class stRecordingRouteManager : public stTransportRouteManager
{
public:
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override
    {
        // Recorded before the base class handles the component, so the order of the calls is kept
        // whatever the base does with it.
        m_vHeard.push_back({component, true});
        stTransportRouteManager::OnComponentAdded(entity, component);
    }
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override
    {
        m_vHeard.push_back({component, false});
        stTransportRouteManager::OnComponentRemoved(entity, component);
    }
    std::vector<std::pair<ceComponent*, bool>> m_vHeard;
};
} // namespace

TEST_F(TransportNetworkManager, RouteManagerHearsOfEveryComponent)
{
    // The manager was not initialised and has no route manager of its own. Constructing this one
    // is enough for it to be found and told.
    stRecordingRouteManager routes;
    stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
    stCoTransportLine& line = MakeLineOutOf(junction, P3f(100, 0, 0));
    stRankedPiece& other = Piece("STRANKEDOTHER");
    const std::vector<ceComponent*> components{&junction, &line, &other};
    for (ceComponent* component : components)
        m_pManager->OnComponentAdded(nullptr, component);
    for (ceComponent* component : components)
        m_pManager->OnComponentRemoved(nullptr, component);
    // The pairs hold the component and true for added, false for removed. The other piece is in
    // the list too: the route manager hears of kinds that the transport manager itself does not
    // list.
    const std::vector<std::pair<ceComponent*, bool>> expected{{&junction, true},  {&line, true},  {&other, true},
                                                              {&junction, false}, {&line, false}, {&other, false}};
    EXPECT_EQ(expected, routes.m_vHeard);
}

TEST_F(TransportNetworkManager, SavedListsComeBackAndForeignPointersAreRefused)
{
    stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
    stCoTransportLine& line = MakeLineOutOf(junction, P3f(100, 0, 0));
    stCoTransportLine& second = MakeLineInto(junction, P3f(-100, 0, 0));
    for (ceComponent* component : std::vector<ceComponent*>{&junction, &line, &second})
        m_pManager->OnComponentAdded(nullptr, component);
    stManagerSaveBench bench;
    cbSave& save = bench.Writer();
    // Components are saved as references to registered objects, so all three are registered before
    // writing. The loads below register in the same order, because the place in that order is what
    // names an object.
    for (ceComponent* component : std::vector<ceComponent*>{&second, &junction, &line})
        save.RegisterObject(component, ceSaveTag::E_COMPONENT);
    ASSERT_TRUE(m_pManager->SceneSerialize(*bench.m_pStream, save));
    const std::vector<u8> bytes = bench.Written();

    struct Case
    {
        const char* name;
        u32 lineTag; // the tag the first line is registered with on load
        bool swapKinds;
        bool ok;
    };
    const Case cases[] = {{"same objects", ceSaveTag::E_COMPONENT, false, true},
                          {"another class's tag", strESaveTag_CONNECTOR, false, false},
                          {"a line where a junction was", ceSaveTag::E_COMPONENT, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        stTransportManager loaded(nullptr);
        stManagerSaveBench in;
        cbSave& load = in.Reader(bytes);
        // The second case registers this line under a tag of another class. The saved reference
        // then finds an object, but not one of the expected kind.
        load.RegisterObject(&second, c.lineTag);
        // With swapKinds a line takes the place of the junction. The tag is right in that case, so
        // the manager has to check the class of the component as well.
        load.RegisterObject(c.swapKinds ? static_cast<ceComponent*>(&line) : &junction, ceSaveTag::E_COMPONENT);
        load.RegisterObject(&line, ceSaveTag::E_COMPONENT);
        // The log is shared by the cases, so a refusal shows as a rise over this count and not as
        // a fixed number.
        const size_t errors = m_Log.Count(oxLogType_ERROR);
        EXPECT_EQ(c.ok, loaded.SceneSerialize(*in.m_pStream, load));
        if (c.ok)
            EXPECT_EQ(errors, m_Log.Count(oxLogType_ERROR));
        else
            EXPECT_LT(errors, m_Log.Count(oxLogType_ERROR));
        // A refused load is judged by its result and its log entry. What its lists hold afterwards
        // is left open.
        if (!c.ok)
            continue;
        // Compares contents and order: the lines come back as they were added, not as they were
        // registered.
        EXPECT_EQ(m_pManager->GetLines(), loaded.GetLines());
        EXPECT_EQ(m_pManager->GetJunctions(), loaded.GetJunctions());
        // Written again: the same bytes.
        stManagerSaveBench again;
        cbSave& rewrite = again.Writer();
        for (ceComponent* component : std::vector<ceComponent*>{&second, &junction, &line})
            rewrite.RegisterObject(component, ceSaveTag::E_COMPONENT);
        ASSERT_TRUE(loaded.SceneSerialize(*again.m_pStream, rewrite));
        EXPECT_EQ(bytes, again.Written());
    }
}

TEST_F(TransportNetworkManager, SavedCountsMustFitAndOldChunksDropTheirList)
{
    // A version 1 chunk: one junction, no line, two dropped values.
    stCoTransportJunction& junction = MakeJunction(P3f(0, 0, 0));
    // This count times four bytes is 2 to the power of 32, which becomes 0 in 32-bit arithmetic. A
    // size check done that way would let the count through, so it has to be caught by other means.
    const u32 huge = 0x40000000u;
    for (const u32 junctions : {1u, huge})
    {
        SCOPED_TRACE(junctions);
        stManagerSaveBench out;
        cbSave& save = out.Writer();
        save.RegisterObject(&junction, ceSaveTag::E_COMPONENT);
        {
            // The block ends the tag's lifetime, and with it the chunk, before the written bytes
            // are taken.
            cbSerializeTag tag(*out.m_pStream, 1);
            // In order: the junction count, the reference to the one registered junction, a line
            // count of 0, then a dropped list of two values, 7 and 8. With the huge count the rest
            // stays the same and falls far short of it.
            u32 values[] = {junctions, 1u, 0u, 2u, 7u, 8u};
            for (u32& value : values)
                out.m_pStream->SerializeU32(value);
        }
        stTransportManager loaded(nullptr);
        stManagerSaveBench in;
        cbSave& load = in.Reader(out.Written());
        load.RegisterObject(&junction, ceSaveTag::E_COMPONENT);
        const bool ok = loaded.SceneSerialize(*in.m_pStream, load);
        EXPECT_EQ(junctions == 1u, ok);
        if (ok)
        {
            ASSERT_EQ(1u, loaded.GetJunctions().size());
            EXPECT_EQ(&junction, loaded.GetJunctions()[0]);
            EXPECT_TRUE(loaded.GetLines().empty());
            // The reader must stand at the end of the chunk, which shows that the two dropped
            // values were read past and not left behind.
            EXPECT_EQ(out.Written().size(), (size_t)in.m_pStream->Tell());
        }
        else
            EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "stTransportManager: 1073741824 saved components do not fit "
                                                       "in the chunk"));
    }
}

TEST_F(TransportNetworkManager, NearestJunctionOfNoShapeIsNone)
{
    f32 distance = 0.0f;
    // With no shapes to search the distance is set to FLT_MAX. It does not keep the 0 it came in
    // with, which a caller could take for a hit.
    EXPECT_EQ(nullptr, m_pManager->FindNearestJunction(P3f(0, 0, 0), {}, distance));
    EXPECT_EQ(FLT_MAX, distance);
    EXPECT_EQ(0.0, m_pManager->GetTotalLength());
}

TEST_F(TransportNetworkManager, SubManagersAreMadeUnlessOneLivesAndExitFreesTheOwnedOnes)
{
    // Both passes use the same manager, so the second one also shows that Init works again after
    // Exit.
    for (const bool pathfinderLives : {false, true})
    {
        SCOPED_TRACE(pathfinderLives);
        // Made before Init, so that Init finds a living path finder and takes it over. In the
        // first pass this is null and the manager makes its own.
        std::unique_ptr<stPathfinder> own = pathfinderLives ? std::make_unique<stPathfinder>() : nullptr;
        EXPECT_TRUE(m_pManager->Init());
        EXPECT_TRUE(m_pManager->Init()); // a second Init makes nothing new
        ASSERT_NE(nullptr, m_pManager->GetFoundationManager());
        // The getter and the global lookup must agree, here and for the sub-managers below. Code
        // that uses either one reaches the same object.
        EXPECT_EQ(scnTransportFoundationManager::s_FindInstance(), m_pManager->GetFoundationManager());
        ASSERT_NE(nullptr, m_pManager->GetPathfinder());
        EXPECT_EQ(stPathfinder::s_FindInstance(), m_pManager->GetPathfinder());
        ASSERT_NE(nullptr, m_pManager->GetTrackManager());
        EXPECT_EQ(strTrackManager::s_FindInstance(), m_pManager->GetTrackManager());
        ASSERT_NE(nullptr, m_pManager->GetFeedbackManager());
        EXPECT_EQ(stTransportFeedbackManager::s_FindInstance(), m_pManager->GetFeedbackManager());
        ASSERT_NE(nullptr, m_pManager->GetRouteManager());
        EXPECT_EQ(stTransportRouteManager::s_FindInstance(), m_pManager->GetRouteManager());
        ASSERT_NE(nullptr, m_pManager->GetHubManager());
        EXPECT_EQ(stHubManager::s_FindInstance(), m_pManager->GetHubManager());
        if (pathfinderLives)
        {
            EXPECT_EQ(own.get(), m_pManager->GetPathfinder());
        }
        EXPECT_TRUE(m_pManager->Exit());
        // All sub-managers but the path finder were made by the manager in both passes, so none of
        // them may be left after Exit.
        EXPECT_EQ(nullptr, scnTransportFoundationManager::s_FindInstance());
        EXPECT_EQ(nullptr, strTrackManager::s_FindInstance());
        EXPECT_EQ(nullptr, stTransportFeedbackManager::s_FindInstance());
        EXPECT_EQ(nullptr, stTransportRouteManager::s_FindInstance());
        EXPECT_EQ(nullptr, stHubManager::s_FindInstance());
        // A sub-manager made elsewhere outlives the transport manager.
        EXPECT_EQ(own.get(), stPathfinder::s_FindInstance());
    }
    // Neither the repeated Init nor the path finder made elsewhere may be reported as a second
    // instance.
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
}

TEST_F(TransportNetworkManager, PropertiesAreTheRenderOptionsAndTheSplitMode)
{
    const char* const paths[] = {"Render/RoadShape",
                                 "Render/RoadCollision",
                                 "Render/RoadCollisionBoundBox",
                                 "Render/InnerJunctionPolygon",
                                 "Render/RoadFoundationText",
                                 "Render/RoadRevertText",
                                 "Render/RoadMissingPatternPtr",
                                 "Render/RenderRoadPatternTagText",
                                 "Update/ForceUseSplittedAABBMode"};
    for (const char* path : paths)
        EXPECT_NE(nullptr, m_pManager->GetProperty(path)) << path;
    // A lookup with an unknown path gives null, so the checks above do prove that their paths
    // exist.
    EXPECT_EQ(nullptr, m_pManager->GetProperty("Render/HubLink"));
    EXPECT_EQ(stESplittingForceMode_DISABLED, m_pManager->GetSplitMode().GetValue());
    EXPECT_FALSE(m_pManager->IsRendering(stTransportManager::E_RENDER_ROAD_SHAPE));
    // Seven of the nine properties are settings as well. The pattern tag text and the split mode
    // can be reached as properties but have no row in the table.
    const std::vector<std::string> settings = {"Render/RoadShape",
                                               "Render/RoadCollision",
                                               "Render/RoadCollisionBoundBox",
                                               "Render/InnerJunctionPolygon",
                                               "Render/RoadFoundationText",
                                               "Render/RoadRevertText",
                                               "Render/RoadMissingPatternPtr"};
    const cbSettingTable table = stTransportManager::s_GetSettings();
    // Stops the test when the counts differ, because the loop below indexes settings by the
    // table's own count.
    ASSERT_EQ(settings.size(), table.m_uCount);
    for (u32 i = 0; i < table.m_uCount; ++i)
        EXPECT_EQ(settings[i], table.m_pRows[i].m_szPath);
}

namespace
{
// A city save chunk of the transport manager of that version with empty
// lists, its dropped list below 3 and the empty chunks of its sub-managers.
std::vector<u8> stEmptyManagerChunk(u16 version)
{
    stManagerSaveBench out;
    out.Writer();
    oxStreamIO& stream = *out.m_pStream;
    {
        cbSerializeTag tag(stream, version);
        // Two empty list counts come first, then the dropped list with its count of 1 and the
        // value 7. Versions 1 and 2 write all four words, version 3 and later just the first two.
        u32 values[] = {0u, 0u, 1u, 7u};
        for (u32 i = 0; i < (version < 3 ? 4u : 2u); ++i)
            stream.SerializeU32(values[i]);
        // Foundations, path finder (1, with its count), tracks (today's: 1, with two
        // reserved words and its count; older saves: 0), routes (today's: 1, with
        // its two entity counts and its stop count; older saves: 0), hubs (with theirs).
        const bool current = version == stTransportManager::E_SCENE_CHUNK_VERSION;
        // The first manager version that carries each part. Version 1 has the foundations alone,
        // version 3 adds the path finder and the tracks, and version 5 has all five.
        const u16 from[] = {0, 2, 3, 4, 5};
        // The version of each part's own chunk, in the same order as the table above. The three
        // tables are read with one index and have to stay in step.
        const u16 versions[] = {0, 1, (u16)(current ? 1 : 0), (u16)(current ? 1 : 0), 0};
        const u32 counted[] = {0, 1, current ? 3u : 0u, current ? 3u : 0u, 1};
        for (u32 i = 0; i < 5; ++i)
        {
            if (version < from[i])
                continue;
            // Opened inside the manager's tag and closed at the end of each pass, so the parts are
            // nested in the outer chunk one after the other.
            cbSerializeTag part(stream, versions[i]);
            for (u32 k = 0; k < counted[i]; ++k)
            {
                u32 zero = 0;
                stream.SerializeU32(zero);
            }
        }
    }
    return out.Written();
}
} // namespace

TEST_F(TransportNetworkManager, ChunkVersionsCarryTheirSubManagersChunks)
{
    // Without Init there are no sub-managers to read their chunks.
    ASSERT_TRUE(m_pManager->Init());
    for (u16 version = 1; version <= 5; ++version)
    {
        SCOPED_TRACE(version);
        const std::vector<u8> bytes = stEmptyManagerChunk(version);
        const std::string file = "transport_manager_v" + std::to_string(version) + ".bin";
        // Pins the bytes of the helper to a stored file for each version. A change to the helper
        // cannot then quietly change what counts as an old save.
        tfExpectGolden(tfGoldenPath("SimTransport", file.c_str()), bytes);
        stManagerSaveBench in;
        cbSave& load = in.Reader(bytes);
        EXPECT_TRUE(m_pManager->SceneSerialize(*in.m_pStream, load));
        // Reading must end exactly at the end of the data. A part that was skipped or read with
        // the wrong length would leave the position elsewhere.
        EXPECT_EQ(bytes.size(), (size_t)in.m_pStream->Tell());
    }
    // The manager writes the newest version byte for byte.
    stManagerSaveBench out;
    ASSERT_TRUE(m_pManager->SceneSerialize(*out.m_pStream, out.Writer()));
    // The lists are still empty after the loads above, so what the manager writes can be compared
    // with the helper's empty chunk.
    EXPECT_EQ(stEmptyManagerChunk(stTransportManager::E_SCENE_CHUNK_VERSION), out.Written());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(TransportNetworkManager, SavedHubsComeBackAndAListsOnlyChunkKeepsThem)
{
    ASSERT_TRUE(m_pManager->Init());
    stHubManager* hubs = m_pManager->GetHubManager();
    stCoHub hub;
    // The hub is given to the hub manager directly, since only the part of the chunk that belongs
    // to it is of interest here.
    hubs->OnComponentAdded(nullptr, &hub);
    ASSERT_EQ(1u, hubs->GetHubs().size());
    stManagerSaveBench out;
    cbSave& save = out.Writer();
    // The hub is saved as a reference, so the writer has to know the object first.
    save.RegisterObject(&hub, stCoHub::E_SAVE_TAG);
    ASSERT_TRUE(m_pManager->SceneSerialize(*out.m_pStream, save));
    const std::vector<u8> bytes = out.Written();
    tfExpectGolden(tfGoldenPath("SimTransport", "transport_manager_v5_hub.bin"), bytes);

    struct Case
    {
        const char* name;
        bool known; // the saved id names the hub, else an object of another class
        bool ok;
    };
    u32 foreign = 0;
    // The good case has to run first. The log is not emptied in between, so after a refusal the
    // expected count of 0 could no longer be met.
    for (const Case& c : {Case{"the same hub", true, true}, Case{"another class's object", false, false}})
    {
        SCOPED_TRACE(c.name);
        // Empties the hub list, so that a hub found afterwards can only come from the chunk.
        hubs->Reset(0);
        stManagerSaveBench in;
        cbSave& load = in.Reader(bytes);
        if (c.known)
            load.RegisterObject(&hub, stCoHub::E_SAVE_TAG);
        else
            load.RegisterObject(&foreign, strESaveTag_CONNECTOR);
        EXPECT_EQ(c.ok, m_pManager->SceneSerialize(*in.m_pStream, load));
        EXPECT_EQ(c.ok ? 1u : 0u, hubs->GetHubs().size());
        EXPECT_EQ(c.ok ? 0u : 1u, m_Log.Count(oxLogType_ERROR, "stHubManager: a saved hub is unknown"));
    }

    // A version 5 chunk that ends after its lists: the sub-managers keep their state.
    hubs->Reset(0);
    // Put back by hand, as there must be something that the shorter chunk could wrongly clear.
    hubs->OnComponentAdded(nullptr, &hub);
    stManagerSaveBench lists;
    lists.Writer();
    {
        cbSerializeTag tag(*lists.m_pStream, 5);
        // Just the counts of the two empty lists. Version 5 would go on with five sub-manager
        // chunks, but this chunk ends here.
        u32 counts[] = {0u, 0u};
        for (u32& count : counts)
            lists.m_pStream->SerializeU32(count);
    }
    stManagerSaveBench in;
    cbSave& load = in.Reader(lists.Written());
    EXPECT_TRUE(m_pManager->SceneSerialize(*in.m_pStream, load));
    EXPECT_EQ(std::vector<stCoHub*>{&hub}, std::vector<stCoHub*>(hubs->GetHubs().begin(), hubs->GetHubs().end()));
    // The hub is a local and is gone before TearDown frees the manager. It has to leave the list
    // while it still exists.
    hubs->Reset(0);
}

TEST_F(TransportNetworkManager, HubManagerGoldenChunkRoundTrips)
{
    ASSERT_TRUE(m_pManager->Init());
    stHubManager* hubs = m_pManager->GetHubManager();
    stCoHub first;
    stCoHub second;
    hubs->OnComponentAdded(nullptr, &first);
    hubs->OnComponentAdded(nullptr, &second);
    // Registers both hubs in the same order for writing and reading, which the saved references
    // rely on. It returns the save so that it can be used inside the call.
    auto registered = [&](cbSave& save) -> cbSave& {
        save.RegisterObject(&first, stCoHub::E_SAVE_TAG);
        save.RegisterObject(&second, stCoHub::E_SAVE_TAG);
        return save;
    };
    stManagerSaveBench out;
    ASSERT_TRUE(hubs->SceneSerialize(*out.m_pStream, registered(out.Writer())));
    const std::string golden = tfGoldenPath("SimTransport", "hub_manager_v0.bin");
    tfExpectGolden(golden, out.Written());

    std::vector<u8> bytes;
    // Reads the stored file and not the bytes just written, so the test covers loading a chunk
    // from an earlier run.
    ASSERT_TRUE(tfReadGolden(golden, bytes));
    hubs->Reset(0);
    stManagerSaveBench in;
    ASSERT_TRUE(hubs->SceneSerialize(*in.m_pStream, registered(in.Reader(bytes))));
    EXPECT_TRUE(in.AtEnd());
    // Both hubs are back in the order in which they were added.
    EXPECT_EQ((std::vector<stCoHub*>{&first, &second}),
              std::vector<stCoHub*>(hubs->GetHubs().begin(), hubs->GetHubs().end()));
    stManagerSaveBench again;
    ASSERT_TRUE(hubs->SceneSerialize(*again.m_pStream, registered(again.Writer())));
    EXPECT_EQ(bytes, again.Written());
    // Both hubs are locals and must be out of the list before they are destroyed.
    hubs->Reset(0);
}

TEST_F(TransportNetworkManager, LoadDoneRepairsPathsOfSavesUpToVersion19)
{
    // 19 is the last version whose paths are repaired and 20 the first that is left alone. 18 and
    // 30 stand for the ranges on either side.
    for (s32 version : {18, 19, 20, 30})
    {
        SCOPED_TRACE(version);
        stPathWorld world;
        stCoPath component;
        const stPFMetaNode result = world.Find(0, 3, 0);
        stPath* path = component.AddPath(result.m_pJunction, result.m_uIndex);
        ASSERT_NE(nullptr, path);
        // The cost is computed while the track still exists, so the path is complete before it is
        // broken below.
        path->ComputeCost();
        // Removing the track from the world and then clearing it from the path leaves the path
        // invalid. This is the state that a load has to deal with.
        world.Remove(world.bc);
        path->Clear(world.bc, false, false);
        ASSERT_TRUE(path->IsInvalid());
        // The repair reaches the paths through the living path finder, here the one in the test
        // world. A component that is not filed there would not be visited.
        world.finder.AddPathComponent(&component);
        cbSave save(version, 0);
        m_pManager->OnNotify(E_NOTIFY_SCENE_LOAD_DONE, 0, &save);
        // For 18 and 19 the path must be valid again. For 20 and 30 it must still be invalid, so
        // the repair did not run.
        EXPECT_EQ(version > 19, path->IsInvalid());
        // The component is destroyed before the world at the end of the pass, so it is taken out
        // of the finder first.
        world.finder.RemovePathComponent(&component);
    }
}

namespace
{
// Lines filed in entities, so that their collision shapes name them.
class TransportNetworkManagerQueries : public TransportNetworkManager
{
protected:
    void SetUp() override
    {
        TransportNetworkManager::SetUp();
        // The entity manager works with the section pool of the kit's world, so it is made after
        // the base class has set that up.
        m_pEntityManager = std::make_unique<ceEntityManager>();
        m_pEntityManager->AddPrototypeSectionPool(m_pKitWorld->GetEntitySectionPool());
        // Lines are base positions, as in the game's catalogue: their connector is found through them.
        ceComponentPool* base = m_pKitWorld->AddPool<stEntityPositionPiece>("SBCOBASEPOSITION", 26);
        // The line is made just to reach the pool that all lines share. Giving that pool a parent
        // holds for the lines created later too.
        MakeStraightLine(P3f(0, 0, 0), P3f(1, 0, 0)).GetPool()->SetParentPool(base);
        m_pRoadPattern = m_pKitWorld->AddPattern("ROADLINE", {"STCOTRANSPORTLINE"});
        m_pEntityManager->AddEntityPattern(m_pRoadPattern);
    }
    void TearDown() override
    {
        // The entities go while the kit still has the pools and the pattern they were built from;
        // the kit is torn down last.
        m_pEntityManager->DestroyAllEntities();
        m_pEntityManager->Stop();
        m_pEntityManager.reset();
        TransportNetworkManager::TearDown();
    }
    // An entity's line with the sections and plugs of a straight kit line.
    stCoTransportLine& EntityLine(const P3f& a, const P3f& b, u32 count = 1)
    {
        ceEntity* entity = m_pEntityManager->CreateEntity(m_pKitWorld->AddPrototype(m_pRoadPattern), true);
        auto* line = static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
        // Serves as a pattern: the kit lays out this line, and its sections and plugs are copied
        // to the line of the entity.
        stCoTransportLine& shape = MakeStraightLine(a, b, count);
        line->SetPrototypeSection(GetDefaultRoad());
        // A line has two section lists, chosen by the flag. Both are copied, so that the new line
        // does not mix its own sections with those of the kit line.
        line->EditSections(false) = shape.GetSections(false);
        line->EditSections(true) = shape.GetSections(true);
        for (u32 end = 0; end < 2; ++end)
        {
            line->GetPlug(end)->SetPosition(shape.GetPlug(end)->GetPosition());
            line->GetPlug(end)->SetDirection(shape.GetPlug(end)->GetDirection());
            line->GetPlug(end)->SetSide(shape.GetPlug(end)->GetSide());
        }
        return *line;
    }

    std::unique_ptr<ceEntityManager> m_pEntityManager;
    ceEntityPattern* m_pRoadPattern = nullptr;
};
} // namespace

TEST_F(TransportNetworkManagerQueries, EntityEventBuildsTheOutlineOfALineShapeWithoutOne)
{
    stCoTransportLine& line = EntityLine(P3f(0, 0, 0), P3f(100, 0, 0));
    auto* shape = dynamic_cast<sclTransportLineShape*>(line.GetCollisionShape());
    ASSERT_NE(nullptr, shape);
    ASSERT_TRUE(shape->HasNoOutline());
    // Type 7 must do nothing. The same data is sent with type 8 next, so the type alone makes the
    // difference.
    m_pManager->OnNotify(7, 0, line.GetEntity());
    EXPECT_TRUE(shape->HasNoOutline());
    m_pManager->OnNotify(8, 0, line.GetEntity());
    EXPECT_FALSE(shape->HasNoOutline());
    // No check follows: the call just has to return when there is no entity.
    m_pManager->OnNotify(8, 0, nullptr);
}

// The layouts component sends the same type with its previous layout as data:
// data that is no line's entity is never read.
TEST_F(TransportNetworkManagerQueries, EntityEventWithDataOfAnotherKindIsNotRead)
{
    stCoTransportLine& line = EntityLine(P3f(0, 0, 0), P3f(100, 0, 0));
    auto* shape = dynamic_cast<sclTransportLineShape*>(line.GetCollisionShape());
    ASSERT_NE(nullptr, shape);
    // Bytes that would make a bad entity: a read through them would crash or corrupt.
    std::vector<u64> other(64, 0xFFFFFFFFFFFFFFFFull);
    // These bytes belong to no line's entity. The manager must find that out by comparing the
    // pointer with entities it knows, without following it.
    m_pManager->OnNotify(8, 0, other.data());
    EXPECT_TRUE(shape->HasNoOutline());
    // The same event with the right entity still works, so the check before it did not pass merely
    // because the event is ignored.
    m_pManager->OnNotify(8, 0, line.GetEntity());
    EXPECT_FALSE(shape->HasNoOutline());
}

TEST_F(TransportNetworkManagerQueries, NearestLinePointAndFreePlug)
{
    // Starts at 0, so that the checks for FLT_MAX show that a search without shapes does write the
    // distance.
    f32 distance = 0.0f;
    P3f nearest(9, 9, 9);
    EXPECT_EQ(nullptr, m_pManager->FindNearestLinePoint(P3f(0, 0, 0), {}, nearest, distance));
    EXPECT_EQ(FLT_MAX, distance);
    EXPECT_EQ(nullptr, m_pManager->FindNearestFreePlug(P3f(0, 0, 0), {}, distance));
    EXPECT_EQ(FLT_MAX, distance);

    // Two lines at the same distance: the first given wins.
    stCoTransportLine& south = EntityLine(P3f(0, -10, 0), P3f(100, -10, 4), 2);
    stCoTransportLine& north = EntityLine(P3f(0, 10, 0), P3f(100, 10, 0));
    const std::vector<sclCollisionShape*> shapes = {south.GetCollisionShape(), north.GetCollisionShape()};
    // The point lies at y 0, midway between the lines at -10 and 10. Its height of 50 does not
    // count, for the distance is 10. The height of the result comes from the line: it climbs by 4
    // over 100, so a quarter of the way along it is at 1.
    EXPECT_EQ(&south, m_pManager->FindNearestLinePoint(P3f(25, 0, 50), shapes, nearest, distance));
    EXPECT_FLOAT_EQ(10.0f, distance);
    EXPECT_FLOAT_EQ(25.0f, nearest.x);
    EXPECT_FLOAT_EQ(-10.0f, nearest.y);
    EXPECT_FLOAT_EQ(1.0f, nearest.z);
    EXPECT_EQ(&north, m_pManager->FindNearestLinePoint(P3f(60, 7, 0), shapes, nearest, distance));
    EXPECT_FLOAT_EQ(3.0f, distance);

    // Plugs: only attachable ones linked to nothing count.
    strPsPlug attach;
    strPsPlug fixed;
    fixed.SetIsAttach(false);
    // Of the four plugs, the first one of each line is free and attachable. The second one of the
    // south line is not attachable, and that of the north line is linked.
    south.GetPlug(0)->SetPsPlug(&attach);
    south.GetPlug(1)->SetPsPlug(&fixed);
    north.GetPlug(0)->SetPsPlug(&attach);
    north.GetPlug(1)->SetPsPlug(&attach);
    stConnectorPlug other;
    north.GetPlug(1)->SetLinkedPlug(&other);
    // The two nearest plugs, 5 and 15 away at x 100, are linked and not attachable, so both are
    // passed over. Of the plugs at x 0 the north one is nearer, at about 100.1 against 101.1.
    EXPECT_EQ(north.GetPlug(0), m_pManager->FindNearestFreePlug(P3f(100, 5, 0), shapes, distance));
    EXPECT_FLOAT_EQ(std::sqrt(100.0f * 100.0f + 5.0f * 5.0f), distance);
    EXPECT_EQ(south.GetPlug(0), m_pManager->FindNearestFreePlug(P3f(0, -20, 0), shapes, distance));
    EXPECT_FLOAT_EQ(10.0f, distance);
    // The link and the plug prototypes point to locals of this test, while the lines live on until
    // TearDown. They are cleared before those locals go.
    north.GetPlug(1)->SetLinkedPlug(nullptr);
    for (stCoTransportLine* line : {&south, &north})
        for (u32 end = 0; end < 2; ++end)
            line->GetPlug(end)->SetPsPlug(nullptr);
}

// No line carries a company agent: every line is one of no company, so the
// upkeep of no company (null or empty) is every line's, a company's is 0.
TEST_F(TransportNetworkManager, LineUpkeepIsThatOfLinesOfNoCompany)
{
    ceTypedPrototypeSectionPool<scPsBudgetAgent> budgets;
    // The section pool has to be set up before the budget sections below are made.
    ceTestWorld::InitSections(budgets, "BUDGETAGENT", "BudgetAgent", stCoTransportLine::E_SECTION_BUDGETAGENT);
    const s32 upkeeps[] = {30, 0, 12};
    std::vector<std::unique_ptr<ceEntityPrototype>> foundations;
    for (const s32 upkeep : upkeeps)
    {
        foundations.push_back(std::make_unique<ceEntityPrototype>());
        auto* budget = new scPsBudgetAgent();
        budget->m_iUpkeepCost = upkeep;
        foundations.back()->AddSection(budget);
        // The three lines lie in the same place and differ just in the foundation of their first
        // section, which carries the upkeep.
        stCoTransportLine& line = MakeStraightLine(P3f(0, 0, 0), P3f(40, 0, 0));
        scnTransportFoundationRef foundation;
        foundation.m_pPrototype = foundations.back().get();
        line.GetSection(0, true)->SetFoundation(foundation);
        // The line takes its upkeep from the foundation when this is called, so it comes after
        // SetFoundation.
        line.UpdateUpkeepCost();
        ASSERT_EQ(upkeep, line.GetUpkeepCost());
        m_pManager->OnComponentAdded(nullptr, &line);
    }
    ASSERT_EQ(3u, m_pManager->GetLines().size());
    // 30 + 0 + 12 = 42. The line that costs nothing is counted without changing the sum.
    EXPECT_EQ(42, m_pManager->SumLineUpkeep(nullptr));
    EXPECT_EQ(42, m_pManager->SumLineUpkeep(""));
    EXPECT_EQ(0, m_pManager->SumLineUpkeep("Acme"));
    // Goes through a copy, because each removal changes the list that the manager returns.
    for (stCoTransportLine* line :
         std::vector<stCoTransportLine*>(m_pManager->GetLines().begin(), m_pManager->GetLines().end()))
        m_pManager->OnComponentRemoved(nullptr, line);
    EXPECT_EQ(0, m_pManager->SumLineUpkeep(nullptr));
    // The prototypes with the budget sections go before the section pool is shut down.
    foundations.clear();
    budgets.Exit();
}
