// The balloon manager: what reaches the text queue and the renderer for each colour and switch,
// the frame geometry (edge repetition, the icon variant's quadrants, the tail, the empty icon
// quads), the icon slots and the frame rectangles read from the atlas, an atlas too small for the
// slots, the balloon nodes (stacking, their cull drawing) and a text balloon drawn for real on the
// GL back end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestSupport/tfStringTable.h"
#include "dgBalloonManager.h"
#include "fxEffectManager.h"
#include "fxNodeEffect.h"
#include "ggTextBalloon.h"
#include "gtTextEntryList.h"
#include "gtTextManager.h"
#include "mgGlPixelFixture.h"
#include "mgRenderContext.h"
#include "mgShaderTestFixture.h"
#include "mmMatrix44.h"
#include "sgAction.h"
#include "taAtlas.h"

namespace
{
// The offset (frame units) of corner c of quad k.
P2f Corner(const dgBalloonGeometry& record, u32 k, s32 c)
{
    // Corners count as top left, bottom left, bottom right, top right for the frame cells. The
    // fourth one is read from vertex 5, not 3, so quads must be indexed through this table.
    static constexpr s32 k_aVertex[4] = {0, 1, 2, 5};
    return record.GetQuad(k).m_aVertices[k_aVertex[c]].m_TexCoord1;
}
P2f Uv(const dgBalloonGeometry& record, u32 k, s32 c)
{
    static constexpr s32 k_aVertex[4] = {0, 1, 2, 5};
    return record.GetQuad(k).m_aVertices[k_aVertex[c]].m_TexCoord0;
}
f32 Area(const dgBalloonGeometry& record, u32 k)
{
    // Two opposite corners are enough for an upright rectangle. The absolute value is needed
    // because some quads run right to left or top to bottom, which would give a negative product.
    // Zero means the quad has collapsed and covers no pixel.
    const P2f a = Corner(record, k, 0), b = Corner(record, k, 2);
    return std::fabs((b.x - a.x) * (b.y - a.y));
}

// Runs the manager without a graphics engine: the tests read the records and the queued texts and
// never draw. The text manager is created first and destroyed last, because balloons put their
// texts into its queue.
class BalloonManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gtTextManager::s_Create();
        gtTextManager::s_GetInstance()->CreateFonts();
        m_pManager = dgBalloonManager::Create();
        m_pManager->Init();
        ASSERT_TRUE(m_pManager->CreateResources());
        // Drops what the setup logged, so the error counts in the tests cover only their own
        // calls.
        m_Log.Clear();
    }
    void TearDown() override
    {
        dgBalloonManager::Destroy();
        gtTextManager::s_Destroy();
    }
    // Counts in the first chunk only, which is enough for the few balloons of a test. With no
    // renderer or no chunk yet the answer is 0.
    size_t Records() const
    {
        const dgBalloonRenderer* renderer = m_pManager->GetRenderer();
        return renderer && renderer->GetChunkCount() ? (size_t)renderer->GetChunk(0)->GetBatch()->GetGeometryCount()
                                                     : 0u;
    }
    // Has no check of its own: call it only after Records() has shown that the record exists.
    const dgBalloonGeometry& Record(size_t i) const
    {
        return m_pManager->GetRenderer()->GetChunk(0)->GetBatch()->GetRecords()[i];
    }
    size_t Texts(u32 channel) const { return gtTextManager::s_GetInstance()->GetQueue(channel)->GetEntries().size(); }
    // Calls BuildFrame directly, so geometry can be checked without queueing a balloon. Both icons
    // are filled in even when icon is false, which shows that the switch and not the icon
    // rectangles decides whether they appear.
    dgBalloonGeometry Build(const P2f& corner, const P2f& outer, bool icon, bool tail = true) const
    {
        dgBalloonFrame frame;
        frame.m_CornerSize = corner;
        frame.m_OuterSize = outer;
        frame.m_IconArea = outer;
        frame.m_bIcon = icon;
        frame.m_bTail = tail;
        frame.m_aIcons[0] = m_pManager->GetIcon(0);
        // Slot 2 and not 1, as slot 1 is empty and would give a quad without area.
        frame.m_aIcons[1] = m_pManager->GetIcon(2);
        dgBalloonGeometry record;
        m_pManager->BuildFrame(record, frame);
        return record;
    }

    tfStringTableLog m_Log;
    dgBalloonManager* m_pManager = nullptr;
};
} // namespace

TEST_F(BalloonManager, TheColourAndTheSwitchesDecideWhatIsSent)
{
    struct Row
    {
        const char* what;
        u8 alpha;
        bool frame, text;
        size_t records, texts;
    };
    // Alpha 0 stops the text as well as the frame, since AddSimpleBalloon takes one colour for the
    // call. Alpha 1 already sends both, so the test is for exactly zero and not for nearly clear.
    const Row rows[] = {
        {"alpha 0: no frame, the text hidden", 0, true, true, 0, 0},
        {"alpha 1: both", 1, true, true, 1, 1},
        {"opaque: both", 255, true, true, 1, 1},
        {"frame switch off: only the text", 255, false, true, 0, 1},
        {"text switch off: only the frame", 255, true, false, 1, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_pManager->m_bFrame = row.frame;
        m_pManager->m_bText = row.text;
        m_pManager->AddSimpleBalloon(P3f(1, 2, 3), oxString("Hello"), gtTextEntry().m_uFlags,
                                     mgColor(10, 20, 30, row.alpha));
        EXPECT_EQ(row.records, Records());
        EXPECT_EQ(row.texts, Texts(0));
        if (row.texts)
        {
            const gtTextEntry& entry = gtTextManager::s_GetInstance()->GetQueue(0)->GetEntries()[0];
            EXPECT_TRUE(entry.m_uFlags & gtTextEntry::E_WORLD);
            EXPECT_FLOAT_EQ(-3.f, entry.m_Offset.y);
        }
        // The records sit in the balloon renderer and the texts in the text manager's queue, so
        // both are emptied or the next row would count the old ones too.
        m_pManager->Clear();
        gtTextManager::s_GetInstance()->Clear();
        EXPECT_EQ(0u, Records());
    }
}

TEST_F(BalloonManager, TheEdgesRepeatOnceEveryThirtyTwoPixelsBeyondTheCorner)
{
    struct Row
    {
        f32 outerWidth, outerHeight;
        f32 nh, nv;
    };
    // Corner 32 x 32: 40 pixels more doubles, 32 more keeps one.
    const Row rows[] = {{72.f, 64.f, 2.f, 1.f}, {64.f, 72.f, 1.f, 2.f}, {100.f, 40.f, 3.f, 1.f}};
    // The repeat count is the length beyond one corner divided by 32 and rounded up. A width of 72
    // leaves 40 and gives 2, 64 leaves 32 and gives 1, 100 leaves 68 and gives 3, and a height of
    // 40 leaves 8 and still gives 1.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.outerWidth);
        const dgBalloonGeometry record = Build(P2f(32, 32), P2f(row.outerWidth, row.outerHeight), false);
        // Frame rectangles 0 to 3 are the corners, clockwise from the top left; 4 to 7 are the
        // top, right, bottom and left edges, 8 is the centre and 9 the tail.
        const dgTexRect top = m_pManager->GetFrameRect(0, 4), bottom = m_pManager->GetFrameRect(0, 6);
        const dgTexRect right = m_pManager->GetFrameRect(0, 5), left = m_pManager->GetFrameRect(0, 7);
        // The count multiplies one side of the rectangle only: the left u for the top edge, the
        // right u for the bottom one. The opposite side keeps its atlas value.
        EXPECT_FLOAT_EQ(top.m_fLeft * row.nh, Uv(record, 4, 0).x);
        EXPECT_FLOAT_EQ(top.m_fLeft * row.nh, Uv(record, 4, 1).x);
        EXPECT_FLOAT_EQ(top.m_fRight, Uv(record, 4, 2).x);
        EXPECT_FLOAT_EQ(bottom.m_fRight * row.nh, Uv(record, 6, 2).x);
        EXPECT_FLOAT_EQ(bottom.m_fRight * row.nh, Uv(record, 6, 3).x);
        EXPECT_FLOAT_EQ(bottom.m_fLeft, Uv(record, 6, 0).x);
        // The side edges map a quarter turn and repeat their v.
        EXPECT_FLOAT_EQ(right.m_fBottom * row.nv, Uv(record, 5, 0).y);
        EXPECT_FLOAT_EQ(right.m_fTop * row.nv, Uv(record, 5, 3).y);
        EXPECT_FLOAT_EQ(left.m_fBottom * row.nv, Uv(record, 7, 1).y);
        EXPECT_FLOAT_EQ(left.m_fTop * row.nv, Uv(record, 7, 2).y);
        // The corners and the centre keep their rectangles.
        EXPECT_FLOAT_EQ(m_pManager->GetFrameRect(0, 0).m_fLeft, Uv(record, 0, 0).x);
        EXPECT_FLOAT_EQ(m_pManager->GetFrameRect(0, 8).m_fRight, Uv(record, 8, 2).x);
    }
}

TEST_F(BalloonManager, AnIconBalloonIsFourQuadrantCornersAroundItsIcons)
{
    // Corner and outer size are equal here, so the corners alone fill the frame. The edge and
    // centre quads stay in the record but collapse to no area.
    const dgBalloonGeometry record = Build(P2f(40, 24), P2f(40, 24), true);
    for (u32 k = 4; k <= 8; ++k)
        EXPECT_FLOAT_EQ(0.f, Area(record, k)) << "edge or centre " << k;
    // Corner cells fill the quadrants of the outer rectangle (before the offset (0, 1 + 1)).
    struct Quadrant
    {
        u32 cell;
        P2f topLeft, bottomRight;
    };
    // Cell 3 comes before cell 2 because the rows go left to right while the cells count
    // clockwise: 2 is bottom right and 3 bottom left.
    const Quadrant quadrants[] = {
        {0, P2f(-1, 1), P2f(0, 0)}, {1, P2f(0, 1), P2f(1, 0)}, {3, P2f(-1, 0), P2f(0, -1)}, {2, P2f(0, 0), P2f(1, -1)}};
    for (const Quadrant& q : quadrants)
    {
        SCOPED_TRACE(q.cell);
        EXPECT_FLOAT_EQ(q.topLeft.x, Corner(record, q.cell, 0).x);
        // The frame is raised by 1 plus corner height over outer height, here 1 + 24 / 24 = 2.
        // Cell 0 therefore reaches from y = 3 down to y = 2, and the frame's lower edge is at 1,
        // above the anchor at 0.
        EXPECT_FLOAT_EQ(q.topLeft.y + 2.f, Corner(record, q.cell, 0).y);
        EXPECT_FLOAT_EQ(q.bottomRight.x, Corner(record, q.cell, 2).x);
        EXPECT_FLOAT_EQ(q.bottomRight.y + 2.f, Corner(record, q.cell, 2).y);
    }
    // The first icon fills the frame less 5 pixels a side, white, with its slot's rectangle.
    const dgTexRect icon = m_pManager->GetIcon(0);
    // The icon quad runs opposite to the frame cells in x: corner 0, with the left u, is at 1 - 5
    // / 40 = 0.875 and corner 2 at -0.875.
    EXPECT_FLOAT_EQ(1.f - 5.f / 40.f, Corner(record, 10, 0).x);
    EXPECT_FLOAT_EQ(-1.f + 5.f / 40.f, Corner(record, 10, 2).x);
    // In y this is 2 + 19 / 24, about 2.79, with the same raise of 2 as the frame.
    EXPECT_FLOAT_EQ(2.f + (24.f - 5.f) / 24.f, Corner(record, 10, 0).y);
    EXPECT_FLOAT_EQ(icon.m_fLeft, Uv(record, 10, 0).x);
    EXPECT_FLOAT_EQ(icon.m_fBottom, Uv(record, 10, 1).y);
    EXPECT_EQ(mgColor(255, 255, 255, 255).GetARGB(), record.GetQuad(10).m_aVertices[0].m_Color.GetARGB());
}

TEST_F(BalloonManager, TheTailEndsOnTheAnchorAndTextBalloonsHaveNoIconQuads)
{
    struct Row
    {
        const char* what;
        bool tail;
        f32 bottom; // with corner 32 x 32 and outer 64 x 64, fy = 0.5, no offset: oy = 1.5
    };
    // The frame's centre is at 1 + 32 / 64 = 1.5 and its lower edge at 1.5 - 1 = 0.5. The tail
    // goes on to the anchor at 0; switched off, it stops at that edge.
    const Row rows[] = {{"tail on: down to the anchor", true, 0.f}, {"tail off: stops at the frame", false, 0.5f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const dgBalloonGeometry record = Build(P2f(32, 32), P2f(64, 64), false, row.tail);
        EXPECT_FLOAT_EQ(row.bottom, Corner(record, 9, 1).y);
        EXPECT_FLOAT_EQ(row.bottom, Corner(record, 9, 2).y);
        // The tail starts at 0.6, which is 0.1 above the frame's lower edge, so the two overlap
        // and no gap shows between them.
        EXPECT_FLOAT_EQ(1.5f - 0.9f, Corner(record, 9, 0).y);
        // Half of the corner's share of the width on each side: 32 / 64 / 2 = 0.25.
        EXPECT_FLOAT_EQ(-0.25f, Corner(record, 9, 1).x);
        EXPECT_FLOAT_EQ(0.25f, Corner(record, 9, 2).x);
        // Quads 10 and 11 are the icons. All their corners have to be equal for them to draw
        // nothing, so leftover values in the record would show up on screen.
        for (u32 k : {10u, 11u})
            for (s32 c = 0; c < 4; ++c)
            {
                EXPECT_EQ(0.f, Corner(record, k, c).x);
                EXPECT_EQ(0.f, Corner(record, k, c).y);
                EXPECT_EQ(0.f, Uv(record, k, c).x);
                EXPECT_EQ(0.f, Uv(record, k, c).y);
            }
    }
}

TEST_F(BalloonManager, IconSlotsAndFrameRectanglesComeFromTheirAtlasCellsShrunk)
{
    const taAtlas& atlas = *m_pManager->GetAtlas();
    // Each side moves inwards by 2 divided by the texture size.
    const f32 dx = 2.f / (f32)atlas.GetTextureWidth(), dy = 2.f / (f32)atlas.GetTextureHeight();
    auto shrunk = [&](s32 cell) {
        taTextureRect r = atlas.GetTextureRect(cell);
        return dgTexRect{r.m_fLeft + dx, r.m_fTop + dy, r.m_fRight - dx, r.m_fBottom - dy};
    };
    // Exact comparison works because the test computes the inset with the same steps as the
    // expected result needs; changing the order of the arithmetic in the manager could break it by
    // a rounding bit.
    auto same = [](const dgTexRect& a, const dgTexRect& b) {
        return a.m_fLeft == b.m_fLeft && a.m_fTop == b.m_fTop && a.m_fRight == b.m_fRight && a.m_fBottom == b.m_fBottom;
    };
    struct Row
    {
        u32 slot;
        s32 cell;
    };
    // Slots do not follow the cells in order: slots 20 and 21 share cell 56, and slot 49 uses cell
    // 60 while slot 54 uses cell 58. The mapping has to be looked up and cannot be computed from
    // the slot.
    const Row rows[] = {{20, 56}, {21, 56}, {0, 36}, {4, 40}, {34, 90}, {35, 91}, {49, 60}, {54, 58}};
    for (const Row& row : rows)
        EXPECT_TRUE(same(shrunk(row.cell), m_pManager->GetIcon(row.slot))) << "slot " << row.slot;
    EXPECT_TRUE(same(dgTexRect(), m_pManager->GetIcon(1)));
    // Style 1's top-right corner: cell (3, 0) mirrored left-right; its tail cell (3, 3).
    const dgTexRect corner = shrunk(12), tail = shrunk(15);
    // A pair (a, b) stands for cell 4 * a + b: (3, 0) is 12, (3, 3) is 15 and (6, 2) is 26. The
    // rectangle is shrunk first and mirrored afterwards by swapping sides; in the other order the
    // inset would push outwards.
    EXPECT_TRUE(same(dgTexRect{corner.m_fRight, corner.m_fTop, corner.m_fLeft, corner.m_fBottom},
                     m_pManager->GetFrameRect(1, 1)));
    EXPECT_TRUE(same(tail, m_pManager->GetFrameRect(1, 9)));
    // Style 2's bottom-right corner: cell (6, 2) turned half a turn.
    const dgTexRect turned = shrunk(26);
    // Half a turn swaps left with right and also top with bottom.
    EXPECT_TRUE(same(dgTexRect{turned.m_fRight, turned.m_fBottom, turned.m_fLeft, turned.m_fTop},
                     m_pManager->GetFrameRect(2, 2)));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(BalloonManager, TheEmptySlotAndACellTheAtlasLacksDrawNothing)
{
    // Slot 1 is empty: its icon quad collapses to one point.
    m_pManager->AddIconBalloon(P3f(0, 0, 0), mgColor(255, 255, 255, 255), P2f(0, 0), 0, 1, 1, 1.f, 1.f);
    // An empty slot does not stop the balloon: its record is still added, and only the icon quads
    // have no area.
    ASSERT_EQ(1u, Records());
    EXPECT_FLOAT_EQ(0.f, Area(Record(0), 10));
    EXPECT_FLOAT_EQ(0.f, Area(Record(0), 11));
    // Makes the record of the next part number 0 again.
    m_pManager->Clear();

    // An atlas of 40 cells holds the frames and cells 36 to 39 only: one Error when it is read,
    // and the slots of the missing cells draw nothing.
    m_Log.Clear();
    // Missing cells are logged but do not fail the call, so the frames stay usable. The 40 cells
    // are numbered 0 to 39, which makes 40, the cell of slot 4, the one named in the error.
    EXPECT_TRUE(m_pManager->CreateResources("Game/Dev/GameGraphics/DynGeom/tests/data/balloon_small_atlas.xml"));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "holds no cell 40"));
    EXPECT_NE(0.f, m_pManager->GetIcon(2).m_fRight - m_pManager->GetIcon(2).m_fLeft) << "cell 37 is there";
    const dgTexRect missing = m_pManager->GetIcon(20);
    // The sum is zero as the slot is left with an empty rectangle, just like slot 1.
    EXPECT_EQ(0.f, missing.m_fLeft + missing.m_fTop + missing.m_fRight + missing.m_fBottom);
    m_pManager->AddIconBalloon(P3f(0, 0, 0), mgColor(255, 255, 255, 255), P2f(0, 0), 0, 20, 2, 1.f, 1.f);
    ASSERT_EQ(1u, Records());
    // The two slot arguments are handled separately: 20 has no cell and empties quad 10, while 2
    // has cell 37 and quad 11 keeps its area.
    EXPECT_FLOAT_EQ(0.f, Area(Record(0), 10));
    EXPECT_GT(Area(Record(0), 11), 0.f);
    // Drawing logs nothing more.
    m_pManager->AddIconBalloon(P3f(0, 0, 0), mgColor(255, 255, 255, 255), P2f(0, 0), 0, 20, 20, 1.f, 1.f);
    // Still the one error from loading, as a missing icon must not fill the log every time it is
    // drawn.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(BalloonManager, BalloonNodesStandOnPlainParentsAndDrawThemselvesWhenCulled)
{
    struct Row
    {
        const char* what;
        bool stacking;
        bool plainParent;
        f32 z;
    };
    // The parent's box is 3 high and the parent is scaled by 2 along z.
    const Row rows[] = {{"stacked on a plain graphic", true, true, 6.f},
                        {"stacking off", false, true, 0.f},
                        {"a parent of another kind", true, false, 0.f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_pManager->m_bStacking = row.stacking;
        // A text balloon as parent stands for the other kind. It gets the same box and transform,
        // so only its type can explain the height of 0.
        sgGraphicPtr parent =
            row.plainParent ? sgGraphicPtr(OX_NEW(0) sgGraphic()) : sgGraphicPtr(OX_NEW(0) ggTextBalloon());
        parent->SetBoundingBox(mmAABB(P3f(0, 0, 0), P3f(1, 1, 3)));
        parent->SetLocalTransform(P3f(5, 6, 0), mmQuat(0, 0, 0, 1), P3f(1, 1, 2));
        ggTextBalloonPtr node = m_pManager->CreateBalloonNode(sgNodePtr(parent.Get()), oxString("Hi"), sgNodePtr());
        ASSERT_TRUE(node);
        EXPECT_EQ(parent.Get(), node->GetParent());
        EXPECT_EQ(oxString("Hi"), node->GetText());
        EXPECT_TRUE(node->IsVisible());
        // The node's local height is the top of the parent's box times the parent's z scale, 3 * 2
        // = 6.
        EXPECT_FLOAT_EQ(row.z, node->GetLocalTransform().m_Position.z);
        // A node made this way shares the manager's render description, so a change to that
        // description reaches all such nodes.
        EXPECT_EQ(m_pManager->GetRenderDesc().Get(), node->GetFadeState().Get());

        sgAction action(0);
        // Culling is what draws a balloon: the call adds the record at once, with no separate draw
        // step.
        ggTextBalloon::s_Cull(sgNodePtr(node.Get()), nullptr, action);
        ASSERT_EQ(1u, Records());
        EXPECT_FLOAT_EQ(5.f, Record(0).GetQuad(0).m_aVertices[0].m_Position.x);
        // The record holds the anchor after the parent's transform: x is the parent's 5, and z is
        // the local 6 times the scale 2, so 12.
        EXPECT_FLOAT_EQ(row.z * 2.f, Record(0).GetQuad(0).m_aVertices[0].m_Position.z);
        m_pManager->Clear();
        gtTextManager::s_GetInstance()->Clear();
        parent->RemoveAllChildren();
    }
}

TEST_F(BalloonManager, ATimedTextBalloonTakesTheDescriptionsColoursAndClosesAfterItsDuration)
{
    fxEffectManager::Create()->Reset();
    // The effect manager goes with the test, whatever stops it.
    struct Effects
    {
        ~Effects() { fxEffectManager::Destroy(); }
    } effects;
    // No scale is set on this parent, so the balloon stands at the plain box top of 3.
    sgGraphicPtr parent(OX_NEW(0) sgGraphic());
    parent->SetBoundingBox(mmAABB(P3f(0, 0, 0), P3f(1, 1, 3)));
    dgBalloonDescPtr desc(OX_NEW(0) dgBalloonDesc());
    // The description's own colours are the balloon's defaults.
    EXPECT_EQ(mgColor(255, 255, 255, 255).GetARGB(), desc->m_TextColour.GetARGB());
    EXPECT_EQ(mgColor(255, 255, 255, 128).GetARGB(), desc->m_BalloonColour.GetARGB());
    desc->m_TextColour = mgColor(1, 2, 3, 4);
    desc->m_BalloonColour = mgColor(5, 6, 7, 8);
    const fxEffectPtr handle =
        m_pManager->CreateTextBalloon(sgNodePtr(parent.Get()), oxUniString(u"Caf\u00e9"), 2.f, *desc);
    const auto* effect = dynamic_cast<const fxNodeEffect*>(handle.Get());
    ASSERT_NE(nullptr, effect);
    auto* node = dynamic_cast<ggTextBalloon*>(effect->GetTarget().Get());
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(parent.Get(), node->GetParent());
    // The UTF-16 input is stored as UTF-8, where the accented letter takes the two bytes C3 A9.
    EXPECT_EQ(oxString("Caf\xc3\xa9"), node->GetText());
    // On the parent's box, as every balloon node stands.
    EXPECT_FLOAT_EQ(3.f, node->GetLocalTransform().m_Position.z);
    const auto* style = dynamic_cast<const ggBalloonRenderDesc*>(node->GetFadeState().Get());
    ASSERT_NE(nullptr, style);
    // A timed balloon needs a description of its own: writing its colours into the shared one
    // would recolour the other balloons. Colour 0 is the text and colour 1 the frame.
    EXPECT_NE(m_pManager->GetRenderDesc().Get(), style);
    EXPECT_EQ(mgColor(1, 2, 3, 4).GetARGB(), style->m_aColours[0].GetARGB());
    EXPECT_EQ(mgColor(5, 6, 7, 8).GetARGB(), style->m_aColours[1].GetARGB());
    // 1.9 is short of the duration of 2, so the node is still a child. The next step brings the
    // total to 2.1, and the effect takes the node off its parent.
    fxEffectManager::GetInstance()->Update(1.9f);
    EXPECT_EQ(1u, parent->GetNbChild());
    fxEffectManager::GetInstance()->Update(0.2f);
    // The node may be gone from here on, so the raw pointer taken above must not be used again.
    EXPECT_EQ(0u, parent->GetNbChild());

    // No node, or no effects to close it: nothing opens.
    EXPECT_FALSE(m_pManager->CreateTextBalloon(sgNodePtr(), oxUniString(u"Hi"), 2.f, *desc));
    fxEffectManager::Destroy();
    // Without an effect manager nothing would ever close the balloon, so none may be left on the
    // parent, as the child count of 0 confirms.
    EXPECT_FALSE(m_pManager->CreateTextBalloon(sgNodePtr(parent.Get()), oxUniString(u"Hi"), 2.f, *desc));
    EXPECT_EQ(0u, parent->GetNbChild());
}

TEST_F(BalloonManager, ACulledTextBalloonDrawsItsTextAndItsFrameInItsStylesTwoColours)
{
    struct Row
    {
        const char* what;
        mgColor text, frame;
        size_t records, texts;
    };
    // Unlike AddSimpleBalloon, where one alpha decides for both parts, each colour here hides only
    // its own part.
    const Row rows[] = {
        {"both colours", mgColor(1, 2, 3, 255), mgColor(4, 5, 6, 7), 1, 1},
        {"a clear text colour hides the text only", mgColor(1, 2, 3, 0), mgColor(4, 5, 6, 255), 1, 0},
        {"a clear balloon colour hides the frame only", mgColor(1, 2, 3, 255), mgColor(4, 5, 6, 0), 0, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        oxRefPtr<ggBalloonRenderDesc> style(OX_NEW(0) ggBalloonRenderDesc());
        style->m_aColours[0] = row.text;
        style->m_aColours[1] = row.frame;
        ggTextBalloonPtr node(OX_NEW(0) ggTextBalloon(ggBlendFactorsPtr(style.Get())));
        node->SetText(oxString("Hi"));
        sgAction action(0);
        ggTextBalloon::s_Cull(sgNodePtr(node.Get()), nullptr, action);
        // These have to be ASSERTs, because the code below indexes record 0 and entry 0.
        ASSERT_EQ(row.records, Records());
        ASSERT_EQ(row.texts, Texts(0));
        // The loop covers the corners, edges and centre. The extra condition skips it when the
        // frame is hidden, since there is no record to read then.
        for (u32 k = 0; k < 9 && row.records; ++k)
            for (const dgBalloonVertex& vertex : Record(0).GetQuad(k).m_aVertices)
            {
                EXPECT_EQ(row.frame, vertex.m_Color) << "frame cell " << k;
            }
        if (row.texts)
        {
            const gtTextEntry& entry = gtTextManager::s_GetInstance()->GetQueue(0)->GetEntries()[0];
            EXPECT_EQ(row.text, entry.m_Colour);
            // The shadow stays opaque black whatever the text colour is.
            EXPECT_EQ(mgColor(0, 0, 0, 255), entry.m_ShadowColour);
        }
        m_pManager->Clear();
        gtTextManager::s_GetInstance()->Clear();
    }
}

namespace
{
class BalloonPixels : public mgGlPixelTestOn<mgShaderTest>
{
protected:
    BalloonPixels() : mgGlPixelTestOn<mgShaderTest>(u"BalloonPixels") {}
    void TearDown() override
    {
        // The manager's renderer has to be released while the engine still exists, so this comes
        // before the base TearDown.
        dgBalloonManager::Destroy();
        mgGlPixelTestOn<mgShaderTest>::TearDown();
    }
};
} // namespace

TEST_F(BalloonPixels, ATextBalloonCoversItsFrameInTheCellColoursWithTheTailBelow)
{
    dgBalloonManager* manager = dgBalloonManager::Create();
    manager->Init();
    ASSERT_TRUE(manager->CreateResources());
    auto target = MakeTarget(128, 64, DXGI_FORMAT_UNKNOWN);
    target->SetClearColor(mgColor(0, 0, 0, 0));
    target->BeginScene(nullptr, true, true, false);
    // World x to the right and y down, one unit a pixel.
    mmMatrix44 projection;
    projection.SetZero();
    // Maps x = 0 to 128 onto -1 to 1 and y = 0 to 64 onto 1 to -1, so world coordinates can be
    // read as pixels of the target. The z scale stays 0, which puts everything at depth 0.5
    // whatever its world z is.
    projection.m[0] = 1.f / 64.f;
    projection.m[5] = -1.f / 32.f;
    projection.m[12] = -1.f;
    projection.m[13] = 1.f;
    projection.m[14] = 0.5f;
    projection.m[15] = 1.f;
    m_pEngine->SetViewMatrix(mmMatrix44(true));
    m_pEngine->SetProjMatrix(projection);
    mgDevCtx()->ApplyRenderStates();
    // Corners 16 x 16, outer 64 x 40 around the anchor (64, 56) raised so that the tail's tip is
    // on it: the frame spans x 32 to 96 and y 8 to 48, the tail x 60 to 68 and y 46 to 56.
    dgBalloonFrame frame;
    // One frame unit is half the outer size, 32 by 20 pixels. The centre is raised by 1 + 16 / 40
    // = 1.4, so the lower edge is 0.4 * 20 = 8 pixels above the anchor, at y = 48, and the top at
    // 56 - 2.4 * 20 = 8. The tail starts at 1.4 - 0.9 = 0.5, which is y = 46, and reaches 16 / 64
    // / 2 * 32 = 4 pixels to each side of x = 64.
    frame.m_Anchor = P3f(64, 56, 0);
    frame.m_CornerSize = P2f(16, 16);
    frame.m_OuterSize = P2f(64, 40);
    frame.m_Colour = mgColor(255, 200, 100, 255);
    ASSERT_TRUE(manager->AddFrame(frame));
    mgRenderContext context;
    EXPECT_EQ(1u, manager->Render(&context));
    manager->Clear();
    target->EndScene();
    const auto pixels = Read(*target);
    ASSERT_EQ(64u, pixels.size());
    // Pixels are indexed by row first, then column. Cutting at the last comma drops the alpha, so
    // only the colour is compared.
    auto rgb = [&](u32 x, u32 y) { return pixels[y][x].substr(0, pixels[y][x].rfind(',')); };
    // The outline matches a dark texel of 40 in each channel multiplied by the frame colour: 40 *
    // 200 / 255 rounds to 31 and 40 * 100 / 255 to 16. The fill is the frame colour unchanged.
    const std::string fill = "255,200,100", line = "40,31,16", clear = "0,0,0";
    struct Probe
    {
        const char* what;
        u32 x, y;
        std::string colour;
    };
    // The frame ends before x = 96 and y = 48, so 95 and 47 are its last column and row. The
    // bottom outline is probed at x = 50 because the tail covers x 60 to 68 from y = 46 on and
    // would hide the line in the middle.
    const Probe probes[] = {
        {"centre", 64, 28, fill},
        {"inside the top edge", 64, 12, fill},
        {"top outline", 64, 8, line},
        {"bottom outline", 50, 47, line},
        {"left outline", 32, 28, line},
        {"right outline", 95, 28, line},
        {"inside a corner", 45, 20, fill},
        {"tail", 64, 51, fill},
        {"below the tip", 64, 59, clear},
        {"left of the frame", 20, 28, clear},
        {"right of the frame", 110, 28, clear},
        {"above the frame", 64, 3, clear},
        {"beside the tail", 50, 53, clear},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(probe.colour, rgb(probe.x, probe.y)) << probe.what;
}
