// The culling-mode table of the cull action (what each mode leaves out of each culling pass,
// modes outside the table refused) and the mirrored cull of a reflection pass (the graphic
// nodes in the mirrored frustum, without the class handlers and their side effects).
#include <gtest/gtest.h>

#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "mgCamera.h"
#include "oxMem.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sgIActionPriority.h"
#include "sgTraversal.h"

namespace
{
// A graphic node of any class identifier.
class ModeTestGraphic : public sgGraphic
{
public:
    explicit ModeTestGraphic(u32 id) : m_uID(id) {}
    u32 GetClassID() const override { return m_uID; }
    // Besides its own identifier the node still answers to those of a graphic, so it passes as one
    // wherever the kind is tested.
    bool IsClassCompatible(u32 id) const override { return id == m_uID || sgGraphic::IsClassCompatible(id); }
    u32 m_uID;
};

// The class handler of the tests: every node accepted, and counted.
u32 s_uHandlerCalls = 0;
// The handler is a plain function with no state of its own, so its calls are counted in a variable
// of the file, which SetUp sets back to 0. It accepts through the context and returns true so that
// the children are visited too.
bool ModeTestAccept(const sgNodePtr&, void* param, sgAction&)
{
    ++s_uHandlerCalls;
    static_cast<sgCullContext*>(param)->m_bAccepted = true;
    return true;
}

// Fixture with a recording log and an engine built on its own action control, so the handlers and
// modes a test sets do not carry over to the next one.
class CullingModeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_Log.Clear();
        s_uHandlerCalls = 0;
        m_pEngine = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine(sgActionCtrlPtr(OX_NEW(20) sgActionCtrl(59))));
    }
    // A graphic node of the class, named, with a unit sphere at the point.
    sgNodePtr Graphic(const char* name, u32 id, const P3f& at)
    {
        oxRefPtr<ModeTestGraphic> node(OX_NEW(20) ModeTestGraphic(id));
        node->SetName(name);
        // The sphere is in the node's own space; the matrix below moves it to the point.
        node->SetBoundingSphere(P3f(0.f, 0.f, 0.f), 1.f);
        mmMatrix44 place(true);
        place.SetTranslation(at);
        node->SetLocalMatrix(place);
        return sgNodePtr(node.Get());
    }
    // Joins the names in list order, so one string comparison checks which nodes were taken, their
    // order and that none appears twice.
    static std::string Names(const sgTraversalList& list)
    {
        std::string out;
        for (const sgTraversalList::Entry& e : list.GetEntries())
            out += std::string(out.empty() ? "" : ",") + e.m_pNode->GetName().c_str();
        return out;
    }

    // Declared before the engine and so destroyed after it: the log is still there while the
    // engine goes away.
    tfRecordingLog m_Log;
    sgGraphEnginePtr m_pEngine;
};
} // namespace

TEST_F(CullingModeTest, EachModeLeavesItsClassOutOfItsPassesWithTheSubtree)
{
    sgActionCtrl& ctrl = *m_pEngine->GetActionCtrl();
    ASSERT_TRUE(ctrl.SetHandler(sgEAction_CULL, 30, ModeTestAccept));
    ASSERT_TRUE(ctrl.SetHandler(sgEAction_CULL, 31, ModeTestAccept));
    sgNodePtr parent = Graphic("parent", 30, P3f(0.f, 0.f, 0.f));
    // The child has a class of its own whose mode is never changed. When it disappears together
    // with the parent, that is because the subtree was not entered.
    ASSERT_TRUE(parent->AddChild(Graphic("child", 31, P3f(0.f, 0.f, 0.f))));
    ASSERT_TRUE(m_pEngine->AddToRoot(parent));
    struct Row
    {
        u32 m_uMode;
        // What the main, shadow and reflection passes accept.
        const char* m_aszPass[3];
    };
    const Row rows[] = {
        {sgECullingMode_HANDLER, {"parent,child", "parent,child", "parent,child"}},
        {sgECullingMode_SKIP, {"", "", ""}},
        {sgECullingMode_NO_SHADOW, {"parent,child", "", "parent,child"}},
        {sgECullingMode_NO_REFLECTION, {"parent,child", "parent,child", ""}},
        {sgECullingMode_MAIN_ONLY, {"parent,child", "", ""}},
    };
    // In the same order as the columns of m_aszPass, since one index is used for both.
    const sgECullingPass passes[] = {sgECullingPass_MAIN, sgECullingPass_SHADOW, sgECullingPass_REFLECTION};
    for (const Row& row : rows)
    {
        // Each row replaces the mode of the row before, so the table must hold exactly one mode
        // for a class.
        ASSERT_TRUE(ctrl.SetCullingMode(30, row.m_uMode));
        EXPECT_EQ(row.m_uMode, ctrl.GetCullingMode(30));
        for (u32 p = 0; p < 3; ++p)
        {
            SCOPED_TRACE("mode " + std::to_string(row.m_uMode) + " pass " + std::to_string(p));
            sgCullContext context;
            context.m_ePass = passes[p];
            m_pEngine->CullWithContext(context, true, sgNodePtr());
            EXPECT_EQ(row.m_aszPass[p], Names(static_cast<const sgTraversalList&>(*m_pEngine->GetTraversal1())));
        }
    }
    // All five modes are valid, so none of the calls may have logged an error.
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(CullingModeTest, AModeOutsideTheTableOrAClassBeyondItIsRefusedWithAnError)
{
    sgActionCtrl& ctrl = *m_pEngine->GetActionCtrl();
    // A valid mode that differs from the default is set first, otherwise a refused call that reset
    // the entry would go unnoticed.
    ASSERT_TRUE(ctrl.SetCullingMode(21, sgECullingMode_MAIN_ONLY));
    struct Row
    {
        u32 m_uClass, m_uMode;
    };
    // The first mode past the table, the largest value a u32 can hold, and a valid mode for a
    // class that is out of range.
    const Row refused[] = {{21, sgECullingMode_COUNT}, {21, 0xFFFFFFFFu}, {60, sgECullingMode_SKIP}};
    for (const Row& row : refused)
    {
        // Cleared for each row, so the one error counted belongs to that call alone.
        m_Log.Clear();
        EXPECT_FALSE(ctrl.SetCullingMode(row.m_uClass, row.m_uMode)) << row.m_uClass << "/" << row.m_uMode;
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR)) << row.m_uClass << "/" << row.m_uMode;
    }
    EXPECT_EQ((u32)sgECullingMode_MAIN_ONLY, ctrl.GetCullingMode(21)) << "the refused mode changed nothing";
    // Asking for a class beyond the table is answered with the default mode and does not read past
    // its end.
    EXPECT_EQ((u32)sgECullingMode_HANDLER, ctrl.GetCullingMode(60));
}

TEST_F(CullingModeTest, TheMirroredCullTakesTheNodesInItsFrustumAndLeavesTheMainCullsFlags)
{
    sgActionCtrl& ctrl = *m_pEngine->GetActionCtrl();
    // Class 30 gets a counting handler so that a call from the mirrored cull would show up in
    // s_uHandlerCalls.
    ASSERT_TRUE(ctrl.SetHandler(sgEAction_CULL, 30, ModeTestAccept));
    // Looking along +x from the origin.
    mgCamera camera;
    camera.m_Position = P3f(0.f, 0.f, 0.f);
    camera.m_Target = P3f(1.f, 0.f, 0.f);
    camera.m_Up = P3f(0.f, 0.f, 1.f);
    camera.SetProjection(0.8f, 1.f, 1.f, 500.f);
    // The matrices are computed after the position, target and projection are set, and the frustum
    // further down is taken from them.
    camera.UpdateMatrices();
    sgNodePtr ahead = Graphic("ahead", 30, P3f(50.f, 0.f, 0.f));
    sgNodePtr behind = Graphic("behind", 30, P3f(-50.f, 0.f, 0.f));
    sgNodePtr hidden = Graphic("hidden", 30, P3f(60.f, 0.f, 0.f));
    static_cast<sgGraphic&>(*hidden).SetHidden(true);
    // This node is not hidden itself and lies ahead of the camera. It can only be missing from the
    // list because nothing below a hidden node is visited.
    ASSERT_TRUE(hidden->AddChild(Graphic("belowHidden", 30, P3f(60.f, 0.f, 0.f))));
    sgNodePtr leftOut = Graphic("leftOut", 32, P3f(70.f, 0.f, 0.f));
    ASSERT_TRUE(ctrl.SetCullingMode(32, sgECullingMode_NO_REFLECTION));
    for (const sgNodePtr& node : {ahead, behind, hidden, leftOut})
        ASSERT_TRUE(m_pEngine->AddToRoot(node));
    m_pEngine->UpdateNodes(sgNodePtr());
    // The flags the frame's own cull left: "behind" visible, "ahead" not.
    static_cast<sgGraphic&>(*behind).SetVisible(true);
    // Both flags are the opposite of what the mirrored cull finds, so if it wrote them the checks
    // below would fail.
    static_cast<sgGraphic&>(*ahead).SetVisible(false);
    sgCullContext context(camera);
    camera.ComputeFrustum(context.m_Frustum);
    // The pass is what makes the NO_REFLECTION mode of class 32 take effect.
    context.m_ePass = sgECullingPass_REFLECTION;
    sgTraversalList mirrored;
    EXPECT_EQ(1u, m_pEngine->CullMirrored(context, mirrored, sgNodePtr()));
    EXPECT_EQ("ahead", Names(mirrored));
    EXPECT_EQ(0u, s_uHandlerCalls) << "no class handler ran";
    EXPECT_TRUE(static_cast<sgGraphic&>(*behind).IsVisible());
    EXPECT_FALSE(static_cast<sgGraphic&>(*ahead).IsVisible());
    // A class left out of the main pass only is in the reflection.
    ASSERT_TRUE(ctrl.SetCullingMode(32, sgECullingMode_HANDLER));
    m_pEngine->CullMirrored(context, mirrored, sgNodePtr());
    // The same list is used again and "ahead" appears once, so each call starts it afresh.
    // "leftOut" is taken although no handler was set for its class in this test.
    EXPECT_EQ("ahead,leftOut", Names(mirrored));
}
