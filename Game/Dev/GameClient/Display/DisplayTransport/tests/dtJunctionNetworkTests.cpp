// The junction display component on junctions built by the network update: lines laid with a
// way, a pavement and a foundation piece per section meet in a crossing and a T; the component
// builds a corner per side of every clear connector (side 0 from the pavements, side 1 from the
// foundations, on the same geometry), a ribbon per side of a flagged one, and the deck through
// every mouth; a simple junction keeps only its deck, and without pieces the node leaves the
// game scene.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "cmeMessage.h"
#include "dbDisplayLinks.h"
#include "dbPsDisplay.h"
#include "dsSceneManager.h"
#include "dtCoTransportJunction.h"
#include "dtCoTransportLine.h"
#include "dtDeckBuffer.h"
#include "dtDeckMeshModel.h"
#include "dtLodTransportManager.h"
#include "dtRoadBuffer.h"
#include "dtRoadMeshModel.h"
#include "dtRoadSectionSet.h"
#include "dtTransportManager.h"
#include "sgGraphEngine.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutEntryLinear.h"
#include "sltLayoutInstance.h"
#include "stConnectorJunction.h"
#include "stCoTransportJunction.h"
#include "stJunctionLimit.h"

namespace
{
class dtJunctionTestLayouts : public sltCoSectionLayouts
{
public:
    sltLayoutInstance* GetLayoutInstance() const override { return s_pInstance; }
    static sltLayoutInstance* s_pInstance;
};
sltLayoutInstance* dtJunctionTestLayouts::s_pInstance = nullptr;

constexpr u32 k_JunctionTestSections = 8;

class TransportJunctionNetwork : public sbSimTest, public stNetworkUpdateWorld
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        dbDisplayLinks::s_Get() = dbDisplayLinks();
        dtJunctionTestLayouts::s_pInstance = &m_Instance;
        m_pTransport = std::make_unique<dtTransportManager>();
        ASSERT_TRUE(m_Scenes.Init());
        ASSERT_TRUE(m_Scenes.Ignite(cmIgniteContext()));
        ASSERT_TRUE(Open());
        ceTestWorld::InitSections(m_oDisplaySections, "DISPLAY", "Display", 1);
        m_pEntities->AddPrototypeSectionPool(&m_oDisplaySections);
        m_pWorld->AddPool<dtCoTransportLine>("DTCOTRANSPORTLINE", dtCoTransportLine::E_COMPONENT_TYPE, 0, nullptr,
                                             m_pTransport.get());
        m_pWorld->AddPool<dtCoTransportJunction>("DTCOTRANSPORTJUNCTION", dtCoTransportJunction::E_COMPONENT_TYPE, 0,
                                                 nullptr, m_pTransport.get());
        m_pLinePattern =
            m_pWorld->AddPattern("ROADLINE", {"STCOTRANSPORTLINE", "SLTCOSECTIONLAYOUTS", "DTCOTRANSPORTLINE"});
        m_pEntities->AddEntityPattern(m_pLinePattern);
        ceEntityPattern* junctions =
            m_pWorld->AddPattern("JUNCTIONDISPLAY", {"STCOTRANSPORTJUNCTION", "DTCOTRANSPORTJUNCTION"});
        m_pEntities->AddEntityPattern(junctions);
        m_pManager->SetJunctionPrototype(m_pWorld->AddPrototype(junctions));
        // Every section carries a way, a pavement and a foundation piece; the library has the
        // corners, ribbons and deck named after them.
        m_Way.SetModel(oxString("Data/Gfx/Road/r_wy_road_10x40.sgbin"));
        m_Pavement.SetModel(oxString("Data/Gfx/Road/r_pv_walk_5x40.sgbin"));
        m_Foundation.SetModel(oxString("Data/Gfx/Road/r_fd_base_5x40.sgbin"));
        for (s32 i = 0; i < (s32)k_JunctionTestSections; ++i)
        {
            auto section = std::make_unique<sltLayoutEntryBindingSection>();
            section->SetSectionIndex(i);
            for (sltLayoutEntryLinear* entry : {&m_Way, &m_Pavement, &m_Foundation})
            {
                auto piece = std::make_unique<sltLayoutEntryBindingLink>();
                piece->Bind(nullptr, entry);
                piece->SetLinkedBinding(section.get());
                m_Instance.GetBindings().push_back(piece.get());
                m_vOwned.push_back(std::move(piece));
            }
            m_Instance.GetBindings().push_back(section.get());
            m_vOwned.push_back(std::move(section));
        }
        for (const char* name : {"r_cr_walk_5x40", "r_cr_base_5x40", "r_rb_walk_5x40", "r_rb_base_5x40"})
            ASSERT_NE(nullptr, Model(name)) << name;
        m_pDeck = m_pTransport->GetOrCreateDeckMeshModel(oxString("Data/Gfx/Road/r_dk_road.sgbin"));
        ASSERT_NE(nullptr, m_pDeck);
        m_Log.Clear();
    }
    void TearDown() override
    {
        Close();
        m_oDisplaySections.Exit();
        m_Instance.GetBindings().clear();
        dtJunctionTestLayouts::s_pInstance = nullptr;
        m_pTransport.reset();
        m_Scenes.Stop();
        m_Scenes.Exit();
        dbDisplayLinks::s_Get() = dbDisplayLinks();
        sbSimTest::TearDown();
    }
    void AddSectionLayoutsPool() override
    {
        m_pWorld->AddPool<dtJunctionTestLayouts>("SLTCOSECTIONLAYOUTS", sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE);
    }
    dtPsRoadMeshModel* Model(const char* name)
    {
        return m_pTransport->GetOrCreateRoadMeshModel(
            oxString(("Data/Gfx/Road/" + std::string(name) + ".sgbin").c_str()));
    }
    ceEntityPrototype* LineClass()
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pLinePattern);
        auto* section = new stPsTransportLine();
        section->m_vDimension = P2f(40.0f, 20.0f);
        section->m_vPavementWidth = P2f(5.0f, 5.0f);
        section->m_bAllowIntersection = true;
        prototype->AddSection(section);
        prototype->AddSection(new dbPsDisplay());
        return prototype;
    }
    void PlaceLine(const P3f& a, const P3f& b)
    {
        m_pManager->ClearChanges(true);
        m_pManager->AddPlacedLine(Draw(a, b, LineClass()));
        EXPECT_TRUE(m_pManager->UpdateNetwork(false));
        m_pManager->ClearChanges(false);
    }
    // The display component of the network's only junction, its lines rebuilt first (their
    // edge pieces give the junction's models).
    dtCoTransportJunction* OnlyJunction()
    {
        EXPECT_EQ(1u, m_pManager->GetJunctions().size());
        if (m_pManager->GetJunctions().size() != 1)
            return nullptr;
        for (ceComponent* line : m_pTransport->GetLines())
            static_cast<dtCoTransportLine*>(line)->Rebuild();
        ceEntity* entity = m_pManager->GetJunctions()[0]->GetEntity();
        auto* junction =
            static_cast<dtCoTransportJunction*>(entity->GetComponentExact(dtCoTransportJunction::E_COMPONENT_TYPE));
        if (junction)
        {
            junction->Rebuild();
            junction->UpdateNode();
        }
        return junction;
    }
    static bool InGameScene(const dtCoTransportJunction& junction)
    {
        return junction.GetJunctionNode() && junction.GetJunctionNode()->GetParent() != nullptr;
    }
    // The Errors besides those of the model files, which the fixture's library names but does
    // not hold.
    size_t OtherErrors() const
    {
        return m_Log.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ERROR && r.m_sText.find("missing file") == std::string::npos;
        });
    }
    static std::string ModelName(const dtRoadPiece& piece)
    {
        return piece.GetModel() ? piece.GetModel()->GetKey().m_Name.c_str() : "";
    }

    tfRecordingLog m_Log;
    dsSceneManager m_Scenes;
    std::unique_ptr<dtTransportManager> m_pTransport;
    ceTypedPrototypeSectionPool<dbPsDisplay> m_oDisplaySections;
    ceEntityPattern* m_pLinePattern = nullptr;
    sltLayoutInstance m_Instance;
    sltLayoutEntryLinear m_Way, m_Pavement, m_Foundation;
    std::vector<std::unique_ptr<sltLayoutEntryBinding>> m_vOwned;
    dtPsDeckMeshModel* m_pDeck = nullptr;
};

TEST_F(TransportJunctionNetwork, ACrossingHasTwoCornersPerConnectorAndItsDeck)
{
    PlaceLine(P3f(0, 0, 0), P3f(200, 0, 0));
    PlaceLine(P3f(100, -100, 0), P3f(100, 100, 0));
    dtCoTransportJunction* junction = OnlyJunction();
    ASSERT_NE(nullptr, junction);
    ASSERT_EQ(4u, (u32)junction->GetJunction()->GetLimits().size());
    EXPECT_EQ(1u, m_pTransport->GetJunctions().size()) << "the manager lists the junction";

    // Side 0 takes the pavements' corner, side 1 the foundations'; both lie on one geometry.
    const oxVector<dtJunctionCornerPiece>& corners = junction->GetCornerPieces();
    ASSERT_EQ(8u, corners.size());
    EXPECT_TRUE(junction->GetRibbonPieces().empty());
    for (u32 i = 0; i < 4; ++i)
    {
        const dtJunctionCornerPiece& pavement = corners[i * 2];
        const dtJunctionCornerPiece& foundation = corners[i * 2 + 1];
        EXPECT_EQ("r_cr_walk_5x40", ModelName(pavement)) << i;
        EXPECT_EQ("r_cr_base_5x40", ModelName(foundation)) << i;
        EXPECT_EQ(pavement.GetOrigin(), foundation.GetOrigin()) << i;
        EXPECT_EQ(pavement.GetAxisA(), foundation.GetAxisA()) << i;
        EXPECT_EQ(pavement.GetAxisB(), foundation.GetAxisB()) << i;
        EXPECT_EQ(&junction->GetHighlight(), pavement.GetHighlightState()) << i;
    }
    // The deck: three points per sharp connector, drawn with the deck named after the way.
    const dtJunctionDeckPiece& deck = junction->GetDeckPiece();
    EXPECT_EQ(12u, deck.GetPointCount());
    EXPECT_EQ(m_pDeck, deck.GetDeckModel());
    EXPECT_EQ(9u, junction->GetPieceCount());
    EXPECT_EQ(&junction->GetDeckPiece(), junction->GetPiece(9));
    P3f centre;
    junction->GetJunction()->GetCenter(centre);
    P3f probe(centre.x, centre.y, 50.0f);
    EXPECT_TRUE(junction->GetDeckPiece().ProbeHeight(probe)) << "the centre lies on the deck";
    EXPECT_TRUE(InGameScene(*junction));

    // Submitted for a frame: the corners to their models' buffers and the deck to its own; beyond
    // twice the far distance only the deck.
    auto cornersQueued = [&]() {
        bool any = false;
        for (const char* name : {"r_cr_walk_5x40", "r_cr_base_5x40"})
            any = any || m_pTransport->GetRoadBuffer(Model(name)->GetKey().m_uIndex)->HasInstances();
        return any;
    };
    ASSERT_NE(nullptr, junction->GetLodCell());
    for (bool veryFar : {false, true})
    {
        SCOPED_TRACE(veryFar);
        junction->GetLodCell()->m_bVeryFar = veryFar;
        m_pTransport->ClearFrame();
        m_pTransport->SubmitJunction(*junction);
        EXPECT_EQ(!veryFar, cornersQueued());
        EXPECT_TRUE(m_pTransport->GetDeckBuffer(m_pDeck)->HasInstances());
    }
    junction->GetLodCell()->m_bVeryFar = false;
    // A rebuild empties the frame's lists, which point at the pieces it replaces.
    junction->Rebuild();
    EXPECT_FALSE(cornersQueued());
    EXPECT_FALSE(m_pTransport->GetDeckBuffer(m_pDeck)->HasInstances());
    EXPECT_EQ(8u, junction->GetCornerPieces().size());

    // A simple junction has no connector pieces and no deck: the node leaves the game scene.
    junction->GetJunction()->GetJunctionConnector()->SetSimple(true);
    junction->Rebuild();
    junction->UpdateNode();
    EXPECT_TRUE(junction->GetCornerPieces().empty());
    EXPECT_EQ(0u, junction->GetDeckPiece().GetPointCount());
    EXPECT_EQ(0u, junction->GetPieceCount());
    EXPECT_FALSE(InGameScene(*junction));
    EXPECT_EQ(0u, OtherErrors());
}

TEST_F(TransportJunctionNetwork, TheFlaggedConnectorOfATGetsRibbonsInsteadOfCorners)
{
    PlaceLine(P3f(0, 0, 0), P3f(200, 0, 0));
    PlaceLine(P3f(100, 0, 0), P3f(100, 100, 0));
    dtCoTransportJunction* junction = OnlyJunction();
    ASSERT_NE(nullptr, junction);
    const oxVector<stJunctionLimit>& limits = junction->GetJunction()->GetLimits();
    ASSERT_EQ(3u, (u32)limits.size());
    // The straight join of the through road is the simulation's curved corner.
    u32 flagged = 3;
    for (u32 i = 0; i < 3; ++i)
        if (limits[i].m_bCurvedCorner)
        {
            EXPECT_EQ(3u, flagged) << "one flagged connector";
            flagged = i;
        }
    ASSERT_LT(flagged, 3u);

    // Its two sides are ribbons on one curve; the two other connectors keep their corners.
    EXPECT_EQ(4u, junction->GetCornerPieces().size());
    const oxVector<dtJunctionRibbonPiece>& ribbons = junction->GetRibbonPieces();
    ASSERT_EQ(2u, ribbons.size());
    EXPECT_EQ("r_rb_walk_5x40", ModelName(ribbons[0]));
    EXPECT_EQ("r_rb_base_5x40", ModelName(ribbons[1]));
    EXPECT_EQ(ribbons[0].GetP0(), ribbons[1].GetP0());
    EXPECT_EQ(ribbons[0].GetP1(), ribbons[1].GetP1());
    EXPECT_EQ(&ribbons[0], junction->FindFlaggedPiece(flagged));
    EXPECT_EQ(nullptr, junction->FindFlaggedPiece((flagged + 1) % 3));
    // The deck: three points at each sharp join; the curved one (half a turn) adds one curve
    // point between its kerb tangents.
    EXPECT_EQ(9u, junction->GetDeckPiece().GetPointCount());
    EXPECT_EQ(m_pDeck, junction->GetDeckPiece().GetDeckModel());
    EXPECT_EQ(4u + 2u + 1u, junction->GetPieceCount());
    // The manager's pick of the junction's node: straight down at the centre the deck is hit and
    // the debug box stays the lines'; a ray without a direction meets nothing.
    {
        P3f at;
        junction->GetJunction()->GetCenter(at);
        sgPickRequest request;
        request.m_Origin = P3f(at.x, at.y, 50.0f);
        request.m_Direction = P3f(0.0f, 0.0f, -100.0f);
        oxVector<sgPickHit> picked;
        sgPickParam pick;
        pick.m_pRequest = &request;
        pick.m_pHits = &picked;
        const sgNodePtr node(junction->GetJunctionNode());
        m_pTransport->Pick(node, &pick);
        ASSERT_EQ(1u, picked.size());
        EXPECT_EQ(node, picked[0].m_pNode);
        EXPECT_FALSE(m_pTransport->HasDebugBox());
        request.m_Direction = P3f(0.0f, 0.0f, 0.0f);
        picked.clear();
        m_pTransport->Pick(node, &pick);
        EXPECT_TRUE(picked.empty());
        // A ray that misses the junction's box asks no piece.
        request.m_Origin = P3f(at.x + 500.0f, at.y, 50.0f);
        request.m_Direction = P3f(0.0f, 0.0f, -100.0f);
        m_pTransport->Pick(node, &pick);
        EXPECT_TRUE(picked.empty());
    }
    // Picking straight down at the centre meets the deck; every piece is asked.
    P3f centre;
    junction->GetJunction()->GetCenter(centre);
    oxVector<sgPickHit> hits;
    dtRoadPickQuery query;
    query.m_Origin = P3f(centre.x, centre.y, 50.0f);
    query.m_Direction = P3f(0.0f, 0.0f, -100.0f);
    query.m_pHits = &hits;
    EXPECT_TRUE(junction->RayPickPieces(query));
    ASSERT_EQ(1u, hits.size()) << "the pieces without a mesh have no surface";
    EXPECT_FLOAT_EQ(junction->GetDeckPiece().GetZ(), hits[0].m_Point.z);
    EXPECT_EQ(0u, OtherErrors());
}
} // namespace
