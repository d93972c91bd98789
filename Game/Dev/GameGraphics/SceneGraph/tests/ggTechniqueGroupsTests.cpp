// The technique groups of the display traversal drawn on the headless engine: a technique of two
// passes, drawers that issue one draw of their own vertex count each (so the stand-in's call log
// shows which entry drew in which order), nodes that count their pre-draw updates and their
// bounding-display hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Effect.h"
#include "ggTraversalPriorityDepthFirst.h"
#include "mgShaderTestFixture.h"
#include "oxMem.h"
#include "sgMesh.h"
#include "sgRenderContext.h"
#include "tfD3D11Control.h"
#include "DeviceContext.h"

namespace
{
// The two passes of t0 make a group's pass loop visible, and tShadowMap has a single one. The
// shaders do the least an effect needs, as the tests look at recorded calls and not at pixels.
const char* const kFxTwoPasses = R"(
float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
technique11 t0 {
    pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); }
    pass p1 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); }
}
technique11 tShadowMap { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
)";

// A mesh node counting its pre-draw updates and its two render hooks.
class CountingMesh : public sgMesh
{
public:
    void PrepareRender() override { ++m_uUpdates; }
    void DrawBBox(sgRenderContext&) override { ++m_uBoxHooks; }
    void DrawCullSphere(sgRenderContext&) override { ++m_uSphereHooks; }
    u32 m_uUpdates = 0;
    u32 m_uBoxHooks = 0;
    u32 m_uSphereHooks = 0;
};

// One record for each Draw call on a drawer. The comparison covers all four members, so whole
// vectors can be checked for content and order at once.
struct Drawn
{
    u32 m_uId;
    u32 m_uPass;
    // False for the first entry drawn in a pass and true for those after it.
    bool m_bContinued;
    bool m_bSawNode; // the render context held the node's box while it drew
    bool operator==(const Drawn& o) const
    {
        return m_uId == o.m_uId && m_uPass == o.m_uPass && m_bContinued == o.m_bContinued && m_bSawNode == o.m_bSawNode;
    }
};

// Draws id vertices, so that the call log names the entry.
class LoggingDrawer : public ggTechniqueDrawer
{
public:
    // The drawer keeps a plain pointer to the node's box and a reference to the output vector, so
    // both must outlive it.
    LoggingDrawer(u32 id, const mmAABB* box, std::vector<Drawn>& out) : m_uId(id), m_pBox(box), m_Out(out) {}
    WrapperDx11::VertexDeclaration* GetVertexDeclaration() const override { return nullptr; }
    void Draw(u32 pass, sgRenderContext& context, u32, bool continued) override
    {
        // The boxes are compared by address: an equal box of another node would not count.
        m_Out.push_back(Drawn{m_uId, pass, continued, context.m_pBox == m_pBox});
        mgDevCtx()->Draw(m_uId, 0);
    }

private:
    u32 m_uId;
    const mmAABB* m_pBox;
    std::vector<Drawn>& m_Out;
};

// Entry makes a node with its drawer, and the list under test draws them. The outcome is read in
// two ways: m_vDrawn holds what the drawers were told, and LoggedDraws what reached the device.
class TechniqueGroups : public mgShaderTest
{
protected:
    TechniqueGroups() : mgShaderTest(u"TechniqueGroupsTest") {}
    void SetUp() override
    {
        mgShaderTest::SetUp();
        m_pEffect = LoadEffect("ggTechniqueGroups", kFxTwoPasses);
        ASSERT_TRUE(m_pEffect && m_pEffect->GetFX());
    }
    void TearDown() override
    {
        // The list and the nodes go first, then the effect, all before the base fixture closes
        // down. Left to the destructor, they would be released only after that.
        m_List.Clear();
        m_vNodes.clear();
        m_pEffect.reset();
        mgShaderTest::TearDown();
    }
    ggTechniqueEntry Key(const char* technique) const
    {
        return ggTechniqueEntry(m_pEffect, m_pEffect->GetFX()->GetTechniqueByName(technique));
    }
    // A node, with a drawer of that id unless id is 0.
    ggTechniqueGroupEntry Entry(u32 id)
    {
        oxRefPtr<CountingMesh> node(OX_NEW(20) CountingMesh());
        // Nodes are kept in the order of the Entry calls, so a test can reach the node of its
        // first call as m_vNodes[0].
        m_vNodes.push_back(node);
        ggTechniqueDrawerPtr drawer;
        // The drawer comes from OX_NEW, so the shared pointer is given a matching OX_DELETE
        // instead of its default delete.
        if (id != 0)
            drawer.reset(OX_NEW(20) LoggingDrawer(id, &node->GetBoundingBox(), m_vDrawn),
                         [](ggTechniqueDrawer* p) { OX_DELETE(p); });
        return ggTechniqueGroupEntry{sgNodePtr(node.Get()), drawer};
    }
    // The vertex counts of the draws the stand-in recorded.
    static std::vector<int64_t> LoggedDraws()
    {
        std::vector<int64_t> out;
        // Only calls named exactly Draw count, and their first argument is the vertex count, which
        // is the drawer's id.
        for (const tfD3D11Call& call : tfD3D11GetCallLog())
            if (std::string(call.m_pCall) == "Draw")
                out.push_back(call.m_aArgs[0]);
        return out;
    }

    WrapperDx11::EffectPtr m_pEffect;
    std::vector<oxRefPtr<CountingMesh>> m_vNodes;
    std::vector<Drawn> m_vDrawn;
    ggTraversalPriorityDepthFirst m_List;
    sgRenderContext m_Context;
};

TEST_F(TechniqueGroups, EveryEntryDrawsInEachPassAndPassZeroComesFirst)
{
    const ggTraversalPriorityDepthFirst::TechniqueGroup group{Entry(3), Entry(5), Entry(7)};
    tfD3D11ClearCallLog();
    m_List.RenderGroup(m_Context, false, Key("t0"), group);
    // Passes are the outer loop and entries the inner one: 3, 5, 7 for pass 0, then the same for
    // pass 1.
    EXPECT_EQ((std::vector<int64_t>{3, 5, 7, 3, 5, 7}), LoggedDraws());
    const std::vector<Drawn> want{{3, 0, false, true}, {5, 0, true, true}, {7, 0, true, true},
                                  {3, 1, false, true}, {5, 1, true, true}, {7, 1, true, true}};
    EXPECT_EQ(want, m_vDrawn);
    // The update runs once in each pass, so two passes give 2.
    for (const auto& node : m_vNodes)
        EXPECT_EQ(2u, node->m_uUpdates);
    // No pass may remain current on the effect once the group is done.
    EXPECT_EQ(-1, m_pEffect->GetCurrentPass());
}

TEST_F(TechniqueGroups, AnEntryWithoutDrawerIsUpdatedNotDrawnAndTheNextStartsThePass)
{
    // A braced list is evaluated from left to right, so m_vNodes[0] is the node without a drawer.
    const ggTraversalPriorityDepthFirst::TechniqueGroup group{Entry(0), Entry(4), Entry(6)};
    tfD3D11ClearCallLog();
    m_List.RenderGroup(m_Context, false, Key("t0"), group);
    EXPECT_EQ((std::vector<int64_t>{4, 6, 4, 6}), LoggedDraws());
    // Entry 4 is second in the group yet is not marked as continued: the flag follows what has
    // been drawn in the pass, not the place in the group.
    const std::vector<Drawn> want{{4, 0, false, true}, {6, 0, true, true}, {4, 1, false, true}, {6, 1, true, true}};
    EXPECT_EQ(want, m_vDrawn);
    EXPECT_EQ(2u, m_vNodes[0]->m_uUpdates);
}

TEST_F(TechniqueGroups, CastersOnlySkipsANonCasterWhoseHooksStillRun)
{
    ggTechniqueGroupEntry quiet = Entry(2);
    ggTechniqueGroupEntry caster = Entry(9);
    m_vNodes[0]->SetShadowCast(false);
    m_vNodes[0]->SetShowBBox(true);
    m_vNodes[0]->SetShowCullSphere(true);
    m_vNodes[1]->SetShadowCast(true);
    const ggTraversalPriorityDepthFirst::TechniqueGroup group{quiet, caster};
    tfD3D11ClearCallLog();
    m_List.RenderGroup(m_Context, true, Key("tShadowMap"), group);
    EXPECT_EQ((std::vector<int64_t>{9}), LoggedDraws());
    // The caster test comes before the update, so the skipped node isn't prepared, but its box and
    // sphere hooks each run once in the single pass.
    EXPECT_EQ(0u, m_vNodes[0]->m_uUpdates);
    EXPECT_EQ(1u, m_vNodes[0]->m_uBoxHooks);
    EXPECT_EQ(1u, m_vNodes[0]->m_uSphereHooks);
    EXPECT_EQ(1u, m_vNodes[1]->m_uUpdates);
    EXPECT_EQ(0u, m_vNodes[1]->m_uBoxHooks);
    // Without casters-only the same node draws.
    tfD3D11ClearCallLog();
    m_List.RenderGroup(m_Context, false, Key("tShadowMap"), group);
    EXPECT_EQ((std::vector<int64_t>{2, 9}), LoggedDraws());
}

TEST_F(TechniqueGroups, RenderObjectAndHeightRangeAreNullAfterEveryGroup)
{
    const sgRenderValues values;
    const mmAABB box;
    for (bool castersOnly : {false, true})
    {
        // Both pointers start out set, so that the nulls afterwards must come from RenderGroup.
        m_Context.m_pRenderValues = &values;
        m_Context.m_pBox = &box;
        m_List.RenderGroup(m_Context, castersOnly, Key("t0"), {Entry(1)});
        EXPECT_EQ(nullptr, m_Context.m_pRenderValues);
        EXPECT_EQ(nullptr, m_Context.m_pBox);
    }
    // An empty group draws nothing and leaves the context alone.
    m_Context.m_pBox = &box;
    tfD3D11ClearCallLog();
    m_List.RenderGroup(m_Context, false, Key("t0"), {});
    EXPECT_TRUE(LoggedDraws().empty());
    EXPECT_EQ(&box, m_Context.m_pBox);
}

TEST_F(TechniqueGroups, MainGroupsDrawKeyByKeyAndTheObjectListClearsAlone)
{
    // The keys are filed interleaved: 8 and 2 must end up in one group, in that order, although 1
    // was filed between them.
    m_List.AddToMainGroups(Key("tShadowMap"), Entry(8));
    m_List.AddToMainGroups(Key("t0"), Entry(1));
    m_List.AddToMainGroups(Key("tShadowMap"), Entry(2));
    m_List.AddObject(sgNodePtr(m_vNodes[0].Get()));
    m_List.ClearObjectList();
    EXPECT_TRUE(m_List.GetEntries().empty());
    // Clearing the object list must leave the two groups standing.
    ASSERT_EQ(2u, m_List.GetMainGroups().size());
    // Keys of one effect order by technique; each group keeps its filing order.
    const bool t0First = Key("t0") < Key("tShadowMap");
    tfD3D11ClearCallLog();
    m_List.RenderMainGroups(m_Context);
    const std::vector<int64_t> want = t0First ? std::vector<int64_t>{1, 1, 8, 2} : std::vector<int64_t>{8, 2, 1, 1};
    EXPECT_EQ(want, LoggedDraws());
    m_List.ClearGroups();
    tfD3D11ClearCallLog();
    m_List.RenderMainGroups(m_Context);
    EXPECT_TRUE(LoggedDraws().empty());
}

TEST_F(TechniqueGroups, AKeyWithoutAValidTechniqueAsserts)
{
    // The constructor reports the bad technique but still builds the key, which keeps its effect.
    // A null technique below is reported the same way, taking the count from 1 to 2.
    const ggTechniqueEntry key(m_pEffect, m_pEffect->GetFX()->GetTechniqueByName("tMissing"));
    EXPECT_EQ(1u, m_Log.CountAsserts("Invalid technique set"));
    EXPECT_EQ(m_pEffect, key.GetEffect());
    const ggTechniqueEntry none(m_pEffect, nullptr);
    EXPECT_EQ(2u, m_Log.CountAsserts("Invalid technique set"));
}
} // namespace
