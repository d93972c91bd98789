// The small node kinds (dummy, target, occlusion check) in the visibility walk, the node
// factory with its default table and an overriding creator, and the camera node.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "mgViewport.h"
#include "mmFrustum.h"
#include "mpBaseVariable.h"
#include "mpPropertyManager.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "sgCamera.h"
#include "sgCullContext.h"
#include "sgDummy.h"
#include "sgGraphEngine.h"
#include "sgIActionPriority.h"
#include "sgNodeFactory.h"
#include "sgOcclusionCheck.h"
#include "sgPropertyTestFixture.h"
#include "sgTraversal.h"

namespace
{
// Adds an engine to the property fixture. Accepted() turns a cull from the root into a string, so
// the tests compare which nodes a walk let through and in what order.
class NodeKindsTest : public sgPropertyTest
{
protected:
    void SetUp() override
    {
        sgPropertyTest::SetUp();
        m_pEngine = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
    }
    void TearDown() override
    {
        // Released before the base fixture is taken down, in the reverse order of SetUp.
        m_pEngine = sgGraphEnginePtr();
        sgPropertyTest::TearDown();
    }
    static sgGraphicPtr Graphic(const char* name, bool hidden = false)
    {
        sgGraphicPtr g = sgGraphic::s_Create();
        g->SetName(name);
        g->SetHidden(hidden);
        return g;
    }
    // Culls from the root without a frustum; answers the accepted names in list order.
    std::string Accepted()
    {
        sgCullContext context;
        // The context was built without a camera, so there is no view volume to test against, and
        // hidden flags and node kinds alone decide.
        context.m_bFrustumCulling = false;
        m_pEngine->CullWithContext(context, true, sgNodePtr());
        std::string out;
        // Names are joined by a blank and may hold blanks themselves.
        for (const auto& e : static_cast<sgTraversalList*>(m_pEngine->GetTraversal1())->GetEntries())
            out += std::string(out.empty() ? "" : " ") + e.m_pNode->GetName().c_str();
        return out;
    }

    sgGraphEnginePtr m_pEngine;
};

// Overrides a single kind. It makes a graphic with a telling name in place of a mesh, so a test
// can see who answered.
class TaggedMeshCreator : public sgNodeCreator
{
public:
    void Create(sgNodePtr& out, u32 classId) override
    {
        // Leaving the handle untouched passes the request on: the factory then uses its default
        // table.
        if (classId != sgEObjectClassID_MESH)
            return;
        out = sgNodePtr(sgGraphic::s_Create());
        out->SetName("made by the override");
    }
};
} // namespace

TEST_F(NodeKindsTest, OcclusionChecksTakeTheirVisibilityFromTheFirstChild)
{
    enum Children
    {
        NONE,
        FIRST_VISIBLE,
        FIRST_HIDDEN
    };
    struct Row
    {
        const char* what;
        bool forced, hiddenCheck;
        Children children;
        bool visible;
        const char* accepted;
    };
    // The first child acts as the probe: the check takes its visibility from it and does not list
    // it. Children are walked just when the check is forced visible, and then "first" is still
    // missing from the list because it is hidden.
    const Row rows[] = {
        {"forced: visible, children walked", true, false, FIRST_HIDDEN, true, "check rest"},
        {"first child visible: the subtree stops at the check", false, false, FIRST_VISIBLE, true, "check"},
        {"first child hidden: check hidden, rest skipped", false, false, FIRST_HIDDEN, false, ""},
        {"hidden check whatever its child does", false, true, FIRST_VISIBLE, false, ""},
        {"no children: not visible", false, false, NONE, false, ""},
    };
    for (const Row& row : rows)
    {
        // Each row needs a fresh root, or the check of the row before would be culled along with
        // the new one.
        m_pEngine->ResetRoot();
        sgOcclusionCheckPtr check = sgOcclusionCheck::s_Create();
        check->SetName("check");
        check->SetForcedVisible(row.forced);
        check->SetHidden(row.hiddenCheck);
        sgGraphicPtr rest = Graphic("rest");
        if (row.children != NONE)
        {
            // The hidden flag is what makes the probe count as visible or not.
            check->AddChild(sgNodePtr(Graphic("first", row.children == FIRST_HIDDEN)));
            check->AddChild(sgNodePtr(rest));
        }
        m_pEngine->AddToRoot(sgNodePtr(check));
        EXPECT_EQ(row.accepted, Accepted()) << row.what;
        EXPECT_EQ(row.visible, check->IsVisible()) << row.what;
        // "rest" becomes visible in the forced row alone. Without children it is not attached at
        // all and keeps its initial state.
        EXPECT_EQ(row.forced, rest->IsVisible()) << row.what;
    }
    oxString type;
    EXPECT_STREQ("sgOcclusionCheck", sgOcclusionCheck::s_Create()->GetTypeName(type).c_str());
    // A check passes as a graphic and is renderable, which is why it can appear in the list
    // itself.
    EXPECT_TRUE(sgOcclusionCheck::s_Create()->IsClassCompatible(sgEObjectClassID_GRAPHIC));
    EXPECT_TRUE(sgOcclusionCheck::s_Create()->IsRenderable());
}

TEST_F(NodeKindsTest, DummiesAndTargetsLetTheWalksThrough)
{
    sgDummyPtr dummy = sgDummy::s_Create();
    dummy->SetName("dummy");
    dummy->AddChild(sgNodePtr(Graphic("under dummy")));
    sgTargetPtr target = sgTarget::s_Create();
    target->SetName("target");
    target->AddChild(sgNodePtr(Graphic("under target")));
    m_pEngine->AddToRoot(sgNodePtr(dummy));
    m_pEngine->AddToRoot(sgNodePtr(target));
    // These are two names, "under dummy" and "under target". The dummy and the target are not
    // listed, but their children are visited.
    EXPECT_EQ("under dummy under target", Accepted());

    sgIActionPriority& distance = *m_pEngine->GetActionCtrl()->GetDistanceAction();
    // A start value other than 0 proves that the visit writes the priority and does not leave it
    // alone.
    f32 priority = -5.f;
    distance.VisitWithPriority(priority, sgNodePtr(dummy));
    EXPECT_EQ(0.f, priority);
    oxString type;
    EXPECT_STREQ("sgDummy", dummy->GetTypeName(type).c_str());
    EXPECT_STREQ("sgTarget", target->GetTypeName(type).c_str());
    // A dummy does not pass as a plain node, just as graphics and meshes do not.
    EXPECT_FALSE(dummy->IsClassCompatible(sgEObjectClassID_NODE));
}

TEST_F(NodeKindsTest, FactoryDefaultTableAndOverride)
{
    sgNodeFactoryPtr factory(OX_NEW(20) sgNodeFactory());
    struct Row
    {
        u32 id;
        const char* type; // null: no node
        u32 reported;
    };
    // Id 8 has no class of its own: it gives a plain node, which then reports 2 and not 8. For ids
    // 0, 11 and 59 the factory returns a null handle.
    const Row rows[] = {{2, "Node", 2},
                        {3, "sgRoot", 3},
                        {4, "sgGraphic", 4},
                        {5, "sgMesh", 5},
                        {6, "sgLight", 6},
                        {7, "sgTarget", 7},
                        {8, "Node", 2},
                        {9, "sgActor", 9},
                        {10, "sgCamera", 10},
                        {19, "sgDummy", 19},
                        {20, "sgOcclusionCheck", 20},
                        {0, nullptr, 0},
                        {11, nullptr, 0},
                        {59, nullptr, 0}};
    oxMem* memory = oxMem::s_GetInstance();
    for (const Row& row : rows)
    {
        // Every kind's block comes from the scene graph's allocator.
        const u32 before = memory->GetAllocatorLiveBlocks(sgNodeAllocator);
        sgNodePtr node = factory->Create(row.id);
        // An assert, because the lines below use the node and the type name of a row that expects
        // one.
        ASSERT_EQ(row.type != nullptr, (bool)node) << row.id;
        if (!node)
            continue;
        EXPECT_EQ(before + 1, memory->GetAllocatorLiveBlocks(sgNodeAllocator)) << row.id;
        oxString type;
        EXPECT_STREQ(row.type, node->GetTypeName(type).c_str()) << row.id;
        EXPECT_EQ(row.reported, node->GetClassID()) << row.id;
        // The handle returned holds the node's only reference: dropped, the block is freed.
        EXPECT_EQ(1, node->GetRefCount()) << row.id;
        // With a count of 1 this frees the node at once. An extra reference left behind by the
        // factory would keep the block alive and fail the next check.
        node = sgNodePtr();
        EXPECT_EQ(before, memory->GetAllocatorLiveBlocks(sgNodeAllocator)) << row.id;
    }
    // An added creator is asked before the default table, so it can replace a kind that the table
    // already knows.
    factory->AddCreator(sgMakeNodeCreator(OX_NEW(20) TaggedMeshCreator()));
    EXPECT_STREQ("made by the override", factory->Create(sgEObjectClassID_MESH)->GetName().c_str());
    oxString type;
    // The override declines lights, so the default table still serves them.
    EXPECT_STREQ("sgLight", factory->Create(sgEObjectClassID_LIGHT)->GetTypeName(type).c_str());
}

TEST_F(NodeKindsTest, CameraFollowsItsTargetAtEachActivate)
{
    sgCameraPtr camera = sgCamera::s_Create();
    camera->SetLocalTransform(P3f(0.f, 0.f, 10.f), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
    sgNodePtr target = sgNode::s_Create();
    target->SetName("look here");
    target->SetLocalTransform(P3f(1.f, 0.f, 10.f), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
    // Binding a node also takes over its name, which the resolve at the end of the test depends
    // on.
    camera->SetTarget(target);
    EXPECT_STREQ("look here", camera->GetTargetName().c_str());

    for (const P3f& at : {P3f(1.f, 0.f, 10.f), P3f(0.f, 5.f, 10.f)})
    {
        target->SetLocalTransform(at, mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
        // Activate copies the places of the target and of the camera node into the model. The
        // target moves between the two rounds, so the second one fails if the first position was
        // kept.
        camera->Activate();
        EXPECT_EQ(at, camera->GetCamera().m_Target);
        EXPECT_EQ(P3f(0.f, 0.f, 10.f), camera->GetCamera().m_Position);
    }
    P3f direction;
    camera->GetViewDirection(direction);
    // The last round left the target at (0, 5, 10), straight above the camera, so the direction is
    // +Y.
    EXPECT_NEAR(1.f, direction.y, 1e-6f);

    // A null target keeps the name, so a later resolve can still bind it.
    camera->SetTarget(sgNodePtr());
    EXPECT_FALSE(camera->GetTarget());
    // The target was in no graph until now. The resolve searches by name from the root, so it has
    // to be added first.
    m_pEngine->AddToRoot(target);
    camera->ResolveReferences(*m_pEngine, m_pEngine->GetRoot());
    EXPECT_EQ(target.Get(), camera->GetTarget().Get());
}

TEST_F(NodeKindsTest, CameraFrustumRangeAndUnprojectFollowTheNode)
{
    sgCameraPtr camera = sgCamera::s_Create();
    camera->SetLocalTransform(P3f(0.f, 0.f, 10.f), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
    // Target and up are set in the model by hand, but the position is not and Activate is not
    // called. The checks hold because the camera takes its position from the node.
    camera->GetCamera().m_Target = P3f(0.f, 0.f, 0.f);
    camera->GetCamera().m_Up = P3f(0.f, 1.f, 0.f);
    camera->GetCamera().m_fFar = 100.f;
    mmFrustum ranged, full;
    camera->ComputeFrustumRange(ranged, 1.f, 5.f);
    camera->ComputeFrustum(full);
    // The range applies to the frustum returned and leaves the camera's own far distance as it
    // was.
    EXPECT_EQ(100.f, camera->GetCamera().m_fFar);
    struct Row
    {
        f32 z;
        bool inRange, inFull;
    };
    // The camera looks down -Z from z = 10, so the depths are 3, 8 and 105. The range from 1 to 5
    // holds the first, the full frustum up to 100 holds the first two.
    for (const Row& row : {Row{7.f, true, true}, Row{2.f, false, true}, Row{-95.f, false, false}})
    {
        EXPECT_EQ(row.inRange, ranged.IntersectSphere(P3f(0.f, 0.f, row.z), 0.1f)) << row.z;
        EXPECT_EQ(row.inFull, full.IntersectSphere(P3f(0.f, 0.f, row.z), 0.1f)) << row.z;
    }
    mgRay ray;
    // Pixel (32, 32) is the centre of the 64 by 64 viewport, so the ray runs along the view
    // direction.
    camera->Unproject(ray, P2f(32.f, 32.f), mgViewport(0.f, 0.f, 64.f, 64.f, 0.f, 1.f));
    EXPECT_EQ(P3f(0.f, 0.f, 10.f), ray.m_Origin);
    EXPECT_NEAR(-1.f, ray.m_Direction.z, 1e-5f);
}

TEST_F(NodeKindsTest, CameraFilesReadIntoTheModel)
{
    const std::string path = std::string(tfTestTempRoot()) + "/kinds_camera.cam";
    mgCameraMdl written;
    written.m_fFar = 321.f;
    written.m_fRoll = 0.5f;
    {
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        written.Serialize(out);
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before it is read below.
        std::ofstream(path, std::ios::binary).write((const char*)out.GetBuffer(), out.GetSize());
    }
    sgCameraPtr camera = sgCamera::s_Create();
    ASSERT_TRUE(camera->LoadCameraFile(path.c_str()));
    EXPECT_EQ(321.f, camera->GetCamera().m_fFar);
    EXPECT_EQ(0.5f, camera->GetCamera().m_fRoll);
    // A file cut inside the record is refused and the model kept.
    std::filesystem::resize_file(path, 60);
    EXPECT_FALSE(camera->LoadCameraFile(path.c_str()));
    // The old value is still there after the failed read.
    EXPECT_EQ(321.f, camera->GetCamera().m_fFar);
    std::filesystem::remove(path);
}

TEST_F(NodeKindsTest, CameraPropertySetsAndTheMissingCameraFile)
{
    sgCameraPtr camera = sgCamera::s_Create();
    camera->SetName("cam");
    camera->GetCamera().m_fNear = 2.5f;
    struct Row
    {
        const char* path;
        const char* value;
    };
    for (const Row& row : {Row{"Node/Name", "cam"}, Row{"Camera/Mdl/Near", "2.5"}})
    {
        mpBaseVariable* v = camera->GetProperty(row.path);
        oxString text;
        // An assert, as the next line works on the text and would mean nothing without a value.
        ASSERT_TRUE(v && v->ToString(text)) << row.path;
        // Compares just as many characters as expected, so digits printed after "2.5" do not
        // matter.
        EXPECT_EQ(std::string(row.value), std::string(text.c_str()).substr(0, std::string(row.value).size()))
            << row.path;
    }
    // A file that does not exist gives false and one error that quotes its path.
    EXPECT_FALSE(camera->LoadCameraFile("no/such/camera.cam"));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR_BUILD, "oxFile CameraFile(_Filename<no/such/camera.cam>, \"rb\");"));
}
