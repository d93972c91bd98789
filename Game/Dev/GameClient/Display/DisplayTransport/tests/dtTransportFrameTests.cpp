// The transport display's frame on a fixture city drawn on the GL back end: a three-way junction
// built through the network update, whose three lines carry a two-lane carriageway and a pavement
// under it on every section (the junction lays its corners and ribbons from the pavements), one
// line a bridge piece on its section 1, another a tunnel piece on its section 1 and the third an
// occluder under its section 1 (below the carriageway, out of sight from above).
// The frame is cleared, the road and junction nodes submitted and the passes rendered by hand,
// the level-of-detail cells set far or near per case; what each receiver holds is compared with
// what the fixture's piece lists give, and the draws of a pass are counted in the stand-in's log
// by the technique of the effect pass they were drawn with.
// The lines carry layouts (SLTCOLAYOUTS) for the forced preview tag. The pick table casts rays
// at the same city. An editor road piece (a LINEAR element of the building editor) south of the
// through road is submitted and picked through its road node beside the city.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../DisplayObject/tests/doDisplayPixelFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cglTimeDesc.h"
#include "cmNotificationIds.h"
#include "dbCoEditorDisplay.h"
#include "dbPsDisplay.h"
#include "deRoadMesh.h"
#include "dtCoTransportJunction.h"
#include "dtCoTransportLine.h"
#include "dtDeckBuffer.h"
#include "dtDeckMeshModel.h"
#include "dtInstancingData.h"
#include "dtLodTransportManager.h"
#include "dtRoadBuffer.h"
#include "dtRoadInstancer.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadMeshModel.h"
#include "dtRoadSectionSet.h"
#include "dtRoadTestSupport.h"
#include "dtTransportManager.h"
#include "ggRenderFlags.h"
#include "ggRoad.h"
#include "mgEngineDx.h"
#include "mmMatrix44.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sgRenderContext.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutEntryLinear.h"
#include "sbCoEditorPosition.h"
#include "sltCoEditableData.h"
#include "sltLayoutInstance.h"
#include "stCoTransportJunction.h"
#include "ctTagContainer.h"
#include "ctTagManager.h"
#include "sltCoLayouts.h"
#include "tfD3D11Control.h"

namespace
{
constexpr u32 k_FramePictureSize = 256;
constexpr u32 k_FrameSections = 6;

// Each line's layout instance is looked up by its entity; lines not listed take the plain one.
class dtFrameTestLayouts : public sltCoSectionLayouts
{
public:
    sltLayoutInstance* GetLayoutInstance() const override
    {
        const auto found = s_Instances.find(GetEntity());
        return found == s_Instances.end() ? s_pPlain : found->second;
    }
    static sltLayoutInstance* s_pPlain;
    static std::map<const ceEntity*, sltLayoutInstance*> s_Instances;
};
sltLayoutInstance* dtFrameTestLayouts::s_pPlain = nullptr;
std::map<const ceEntity*, sltLayoutInstance*> dtFrameTestLayouts::s_Instances;

class TransportFrame : public doDisplayPixelTest, public stNetworkUpdateWorld
{
protected:
    TransportFrame() : doDisplayPixelTest(u"TransportFrame", k_FramePictureSize, k_FramePictureSize) {}
    void SetUp() override
    {
        doDisplayPixelTest::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        tfEnsureStringTable();
        dtFrameTestLayouts::s_pPlain = &m_Plain;
        m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
        ASSERT_TRUE(m_pDisplay->Init());
        ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
        m_pDisplay->SetDomainLinks(nullptr, nullptr);
        ASSERT_TRUE(Open());
        m_bOpen = true;
        m_pTransport = m_pDisplay->GetTransportManager();
        m_pWorld->AddPool<dtCoTransportLine>("DTCOTRANSPORTLINE", dtCoTransportLine::E_COMPONENT_TYPE, 0, nullptr,
                                             m_pTransport);
        m_pWorld->AddPool<dtCoTransportJunction>("DTCOTRANSPORTJUNCTION", dtCoTransportJunction::E_COMPONENT_TYPE, 0,
                                                 nullptr, m_pTransport);
        m_pLinePattern = m_pWorld->AddPattern(
            "ROADLINE", {"STCOTRANSPORTLINE", "SLTCOSECTIONLAYOUTS", "DTCOTRANSPORTLINE", "SLTCOLAYOUTS"});
        m_pEntities->AddEntityPattern(m_pLinePattern);
        ceEntityPattern* junctions =
            m_pWorld->AddPattern("JUNCTIONDISPLAY", {"STCOTRANSPORTJUNCTION", "DTCOTRANSPORTJUNCTION"});
        m_pEntities->AddEntityPattern(junctions);
        m_pManager->SetJunctionPrototype(m_pWorld->AddPrototype(junctions));
        // The deck: named after the carriageway, drawn with the library's stone deck.
        dtPsDeckMeshModel* stone = m_pTransport->GetOrCreateDeckMeshModel(oxString("Data/Gfx/Road/r_dk_stone.sgbin"));
        ASSERT_NE(nullptr, stone);
        ASSERT_TRUE(stone->Load());
        m_pDeck = m_pTransport->GetOrCreateDeckMeshModel(oxString("r_dk_two"));
        ASSERT_NE(nullptr, m_pDeck);
        m_pDeck->AdoptDrawData(stone->GetShader(), stone->GetBounds());
        // The raised pieces: a bridge and a tunnel model drawn as strips with the road effect.
        m_pBridge = m_pTransport->GetOrCreateRoadMeshModel(oxString("Data/Gfx/Road/r_br_span_10x40.sgbin"));
        m_pTunnel = m_pTransport->GetOrCreateRoadMeshModel(oxString("Data/Gfx/Road/r_tn_bore_10x40.sgbin"));
        ASSERT_TRUE(m_pBridge && m_pTunnel);
        for (dtPsRoadMeshModel* model : {m_pBridge, m_pTunnel})
            model->AdoptDrawData(dtTestRoadShader(), dtTestStrip(2, 40.0f, 5.0f, false));
        // The occluder: a narrower strip a unit under the ground.
        m_pOccluder = m_pTransport->GetOrCreateRoadMeshModel(oxString("Data/Gfx/Road/r_oc_under_10x40.sgbin"));
        ASSERT_NE(nullptr, m_pOccluder);
        m_pOccluder->AdoptDrawData(dtTestRoadShader(), dtTestStrip(2, 40.0f, 4.0f, false, -1.0f));
        // A pavement under every carriageway, and the corner and ribbon of its name that the
        // junction lays from it, a unit under the ground as well.
        for (const char* path : {"Data/Gfx/Road/r_pv_walk_5x40.sgbin", "Data/Gfx/Road/r_cr_walk_5x40.sgbin",
                                 "Data/Gfx/Road/r_rb_walk_5x40.sgbin"})
        {
            dtPsRoadMeshModel* model = m_pTransport->GetOrCreateRoadMeshModel(oxString(path));
            ASSERT_NE(nullptr, model) << path;
            model->AdoptDrawData(dtTestRoadShader(), dtTestStrip(2, 40.0f, 2.5f, false, -1.0f));
        }
        m_Pavement.SetModel(oxString("Data/Gfx/Road/r_pv_walk_5x40.sgbin"));
        m_Way.SetModel(oxString("Data/Gfx/Road/r_wy_twolanes_10x40.sgbin"));
        m_BridgeEntry.SetModel(oxString("Data/Gfx/Road/r_br_span_10x40.sgbin"));
        m_TunnelEntry.SetModel(oxString("Data/Gfx/Road/r_tn_bore_10x40.sgbin"));
        m_OccluderEntry.SetModel(oxString("Data/Gfx/Road/r_oc_under_10x40.sgbin"));
        Fill(m_Plain, nullptr);
        Fill(m_WithBridge, &m_BridgeEntry);
        Fill(m_WithTunnel, &m_TunnelEntry);
        Fill(m_WithOccluder, &m_OccluderEntry);
        BuildCity();
    }
    void TearDown() override
    {
        if (m_bOpen)
            Close();
        for (sltLayoutInstance* instance : {&m_Plain, &m_WithBridge, &m_WithTunnel, &m_WithOccluder})
            instance->GetBindings().clear();
        dtFrameTestLayouts::s_pPlain = nullptr;
        dtFrameTestLayouts::s_Instances.clear();
        doDisplayPixelTest::TearDown();
    }
    void AddSectionLayoutsPool() override
    {
        m_pWorld->AddPool<dtFrameTestLayouts>("SLTCOSECTIONLAYOUTS", sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE);
    }
    // A carriageway on every section, and the raised piece (when given) on section 1 as well.
    void Fill(sltLayoutInstance& instance, sltLayoutEntryLinear* raised)
    {
        for (s32 i = 0; i < (s32)k_FrameSections; ++i)
        {
            auto section = std::make_unique<sltLayoutEntryBindingSection>();
            section->SetSectionIndex(i);
            std::vector<sltLayoutEntryLinear*> entries{&m_Way, &m_Pavement};
            if (raised && i == 1)
                entries.push_back(raised);
            for (sltLayoutEntryLinear* entry : entries)
            {
                auto piece = std::make_unique<sltLayoutEntryBindingLink>();
                piece->Bind(nullptr, entry);
                piece->SetLinkedBinding(section.get());
                instance.GetBindings().push_back(piece.get());
                m_vOwned.push_back(std::move(piece));
            }
            instance.GetBindings().push_back(section.get());
            m_vOwned.push_back(std::move(section));
        }
    }
    void PlaceLine(const P3f& a, const P3f& b)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pLinePattern);
        auto* section = new stPsTransportLine();
        section->m_vDimension = P2f(40.0f, 10.0f);
        section->m_vPavementWidth = P2f(0.0f, 0.0f);
        section->m_bAllowIntersection = true;
        prototype->AddSection(section);
        m_pManager->ClearChanges(true);
        m_pManager->AddPlacedLine(Draw(a, b, prototype));
        EXPECT_TRUE(m_pManager->UpdateNetwork(false));
        m_pManager->ClearChanges(false);
    }
    // The T: the through road splits into two lines at the junction. The first line gets the
    // bridge, the second the tunnel, the third the occluder; all rebuilt as after a scene load.
    void BuildCity()
    {
        PlaceLine(P3f(-160.f, 0.f, 0.f), P3f(160.f, 0.f, 0.f));
        PlaceLine(P3f(0.f, 0.f, 0.f), P3f(0.f, 160.f, 0.f));
        ASSERT_EQ(1u, m_pManager->GetJunctions().size());
        ASSERT_EQ(3u, m_pTransport->GetLines().size());
        for (u32 i = 0; i < 3; ++i)
            m_apLines[i] = static_cast<dtCoTransportLine*>(m_pTransport->GetLines()[i]);
        dtFrameTestLayouts::s_Instances[m_apLines[0]->GetEntity()] = &m_WithBridge;
        dtFrameTestLayouts::s_Instances[m_apLines[1]->GetEntity()] = &m_WithTunnel;
        dtFrameTestLayouts::s_Instances[m_apLines[2]->GetEntity()] = &m_WithOccluder;
        m_pTransport->OnNotify(E_NOTIFY_SCENE_LOAD_DONE, 0, nullptr);
        m_pJunction = static_cast<dtCoTransportJunction*>(
            m_pManager->GetJunctions()[0]->GetEntity()->GetComponentExact(dtCoTransportJunction::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, m_pJunction);
        ASSERT_EQ(m_pDeck, m_pJunction->GetDeckPiece().GetDeckModel());
        ASSERT_NE(nullptr, m_pJunction->GetJunctionNode());
        for (dtCoTransportLine* line : m_apLines)
        {
            ASSERT_NE(nullptr, line->GetRoadNode());
            ASSERT_LE(2u, (u32)Active(*line).size());
            for (const dtRoadSectionSet* set : Active(*line))
                ASSERT_TRUE(set->GetLodQuad().HasLodData()) << "the carriageway lies on the ground: a tile";
        }
        // A section after the first of a layout piece lays that section's objects again.
        m_uBridges = Count(*m_apLines[0], m_pBridge);
        m_uTunnels = Count(*m_apLines[1], m_pTunnel);
        ASSERT_LE(1u, m_uBridges);
        ASSERT_LE(1u, m_uTunnels);
        ASSERT_LE(1u, Count(*m_apLines[2], m_pOccluder));
        ASSERT_EQ(0u, Count(*m_apLines[2], m_pBridge) + Count(*m_apLines[2], m_pTunnel));
    }
    // The bridge and the tunnel taken out: every line carries only its carriageway and pavement
    // (and the occluder under the third), rebuilt as after a scene load.
    void KeepGroundPiecesOnly()
    {
        dtFrameTestLayouts::s_Instances[m_apLines[0]->GetEntity()] = &m_Plain;
        dtFrameTestLayouts::s_Instances[m_apLines[1]->GetEntity()] = &m_Plain;
        m_pTransport->OnNotify(E_NOTIFY_SCENE_LOAD_DONE, 0, nullptr);
        ASSERT_EQ(0u, Count(*m_apLines[0], m_pBridge) + Count(*m_apLines[1], m_pTunnel));
    }
    // The section sets that hold pieces; the layout's sections past the line's, and a section
    // too short for its pieces, are empty.
    static std::vector<const dtRoadSectionSet*> Active(const dtCoTransportLine& line)
    {
        std::vector<const dtRoadSectionSet*> out;
        for (const dtRoadSectionSet& set : line.GetSectionSets())
            if (set.GetLodCell() && !set.GetInstances().empty())
                out.push_back(&set);
        return out;
    }
    static u32 Count(const dtCoTransportLine& line, const dtPsRoadMeshModel* model)
    {
        u32 count = 0;
        for (const dtRoadSectionSet& set : line.GetSectionSets())
            for (const dtRoadMeshInstance& piece : set.GetInstances())
                count += piece.GetModel() == model ? 1u : 0u;
        return count;
    }
    // Every section's cell far or near, the junction's cell very far or not (the junction's
    // cell is also that of the sections around it: only its very-far flag is the junction's).
    void SetDistances(bool far, bool junctionVeryFar)
    {
        for (dtCoTransportLine* line : m_apLines)
            for (const dtRoadSectionSet* set : Active(*line))
                set->GetLodCell()->m_bFar = far;
        m_pJunction->GetLodCell()->m_bVeryFar = junctionVeryFar;
    }
    // One frame's submission of the four nodes.
    void Submit()
    {
        m_pTransport->ClearFrame();
        for (dtCoTransportLine* line : m_apLines)
            m_pTransport->SubmitVisibleNode(sgNodePtr(line->GetRoadNode()));
        m_pTransport->SubmitVisibleNode(sgNodePtr(m_pJunction->GetJunctionNode()));
    }
    dtRoadBuffer* BufferOf(const dtPsRoadMeshModel* model) const
    {
        return m_pTransport->GetRoadBuffer(model->GetKey().m_uIndex);
    }
    dtPsRoadMeshModel* WayModel() const
    {
        return m_pTransport->FindRoadMeshModel(oxFixedString("r_wy_twolanes_10x40"));
    }
    // The draws of the stand-in's log since its last clear, by the technique of the effect pass
    // they were drawn with ("-": none).
    static std::map<std::string, u32> DrawsByTechnique()
    {
        std::map<std::string, u32> out;
        for (const tfD3D11Call& call : tfD3D11GetCallLog())
            if (std::string(call.m_pCall).rfind("Draw", 0) == 0)
                ++out[call.m_pTechnique ? call.m_pTechnique : "-"];
        return out;
    }
    // The rows read back from a target become the last picture (for ThroughPng and PixelOver).
    void KeepPicture(const std::vector<std::vector<std::string>>& rows)
    {
        m_Rows = rows;
        m_uHeight = (u32)rows.size();
        m_uWidth = rows.empty() ? 0u : (u32)rows[0].size();
        m_vPixels.clear();
        for (const std::vector<std::string>& row : rows)
            for (const std::string& pixel : row)
                for (u32 channel : Channels(pixel))
                    m_vPixels.push_back((uint8_t)channel);
    }
    static std::vector<u32> Channels(const std::string& pixel)
    {
        unsigned r = 0, g = 0, b = 0, a = 0;
        std::sscanf(pixel.c_str(), "%u,%u,%u,%u", &r, &g, &b, &a);
        return {r, g, b, a};
    }
    std::map<std::string, u32> PassDraws(u32 pass)
    {
        sgRenderContext context;
        tfD3D11ClearCallLog();
        m_pTransport->Render(context, pass);
        return DrawsByTechnique();
    }

    bool m_bOpen = false;
    ceEntityPattern* m_pLinePattern = nullptr;
    dtTransportManager* m_pTransport = nullptr;
    sltLayoutInstance m_Plain, m_WithBridge, m_WithTunnel, m_WithOccluder;
    sltLayoutEntryLinear m_Way, m_Pavement, m_BridgeEntry, m_TunnelEntry, m_OccluderEntry;
    std::vector<std::unique_ptr<sltLayoutEntryBinding>> m_vOwned;
    dtPsDeckMeshModel* m_pDeck = nullptr;
    dtPsRoadMeshModel* m_pBridge = nullptr;
    dtPsRoadMeshModel* m_pTunnel = nullptr;
    dtPsRoadMeshModel* m_pOccluder = nullptr;
    dtCoTransportLine* m_apLines[3] = {nullptr, nullptr, nullptr};
    dtCoTransportJunction* m_pJunction = nullptr;
    u32 m_uBridges = 0;
    u32 m_uTunnels = 0;
};

TEST_F(TransportFrame, EachCaseSubmitsWhatThePieceListsGive)
{
    if (!m_bGl)
        return;
    const u32 sections =
        (u32)(Active(*m_apLines[0]).size() + Active(*m_apLines[1]).size() + Active(*m_apLines[2]).size());
    // Each tunnel piece lies on a section of its own.
    const u32 tunnelSections = m_uTunnels;
    const u32 ways = sections;
    const u32 b = m_uBridges, t = m_uTunnels;
    const u32 cornersAndRibbons =
        (u32)m_pJunction->GetCornerPieces().size() + (u32)m_pJunction->GetRibbonPieces().size();
    const struct
    {
        const char* m_szName;
        bool m_bFar, m_bVeryFar, m_bHideTunnels;
        // Expected: carriageway pieces queued, bridge and tunnel pieces, far quads, junction
        // pieces queued (any), deck queued.
        u32 m_uWays, m_uBridges, m_uTunnels, m_uQuads;
        bool m_bJunctionPieces, m_bDeck;
    } cases[] = {
        {"near: every piece, no quad", false, false, false, ways, b, t, 0, cornersAndRibbons > 0, true},
        // All-ground far sections give only their quad; the bridge and tunnel sections their quad
        // and their raised piece.
        {"far: quads and raised pieces", true, false, false, 0, b, t, sections, cornersAndRibbons > 0, true},
        // With tunnel roads hidden, the tunnel section keeps only its raised piece.
        {"far, tunnels hidden", true, false, true, 0, b, t, sections - tunnelSections, cornersAndRibbons > 0, true},
        {"near, tunnels hidden: no quad rule", false, false, true, ways, b, t, 0, cornersAndRibbons > 0, true},
        // Beyond twice the far distance a junction is its deck alone.
        {"junction very far", true, true, false, 0, b, t, sections, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        SetDistances(c.m_bFar, c.m_bVeryFar);
        m_pTransport->SetHideTunnelRoads(c.m_bHideTunnels);
        Submit();
        EXPECT_EQ(3u, m_pTransport->GetVisibleLines().size());
        EXPECT_EQ(c.m_uWays, (u32)BufferOf(WayModel())->GetSectionPieces().size());
        EXPECT_EQ(c.m_uBridges, (u32)BufferOf(m_pBridge)->GetSectionPieces().size());
        EXPECT_EQ(c.m_uTunnels, (u32)BufferOf(m_pTunnel)->GetSectionPieces().size());
        EXPECT_EQ(c.m_uQuads, (u32)m_pTransport->GetLodManager()->GetFarSections().size());
        EXPECT_TRUE(m_pTransport->GetLodManager()->GetPreviewFarSections().empty());
        bool junctionPieces = false;
        for (const dtJunctionCornerPiece& piece : m_pJunction->GetCornerPieces())
            junctionPieces = junctionPieces || BufferOf(piece.GetModel())->HasInstances();
        EXPECT_EQ(c.m_bJunctionPieces, junctionPieces);
        EXPECT_EQ(c.m_bDeck, m_pTransport->GetDeckBuffer(m_pDeck)->HasInstances());
        // No piece of this city is a preview.
        for (u32 i = 0; m_pTransport->GetRoadBuffer(i); ++i)
            EXPECT_TRUE(m_pTransport->GetRoadBuffer(i)->GetPreviewSectionPieces().empty()) << i;
    }
    m_pTransport->SetHideTunnelRoads(false);
    // The next frame's clear forgets every submission.
    m_pTransport->ClearFrame();
    EXPECT_TRUE(m_pTransport->GetVisibleLines().empty());
    EXPECT_TRUE(m_pTransport->GetLodManager()->GetFarSections().empty());
    EXPECT_FALSE(BufferOf(WayModel())->HasInstances());
    EXPECT_FALSE(m_pTransport->GetDeckBuffer(m_pDeck)->HasInstances());
}

// The submission walks each line's and junction's packed copy of its sets and pieces: a copy
// that outlived a change would submit pieces that are gone or miss new ones.
TEST_F(TransportFrame, TheSubmissionFollowsEveryChangeOfTheSetsAndPieces)
{
    if (!m_bGl)
        return;
    SetDistances(false, false);
    const auto sectionPieces = [&](const dtPsRoadMeshModel* model) {
        return (u32)BufferOf(model)->GetSectionPieces().size();
    };
    Submit();
    const u32 ways = sectionPieces(WayModel());
    ASSERT_EQ(m_uBridges, sectionPieces(m_pBridge));
    ASSERT_EQ(m_uTunnels, sectionPieces(m_pTunnel));
    ASSERT_TRUE(m_pTransport->GetDeckBuffer(m_pDeck)->HasInstances());

    // A rebuild after a scene load: the bridge and the tunnel are gone from the next frame.
    KeepGroundPiecesOnly();
    SetDistances(false, false);
    Submit();
    EXPECT_EQ(ways, sectionPieces(WayModel()));
    EXPECT_EQ(0u, sectionPieces(m_pBridge));
    EXPECT_EQ(0u, sectionPieces(m_pTunnel));

    // A set emptied through the line's own access: its carriageway is no longer submitted.
    const std::vector<const dtRoadSectionSet*> active = Active(*m_apLines[2]);
    ASSERT_FALSE(active.empty());
    const u32 index = (u32)(active[0] - m_apLines[2]->GetSectionSets().data());
    u32 removed = 0;
    for (const dtRoadMeshInstance& piece : active[0]->GetInstances())
        removed += piece.GetModel() == WayModel() ? 1u : 0u;
    ASSERT_LT(0u, removed);
    m_apLines[2]->GetSectionSet(index).GetInstances().clear();
    Submit();
    EXPECT_EQ(ways - removed, sectionPieces(WayModel()));

    // A deck whose outline was emptied through the junction's own access is no longer drawn.
    m_pJunction->GetDeckPiece().SetOutline(oxVector<P2f>(), 0.0f, m_pDeck);
    Submit();
    EXPECT_FALSE(m_pTransport->GetDeckBuffer(m_pDeck)->HasInstances());
    m_pTransport->ClearFrame();
}

TEST_F(TransportFrame, HiddenNodesAndANaNCameraSubmitNothing)
{
    if (!m_bGl)
        return;
    SetDistances(false, false);
    tfRecordingLog log;
    // A hidden node is passed over.
    m_pTransport->ClearFrame();
    m_apLines[0]->GetRoadNode()->SetHidden(true);
    m_pTransport->SubmitVisibleNode(sgNodePtr(m_apLines[0]->GetRoadNode()));
    EXPECT_TRUE(m_pTransport->GetVisibleLines().empty());
    m_apLines[0]->GetRoadNode()->SetHidden(false);
    // A cell update with a camera position that is not a number: nothing that frame, and one
    // report however many frames it lasts.
    dtLodTransportManager* lod = m_pTransport->GetLodManager();
    lod->UpdateCells(P3f(std::numeric_limits<f32>::quiet_NaN(), 0.f, 10.f));
    for (int frame = 0; frame < 3; ++frame)
    {
        Submit();
        EXPECT_TRUE(m_pTransport->GetVisibleLines().empty()) << frame;
        EXPECT_FALSE(BufferOf(WayModel())->HasInstances()) << frame;
        EXPECT_FALSE(m_pTransport->GetDeckBuffer(m_pDeck)->HasInstances()) << frame;
    }
    const std::string report = "dtTransportManager: the camera position is not a number, no road is drawn";
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, report));
    // The cells kept their distances.
    for (const dtRoadSectionSet* set : Active(*m_apLines[2]))
        EXPECT_FALSE(set->GetLodCell()->m_bFar);
    lod->UpdateCells(P3f(0.f, 0.f, 10.f));
    Submit();
    EXPECT_EQ(3u, m_pTransport->GetVisibleLines().size());
    EXPECT_TRUE(BufferOf(WayModel())->HasInstances());
}

TEST_F(TransportFrame, EachPassDrawsOnlyItsBuffers)
{
    if (!m_bGl)
        return;
    SetDistances(false, false);
    Submit();
    sgRenderContext context;
    // Draws per pass: pass 0 every buffer with pieces; pass 1 nothing without preview pieces;
    // pass 4 only the bridge and tunnel buffers; pass 5 only the bridge's.
    const auto draws = [&](u32 pass) {
        tfD3D11ClearCallLog();
        m_pTransport->Render(context, pass);
        return dtTestCalls("DrawIndexed").size() + dtTestCalls("DrawIndexedInstanced").size();
    };
    EXPECT_LT(0u, draws(dtERoadPass_MAIN));
    EXPECT_EQ(0u, draws(dtERoadPass_PREVIEW)) << "a city without preview pieces";
    EXPECT_EQ(0u, draws(dtERoadPass_PREVIEW_OPAQUE));
    EXPECT_EQ(2u, draws(dtERoadPass_SHADOW)) << "the bridge and the tunnel piece";
    EXPECT_EQ(1u, draws(dtERoadPass_REFLECTION)) << "the bridge piece";
    m_pTransport->EndFrame();
    EXPECT_EQ(0u, draws(dtERoadPass_MAIN)) << "the frame's end forgets its pieces";
}

TEST_F(TransportFrame, DrawsPerPassAndTechniqueAreThoseOfThePieceLists)
{
    if (!m_bGl)
        return;
    // The pieces of every section (all of them near, only the raised ones far) and of the
    // junction, by model.
    const auto piecesByModel = [&](bool far) {
        std::map<const dtPsRoadMeshModel*, u32> out;
        for (dtCoTransportLine* line : m_apLines)
            for (const dtRoadSectionSet& set : line->GetSectionSets())
                for (const dtRoadMeshInstance& piece : set.GetInstances())
                    if (piece.GetModel() && (!far || !piece.GetModel()->IsGroundLevel()))
                        ++out[piece.GetModel()];
        for (const dtJunctionCornerPiece& piece : m_pJunction->GetCornerPieces())
            ++out[piece.GetModel()];
        for (const dtJunctionRibbonPiece& piece : m_pJunction->GetRibbonPieces())
            ++out[piece.GetModel()];
        return out;
    };
    const auto techniqueOf = [](const dtPsRoadMeshModel* model) -> std::string {
        switch (model->GetModelType())
        {
        case dtEShaderType_ROAD:
            return "tRoad";
        case dtEShaderType_CORNER:
            return "tCorner";
        case dtEShaderType_RIBBON:
            return "tRibbon";
        case dtEShaderType_OCCLUDER:
            return "tOccluder";
        default:
            return "?";
        }
    };
    // A model's pieces are drawn in draws of as many instances as its instancer takes at once.
    const auto draws = [&](const dtPsRoadMeshModel* model, u32 pieces) {
        const dtRoadInstancer* instancer = BufferOf(model)->GetInstancer();
        const u32 perCall = instancer ? std::min(instancer->GetInstancesPerCall(), dtInstancingData::k_Capacity) : 0;
        EXPECT_LT(0u, perCall);
        EXPECT_GE(dtInstancingData::k_Capacity, pieces) << "one batch of records per model";
        return perCall ? (pieces + perCall - 1) / perCall : 0u;
    };
    SetDistances(false, false);
    Submit();
    const std::map<std::string, u32> main = PassDraws(dtERoadPass_MAIN);
    std::map<std::string, u32> expectMain{{"tDeck", 1u}}; // the junction's one deck
    std::map<std::string, u32> expectShadow, expectReflection;
    for (const auto& [model, pieces] : piecesByModel(false))
    {
        const u32 n = draws(model, pieces);
        expectMain[techniqueOf(model)] += n;
        if (model->GetFunction() == dtERoadMeshFunction_BRIDGE || model->GetFunction() == dtERoadMeshFunction_TUNNEL)
            expectShadow["tShadowRoad"] += n;
        if (model->GetFunction() == dtERoadMeshFunction_BRIDGE)
            expectReflection["tRoad"] += n;
    }
    for (const char* technique : {"tRoad", "tCorner", "tRibbon", "tDeck", "tOccluder"})
        EXPECT_LT(0u, expectMain[technique]) << technique << ": the fixture draws it";
    EXPECT_EQ(expectMain, main);
    EXPECT_EQ(expectShadow, PassDraws(dtERoadPass_SHADOW)) << "the bridge and the tunnel only";
    EXPECT_EQ(expectReflection, PassDraws(dtERoadPass_REFLECTION)) << "the bridge only";
    EXPECT_TRUE(PassDraws(dtERoadPass_PREVIEW).empty()) << "no preview piece";
    EXPECT_TRUE(PassDraws(dtERoadPass_PREVIEW_OPAQUE).empty());
    // Far: the carriageways leave the road draws; the raised pieces, the junction's pieces and
    // its deck stay, and the sections' quads are drawn with the far-road technique.
    SetDistances(true, false);
    Submit();
    std::map<std::string, u32> far = PassDraws(dtERoadPass_MAIN);
    std::map<std::string, u32> expectFar{{"tDeck", 1u}};
    for (const auto& [model, pieces] : piecesByModel(true))
        expectFar[techniqueOf(model)] += draws(model, pieces);
    EXPECT_EQ(draws(m_pBridge, m_uBridges) + draws(m_pTunnel, m_uTunnels), expectFar["tRoad"]) << "raised pieces only";
    EXPECT_LT(0u, far["tLodRoad"]);
    expectFar["tLodRoad"] = far["tLodRoad"];
    EXPECT_EQ(expectFar, far);
    m_pTransport->EndFrame();
}

TEST_F(TransportFrame, AForcedPreviewTagMovesTheLinesSectionsButNotTheJunction)
{
    if (!m_bGl)
        return;
    SetDistances(false, false);
    ctTag* tag = m_pTags->DeclareTag("FrameForcedPreview");
    ASSERT_NE(nullptr, tag);
    ASSERT_TRUE(m_pTransport->SetForcedPreviewTag("FrameForcedPreview"));
    auto* layouts = dynamic_cast<sltCoLayouts*>(m_apLines[2]->GetEntity()->GetComponent(18));
    ASSERT_NE(nullptr, layouts);
    ctTagContainer tags;
    tags.AddTag(tag);
    layouts->SetTags(tags, false, true);
    EXPECT_TRUE(m_pTransport->IsForcedPreviewTagged(m_apLines[2]));
    EXPECT_FALSE(m_pTransport->IsForcedPreviewTagged(m_apLines[0]));
    EXPECT_FALSE(m_pTransport->IsForcedPreviewTagged(m_pJunction)) << "the junction's entity has no layouts";
    Submit();
    const u32 tagged = (u32)Active(*m_apLines[2]).size();
    const u32 others = (u32)(Active(*m_apLines[0]).size() + Active(*m_apLines[1]).size());
    EXPECT_EQ(tagged, (u32)BufferOf(WayModel())->GetPreviewSectionPieces().size());
    EXPECT_EQ(others, (u32)BufferOf(WayModel())->GetSectionPieces().size());
    // The preview pass draws the tagged line's carriageways and pavements alone (one draw per
    // model): the junction's deck follows the network's preview list only, which does not hold it.
    sgRenderContext context;
    tfD3D11ClearCallLog();
    m_pTransport->Render(context, dtERoadPass_PREVIEW);
    EXPECT_EQ(2u, dtTestCalls("DrawIndexed").size() + dtTestCalls("DrawIndexedInstanced").size());
    // Without the tag set on the manager nothing is forced.
    EXPECT_FALSE(m_pTransport->SetForcedPreviewTag(nullptr));
    Submit();
    EXPECT_TRUE(BufferOf(WayModel())->GetPreviewSectionPieces().empty());
    m_pTransport->EndFrame();
}

TEST_F(TransportFrame, APreviewPieceInThePreviewPassBlendsAtTheRoadAlpha)
{
    if (!m_bGl)
        return;
    // One pavement piece of the third line (a strip of one layer of triangles) submitted alone
    // as a preview piece, so that each pixel is blended once: the line's pieces overlap (a
    // carriageway over its pavement, sections laid again past the first).
    dtPsRoadMeshModel* pavement = m_pTransport->FindRoadMeshModel(oxFixedString("r_pv_walk_5x40"));
    ASSERT_NE(nullptr, pavement);
    // The square of that side round the origin, seen from above, drawn by one pass alone on the
    // background.
    const f32 side = 128.f;
    mmMatrix44 projection(true);
    projection.m[0] = 2.0f / side;
    projection.m[5] = 2.0f / side;
    projection.m[10] = 0.0f;
    projection.m[14] = 0.5f;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    ASSERT_NE(nullptr, engine);
    engine->SetViewMatrix(mmMatrix44(true));
    engine->SetProjMatrix(projection);
    const std::vector<u32> background{200, 40, 40, 255};
    const std::string clear = Text(background[0], background[1], background[2], background[3]);
    const auto picture = [&](u32 pass, const char* file) {
        auto target = MakeTarget(k_FramePictureSize, k_FramePictureSize, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor((u8)background[0], (u8)background[1], (u8)background[2], (u8)background[3]));
        target->BeginScene(nullptr, true, false, false);
        sgRenderContext context;
        tfD3D11ClearCallLog();
        m_pTransport->Render(context, pass);
        target->EndScene();
        KeepPicture(Read(*target));
        return ThroughPng(file);
    };
    // A pixel inside what the piece covers: its eight neighbours of its colour, not the clear one.
    const auto inside = [&](u32& row, u32& column) {
        for (u32 y = 1; y + 1 < m_uHeight; ++y)
            for (u32 x = 1; x + 1 < m_uWidth; ++x)
            {
                bool covered = m_Rows[y][x] != clear;
                for (u32 dy = 0; dy < 3 && covered; ++dy)
                    for (u32 dx = 0; dx < 3 && covered; ++dx)
                        covered = m_Rows[y + dy - 1][x + dx - 1] == m_Rows[y][x];
                if (covered)
                {
                    row = y;
                    column = x;
                    return true;
                }
            }
        return false;
    };
    // The first piece of the line that the opaque preview pass shows gives the road's own colour.
    u32 row = 0, column = 0;
    bool shown = false;
    for (const dtRoadSectionSet* set : Active(*m_apLines[2]))
        for (const dtRoadMeshInstance& piece : set->GetInstances())
            if (!shown && piece.GetModel() == pavement)
            {
                m_pTransport->ClearFrame();
                m_pTransport->AddSectionPiece(&piece, true);
                ASSERT_TRUE(picture(dtERoadPass_PREVIEW_OPAQUE, "transport_frame_preview_opaque.png"));
                shown = inside(row, column);
            }
    ASSERT_TRUE(shown) << "a piece of the line in view";
    ASSERT_EQ(1u, (u32)BufferOf(pavement)->GetPreviewSectionPieces().size());
    const std::vector<u32> road = Channels(m_Rows[row][column]);
    // The preview pass: 0.8 of the road over 0.2 of the background, in one road draw.
    EXPECT_FLOAT_EQ(0.8f, dtTransportManager::s_GetRoadFactor());
    ASSERT_TRUE(picture(dtERoadPass_PREVIEW, "transport_frame_preview.png"));
    EXPECT_EQ((std::map<std::string, u32>{{"tRoad", 1u}}), DrawsByTechnique());
    const std::vector<u32> blended = Channels(m_Rows[row][column]);
    for (u32 c = 0; c < 3; ++c)
        EXPECT_NEAR(0.8 * road[c] + 0.2 * background[c], (double)blended[c], 1.0) << "channel " << c;
    // With the road alpha forced to 1 the preview pass covers the background.
    dtTransportManager::s_SetRoadFactor(1.f);
    ASSERT_TRUE(picture(dtERoadPass_PREVIEW, "transport_frame_preview_forced.png"));
    dtTransportManager::s_SetRoadFactor(0.8f);
    const std::vector<u32> covered = Channels(m_Rows[row][column]);
    for (u32 c = 0; c < 3; ++c)
        EXPECT_NEAR((double)road[c], (double)covered[c], 1.0) << "channel " << c;
    m_pTransport->EndFrame();
}

TEST_F(TransportFrame, FromAboveTheArmsAreRoadAndFromAfarTheirQuads)
{
    if (!m_bGl)
        return;
    cglTimeDesc time;
    const f32 side = 128.f;
    const auto over = [&](f32 x, f32 y) -> const std::string& { return PixelOver(x, y, side); };
    m_pTransport->SetSummary(true);
    const auto wayDraws = [&]() {
        const auto found = m_pTransport->GetSummaryCounts().find(oxString("r_wy_twolanes_10x40"));
        return found == m_pTransport->GetSummaryCounts().end() ? 0u : found->second;
    };
    // The city on the ground: from afar nothing of it is drawn but the quads.
    KeepGroundPiecesOnly();
    const auto roadDraws = [] { return DrawsByTechnique()["tRoad"]; };
    // Near: the carriageway's colour on every arm's axis, the stone deck's at the centre.
    LookDown(50.f, side);
    m_pDisplay->OnFrame(time);
    tfD3D11ClearCallLog();
    m_pDisplay->OnFrame(time);
    EXPECT_LT(0u, roadDraws());
    ASSERT_TRUE(ThroughPng("transport_frame_near.png"));
    ASSERT_EQ(k_FramePictureSize, m_Rows.size());
    const std::string road = Text(102, 102, 115, 255);
    const std::string clear = over(-60.f, 60.f);
    EXPECT_NE(road, clear);
    for (const P2f& p : {P2f(-40.f, 0.5f), P2f(40.f, 0.5f), P2f(0.5f, 40.f)})
        EXPECT_EQ(road, over(p.x, p.y)) << p.x << ", " << p.y;
    EXPECT_EQ(Text(128, 128, 128, 255), over(0.5f, 0.5f)) << "the deck at the centre";
    const u32 nearDraws = wayDraws();
    EXPECT_LT(0u, nearDraws);
    // 2500 above: every section is beyond the far distance and drawn as its quad; no carriageway
    // piece is drawn, and the arms are still not the clear colour.
    // The cells follow the camera the frame after it moved.
    LookDown(2500.f, side);
    m_pDisplay->OnFrame(time);
    const u32 settled = wayDraws();
    EXPECT_LE(nearDraws, settled);
    tfD3D11ClearCallLog();
    m_pDisplay->OnFrame(time);
    EXPECT_EQ(0u, roadDraws()) << "the log holds no road draw";
    EXPECT_LT(0u, DrawsByTechnique()["tLodRoad"]);
    ASSERT_TRUE(ThroughPng("transport_frame_far.png"));
    EXPECT_EQ(settled, wayDraws()) << "no carriageway piece drawn from afar";
    for (const P2f& p : {P2f(-40.f, 0.5f), P2f(40.f, 0.5f), P2f(0.5f, 40.f)})
        EXPECT_NE(clear, over(p.x, p.y)) << p.x << ", " << p.y;
    EXPECT_EQ(clear, over(-60.f, 60.f));
    m_pTransport->SetSummary(false);
}

// The pick table on the same city, with the debug boxes it leaves.
class TransportPick : public TransportFrame
{
protected:
    // The pick segment from (x, y, 100) to that point plus the direction (by default straight
    // down to 100 below the ground).
    std::vector<sgPickHit> Cast(const sgNodePtr& node, f32 x, f32 y, const P3f& direction = P3f(0.f, 0.f, -200.f))
    {
        sgPickRequest request;
        request.m_Origin = P3f(x, y, 100.f);
        request.m_Direction = direction;
        oxVector<sgPickHit> hits;
        sgPickParam pick;
        pick.m_pRequest = &request;
        pick.m_pHits = &hits;
        m_pTransport->Pick(node, &pick);
        return std::vector<sgPickHit>(hits.begin(), hits.end());
    }
    // The draws of one pass of the submitted frame.
    size_t Draws(u32 pass)
    {
        sgRenderContext context;
        tfD3D11ClearCallLog();
        m_pTransport->Render(context, pass);
        return dtTestCalls("DrawIndexed").size() + dtTestCalls("Draw").size() +
               dtTestCalls("DrawIndexedInstanced").size();
    }
    static void SetBoundings(bool on)
    {
        if (ggRenderFlags* flags = ggGetRenderFlags())
            flags->Set(ggERenderFlag_DebugRoadBoundings, on);
    }
    // The index of the line's section whose box holds the point's ground position; -1 for none.
    static s32 SectionAt(const dtCoTransportLine& line, const P3f& point)
    {
        for (u32 i = 0; i < line.GetSectionSetCount(); ++i)
        {
            mmAABB box;
            box.Reset();
            if (line.GetSectionSets()[i].ComputeBounds(box) && box.p0.x <= point.x && point.x <= box.p1.x &&
                box.p0.y <= point.y && point.y <= box.p1.y)
                return (s32)i;
        }
        return -1;
    }
};

TEST_F(TransportPick, RaysFindTheJunctionTheLineAndItsSection)
{
    if (!m_bGl)
        return;
    const sgNodePtr junction(m_pJunction->GetJunctionNode());
    // Down onto an arm: the line that holds that point, at a section whose box holds the hit.
    const struct
    {
        f32 m_fX, m_fY;
    } arms[] = {{-100.f, 0.5f}, {100.f, 0.5f}, {0.5f, 100.f}};
    for (const auto& arm : arms)
    {
        SCOPED_TRACE(std::to_string(arm.m_fX) + ", " + std::to_string(arm.m_fY));
        u32 hitLines = 0;
        for (dtCoTransportLine* line : m_apLines)
        {
            const sgNodePtr node(line->GetRoadNode());
            const std::vector<sgPickHit> hits = Cast(node, arm.m_fX, arm.m_fY);
            if (hits.empty())
                continue;
            ++hitLines;
            EXPECT_EQ(node, hits[0].m_pNode);
            EXPECT_NEAR(arm.m_fX, hits[0].m_Point.x, 0.01f);
            EXPECT_NEAR(arm.m_fY, hits[0].m_Point.y, 0.01f);
            EXPECT_LE(0, SectionAt(*line, hits[0].m_Point));
            EXPECT_TRUE(m_pTransport->HasDebugBox());
        }
        EXPECT_EQ(1u, hitLines) << "one line lies under the ray";
        EXPECT_TRUE(Cast(junction, arm.m_fX, arm.m_fY).empty()) << "the junction is not under an arm";
    }
    // Down onto the deck: the junction.
    const std::vector<sgPickHit> deck = Cast(junction, 0.5f, 0.5f);
    ASSERT_FALSE(deck.empty());
    EXPECT_EQ(junction, deck[0].m_pNode);
    // A ray without a direction, or with one that is not a number, is refused.
    for (const P3f& direction : {P3f(0.f, 0.f, 0.f), P3f(std::numeric_limits<f32>::quiet_NaN(), 0.f, -200.f)})
    {
        EXPECT_TRUE(Cast(junction, 0.5f, 0.5f, direction).empty());
        for (dtCoTransportLine* line : m_apLines)
            EXPECT_TRUE(Cast(sgNodePtr(line->GetRoadNode()), -100.f, 0.5f, direction).empty());
    }
    // A hidden node is passed over.
    m_apLines[0]->GetRoadNode()->SetHidden(true);
    for (const auto& arm : arms)
        EXPECT_TRUE(Cast(sgNodePtr(m_apLines[0]->GetRoadNode()), arm.m_fX, arm.m_fY).empty());
    m_apLines[0]->GetRoadNode()->SetHidden(false);
}

// The cursor's ray has a unit direction: from high above, and slanted as the game camera looks, it
// finds the line under it and the junction's deck as a ray long enough to reach them does (the
// scene's pick of buildings takes the ray whatever its length).
TEST_F(TransportPick, AUnitCursorRayFromAfarFindsTheLineAndTheJunction)
{
    if (!m_bGl)
        return;
    const sgNodePtr junction(m_pJunction->GetJunctionNode());
    const P3f target(-100.f, 0.5f, 0.f);
    const P3f slant = P3f(target.x - (target.x - 300.f), 0.f, target.z - 400.f);
    const f32 length = std::sqrt(slant.x * slant.x + slant.z * slant.z);
    const struct
    {
        const char* m_szName;
        P3f m_Origin;
        P3f m_Direction;
    } rays[] = {
        {"straight down", P3f(target.x, target.y, 100.f), P3f(0.f, 0.f, -1.f)},
        {"slanted from 500 m", P3f(target.x - 300.f, target.y, 400.f), P3f(slant.x / length, 0.f, slant.z / length)},
    };
    for (const auto& ray : rays)
    {
        SCOPED_TRACE(ray.m_szName);
        u32 hitLines = 0;
        for (dtCoTransportLine* line : m_apLines)
        {
            sgPickRequest request;
            request.m_Origin = ray.m_Origin;
            request.m_Direction = ray.m_Direction;
            oxVector<sgPickHit> hits;
            sgPickParam pick;
            pick.m_pRequest = &request;
            pick.m_pHits = &hits;
            m_pTransport->Pick(sgNodePtr(line->GetRoadNode()), &pick);
            if (hits.empty())
                continue;
            ++hitLines;
            // On the road's surface, a little above the ground the ray aims at.
            EXPECT_NEAR(target.x, hits[0].m_Point.x, 0.5f);
            EXPECT_NEAR(target.y, hits[0].m_Point.y, 0.05f);
            EXPECT_NEAR(target.z, hits[0].m_Point.z, 0.5f);
        }
        EXPECT_EQ(1u, hitLines) << "one line lies under the ray";
    }
    EXPECT_FALSE(Cast(junction, 0.5f, 0.5f, P3f(0.f, 0.f, -1.f)).empty()) << "the deck under a unit ray";
}

TEST_F(TransportPick, DebugBoxesDrawInTheMainPassOnlyAndThePickedBoxOnlyAfterAHit)
{
    if (!m_bGl)
        return;
    SetDistances(false, false);
    Submit();
    const u32 passes[] = {dtERoadPass_MAIN, dtERoadPass_PREVIEW, dtERoadPass_SHADOW, dtERoadPass_REFLECTION};
    std::map<u32, size_t> plain;
    for (u32 pass : passes)
        plain[pass] = Draws(pass);
    // One box per visible line and one per section of each.
    size_t boxes = 0;
    for (dtCoTransportLine* line : m_apLines)
        boxes += 1 + Active(*line).size();
    SetBoundings(true);
    for (u32 pass : passes)
        EXPECT_EQ(plain[pass] + (pass == dtERoadPass_MAIN ? boxes : 0u), Draws(pass)) << pass;
    // A ray that misses every line's box: no hit, no debug box.
    for (dtCoTransportLine* line : m_apLines)
        EXPECT_TRUE(Cast(sgNodePtr(line->GetRoadNode()), 500.f, 500.f).empty());
    EXPECT_FALSE(m_pTransport->HasDebugBox());
    EXPECT_EQ(plain[dtERoadPass_MAIN] + boxes, Draws(dtERoadPass_MAIN));
    // A junction hit leaves the debug box alone.
    EXPECT_FALSE(Cast(sgNodePtr(m_pJunction->GetJunctionNode()), 0.5f, 0.5f).empty());
    EXPECT_FALSE(m_pTransport->HasDebugBox());
    // A line hit: its box and the picked point's box join the main pass.
    dtCoTransportLine* picked = nullptr;
    for (dtCoTransportLine* line : m_apLines)
        if (!picked && !Cast(sgNodePtr(line->GetRoadNode()), -100.f, 0.5f).empty())
            picked = line;
    ASSERT_NE(nullptr, picked);
    ASSERT_TRUE(m_pTransport->HasDebugBox());
    EXPECT_EQ(plain[dtERoadPass_MAIN] + boxes + 2, Draws(dtERoadPass_MAIN));
    // A later miss of another line leaves the box as it was.
    EXPECT_TRUE(Cast(sgNodePtr(m_apLines[picked == m_apLines[1] ? 2 : 1]->GetRoadNode()), 500.f, 500.f).empty());
    EXPECT_TRUE(m_pTransport->HasDebugBox());
    EXPECT_EQ(plain[dtERoadPass_MAIN] + boxes + 2, Draws(dtERoadPass_MAIN));
    EXPECT_EQ(plain[dtERoadPass_SHADOW], Draws(dtERoadPass_SHADOW));
    SetBoundings(false);
    EXPECT_EQ(plain[dtERoadPass_MAIN], Draws(dtERoadPass_MAIN));
}
// A LINEAR element of the edited layout, shown by its editor display component's road piece: a
// bridge model of its own (drawn in the main, shadow and reflection passes), laid at (-20, -60)
// along +X, clear of the city's roads.
class TransportEditorPiece : public TransportFrame
{
protected:
    void SetUp() override
    {
        TransportFrame::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        m_pModel = m_pTransport->GetOrCreateRoadMeshModel(oxString("Data/Gfx/Road/r_br_editor_10x40.sgbin"));
        ASSERT_NE(nullptr, m_pModel);
        m_pModel->AdoptDrawData(dtTestRoadShader(), dtTestStrip(2, 40.0f, 5.0f, false));
        ceTestWorld::InitSections(m_oDisplaySections, "DISPLAY", "Display", 1);
        m_pWorld->AddPool<sltCoEditableData>("SLTCOEDITABLEDATA", sltCoEditableData::E_COMPONENT_TYPE, 2);
        m_pWorld->AddPool<sbCoEditorPosition>("SBCOEDITORPOSITION", sbCoEditorPosition::E_COMPONENT_TYPE, 2);
        m_pWorld->AddPool<dbCoEditorDisplay>("DBCOEDITORDISPLAY", dbCoEditorDisplay::E_COMPONENT_TYPE, 2);
        ceEntityPattern* pattern =
            m_pWorld->AddPattern("ROADPIECE", {"SBCOEDITORPOSITION", "DBCOEDITORDISPLAY", "SLTCOEDITABLEDATA"}, {}, 2);
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(pattern);
        auto* display = new dbPsDisplay();
        display->m_sModel = "data/gfx/editor/dummy.sgbin";
        prototype->AddSection(display);
        m_pEntity = std::make_unique<ceEntity>();
        ASSERT_TRUE(m_pEntity->Init(prototype));
        auto* data = static_cast<sltCoEditableData*>(m_pEntity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, data);
        m_pEntry = new sltLayoutEntryLinear();
        m_pEntry->SetModel(oxString("Data/Gfx/Road/r_br_editor_10x40.sgbin"));
        m_pEntry->SetPosition(P3f(-20.f, -60.f, 0.f));
        data->SetEntry(m_pEntry);
        m_pEntity->Enable();
        m_pComponent = static_cast<dbCoEditorDisplay*>(m_pEntity->GetComponent(dbCoEditorDisplay::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, m_pComponent);
        m_pRoad = dynamic_cast<deRoadMesh*>(m_pComponent->GetDisplayObject());
        ASSERT_NE(nullptr, m_pRoad) << "a LINEAR element is shown by a road piece";
        m_pRoad->UpdateFromEntry(0, m_pEntry);
        ASSERT_NE(nullptr, m_pRoad->GetPiece());
        ASSERT_TRUE(m_pRoad->GetRoadNode());
    }
    void TearDown() override
    {
        if (m_pEntity)
        {
            m_pEntity->Disable();
            m_pEntity->Destroy();
            m_pEntity.reset();
        }
        TransportFrame::TearDown();
        m_oDisplaySections.Exit();
    }
    // The city's frame, with the editor piece's node after it when asked.
    void SubmitWithPiece(bool piece)
    {
        SetDistances(false, false);
        Submit();
        if (piece)
            m_pTransport->SubmitVisibleNode(m_pRoad->GetRoadNode());
    }
    size_t Draws(u32 pass)
    {
        sgRenderContext context;
        tfD3D11ClearCallLog();
        m_pTransport->Render(context, pass);
        return dtTestCalls("DrawIndexed").size() + dtTestCalls("Draw").size() +
               dtTestCalls("DrawIndexedInstanced").size();
    }
    std::vector<sgPickHit> CastAt(f32 x, f32 y)
    {
        sgPickRequest request;
        request.m_Origin = P3f(x, y, 100.f);
        request.m_Direction = P3f(0.f, 0.f, -200.f);
        oxVector<sgPickHit> hits;
        sgPickParam pick;
        pick.m_pRequest = &request;
        pick.m_pHits = &hits;
        m_pTransport->Pick(m_pRoad->GetRoadNode(), &pick);
        return std::vector<sgPickHit>(hits.begin(), hits.end());
    }

    ceTypedPrototypeSectionPool<dbPsDisplay> m_oDisplaySections;
    std::unique_ptr<ceEntity> m_pEntity;
    sltLayoutEntryLinear* m_pEntry = nullptr; // owned by the editable data
    dbCoEditorDisplay* m_pComponent = nullptr;
    deRoadMesh* m_pRoad = nullptr;
    dtPsRoadMeshModel* m_pModel = nullptr;
};

TEST_F(TransportEditorPiece, ThePieceIsLaidAtTheEntryAndDrawnAsOneSectionPieceInItsPasses)
{
    if (!m_bGl)
        return;
    const mmAABB& bounds = m_pRoad->GetPiece()->GetBounds();
    // The piece's box: the model's 40 units along +X from the entry, with the box's half-unit margin.
    EXPECT_NEAR(-20.5f, bounds.p0.x, 0.01f);
    EXPECT_NEAR(20.5f, bounds.p1.x, 0.01f);
    EXPECT_TRUE(bounds.p0.y <= -60.f && -60.f <= bounds.p1.y);
    // Draws per pass with and without the piece: one more road draw of its bridge model in the
    // main, shadow and reflection passes, never in the preview passes.
    const struct
    {
        u32 m_uPass;
        const char* m_szTechnique; // null: no added draw
    } rows[] = {
        {dtERoadPass_MAIN, "tRoad"},    {dtERoadPass_SHADOW, "tShadowRoad"},   {dtERoadPass_REFLECTION, "tRoad"},
        {dtERoadPass_PREVIEW, nullptr}, {dtERoadPass_PREVIEW_OPAQUE, nullptr},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_uPass);
        SubmitWithPiece(false);
        std::map<std::string, u32> expected = PassDraws(row.m_uPass);
        EXPECT_FALSE(BufferOf(m_pModel)->HasInstances());
        m_pTransport->EndFrame();
        SubmitWithPiece(true);
        if (row.m_szTechnique)
            ++expected[row.m_szTechnique];
        EXPECT_EQ(expected, PassDraws(row.m_uPass));
        m_pTransport->EndFrame();
    }
    // A hidden road node submits nothing.
    static_cast<sgGraphic&>(*m_pRoad->GetRoadNode()).SetHidden(true);
    SubmitWithPiece(true);
    EXPECT_FALSE(BufferOf(m_pModel)->HasInstances());
    m_pTransport->EndFrame();
    static_cast<sgGraphic&>(*m_pRoad->GetRoadNode()).SetHidden(false);
}

TEST_F(TransportEditorPiece, ARayDownOntoThePieceFindsItsNodeAndSetsTheDebugBox)
{
    if (!m_bGl)
        return;
    // The entry now names the carriageway, whose mesh the pick tests: the piece is laid again.
    const u32 builds = m_pRoad->GetBuildCount();
    m_pEntry->SetModel(oxString("Data/Gfx/Road/r_wy_twolanes_10x40.sgbin"));
    m_pRoad->UpdateFromEntry(0, m_pEntry);
    EXPECT_EQ(builds + 1, m_pRoad->GetBuildCount());
    ASSERT_EQ(WayModel(), m_pRoad->GetPiece()->GetModel());
    // Beside the piece: no hit, no debug box.
    EXPECT_TRUE(CastAt(0.f, -100.f).empty());
    EXPECT_FALSE(m_pTransport->HasDebugBox());
    const std::vector<sgPickHit> hits = CastAt(5.f, -60.f);
    ASSERT_EQ(1u, hits.size());
    EXPECT_EQ(m_pRoad->GetRoadNode(), hits[0].m_pNode);
    EXPECT_NEAR(5.f, hits[0].m_Point.x, 0.01f);
    EXPECT_NEAR(-60.f, hits[0].m_Point.y, 0.01f);
    EXPECT_NEAR(100.f - hits[0].m_Point.z, hits[0].m_fDistance, 0.01f);
    EXPECT_TRUE(m_pTransport->HasDebugBox());
    // The piece's box joins the main pass's debug boxes with the picked point's box.
    SubmitWithPiece(true);
    const size_t plain = Draws(dtERoadPass_MAIN);
    if (ggRenderFlags* flags = ggGetRenderFlags())
        flags->Set(ggERenderFlag_DebugRoadBoundings, true);
    size_t boxes = 2;
    for (dtCoTransportLine* line : m_apLines)
        boxes += 1 + Active(*line).size();
    EXPECT_EQ(plain + boxes, Draws(dtERoadPass_MAIN));
    if (ggRenderFlags* flags = ggGetRenderFlags())
        flags->Set(ggERenderFlag_DebugRoadBoundings, false);
    m_pTransport->EndFrame();
}
} // namespace
