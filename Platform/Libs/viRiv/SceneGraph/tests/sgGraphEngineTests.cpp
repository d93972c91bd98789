// The graph engine's actions: handler tables and their inheritance, unknown identifiers,
// render passes and their signals, finding, indexing, collecting and counting, and the depth
// limit of the walks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "oxMem.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "sgIActionPriority.h"
#include "sgMesh.h"
#include "sgRenderContext.h"
#include "sgTraversal.h"

namespace
{
// A node kind of any identifier.
class EngineTestKind : public sgNode
{
public:
    // The identifier is free, so a node can carry one that lies past the handler tables, such as
    // 60 with tables ending at 59.
    explicit EngineTestKind(u32 id) : m_uID(id) {}
    u32 GetClassID() const override { return m_uID; }
    u32 m_uID;
};

// Handlers are plain functions and cannot hold the fixture, so they reach the event list through
// this. SetUp points it at the running test's m_Events and TearDown clears it;
// EngineTestRecordDraw dereferences it unchecked and so must run between the two.
std::vector<std::string>* s_pEngineTestEvents = nullptr;

// The parameter must be the sgRenderContext of the current pass. An entry joins pass mask and node
// name, as in draw2:far.
bool EngineTestRecordDraw(const sgNodePtr& node, void* param, sgAction&)
{
    const sgRenderContext& context = *static_cast<sgRenderContext*>(param);
    s_pEngineTestEvents->push_back("draw" + std::to_string(context.GetPassMask()) + ":" + node->GetName().c_str());
    return true;
}

// Serves by its address alone: the inheritance test compares it with table entries and does not
// run it.
bool EngineTestOwnCull(const sgNodePtr&, void*, sgAction&) { return false; }

// Holds the log and the event list. Tests build their own engine or controller, so a handler table
// changed by one does not reach the next.
class GraphEngineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        s_pEngineTestEvents = &m_Events;
        m_Log.Clear();
    }
    void TearDown() override { s_pEngineTestEvents = nullptr; }

    // Plain nodes come from s_Create; another identifier gives an EngineTestKind that merely
    // reports it and is no real mesh or graphic.
    static sgNodePtr Named(const char* name, u32 id = sgEObjectClassID_NODE)
    {
        sgNodePtr n = id == sgEObjectClassID_NODE ? sgNode::s_Create() : sgNodePtr(OX_NEW(20) EngineTestKind(id));
        n->SetName(name);
        return n;
    }
    // Keeps the list order, so a comparison checks the order of collecting too.
    static std::string Names(const oxVector<sgNodePtr>& nodes)
    {
        std::string out;
        for (const sgNodePtr& n : nodes)
            out += std::string(out.empty() ? "" : ",") + n->GetName().c_str();
        return out;
    }
    std::string Events() const
    {
        std::string out;
        for (const std::string& e : m_Events)
            out += (out.empty() ? "" : " ") + e;
        return out;
    }

    tfRecordingLog m_Log;
    std::vector<std::string> m_Events;
};
} // namespace

TEST_F(GraphEngineTest, DerivedKindsInheritTheirBaseHandlersUnlessTheyHaveTheirOwn)
{
    // 59 is the highest identifier and not the count: the tables get 60 entries, 0 to 59.
    sgActionCtrlPtr ctrl(OX_NEW(20) sgActionCtrl(59));
    // A game kind based on the mesh, and one whose cull handler was set before inheriting.
    ASSERT_TRUE(ctrl->SetHandler(sgEAction_CULL, 38, EngineTestOwnCull));
    // InheritAll fills in what a kind lacks and leaves a handler already set, so 38 keeps its own
    // cull handler and 37 takes the mesh's.
    ctrl->InheritAll(37, sgEObjectClassID_MESH);
    ctrl->InheritAll(38, sgEObjectClassID_MESH);
    struct Row
    {
        u32 action, id, base;
    };
    // Library inheritance: two-level chains resolve (5 from 4 from 2, 15 from 14 from 2).
    const Row rows[] = {{sgEAction_CULL, 37, sgEObjectClassID_MESH},
                        {sgEAction_UPDATE, 9, sgEObjectClassID_GRAPHIC},
                        {sgEAction_PICK, 20, sgEObjectClassID_GRAPHIC},
                        {sgEAction_RENDER, sgEObjectClassID_MESH, sgEObjectClassID_GRAPHIC},
                        {sgEAction_COLLECT_CLASS, sgEObjectClassID_MESH, sgEObjectClassID_NODE},
                        {sgEAction_FIND_NAME, 15, sgEObjectClassID_NODE},
                        {sgEAction_PICK, 12, sgEObjectClassID_GRAPHIC},
                        {sgEAction_NAME_INDEX, 19, sgEObjectClassID_NODE}};
    for (const Row& row : rows)
    {
        const sgAction& action = *ctrl->GetAction(row.action);
        // Needed beside the comparison below, since two missing handlers would compare equal.
        EXPECT_TRUE(action.GetHandler(row.id) != nullptr) << row.action << "/" << row.id;
        EXPECT_EQ(action.GetHandler(row.base), action.GetHandler(row.id)) << row.action << "/" << row.id;
    }
    const sgAction& cull = *ctrl->GetAction(sgEAction_CULL);
    // Inheritance is settled action by action: the mesh takes the graphic's render handler but has
    // a cull handler of its own.
    EXPECT_NE(cull.GetHandler(sgEObjectClassID_GRAPHIC), cull.GetHandler(sgEObjectClassID_MESH));
    // The occlusion check decides from its first child with a handler of its own.
    EXPECT_NE(cull.GetHandler(sgEObjectClassID_GRAPHIC), cull.GetHandler(sgEObjectClassID_OCCLUSION_CHECK));
    EXPECT_EQ(&EngineTestOwnCull, cull.GetHandler(38));
    // Kinds without a base in the table keep nothing.
    EXPECT_EQ(nullptr, cull.GetHandler(sgEObjectClassID_CAMERA));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(GraphEngineTest, IdentifiersBeyondTheTablesArePassedThroughAndReportedOnce)
{
    sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine(sgActionCtrlPtr(OX_NEW(20) sgActionCtrl(59))));
    sgNodePtr odd = Named("odd", 60);
    ASSERT_TRUE(odd->AddChild(Named("below")));
    ASSERT_TRUE(engine->AddToRoot(odd));
    // Two runs with one error in total show that the report is not repeated. The walk passes over
    // odd and still reaches its child.
    for (int run = 0; run < 2; ++run)
    {
        oxVector<sgNodePtr> found;
        engine->CollectByClassID(sgEObjectClassID_NODE, found, sgNodePtr());
        EXPECT_EQ("below", Names(found));
    }
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    // Setting a handler beyond the table is refused with a report; the last entry is 59.
    m_Log.Clear();
    EXPECT_FALSE(engine->GetActionCtrl()->SetHandler(sgEAction_RENDER, 60, EngineTestRecordDraw));
    EXPECT_FALSE(engine->GetActionCtrl()->SetHandler(sgEAction_COUNT, 2, EngineTestRecordDraw));
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR));
    EXPECT_TRUE(engine->GetActionCtrl()->SetHandler(sgEAction_RENDER, 59, EngineTestRecordDraw));
    EXPECT_EQ(60u, engine->GetActionCtrl()->GetAction(sgEAction_RENDER)->GetEntryCount());
}

TEST_F(GraphEngineTest, PassesDrawTheListInTheirDirectionAndPassEndAlwaysFollows)
{
    sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine());
    // Replaces the handler for plain nodes, so that drawing leaves a record in m_Events.
    ASSERT_TRUE(engine->GetActionCtrl()->SetHandler(sgEAction_RENDER, sgEObjectClassID_NODE, EngineTestRecordDraw));
    sgTraversalList list;
    // The second argument is the list that rendering reads; it is filled by hand here, without a
    // cull.
    engine->SetTraversals(nullptr, &list);
    const char* names[] = {"near", "mid", "far"};
    for (u32 i = 0; i < 3; ++i)
        list.Insert((f32)i, Named(names[i]));
    list.Finish();
    // A listener refusing the first pass: nothing drawn in it, its end still signalled.
    engine->PassBegin.connect([this](bool& proceed, sgRenderContext& context) {
        m_Events.push_back("begin" + std::to_string(context.GetPassMask()));
        if (context.GetPassMask() == 1)
            proceed = false;
    });
    engine->PassEnd.connect(
        [this](sgRenderContext& context) { m_Events.push_back("end" + std::to_string(context.GetPassMask())); });
    sgRenderContext context;
    EXPECT_EQ(3u, engine->RenderDefaultPasses(context, sgNodePtr()));
    // Mask 1 is refused and shows just its begin and end. Mask 2 has direction 1 and goes from the
    // highest key, far, down to near; mask 4 has direction 0 and goes from near to far.
    EXPECT_EQ("begin1 end1 begin2 draw2:far draw2:mid draw2:near end2 begin4 draw4:near draw4:mid draw4:far end4",
              Events());
    // The entries last through the three passes and are gone once RenderDefaultPasses returns.
    EXPECT_EQ(0u, list.GetCount());
    struct Row
    {
        u32 mask;
        const char* name;
        u32 direction;
    };
    for (const Row& row : {Row{1, "Opac", 0}, Row{2, "Alpha", 1}, Row{4, "Add", 0}})
    {
        const sgRenderPass* pass = engine->GetPass(row.mask);
        ASSERT_TRUE(pass);
        EXPECT_STREQ(row.name, pass->m_Name.c_str());
        EXPECT_EQ(row.direction, pass->m_uDirection);
    }
    EXPECT_EQ(nullptr, engine->GetPass(8));
    EXPECT_STREQ("Unnamed", sgRenderPass().m_Name.c_str());
    EXPECT_STREQ("ROOT", engine->GetRoot()->GetName().c_str());
    EXPECT_EQ(sgEObjectClassID_ROOT, engine->GetRoot()->GetClassID());
}

TEST_F(GraphEngineTest, FindingIndexingCollectingAndCounting)
{
    sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine());
    // root: Door (door below it), B (DOOR, a mesh and a graphic below it).
    sgNodePtr first = Named("Door"), b = Named("B"), last = Named("DOOR");
    ASSERT_TRUE(first->AddChild(Named("door")));
    ASSERT_TRUE(engine->AddToRoot(first));
    ASSERT_TRUE(engine->AddToRoot(b));
    ASSERT_TRUE(b->AddChild(last));
    sgMeshPtr mesh = sgMesh::s_Create();
    mesh->SetName("mesh");
    sgGraphicPtr graphic = sgGraphic::s_Create();
    graphic->SetName("graphic");
    ASSERT_TRUE(b->AddChild(sgNodePtr(mesh)));
    ASSERT_TRUE(last->AddChild(sgNodePtr(graphic)));

    // Case-only twins: the last match in pre-order, not counting nodes below an earlier match.
    sgNodePtr found;
    // Pre-order gives Door, door, B, DOOR. Door matches, so door below it is skipped, and the
    // later match DOOR takes its place. An empty start handle means the whole graph from the root.
    EXPECT_EQ(last.Get(), engine->FindNodeByName(found, oxString("door"), sgNodePtr()).Get());
    // The start node itself is tested: it matches, so its child door does not count.
    EXPECT_EQ(first.Get(), engine->FindNodeByName(found, oxString("DOOR"), first).Get());
    EXPECT_FALSE(engine->FindNodeByName(found, oxString("window"), sgNodePtr()));

    sgNameIndex index;
    engine->BuildNameIndex(index, sgNodePtr());
    // The three spellings share one key and the last one visited stays, so 7 nodes give 5 entries.
    EXPECT_EQ(last.Get(), index[oxString("Door")].Get());
    EXPECT_EQ(5u, index.size()); // ROOT, door, B, mesh, graphic

    oxVector<sgNodePtr> nodes;
    engine->CollectCompatible(sgEObjectClassID_GRAPHIC, nodes, sgNodePtr());
    // The mesh is included because its kind derives from the graphic. The graphic comes first
    // because its parent DOOR was added to B before the mesh.
    EXPECT_EQ("graphic,mesh", Names(nodes));
    nodes.clear();
    engine->CollectByClassID(sgEObjectClassID_GRAPHIC, nodes, sgNodePtr());
    // Here the identifier must match exactly, so the derived mesh drops out.
    EXPECT_EQ("graphic", Names(nodes));
    struct Row
    {
        u32 id;
        u32 count;
    };
    // The four plain nodes are Door, door, B and DOOR; the root has an identifier of its own.
    for (const Row& row : {Row{sgEObjectClassID_NODE, 4}, Row{sgEObjectClassID_MESH, 1}, Row{sgEObjectClassID_ROOT, 1},
                           Row{sgEObjectClassID_GRAPHIC, 1}, Row{sgEObjectClassID_CAMERA, 0}})
        EXPECT_EQ(row.count, engine->CountNodesOfClass(row.id, sgNodePtr())) << row.id;
    // The start node is counted along with its child.
    EXPECT_EQ(2u, engine->CountNodesOfClass(sgEObjectClassID_NODE, first));
    EXPECT_TRUE(engine->ApplyBiped(oxVector<oxString>(), sgNodePtr()).empty());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(GraphEngineTest, WalksStopAtTheDepthLimitWithOneReport)
{
    sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine());
    sgNodePtr top = Named("top");
    sgNodePtr at = top;
    // Adds sgMaxGraphDepth + 19 nodes below top, a chain of sgMaxGraphDepth + 20 in all, so the
    // count below must leave out the 20 deepest.
    for (u32 i = 1; i < sgMaxGraphDepth + 20; ++i)
    {
        sgNodePtr next = Named("n");
        ASSERT_TRUE(at->AddChild(next));
        at = next;
    }
    EXPECT_EQ(sgMaxGraphDepth, engine->CountNodesOfClass(sgEObjectClassID_NODE, top));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    // The traversal of the cull keeps the same limit.
    m_Log.Clear();
    sgTraversalList list;
    sgCullContext context;
    sgIActionPriority& cull = *engine->GetActionCtrl()->GetCullAction();
    // The context reaches the cull handlers through the action, so it is set before Run.
    cull.SetParam(&context);
    list.Run(cull, top);
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    // The priority action's plain visit is the wrong overload: reported, then true.
    m_Log.Clear();
    EXPECT_TRUE(cull.Visit(top));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR_BUILD, "should never get there. wrong overload used"));
    // The action belongs to the engine, which outlives the local context, so the pointer is taken
    // back before the context goes.
    cull.SetParam(nullptr);
}
