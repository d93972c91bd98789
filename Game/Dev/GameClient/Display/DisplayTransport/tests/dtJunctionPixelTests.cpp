// A three-way junction built through the network update and drawn by the display frame on the GL
// back end, seen from above: its lines' carriageways and its deck, the junction's node culled in
// the game scene and handed to the transport display with the lines'; the picture written as a
// PNG file and read back. The deck is a model made for the test ("r_dk_two", whose name begins
// the way's) drawn with the library's stone deck; it has no file of its own, which its load
// reports.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../DisplayObject/tests/doDisplayPixelFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "TestSupport/tfStringTable.h"
#include "cglTimeDesc.h"
#include "cmNotificationIds.h"
#include "dtCoTransportJunction.h"
#include "dtCoTransportLine.h"
#include "dtDeckMeshModel.h"
#include "dtTransportManager.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutEntryLinear.h"
#include "sltLayoutInstance.h"
#include "stCoTransportJunction.h"
#include "tfD3D11Control.h"

namespace
{
constexpr u32 k_JunctionPictureSize = 256;
constexpr u32 k_JunctionPictureSections = 6;

class dtJunctionPictureLayouts : public sltCoSectionLayouts
{
public:
    sltLayoutInstance* GetLayoutInstance() const override { return s_pInstance; }
    static sltLayoutInstance* s_pInstance;
};
sltLayoutInstance* dtJunctionPictureLayouts::s_pInstance = nullptr;

class TransportJunctionPixels : public doDisplayPixelTest, public stNetworkUpdateWorld
{
protected:
    TransportJunctionPixels()
        : doDisplayPixelTest(u"TransportJunctionPixels", k_JunctionPictureSize, k_JunctionPictureSize)
    {}
    void SetUp() override
    {
        doDisplayPixelTest::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        tfEnsureStringTable();
        dtJunctionPictureLayouts::s_pInstance = &m_Instance;
        m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
        ASSERT_TRUE(m_pDisplay->Init());
        ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
        m_pDisplay->SetDomainLinks(nullptr, nullptr);
        ASSERT_TRUE(Open());
        m_bOpen = true;
        dtTransportManager* transport = m_pDisplay->GetTransportManager();
        m_pWorld->AddPool<dtCoTransportLine>("DTCOTRANSPORTLINE", dtCoTransportLine::E_COMPONENT_TYPE, 0, nullptr,
                                             transport);
        m_pWorld->AddPool<dtCoTransportJunction>("DTCOTRANSPORTJUNCTION", dtCoTransportJunction::E_COMPONENT_TYPE, 0,
                                                 nullptr, transport);
        m_pLinePattern =
            m_pWorld->AddPattern("ROADLINE", {"STCOTRANSPORTLINE", "SLTCOSECTIONLAYOUTS", "DTCOTRANSPORTLINE"});
        m_pEntities->AddEntityPattern(m_pLinePattern);
        ceEntityPattern* junctions =
            m_pWorld->AddPattern("JUNCTIONDISPLAY", {"STCOTRANSPORTJUNCTION", "DTCOTRANSPORTJUNCTION"});
        m_pEntities->AddEntityPattern(junctions);
        m_pManager->SetJunctionPrototype(m_pWorld->AddPrototype(junctions));
        // The deck of the carriageway: a deck whose name begins the way's ("two" of "twolanes"),
        // drawn with the library's stone deck (its effect, material and tile).
        dtPsDeckMeshModel* stone = transport->GetOrCreateDeckMeshModel(oxString("Data/Gfx/Road/r_dk_stone.sgbin"));
        ASSERT_NE(nullptr, stone);
        ASSERT_TRUE(stone->Load());
        ASSERT_TRUE(stone->GetShader());
        m_pDeck = transport->GetOrCreateDeckMeshModel(oxString("r_dk_two"));
        ASSERT_NE(nullptr, m_pDeck);
        m_pDeck->AdoptDrawData(stone->GetShader(), stone->GetBounds());
        // One two-lane carriageway piece on each section.
        m_Way.SetModel(oxString("Data/Gfx/Road/r_wy_twolanes_10x40.sgbin"));
        for (s32 i = 0; i < (s32)k_JunctionPictureSections; ++i)
        {
            auto section = std::make_unique<sltLayoutEntryBindingSection>();
            section->SetSectionIndex(i);
            auto piece = std::make_unique<sltLayoutEntryBindingLink>();
            piece->Bind(nullptr, &m_Way);
            piece->SetLinkedBinding(section.get());
            m_Instance.GetBindings().push_back(section.get());
            m_Instance.GetBindings().push_back(piece.get());
            m_vOwned.push_back(std::move(section));
            m_vOwned.push_back(std::move(piece));
        }
    }
    void TearDown() override
    {
        if (m_bOpen)
            Close();
        m_Instance.GetBindings().clear();
        dtJunctionPictureLayouts::s_pInstance = nullptr;
        doDisplayPixelTest::TearDown();
    }
    void AddSectionLayoutsPool() override
    {
        m_pWorld->AddPool<dtJunctionPictureLayouts>("SLTCOSECTIONLAYOUTS", sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE);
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

    bool m_bOpen = false;
    ceEntityPattern* m_pLinePattern = nullptr;
    sltLayoutInstance m_Instance;
    sltLayoutEntryLinear m_Way;
    std::vector<std::unique_ptr<sltLayoutEntryBinding>> m_vOwned;
    dtPsDeckMeshModel* m_pDeck = nullptr;
};
} // namespace

TEST_F(TransportJunctionPixels, TheDeckFillsTheCentreBetweenTheThreeCarriageways)
{
    if (!m_bGl)
        return;
    PlaceLine(P3f(-60.f, 0.f, 0.f), P3f(60.f, 0.f, 0.f));
    PlaceLine(P3f(0.f, 0.f, 0.f), P3f(0.f, 60.f, 0.f));
    ASSERT_EQ(1u, m_pManager->GetJunctions().size());
    stCoTransportJunction* simulated = m_pManager->GetJunctions()[0];
    ASSERT_EQ(3u, (u32)simulated->GetLimits().size());
    auto* junction = static_cast<dtCoTransportJunction*>(
        simulated->GetEntity()->GetComponentExact(dtCoTransportJunction::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, junction);
    // As after a scene load: the lines first, whose way pieces give the junction its deck.
    m_pDisplay->GetTransportManager()->OnNotify(E_NOTIFY_SCENE_LOAD_DONE, 0, nullptr);
    ASSERT_EQ(m_pDeck, junction->GetDeckPiece().GetDeckModel());
    ASSERT_LE(3u, junction->GetDeckPiece().GetPointCount());
    ASSERT_NE(nullptr, junction->GetJunctionNode());
    ASSERT_NE(nullptr, junction->GetJunctionNode()->GetParent()) << "the junction's node is in the game scene";

    const f32 side = 128.f;
    LookDown(50.f, side);
    cglTimeDesc time;
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    ASSERT_TRUE(ThroughPng("transport_junction_top.png"));
    ASSERT_EQ(k_JunctionPictureSize, m_Rows.size());
    const std::string road = Text(102, 102, 115, 255);
    const std::string clear = PixelOver(-60.f, 60.f, side);
    const std::string deck = PixelOver(0.5f, 0.5f, side);
    // The stone deck's grey at the centre, and within the mouths of the three arms.
    EXPECT_EQ(Text(128, 128, 128, 255), deck) << "the centre is the deck's";
    for (const P2f& p : {P2f(-4.f, 0.5f), P2f(4.f, 0.5f), P2f(0.5f, 4.f)})
        EXPECT_EQ(deck, PixelOver(p.x, p.y, side)) << p.x << ", " << p.y;
    // Along each arm's axis from the centre outward: the deck, then the carriageway, and never
    // the clear colour between them.
    for (const P2f& dir : {P2f(1, 0), P2f(-1, 0), P2f(0, 1)})
    {
        bool reachedRoad = false;
        for (f32 d = 0.5f; d < 50.f; d += 0.5f)
        {
            const std::string& at =
                PixelOver(dir.x * d + (dir.x == 0 ? 0.5f : 0.f), dir.y * d + (dir.y == 0 ? 0.5f : 0.f), side);
            EXPECT_NE(clear, at) << "a hole at " << d << " along (" << dir.x << ", " << dir.y << ")";
            reachedRoad = reachedRoad || at == road;
            if (reachedRoad)
            {
                EXPECT_EQ(road, at) << d << " along (" << dir.x << ", " << dir.y << ")";
            }
        }
        EXPECT_TRUE(reachedRoad) << "(" << dir.x << ", " << dir.y << ")";
    }
    // Nothing south of the through road.
    EXPECT_EQ(clear, PixelOver(0.5f, -20.f, side));
}
