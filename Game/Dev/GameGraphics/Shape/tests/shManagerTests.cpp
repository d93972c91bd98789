// The debug shape queue: axes queued during the frame and drawn once at the flush with the
// length they were queued with, and the coloured strips drawn in one gradient batch in the order
// of their packed colour; on the recording device and for real on the GL back end.
#include <cstdio>
#include <string>
#include <vector>

#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "mgShape3D.h"
#include "mgVertexCache.h"
#include "shManager.h"

namespace
{
const mgColor kShRed(255, 0, 0);
const mgColor kShGreen(0, 255, 0);
const mgColor kShBlue(0, 0, 255);

class DebugShapes : public mgEngineTest
{
protected:
    DebugShapes() : mgEngineTest(u"DebugShapesTest") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        m_pShape = m_pEngine->GetShape3D();
        ASSERT_TRUE(m_pShape && m_pShape->HasDevice());
        tfD3D11ClearCallLog();
        m_Log.Clear();
    }
    static std::vector<int64_t> DrawnVertexCounts()
    {
        std::vector<int64_t> out;
        for (const tfD3D11Call& call : tfD3D11GetCallLog())
            if (std::string(call.m_pCall) == "Draw")
                out.push_back(call.m_aArgs[0]);
        return out;
    }

    mgShape3D* m_pShape = nullptr;
    shManager m_Shapes;
};

oxVector<P3f> ShStrip(f32 y, f32 z = 0.0f)
{
    oxVector<P3f> points;
    points.push_back(P3f(-2, y, z));
    points.push_back(P3f(2, y, z));
    return points;
}
} // namespace

TEST_F(DebugShapes, TheGraphicsRootsStepMakesOneInstanceAndDestroysOnlyItsOwn)
{
    EXPECT_EQ(&m_Shapes, shManager::s_GetInstance());
    shManager::s_Create();
    EXPECT_EQ(&m_Shapes, shManager::s_GetInstance()) << "an instance exists: none is made";
    shManager::s_Destroy();
    EXPECT_EQ(&m_Shapes, shManager::s_GetInstance()) << "the step destroys only what it made";
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(DebugShapes, TwoAxesDrawSixLinesAtTheFlushAndASecondFlushNothing)
{
    mmMatrix44 moved(true);
    moved.SetTranslation(P3f(1, 2, 3));
    m_pShape->DrawLineBegin();
    m_Shapes.AddAxes(mmMatrix44(true), kShRed, kShGreen, kShBlue);
    m_Shapes.AddAxes(moved, kShRed, kShGreen, kShBlue);
    EXPECT_EQ(0u, m_pShape->GetLineCache()->GetVertexCount()) << "nothing drawn before the flush";
    m_Shapes.Flush();
    EXPECT_EQ(12u, m_pShape->GetLineCache()->GetVertexCount());
    EXPECT_EQ(0u, m_Shapes.GetQueuedCount());
    m_Shapes.Flush();
    EXPECT_EQ(12u, m_pShape->GetLineCache()->GetVertexCount());
    m_pShape->DrawLineEnd();
    EXPECT_EQ(std::vector<int64_t>{12}, DrawnVertexCounts());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// Strips: nothing at all with the switch clear (or no colour); one batch, empty, for a colour
// whose list is empty; one batch with every strip otherwise.
TEST_F(DebugShapes, StripsOpenOneGradientBatchOnlyWhileShown)
{
    const struct
    {
        const char* m_szCase;
        bool m_bShown;
        bool m_bColour;
        bool m_bStrip;
        bool m_bBatch;
        std::vector<int64_t> m_vDraws;
    } rows[] = {
        {"switch clear", false, true, true, false, {}},
        {"no colour", true, false, false, false, {}},
        {"a colour with no strip", true, true, false, true, {}},
        {"one straight strip", true, true, true, true, {6}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        m_Shapes.ClearStrips();
        m_Shapes.SetStripsShown(row.m_bShown);
        if (row.m_bColour)
            m_Shapes.GetStrips(kShRed);
        if (row.m_bStrip)
            m_Shapes.AddStrip(kShRed, ShStrip(0));
        tfD3D11ClearCallLog();
        m_Shapes.DrawGradientStrips();
        EXPECT_EQ(row.m_bBatch, !tfD3D11GetCallLog().empty()) << "a batch sets its pass up";
        EXPECT_EQ(row.m_vDraws, DrawnVertexCounts());
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST(DebugShapesOrder, StripColoursFollowTheirPackedValue)
{
    shManager shapes;
    shapes.AddStrip(kShRed, ShStrip(0));
    shapes.AddStrip(mgColor(0, 0, 255, 80), ShStrip(0));
    shapes.AddStrip(kShBlue, ShStrip(1));
    shapes.AddStrip(kShBlue, ShStrip(2));
    std::vector<u32> order;
    for (const auto& [colour, strips] : shapes.GetStripMap())
        order.push_back(colour.GetARGB());
    EXPECT_EQ((std::vector<u32>{mgColor(0, 0, 255, 80).GetARGB(), kShBlue.GetARGB(), kShRed.GetARGB()}), order);
    ASSERT_EQ(2u, shapes.GetStripMap().at(kShBlue).size());
    EXPECT_EQ(1.0f, shapes.GetStripMap().at(kShBlue)[0][0].y) << "a colour's strips in the order appended";
}

namespace
{
typedef std::vector<std::vector<std::string>> ShPixels;
const f32 kShBehind = -100.0f;

// A 64 x 64 target seen by an orthographic camera 8 units across looking along z: 8 pixels a unit.
class DebugShapesPixels : public mgGlPixelTestOn<mgEngineTest>
{
protected:
    DebugShapesPixels() : mgGlPixelTestOn<mgEngineTest>(u"DebugShapesPixelTest") {}
    void SetUp() override
    {
        mgGlPixelTestOn<mgEngineTest>::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        m_pShape = m_pEngine->GetShape3D();
        ASSERT_TRUE(m_pShape && m_pShape->HasDevice());
        mmMatrix44 ortho;
        ortho.SetOrthoRH(8.f, 8.f, -50.f, 50.f);
        m_pEngine->SetViewMatrix(mmMatrix44(true));
        m_pEngine->SetProjMatrix(ortho);
        m_pEngine->SetWorldMatrix(mmMatrix44(true));
    }
    template <class Draw>
    ShPixels Drawn(Draw draw)
    {
        auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 255));
        target->BeginScene(nullptr, true, false, false);
        draw();
        target->EndScene();
        return Read(*target);
    }
    static f32 RowY(u32 row) { return 4.f * (1.f - (row + 0.5f) / 32.f); }
    static f32 ColumnX(u32 column) { return 4.f * ((column + 0.5f) / 32.f - 1.f); }

    mgShape3D* m_pShape = nullptr;
};

bool ShReddish(const std::string& pixel)
{
    int r = 0, g = 0, b = 0, a = 0;
    return std::sscanf(pixel.c_str(), "%d,%d,%d,%d", &r, &g, &b, &a) == 4 && r > 0 && b == 0;
}
} // namespace

// Axes queued with length 2 and drawn after the length became 4: the x axis covers 16 pixels
// of its row, the y axis 16 of its column, nothing further.
TEST_F(DebugShapesPixels, TheAxisLengthIsTheOneOfTheRequest)
{
    shManager shapes;
    mmMatrix44 at(true);
    at.SetTranslation(P3f(ColumnX(20), RowY(40), 0));
    shapes.SetAxisLength(2.0f);
    shapes.AddAxes(at, kShRed, kShGreen, kShBlue);
    shapes.SetAxisLength(4.0f);
    const ShPixels pixels = Drawn([&] {
        m_pShape->DrawLineBegin();
        shapes.Flush();
        m_pShape->DrawLineEnd();
    });
    ASSERT_EQ(64u, pixels.size());
    EXPECT_EQ("255,0,0,255", pixels[40][30]);
    EXPECT_EQ("255,0,0,255", pixels[40][35]);
    EXPECT_EQ("0,0,0,255", pixels[40][38]) << "the length changed after the request";
    EXPECT_EQ("0,0,0,255", pixels[40][45]);
    EXPECT_EQ("0,255,0,255", pixels[30][20]);
    EXPECT_EQ("0,0,0,255", pixels[21][20]);
}

// A red and a blue strip over the same place: blue's packed value is smaller, so red is drawn
// last and covers it. The batch's z-bias of 1 pulls depth by a whole clip depth: the strips lie
// a full depth range behind the far plane and are drawn mid-range.
TEST_F(DebugShapesPixels, BlueStripsAreDrawnBeforeRedOnes)
{
    shManager shapes;
    shapes.SetStripsShown(true);
    shapes.AddStrip(kShRed, ShStrip(0, kShBehind));
    shapes.AddStrip(kShBlue, ShStrip(0, kShBehind));
    const ShPixels pixels = Drawn([&] { shapes.DrawGradientStrips(); });
    ASSERT_EQ(64u, pixels.size());
    u32 reddish = 0;
    for (u32 y = 0; y < 64; ++y)
        for (u32 x = 20; x < 44; ++x)
            reddish += ShReddish(pixels[y][x]) ? 1u : 0u;
    EXPECT_GT(reddish, 0u) << "the strip shows: " << pixels[32][32] << " " << pixels[10][32] << " " << pixels[0][0];
    for (u32 y = 0; y < 64; ++y)
        for (u32 x = 20; x < 44; ++x)
            ASSERT_FALSE(pixels[y][x] != "0,0,0,255" && !ShReddish(pixels[y][x]))
                << x << "," << y << " " << pixels[y][x];
}
