// A three-section road line built through the network update and drawn by the display frame on
// the GL back end, seen from above: its road node culled in the game scene, handed to the
// transport display, its pieces drawn by the road effect; the picture written as a PNG file and
// read back.
#include <memory>
#include <string>
#include <vector>

#include "../../DisplayObject/tests/doDisplayPixelFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "TestSupport/tfStringTable.h"
#include "cglTimeDesc.h"
#include "dtCoTransportLine.h"
#include "dtRoadBuffer.h"
#include "dtRoadSectionSet.h"
#include "dtTransportManager.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutEntryLinear.h"
#include "sltLayoutInstance.h"
#include "tfD3D11Control.h"

namespace
{
// Renders a road line with the real display and checks the colours of single pixels at known world
// positions. The fixture joins a picture-reading display test with a world that builds lines
// through the network update; the line component's pool is given the display's transport manager,
// which ties the two together. A test first lays layout objects, then places a line, aims the
// camera, runs frames and reads the picture. The layout has to be filled before the line is
// placed, because the sets are laid from it. Without GL the tests return early.
constexpr u32 k_LinePictureSize = 256;

// The world's pool creates these components, so a test cannot hand them its layout directly. They
// share it through the static pointer, which the fixture sets in SetUp and clears in TearDown.
class dtPictureLayouts : public sltCoSectionLayouts
{
public:
    sltLayoutInstance* GetLayoutInstance() const override { return s_pInstance; }
    static sltLayoutInstance* s_pInstance;
};
sltLayoutInstance* dtPictureLayouts::s_pInstance = nullptr;

class TransportLinePixels : public doDisplayPixelTest, public stNetworkUpdateWorld
{
protected:
    TransportLinePixels() : doDisplayPixelTest(u"TransportLinePixels", k_LinePictureSize, k_LinePictureSize) {}
    void SetUp() override
    {
        doDisplayPixelTest::SetUp();
        // Leaves the display and the world unbuilt when there is no GL or the base failed. The
        // tests check m_bGl themselves, and TearDown relies on m_bOpen.
        if (!m_bGl || HasFatalFailure())
            return;
        tfEnsureStringTable();
        dtPictureLayouts::s_pInstance = &m_Instance;
        // The display comes up before the world is opened, because the line pool below needs its
        // transport manager.
        m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
        ASSERT_TRUE(m_pDisplay->Init());
        ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
        m_pDisplay->SetDomainLinks(nullptr, nullptr);
        ASSERT_TRUE(Open());
        // Reached only when Open succeeded, so TearDown does not close a world that never opened.
        m_bOpen = true;
        m_pWorld->AddPool<dtCoTransportLine>("DTCOTRANSPORTLINE", dtCoTransportLine::E_COMPONENT_TYPE, 0, nullptr,
                                             m_pDisplay->GetTransportManager());
        // The pattern names its components by pool name, so the pools have to be added before it.
        m_pLinePattern =
            m_pWorld->AddPattern("ROADLINE", {"STCOTRANSPORTLINE", "SLTCOSECTIONLAYOUTS", "DTCOTRANSPORTLINE"});
        m_pEntities->AddEntityPattern(m_pLinePattern);
    }
    void TearDown() override
    {
        if (m_bOpen)
            Close();
        // The layout instance holds raw pointers to bindings owned by m_vOwned. That vector is
        // declared later and so destroyed first; clearing the list here keeps the instance from
        // outliving what it points to.
        m_Instance.GetBindings().clear();
        dtPictureLayouts::s_pInstance = nullptr;
        doDisplayPixelTest::TearDown();
    }
    void AddSectionLayoutsPool() override
    {
        // Registered under the base component's name and type, so the pattern picks up the
        // picture's layouts in place of the usual ones.
        m_pWorld->AddPool<dtPictureLayouts>("SLTCOSECTIONLAYOUTS", sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE);
    }
    // One two-lane carriageway piece on each of the three sections.
    void LayCarriageways()
    {
        m_Way.SetModel(oxString("Data/Gfx/Road/r_wy_twolanes_10x40.sgbin"));
        for (s32 i = 0; i < 3; ++i)
        {
            auto section = std::make_unique<sltLayoutEntryBindingSection>();
            section->SetSectionIndex(i);
            auto piece = std::make_unique<sltLayoutEntryBindingLink>();
            piece->Bind(nullptr, &m_Way);
            // The link goes to the binding object itself, which stays at its address when the
            // unique_ptr is moved into m_vOwned below.
            piece->SetLinkedBinding(section.get());
            m_Instance.GetBindings().push_back(section.get());
            m_Instance.GetBindings().push_back(piece.get());
            m_vOwned.push_back(std::move(section));
            m_vOwned.push_back(std::move(piece));
        }
    }
    dtCoTransportLine* PlaceLine(const P3f& a, const P3f& b)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pLinePattern);
        auto* section = new stPsTransportLine();
        // With sections of 40, the 120-unit line of the tests is divided into three, matching the
        // three bindings laid by LayCarriageways. The width of 10 puts the edges 5 units either
        // side of the axis.
        section->m_vDimension = P2f(40.0f, 10.0f);
        section->m_vPavementWidth = P2f(0.0f, 0.0f);
        section->m_bAllowIntersection = true;
        prototype->AddSection(section);
        m_pManager->ClearChanges(true);
        m_pManager->AddPlacedLine(Draw(a, b, prototype));
        EXPECT_TRUE(m_pManager->UpdateNetwork(false));
        m_pManager->ClearChanges(false);
        // The line is looked up by its two ends after the update, and the drawn entity is not used
        // again. A line that is not found gives null, which the tests assert on.
        stCoTransportLine* line = LineAt(a, b);
        return line ? static_cast<dtCoTransportLine*>(line->GetEntity()->GetComponentExact(25)) : nullptr;
    }
    // The presented picture written as a PNG file and decoded again into m_Rows; false when the
    // file cannot be written or read, or does not hold the presented pixels.
    bool RoundTripPng(const char* name)
    {
        if (m_Rows.empty())
            return false;
        // Kept as a copy because m_Rows is overwritten with the decoded picture further down.
        const std::vector<std::vector<std::string>> presented = m_Rows;
        // The process id in the name keeps test processes running at the same time from sharing a
        // file.
        const std::string path =
            (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_" + name)).string();
        FIBITMAP* image = FreeImage_Allocate((int)m_uWidth, (int)m_uHeight, 32);
        // The image is tested in the loop condition, so a failed allocation skips the copy and
        // ends as not saved.
        for (u32 y = 0; image && y < m_uHeight; ++y)
        {
            BYTE* row = FreeImage_GetScanLine(image, (int)(m_uHeight - 1 - y));
            for (u32 x = 0; x < m_uWidth; ++x)
            {
                const uint8_t* p = &m_vPixels[((size_t)y * m_uWidth + x) * 4];
                // The FI_RGBA constants give each channel's byte position, as FreeImage's channel
                // order depends on the platform.
                row[x * 4 + FI_RGBA_RED] = p[0];
                row[x * 4 + FI_RGBA_GREEN] = p[1];
                row[x * 4 + FI_RGBA_BLUE] = p[2];
                row[x * 4 + FI_RGBA_ALPHA] = p[3];
            }
        }
        const bool saved = image && FreeImage_Save(FIF_PNG, image, path.c_str(), PNG_DEFAULT) != 0;
        if (image)
            FreeImage_Unload(image);
        FIBITMAP* read = saved ? FreeImage_Load(FIF_PNG, path.c_str(), PNG_DEFAULT) : nullptr;
        // A picture without transparency may come back without its alpha channel.
        FIBITMAP* loaded = read ? FreeImage_ConvertTo32Bits(read) : nullptr;
        // The conversion made a separate bitmap, so the one read from the file is released whether
        // or not the conversion worked.
        if (read)
            FreeImage_Unload(read);
        // Removed before the failure return below, so no file stays behind in either case.
        std::filesystem::remove(path);
        if (!loaded)
            return false;
        for (u32 y = 0; y < m_uHeight; ++y)
        {
            const BYTE* row = FreeImage_GetScanLine(loaded, (int)(m_uHeight - 1 - y));
            for (u32 x = 0; x < m_uWidth; ++x)
                m_Rows[y][x] = Text(row[x * 4 + FI_RGBA_RED], row[x * 4 + FI_RGBA_GREEN], row[x * 4 + FI_RGBA_BLUE],
                                    row[x * 4 + FI_RGBA_ALPHA]);
        }
        FreeImage_Unload(loaded);
        return m_Rows == presented;
    }

    bool m_bOpen = false;
    ceEntityPattern* m_pLinePattern = nullptr;
    sltLayoutInstance m_Instance;
    sltLayoutEntryLinear m_Way;
    // Owns the bindings that m_Instance lists by raw pointer.
    std::vector<std::unique_ptr<sltLayoutEntryBinding>> m_vOwned;
};
} // namespace

TEST_F(TransportLinePixels, TheCarriagewayIsDrawnUnderTheAxisAndNothingBesideIt)
{
    if (!m_bGl)
        return;
    LayCarriageways();
    dtCoTransportLine* line = PlaceLine(P3f(-60.f, 0.f, 0.f), P3f(60.f, 0.f, 0.f));
    ASSERT_NE(nullptr, line);
    ASSERT_EQ(3u, line->GetSectionSetCount());
    // One piece per section: each binding was laid on its own section index.
    for (const dtRoadSectionSet& set : line->GetSectionSets())
        ASSERT_EQ(1u, set.GetInstances().size());
    ASSERT_NE(nullptr, line->GetRoadNode());
    ASSERT_NE(nullptr, line->GetRoadNode()->GetParent()) << "the line's node is in the game scene";

    // Half of 128 is 64, which leaves room in the picture for the line's ends at 60 and the probes
    // at 63.
    const f32 side = 128.f;
    LookDown(50.f, side);
    cglTimeDesc time;
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    ASSERT_TRUE(RoundTripPng("transport_line_top.png"));
    ASSERT_EQ(k_LinePictureSize, m_Rows.size());
    // The road effect's carriageway colour, and the frame's clear colour.
    const std::string road = Text(102, 102, 115, 255);
    // Sampled 60 units off the axis, far outside the road, so the test does not depend on a fixed
    // background colour.
    const std::string clear = PixelOver(-60.f, 60.f, side);
    EXPECT_NE(road, clear);
    // The sections meet at x = -20 and x = 20, so those two samples also check that no gap shows
    // at the seams. The offsets 0.5 and -3 both lie within the half width of 5.
    for (f32 x : {-55.f, -20.f, 0.5f, 20.f, 55.f})
    {
        EXPECT_EQ(road, PixelOver(x, 0.5f, side)) << "on the axis at " << x;
        EXPECT_EQ(road, PixelOver(x, -3.f, side)) << "within the carriageway at " << x;
        EXPECT_EQ(clear, PixelOver(x, 20.f, side)) << "20 m off the axis at " << x;
        EXPECT_EQ(clear, PixelOver(x, -20.f, side)) << "20 m off the axis at " << x;
    }
    // Beyond the line's ends.
    EXPECT_EQ(clear, PixelOver(-63.f, 0.5f, side));
    EXPECT_EQ(clear, PixelOver(63.f, 0.5f, side));
}

TEST_F(TransportLinePixels, FromAfarTheLineIsItsFarQuadsAndNoPiece)
{
    if (!m_bGl)
        return;
    LayCarriageways();
    dtCoTransportLine* line = PlaceLine(P3f(-60.f, 0.f, 0.f), P3f(60.f, 0.f, 0.f));
    ASSERT_NE(nullptr, line);
    for (const dtRoadSectionSet& set : line->GetSectionSets())
        ASSERT_TRUE(set.GetLodQuad().HasLodData()) << "the carriageway lies on the ground: each section has its tile";
    // The pieces drawn are counted per model while the statistics are gathered.
    dtTransportManager* transport = m_pDisplay->GetTransportManager();
    // Switched on before the first frame, so the near draws are counted too.
    transport->SetSummary(true);
    auto pieceDraws = [&]() {
        // The key is the model's file name without folder and extension. A model not drawn yet has
        // no entry and counts as 0.
        const auto found = transport->GetSummaryCounts().find(oxString("r_wy_twolanes_10x40"));
        return found == transport->GetSummaryCounts().end() ? 0u : found->second;
    };
    const f32 side = 128.f;
    cglTimeDesc time;
    LookDown(50.f, side);
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    // The near picture supplies the reference colour, so the far quad is compared with what the
    // pieces themselves looked like.
    const std::string road = PixelOver(0.5f, 0.5f, side);
    const u32 near = pieceDraws();
    EXPECT_GT(near, 0u) << "near, the pieces are drawn";

    // 2500 units above the line: every cell is far (the cells follow the camera of the frame
    // before).
    LookDown(2500.f, side);
    m_pDisplay->OnFrame(time);
    // The counts add up over frames. The first far frame may still draw with the near cells, so
    // one more draw is allowed: with 2 near draws, a total of 3 passes and 4 fails.
    const u32 settled = pieceDraws();
    EXPECT_LE(settled, near + 1);
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    ASSERT_TRUE(RoundTripPng("transport_line_far.png"));
    // Two more frames were drawn since the total settled, and a piece drawn in either of them
    // would have raised it.
    EXPECT_EQ(settled, pieceDraws()) << "no piece is drawn from afar";
    const std::string clear = PixelOver(-60.f, 60.f, side);
    for (f32 x : {-50.f, 0.5f, 50.f})
    {
        EXPECT_EQ(road, PixelOver(x, 0.5f, side)) << "the far quad shows the carriageway at " << x;
        EXPECT_EQ(clear, PixelOver(x, 20.f, side)) << "20 m off the axis at " << x;
    }
}
