// The landscape editor's brushes and edit records on a 64 x 64 map of one world unit a cell:
// the cells a stroke covers by brush and bound rule, the amount reduced to its sign, the fall
// off, the smooth brush working on the accumulated change, the level brush's target, undo and
// redo of a captured stroke; and the edition manager over a real landscape manager: nothing
// while the display flag is 1, a stroke gathered into a record, no record for an empty stroke.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "ggShaderSettings.h"
#include "ledBrush.h"
#include "ledManager.h"
#include "lndDraft.h"
#include "lndEventManager.h"
#include "lndFloatMap.h"
#include "lndHeightMap.h"
#include "lndLandscape.h"
#include "lndManager.h"
#include "lndRenderSettings.h"
#include "lndTestShader.h"
#include "mgEngineTestFixture.h"
#include "sgActionCtrl.h"
#include "sgGraphEngine.h"
#include "sgNode.h"

namespace
{
// A brush of the given kind over its own maps; the last area signal is kept.
struct BrushBench
{
    explicit BrushBench(ledBrush* brush) : m_pBrush(brush)
    {
        m_pMap->GetFloatMap().Resize(64, 64);
        m_pMap->SetSize(64.0f, 64.0f);
        m_pMap->SetScale(1.0f);
        m_pA->Resize(64, 64);
        m_pB->Resize(64, 64);
        m_pBrush->SetEventManager(&m_Events);
        m_pBrush->SetMaps(m_pMap.Get(), m_pA.Get(), m_pB.Get());
        m_Events.GetLandscapeAreaSignal().connect([this](s32 x, s32 y, s32 w, s32 h) { m_Area = {x, y, w, h}; });
    }
    // The centre of cell (x, y).
    P3f Cell(u32 x, u32 y) const
    {
        const P2f p = m_pMap->GridToWorld(x, y);
        return P3f(p.x + 0.5f, p.y + 0.5f, 0.0f);
    }
    std::vector<f32> Heights() const
    {
        const lndFloatMap& f = m_pMap->GetFloatMap();
        return std::vector<f32>(f.GetData(), f.GetData() + f.GetSampleCount());
    }

    lndEventManager m_Events;
    oxRefPtr<lndHeightMap> m_pMap{OX_NEW(2) lndHeightMap};
    oxRefPtr<lndFloatMap> m_pA{OX_NEW(2) lndFloatMap};
    oxRefPtr<lndFloatMap> m_pB{OX_NEW(2) lndFloatMap};
    ledBrushPtr m_pBrush;
    std::vector<s32> m_Area;
};
} // namespace

TEST(LandscapeBrush, StrokeCoversTheCellsOfItsBoundRule)
{
    struct Case
    {
        const char* what;
        bool smooth;
        u32 cx, cy;
        s32 x0, x1; // the same in y
    };
    const Case cases[] = {
        {"raise at (0, 0): map bounds", false, 0, 0, 0, 5}, {"smooth at (0, 0): inner bounds", true, 0, 0, 1, 5},
        {"raise at (20, 20)", false, 20, 20, 15, 25},       {"smooth at (20, 20)", true, 20, 20, 15, 25},
        {"raise at (63, 63)", false, 63, 63, 58, 64},       {"smooth at (63, 63)", true, 63, 63, 58, 63},
    };
    for (const Case& c : cases)
    {
        BrushBench b(c.smooth ? (ledBrush*)OX_NEW(2) ledBrushSmooth : (ledBrush*)OX_NEW(2) ledBrushRaise);
        // The smooth brush changes only where B is not flat: a bump of change everywhere.
        for (s32 y = 0; y < 64; ++y)
            for (s32 x = 0; x < 64; ++x)
                b.m_pB->Set(x, y, (f32)((x * 7 + y * 3) % 5));
        ledEditRecordPtr record(OX_NEW(2) ledEditRecord(&b.m_Events, b.m_pMap.Get(), b.m_pB.Get()));
        b.m_pBrush->SetRecord(record);
        b.m_pBrush->Apply(b.Cell(c.cx, c.cy), 1.0f);
        EXPECT_EQ((std::vector<s32>{c.x0, c.x0, c.x1 - c.x0, c.x1 - c.x0}), b.m_Area) << c.what;
        EXPECT_EQ((u32)c.x0, record->GetX0()) << c.what;
        EXPECT_EQ((u32)c.x1, record->GetX1()) << c.what;
        EXPECT_EQ((u32)c.x0, record->GetY0()) << c.what;
        EXPECT_EQ((u32)c.x1, record->GetY1()) << c.what;
        bool changedInside = false;
        for (s32 y = 0; y < 64; ++y)
            for (s32 x = 0; x < 64; ++x)
            {
                const bool inside = x >= c.x0 && x < c.x1 && y >= c.x0 && y < c.x1;
                const f32 h = b.m_pMap->GetRawHeight(x, y);
                if (!inside)
                {
                    ASSERT_EQ(0.0f, h) << c.what << " " << x << "," << y;
                }
                changedInside = changedInside || h != 0.0f;
                // What the heights took, A took as well.
                ASSERT_EQ(h, b.m_pA->Get(x, y)) << c.what;
            }
        EXPECT_TRUE(changedInside) << c.what;
        EXPECT_TRUE(b.m_pBrush->IsDirty()) << c.what;
    }
}

TEST(LandscapeBrush, OnlyTheAmountsSignCounts)
{
    for (ledBrush* (*make)() : {+[]() -> ledBrush* { return OX_NEW(2) ledBrushRaise; },
                                +[]() -> ledBrush* { return OX_NEW(2) ledBrushLevel; }})
    {
        BrushBench small(make()), large(make()), lower(make());
        for (BrushBench* b : {&small, &large, &lower})
        {
            // The level brush draws towards 9 from a ground of 0.
            b->m_pMap->SetRawHeight(30, 30, 9.0f);
            b->m_pBrush->OnButton(false, b->Cell(30, 30));
            b->m_pMap->SetRawHeight(30, 30, 0.0f);
        }
        small.m_pBrush->Apply(small.Cell(30, 30), 0.001f);
        large.m_pBrush->Apply(large.Cell(30, 30), 10.0f);
        EXPECT_EQ(small.Heights(), large.Heights());
        EXPECT_GT(small.m_pMap->GetRawHeight(30, 30), 0.0f);
        // Raise: a lowering of the same size. Level: a negative amount picks the target there.
        lower.m_pBrush->Apply(lower.Cell(30, 30), -3.0f);
        if (dynamic_cast<ledBrushRaise*>(lower.m_pBrush.Get()))
            EXPECT_EQ(-small.m_pMap->GetRawHeight(30, 30), lower.m_pMap->GetRawHeight(30, 30));
        else
            EXPECT_EQ(0.0f, static_cast<ledBrushLevel&>(*lower.m_pBrush).GetTarget());
    }
}

TEST(LandscapeBrush, FalloffFullInsideTheInnerRadiusNoneFromTheRadius)
{
    struct Case
    {
        f32 softness, distance, effect;
    };
    const Case cases[] = {
        {0.5f, 0.0f, 1.0f}, {0.5f, 2.5f, 1.0f}, {0.5f, 3.75f, 0.5f}, {0.5f, 5.0f, 0.0f}, {0.5f, 7.0f, 0.0f},
        {1.0f, 0.0f, 1.0f}, {1.0f, 2.5f, 0.5f}, {0.0f, 4.99f, 1.0f}, {0.0f, 5.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        ledBrushRaise brush;
        brush.SetSoftness(c.softness);
        EXPECT_FLOAT_EQ(c.effect, brush.Falloff(c.distance)) << c.softness << " " << c.distance;
    }
}

TEST(LandscapeBrush, SmoothWorksOnTheAccumulatedChange)
{
    BrushBench flat(OX_NEW(2) ledBrushSmooth);
    for (s32 y = 0; y < 64; ++y)
        for (s32 x = 0; x < 64; ++x)
            flat.m_pMap->SetRawHeight(x, y, (f32)((x * 5 + y) % 7)); // rough heights, B all zero
    const std::vector<f32> before = flat.Heights();
    flat.m_pBrush->Apply(flat.Cell(20, 20), 1.0f);
    EXPECT_EQ(before, flat.Heights());
    // A spike of change is spread: the centre falls, its neighbours rise, the sum of the
    // heights' change equals the change taken into B.
    BrushBench spike(OX_NEW(2) ledBrushSmooth);
    spike.m_pB->Set(20, 20, 10.0f);
    spike.m_pBrush->Apply(spike.Cell(20, 20), 1.0f);
    EXPECT_LT(spike.m_pB->Get(20, 20), 10.0f);
    EXPECT_LT(spike.m_pMap->GetRawHeight(20, 20), 0.0f);
    EXPECT_GT(spike.m_pMap->GetRawHeight(21, 21), 0.0f);
    EXPECT_FLOAT_EQ(spike.m_pB->Get(21, 21), spike.m_pMap->GetRawHeight(21, 21));
}

TEST(LandscapeBrush, UndoTwiceChangesOnceAndRedoRestores)
{
    BrushBench b(OX_NEW(2) ledBrushRaise);
    const std::vector<f32> before = b.Heights();
    ledEditRecordPtr record(OX_NEW(2) ledEditRecord(&b.m_Events, b.m_pMap.Get(), b.m_pB.Get()));
    b.m_pBrush->SetRecord(record);
    b.m_pBrush->Apply(b.Cell(10, 10), 1.0f);
    b.m_pBrush->Apply(b.Cell(12, 11), 1.0f);
    ASSERT_EQ(record, b.m_pBrush->TakeRecord());
    // A was moved into the record: its cells are 0 again.
    for (s32 y = 0; y < 64; ++y)
        for (s32 x = 0; x < 64; ++x)
            ASSERT_EQ(0.0f, b.m_pA->Get(x, y));
    const std::vector<f32> after = b.Heights();
    ASSERT_NE(before, after);
    for (int i = 0; i < 2; ++i)
    {
        record->Apply(true);
        const std::vector<f32> undone = b.Heights();
        for (size_t k = 0; k < undone.size(); ++k)
            ASSERT_NEAR(before[k], undone[k], 1e-6f) << i << " " << k;
    }
    EXPECT_EQ((std::vector<s32>{5, 5, 12, 11}), b.m_Area); // [5, 17) x [5, 16), both strokes
    record->Apply(false);
    record->Apply(false);
    const std::vector<f32> redone = b.Heights();
    for (size_t k = 0; k < redone.size(); ++k)
        ASSERT_NEAR(after[k], redone[k], 1e-6f) << k;
}

namespace
{
class LandscapeBrushManager : public mgEngineTest
{
protected:
    LandscapeBrushManager() : mgEngineTest(u"LandscapeBrushManagerTest") { tfEnsureStringTable(); }
    void SetUp() override
    {
        mgEngineTest::SetUp();
        m_pLandscape->Init(m_pGraph.Get(), m_pScene.Get(), &m_Shading, &m_Events);
        lndHeightMap& map = *m_pLandscape->GetLandscape()->GetHeightMap();
        map.GetFloatMap().Resize(64, 64);
        map.SetSize(64.0f, 64.0f);
        map.SetScale(1.0f);
        m_pEditor->Init(m_pLandscape.Get(), &m_Events);
        // Straight down onto cell (40, 40).
        m_pEditor->UpdateCursorRay(mmRay(P3f(8.5f, 8.5f, 50.0f), P3f(0.0f, 0.0f, -0.25f)));
    }
    void TearDown() override
    {
        m_pEditor->Exit();
        m_pLandscape->Exit();
        m_pScene->RemoveAllChildren();
        mgEngineTest::TearDown();
    }
    f32 Height() const { return m_pLandscape->GetLandscape()->GetHeightMap()->GetRawHeight(40, 40); }

    oxRefPtr<sgNode> m_pScene{OX_NEW(2) sgNode};
    oxRefPtr<sgGraphEngine> m_pGraph{OX_NEW(2) sgGraphEngine(sgActionCtrlPtr(OX_NEW(2) sgActionCtrl()))};
    ggShaderSettings m_Shading;
    lndEventManager m_Events;
    oxRefPtr<lndManager> m_pLandscape{OX_NEW(2) lndManager};
    ledManagerPtr m_pEditor{OX_NEW(2) ledManager};
};
} // namespace

TEST_F(LandscapeBrushManager, StrokesOnlyOnTheDraftAndRecordsOnlyWhatChanged)
{
    ASSERT_TRUE(m_pEditor->HasHit());
    // The water plane hangs under the draft's root only while the draft is shown.
    ASSERT_TRUE(m_pEditor->GetWater());
    EXPECT_EQ(nullptr, m_pEditor->GetWater()->GetParent());
    m_pEditor->SetBrush(ledManager::E_RAISE);
    // Display flag 1 (the quadtree shown): nothing is applied.
    m_pEditor->BeginStroke();
    m_pEditor->Apply(1.0f);
    EXPECT_EQ(0.0f, Height());
    EXPECT_FALSE(m_pEditor->TakeRecord());
    m_pLandscape->GetRenderSettings()->SetDisplayFlag(0);
    m_pEditor->UpdateCursorRay(mmRay(P3f(8.5f, 8.5f, 50.0f), P3f(0.0f, 0.0f, -0.25f)));
    EXPECT_EQ(m_pLandscape->GetLandscape()->GetDraftManager()->GetRoot().Get(), m_pEditor->GetWater()->GetParent());
    // A stroke with no application gives no record.
    m_pEditor->BeginStroke();
    EXPECT_FALSE(m_pEditor->TakeRecord());
    m_pEditor->BeginStroke();
    m_pEditor->Apply(1.0f);
    m_pEditor->Apply(1.0f);
    const f32 raised = Height();
    EXPECT_GT(raised, 0.0f);
    ledEditRecordPtr record = m_pEditor->TakeRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(35u, record->GetX0());
    EXPECT_EQ(45u, record->GetX1());
    m_pEditor->ApplyPending();
    EXPECT_FALSE(m_pEditor->GetBrush()->IsDirty());
    EXPECT_EQ(raised, Height()); // the heights the brush wrote stay after the landscape is told
    record->Apply(true);
    EXPECT_NEAR(0.0f, Height(), 1e-6f);
    // A reset makes the smooth brush current again.
    m_pEditor->Reset();
    EXPECT_EQ(&m_pEditor->GetBrush(ledManager::E_SMOOTH), m_pEditor->GetBrush());
}

// The event manager's signals as the landscape and the graphics root raise them: apply-pending
// tells the landscape of the strokes, either reset signal makes the smooth brush current with
// change maps of the working map's size, and after Exit the editor hears none of them.
TEST_F(LandscapeBrushManager, TheEventManagersSignalsDriveTheEditor)
{
    m_pLandscape->GetRenderSettings()->SetDisplayFlag(0);
    m_pEditor->UpdateCursorRay(mmRay(P3f(8.5f, 8.5f, 50.0f), P3f(0.0f, 0.0f, -0.25f)));
    m_pEditor->SetBrush(ledManager::E_RAISE);
    m_pEditor->BeginStroke();
    m_pEditor->Apply(1.0f);
    ASSERT_GT(Height(), 0.0f);
    // The stroke's area alone does not apply it: the frame's apply-pending signal does.
    EXPECT_TRUE(m_pEditor->GetBrush()->IsDirty());
    m_Events.GetApplyPendingSignal()();
    EXPECT_FALSE(m_pEditor->GetBrush()->IsDirty());

    lndHeightMap& map = *m_pLandscape->GetLandscape()->GetHeightMap();
    struct Row
    {
        const char* m_szSignal;
        lndEventManager::LandscapeSignal& (lndEventManager::*m_pfnSignal)();
        u32 m_uSize;
    };
    const Row rows[] = {{"reset", &lndEventManager::GetResetSignal, 48},
                        {"loaded", &lndEventManager::GetLoadedSignal, 80}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szSignal);
        m_pEditor->SetBrush(ledManager::E_LEVEL);
        map.GetFloatMap().Resize(row.m_uSize, row.m_uSize);
        (m_Events.*row.m_pfnSignal)()();
        EXPECT_EQ(&m_pEditor->GetBrush(ledManager::E_SMOOTH), m_pEditor->GetBrush());
        EXPECT_TRUE(m_pEditor->GetChangeA()->HasSizeOf(map.GetFloatMap()));
        EXPECT_TRUE(m_pEditor->GetChangeB()->HasSizeOf(map.GetFloatMap()));
    }
    m_pEditor->Exit();
    EXPECT_EQ(0u, m_Events.GetResetSignal().num_slots());
    EXPECT_EQ(0u, m_Events.GetLoadedSignal().num_slots());
    EXPECT_EQ(0u, m_Events.GetApplyPendingSignal().num_slots());
}
