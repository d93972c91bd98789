// The terraforming display's boxes (each form of AddBox, drawn once after the Alpha pass and
// gone the next frame, drawn twice while construction sites are shown) and the terraforming
// level display's border cubes behind the preview setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TestSupport/cbSettingsBody.h"
#include "TestSupport/tfStringTable.h"
#include "cbGlobalSettings.h"
#include "cglTimeDesc.h"
#include "dbTerraformDisplayManager.h"
#include "dgBoxRenderer.h"
#include "dlvTerraformingManager.h"
#include "ggManager.h"
#include "mgMeshTestFixture.h"
#include "mmMatrix44.h"
#include "tfD3D11Control.h"

namespace
{
// Adds the string table and the global settings to the mesh fixture, and gives the tests a way to
// measure a queued box by its vertices.
class TerraformDisplay : public mgMeshTest
{
protected:
    TerraformDisplay() : mgMeshTest(u"TerraformDisplay") {}
    void SetUp() override
    {
        mgMeshTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so its failure has
        // to be asked for before going on.
        if (HasFatalFailure())
            return;
        tfEnsureStringTable();
        cbGlobalSettings::Create();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the settings go while the base fixture still
        // stands.
        cbGlobalSettings::Destroy();
        mgMeshTest::TearDown();
    }
    struct Extent
    {
        P3f m_Min;
        P3f m_Max;
    };
    static Extent ExtentOf(const dgCubeGeometry& box)
    {
        // Starts inside out, so the first vertex replaces both corners; this holds for coordinates
        // within 1e9 of the origin.
        Extent e{P3f(1e9f, 1e9f, 1e9f), P3f(-1e9f, -1e9f, -1e9f)};
        for (const dgCubeFace& face : box.m_aFaces)
            for (const dgCubeVertex& v : face.m_aVertices)
            {
                e.m_Min = P3f(std::min(e.m_Min.x, v.m_Position.x), std::min(e.m_Min.y, v.m_Position.y),
                              std::min(e.m_Min.z, v.m_Position.z));
                e.m_Max = P3f(std::max(e.m_Max.x, v.m_Position.x), std::max(e.m_Max.y, v.m_Position.y),
                              std::max(e.m_Max.z, v.m_Position.z));
            }
        return e;
    }
};

// The tolerance absorbs float rounding: the sine and cosine of a quarter turn do not come out as
// exact ones and zeros.
void ExpectNear(const P3f& expected, const P3f& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
    EXPECT_NEAR(expected.z, actual.z, 1e-5f);
}
} // namespace

// Each row queues one box through one overload and compares the bounds of its vertices, so
// turning, scaling and moving are checked together on the final geometry.
TEST_F(TerraformDisplay, EachFormOfAddBoxPlacesItsBox)
{
    mmMatrix44 turned(true);
    turned.SetRotation(1.57079632679f); // a quarter about the vertical
    turned.SetTranslation(P3f(10.f, 0.f, 0.f));
    struct Row
    {
        const char* m_szWhat;
        // A plain function pointer takes only lambdas without captures, so the display and the
        // matrix come in as arguments.
        void (*m_pfnAdd)(dbTerraformDisplayManager&, const mmMatrix44&);
        P3f m_Min;
        P3f m_Max;
    };
    const mgColor c(1, 2, 3, 4);
    // Static, so that the lambdas can name it without capturing it.
    static const mgColor s_Colour(1, 2, 3, 4);
    // Sizes are full edges about the centre: edge 2 at (1, 2, 3) spans (0, 1, 2) to (2, 3, 4). In
    // the transform row the quarter turn swaps the 4 and the 2, and the move to x = 10 gives x 9
    // to 11 and y -2 to 2.
    const Row rows[] = {
        {"cube of an edge",
         [](dbTerraformDisplayManager& d, const mmMatrix44&) { d.AddBox(P3f(1, 2, 3), 2.f, s_Colour); }, P3f(0, 1, 2),
         P3f(2, 3, 4)},
        {"size per axis",
         [](dbTerraformDisplayManager& d, const mmMatrix44&) { d.AddBox(P3f(0, 0, 0), P3f(4, 2, 1), s_Colour); },
         P3f(-2, -1, -0.5f), P3f(2, 1, 0.5f)},
        {"transform and scale",
         [](dbTerraformDisplayManager& d, const mmMatrix44& m) { d.AddBox(m, P3f(4, 2, 1), s_Colour); },
         P3f(9, -2, -0.5f), P3f(11, 2, 0.5f)},
        {"horizontal direction",
         [](dbTerraformDisplayManager& d, const mmMatrix44&) { d.AddBox(P3f(0, 0, 0), P2f(0, 3), 2.f, s_Colour); },
         P3f(-1, -1, -1), P3f(1, 1, 1)},
        {"direction and sizes: x follows the direction",
         [](dbTerraformDisplayManager& d, const mmMatrix44&) {
             // The direction's length 2 must not scale the box: the size 4 lies along y, -2 to 2,
             // and the size 2 along x, -1 to 1.
             d.AddBox(P3f(0, 0, 5), P2f(0, -2), P3f(4, 2, 1), s_Colour);
         },
         P3f(-1, -2, 4.5f), P3f(1, 2, 5.5f)},
        {"zero direction: unturned",
         [](dbTerraformDisplayManager& d, const mmMatrix44&) {
             // A zero vector has no direction to normalise, so the size 4 has to stay on x.
             d.AddBox(P3f(0, 0, 0), P2f(0, 0), P3f(4, 2, 1), s_Colour);
         },
         P3f(-2, -1, -0.5f), P3f(2, 1, 0.5f)},
    };
    dbTerraformDisplayManager display;
    EXPECT_EQ(dbTerraformDisplayManager::k_iOrdering, display.GetRenderer()->GetOrdering());
    EXPECT_STREQ("tTerraformMiniboxes", display.GetRenderer()->GetTechnique().c_str());
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        row.m_pfnAdd(display, turned);
        // Fatal, because the next line reads element 0.
        ASSERT_EQ(1u, display.GetRenderer()->GetBoxCount());
        const dgCubeGeometry& box = display.GetRenderer()->GetBoxes()[0];
        const Extent e = ExtentOf(box);
        ExpectNear(row.m_Min, e.m_Min);
        ExpectNear(row.m_Max, e.m_Max);
        EXPECT_EQ(c, box.m_aFaces[0].m_aVertices[0].m_Color);
        // All rows share one display; without this the next row would count two boxes.
        display.GetRenderer()->Flush();
    }
}

TEST_F(TerraformDisplay, BoxesAreDrawnOnceAndTwiceWithConstructionSites)
{
    ggManagerPtr root(OX_NEW(0) ggManager()); // the culling context's construction switch
    ggManager& graphics = *root;
    dbTerraformDisplayManager display;
    // The draw counts below mean nothing without a shader, so the test stops here.
    ASSERT_TRUE(display.GetRenderer()->GetShader());
    struct Row
    {
        const char* m_szWhat;
        bool m_bConstruction;
        u32 m_uBoxes;
        // Draw calls, not boxes: two boxes go out in a single call.
        u32 m_uDraws;
    };
    // The order matters: the second row adds nothing and so proves that the first row's boxes are
    // gone.
    const Row rows[] = {
        {"two boxes", false, 2, 1},
        {"nothing added since: nothing drawn", false, 0, 0},
        {"construction sites shown: over everything, then depth-tested", true, 1, 2},
        {"construction sites shown, nothing added", true, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        graphics.GetCullContext().m_bConstructionSites = row.m_bConstruction;
        for (u32 i = 0; i < row.m_uBoxes; ++i)
            display.AddBox(P3f((f32)i, 0, 0), 1.f, mgColor(255, 0, 0, 128));
        // Cleared just before drawing, so that the count holds this row's calls alone.
        tfD3D11ClearCallLog();
        display.Draw(nullptr);
        EXPECT_EQ(row.m_uDraws, tfD3D11CountCalls("Draw"));
        EXPECT_EQ(0u, display.GetRenderer()->GetBoxCount());
    }
}

// Points are put straight into the manager's list, so the setting alone decides whether they
// become cubes.
TEST_F(TerraformDisplay, BorderPointsAreCubesOnlyWhileThePreviewIsOn)
{
    struct Row
    {
        const char* m_szWhat;
        const char* m_szSetting; // null: missing
        u32 m_uPoints;
        u32 m_uCubes;
    };
    const Row rows[] = {
        {"setting missing: off", nullptr, 2, 0},
        {"switch 0", "0", 3, 0},
        {"switch 1", "1", 3, 3},
        {"switch on, no point", "2", 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        std::string body;
        // A null setting leaves the body empty, which tests an absent entry apart from an explicit
        // 0.
        if (row.m_szSetting)
            body = std::string("<Render><PlacementTerraformingPreview Type=\"s32\">") + row.m_szSetting +
                   "</PlacementTerraformingPreview></Render>";
        cbLoadSettingsBody("TerraformDisplay.cfg", body);
        // Built anew for each row after its settings are loaded, so neither the points nor the
        // switch of an earlier row carry over.
        dlvTerraformingManager terraforming;
        ASSERT_TRUE(terraforming.Init());
        ASSERT_TRUE(terraforming.Ignite(cmIgniteContext()));
        for (u32 i = 0; i < row.m_uPoints; ++i)
            terraforming.GetBorderPoints().push_back(P3f((f32)i, 1.f, 2.f));
        tfD3D11ClearCallLog();
        terraforming.Render(cglTimeDesc());
        // Each cube is its own indexed draw, so three points give three calls, unlike the boxes
        // above, which share one.
        EXPECT_EQ(row.m_uCubes, tfD3D11CountCalls("DrawIndexed"));
        terraforming.Exit();
    }
}
