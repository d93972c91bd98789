// The graph builder over import files (node kinds, exclusions, filters, mesh keys beside the
// file, camera and light targets, failures) and the bone-marking action.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TestSupport/tfTestSupport.h"
#include "mshBank.h"
#include "mshMeshLoader.h"
#include "sgActor.h"
#include "sgCamera.h"
#include "sgGraphBuilder.h"
#include "sgGraphEngine.h"
#include "sgLight.h"
#include "sgMesh.h"
#include "sgPropertyTestFixture.h"
#include "siGraphBank.h"
#include "siTestGraphs.h"

namespace
{
// Saves small import graphs to disk, runs sgGraphBuilder over them and checks the scene tree that
// results. Saved writes the file, Built loads it under a fresh node named Top, and the tests then
// look at children, bank entries and log records. The graph bank is shared, so it is emptied
// before and after a test. The last test leaves files aside and marks bones on nodes made in
// memory.
class sgGraphBuilderTest : public sgPropertyTest
{
protected:
    void SetUp() override
    {
        sgPropertyTest::SetUp();
        // Creates a loader only when there is none yet; otherwise m_pLoader stays empty and the
        // reset in TearDown does nothing.
        if (!mshMeshLoader::GetInstance())
            m_pLoader = std::make_unique<mshMeshLoader>();
        m_pEngine = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
        m_Folder = std::filesystem::path(tfTestTempRoot()) / "builder" / "Data" / "Gfx" / "Char";
        siGraphBank::s_GetInstance().Clear();
    }
    void TearDown() override
    {
        siGraphBank::s_GetInstance().Clear();
        // The engine goes before the loader, in the reverse order of SetUp.
        m_pEngine = sgGraphEnginePtr();
        m_pLoader.reset();
        sgPropertyTest::TearDown();
    }
    // Saves the nodes (the first one the root) as an import file; answers its path.
    oxString Saved(const char* file, std::initializer_list<siNode*> nodes)
    {
        siGraph graph;
        for (siNode* node : nodes)
            graph.AddNode(node);
        const std::filesystem::path path = m_Folder / file;
        siTestSave(graph, path);
        return oxString(path.string().c_str());
    }
    // Writes the tree in pre-order, a name and then its children in brackets, as in
    // Top(Gun(GunTip) Hat(Feather)). One string comparison thus checks names, nesting and order at
    // once.
    static std::string Tree(const sgNodePtr& node)
    {
        std::string out = node->GetName().c_str();
        if (node->GetNbChild() == 0)
            return out;
        out += "(";
        for (u32 i = 0; i < node->GetNbChild(); ++i)
            out += (i ? " " : "") + Tree(node->GetChild(i));
        return out + ")";
    }
    // Uses the caller's builder when given one, which tests need for name sets, the reuse map or
    // later target resolving. A failed build is recorded as a test failure and Top is still
    // returned, so the caller goes on with whatever tree there is.
    sgNodePtr Built(const oxString& path, const sgGraphBuilder::Settings* settings = nullptr,
                    sgGraphBuilder* builder = nullptr)
    {
        sgNodePtr root = sgNode::s_Create();
        root->SetName("Top");
        sgGraphBuilder own;
        EXPECT_TRUE((builder ? *builder : own).Build(path, root, *m_pEngine, settings));
        return root;
    }

    std::unique_ptr<mshMeshLoader> m_pLoader;
    sgGraphEnginePtr m_pEngine;
    std::filesystem::path m_Folder;
};
} // namespace

TEST_F(sgGraphBuilderTest, TheImportedRootGivesNoNodeAndTheChainLandsUnderTheActor)
{
    const oxString path = Saved("skeleton.sigraph", {siTestNode("Root", "", 2), siTestNode("Bip01", "Root", 2),
                                                     siTestNode("Bip01 Pelvis", "Bip01", 2)});
    const sgNodePtr top = Built(path);
    EXPECT_EQ("Top(Bip01(Bip01 Pelvis))", Tree(top));
    const sgNodePtr bip = top->GetChild(0);
    EXPECT_EQ(P3f(1.f, 2.f, 3.f), bip->GetLocalTransform().m_Position);
    // World and local positions agree because Top adds no transform of its own.
    EXPECT_EQ(P3f(1.f, 2.f, 3.f), bip->GetWorldPosition());

    // With no parent given, the actor goes under the engine's root, and a MotionBlendingNode
    // stands between it and the imported chain.
    const sgActorPtr actor = sgActor::s_CreateFromHierarchy(path, *m_pEngine, sgNodePtr(), nullptr);
    EXPECT_EQ(sgNodePtr(actor), m_pEngine->GetRoot()->GetChild(0));
    EXPECT_EQ("EmptyName_ACTOR(MotionBlendingNode(Bip01(Bip01 Pelvis)))", Tree(sgNodePtr(actor)));
    EXPECT_STREQ("Bip01", actor->GetBipRoot()->GetName().c_str());
}

TEST_F(sgGraphBuilderTest, ExcludedFilteredAndReusedNodesReplaceTheirSubtrees)
{
    const oxString path = Saved("props.sigraph", {siTestNode("Root", "", 2), siTestNode("Gun", "Root", 5),
                                                  siTestNode("GunTip", "Gun", 19), siTestNode("Hat", "Root", 2),
                                                  siTestNode("Feather", "Hat", 2)});
    struct Row
    {
        const char* what;
        // Index of the name set that receives Gun; the flag of the same index in m_auExclude
        // decides whether that set is left out.
        u32 set;
        bool exclude, filterHat, reuseHat;
        const char* tree;
    };
    // Dropping a node drops what hangs below it: without Gun there is no GunTip, without Hat no
    // Feather. Reuse differs: Cap takes Hat's place and Feather is still built below it.
    const Row rows[] = {{"nothing excluded", 2, false, false, false, "Top(Gun(GunTip) Hat(Feather))"},
                        {"set 2 excluded", 2, true, false, false, "Top(Hat(Feather))"},
                        {"set 5 excluded, name in set 2", 2, false, false, false, "Top(Gun(GunTip) Hat(Feather))"},
                        {"filtered hat", 2, false, true, false, "Top(Gun(GunTip))"},
                        {"reused hat", 2, false, false, true, "Top(Gun(GunTip) Cap(Feather))"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Name sets and the reuse map belong to the builder, so a fresh one keeps the rows apart.
        sgGraphBuilder builder;
        builder.GetNameSet(row.set).insert(oxString("Gun"));
        sgGraphBuilder::Settings settings;
        settings.m_auExclude[2] = row.exclude ? 1 : 0;
        // Flag 5 is on in all rows, yet no name is put in set 5. Gun, saved with class 5, is still
        // built unless flag 2 is on: exclusion goes by the set holding the name and not by the
        // node's class.
        settings.m_auExclude[5] = 1;
        if (row.filterHat)
            settings.m_NodeFilter = [](const oxString& name, u32) { return name != oxString("Hat"); };
        if (row.reuseHat)
        {
            sgNodePtr cap = sgNode::s_Create();
            cap->SetName("Cap");
            // The key is the name in the import file; the node put there keeps its own name, so
            // the tree shows Cap.
            builder.GetReuseMap()[oxString("Hat")] = cap;
        }
        EXPECT_EQ(row.tree, Tree(Built(path, &settings, &builder)));
    }
}

TEST_F(sgGraphBuilderTest, MeshNodesLoadTheirKeyBesideTheImportFileAndRefuseSeparators)
{
    const std::string folder = m_Folder.string();
    mshMeshPtr body(new mshMesh());
    // With the mesh already in the bank under the import file's folder, the builder finds it by
    // key and the test needs no mesh file.
    mshBank::GetInstance()->GetOrAdd(oxString((folder + "/Body.mesh").c_str()), body);
    const oxString path = Saved("hero.sigraph", {siTestNode("Root", "", 2), siTestNode("Body", "Root", 5, 1),
                                                 siTestNode("../Body", "Root", 5), siTestNode("Lamp", "Root", 6),
                                                 siTestNode("Aim", "Root", 7), siTestNode("Spot", "Root", 19)});
    m_Log.Clear();
    const sgNodePtr top = Built(path);
    // Fatal, because the code below reaches for children 0 to 4.
    ASSERT_EQ(5u, top->GetNbChild());
    struct Row
    {
        u32 index, classId;
        const char* name;
    };
    for (const Row& row :
         {Row{0, 5, "Body"}, Row{1, 5, "../Body"}, Row{2, 6, "Lamp"}, Row{3, 7, "Aim"}, Row{4, 19, "Spot"}})
    {
        const sgNodePtr node = top->GetChild(row.index);
        EXPECT_EQ(row.classId, node->GetClassID()) << row.name;
        EXPECT_STREQ(row.name, node->GetName().c_str());
    }
    const sgMesh& mesh = static_cast<sgMesh&>(*top->GetChild(0));
    EXPECT_EQ(body, mesh.GetMesh());
    EXPECT_TRUE(mesh.IsShadowCast());
    const sgMesh& refused = static_cast<sgMesh&>(*top->GetChild(1));
    // The separator costs the node its mesh but not its place in the tree, and one error quotes
    // the name.
    EXPECT_FALSE(refused.GetMesh());
    EXPECT_FALSE(refused.IsShadowCast());
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sText.find("../Body") != std::string::npos && r.m_iType == oxLogType_ERROR;
    }));
    // The light's old loading entry point.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR_BUILD, "Deprecated."));
    mshBank::GetInstance()->Remove(oxString((folder + "/Body.mesh").c_str()));
}

TEST_F(sgGraphBuilderTest, CameraAndLightTargetsBindByNameOrAreReportedMissing)
{
    const oxString path = Saved("scene.sigraph", {siTestNode("Root", "", 2), siTestNode("Eye", "Root", 10),
                                                  siTestNode("Lamp", "Root", 6), siTestNode("Goal", "Root", 7)});
    // The same builder must build and resolve, as it has to know the cameras and lights it made.
    sgGraphBuilder builder;
    const sgNodePtr top = Built(path, nullptr, &builder);
    sgCamera& camera = static_cast<sgCamera&>(*top->GetChild(0));
    sgLight& light = static_cast<sgLight&>(*top->GetChild(1));
    // Set after the build, so resolving has to read the names at the time of the call. No node is
    // called Nobody; goal differs from Goal in case and must still match.
    camera.SetTargetName(oxString("Nobody"));
    light.SetTargetName(oxString("goal"));
    // Building the light leaves a report of its own, so the log is emptied before resolving.
    m_Log.Clear();
    builder.ResolveCameraTargets();
    builder.ResolveLightTargets();
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sCondition == "pTarget" && r.m_sText == "target<Nobody> not found";
    }));
    // A missing target leaves the camera without one and does not stop the light from being bound.
    EXPECT_FALSE(camera.GetTarget());
    EXPECT_EQ(top->GetChild(2), light.GetTarget());
}

TEST_F(sgGraphBuilderTest, AMissingImportFileFailsTheBuildAndTheActorHierarchy)
{
    const oxString path((m_Folder / "missing.sigraph").string().c_str());
    sgNodePtr root = sgNode::s_Create();
    sgGraphBuilder builder;
    EXPECT_FALSE(builder.Build(path, root, *m_pEngine, nullptr));
    // Counted here, before the actor below tries the same path and adds to the log.
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sCondition == "bAdded" && r.m_sText == "Failed to add node to graph\n";
    }));
    EXPECT_EQ(0u, root->GetNbChild());
    // The actor is expected under root even though its hierarchy did not load; the failure shows
    // in the log.
    const sgActorPtr actor = sgActor::s_CreateFromHierarchy(path, *m_pEngine, root, nullptr);
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sCondition == "bBuilded" && r.m_sText == "sgActor::BuildHierarchy failed to load the hierarchy\n";
    }));
    EXPECT_EQ(sgNodePtr(actor), root->GetChild(0));
}

TEST_F(sgGraphBuilderTest, BoneMarkingFlagsMainAndBipedNodesAndListsAllButTheStart)
{
    sgNodePtr start = sgNode::s_Create();
    start->SetName("Bip01");
    struct Row
    {
        const char* name;
        u8 flags;
        bool listed;
    };
    // Bip01 L Finger0Nub gets 1 + 2 = 3, while Bip01 L Finger0 gets 2 and stays off the list: the
    // nodes listed are those with the 1. Saddle gets it because extra names it. bip01 head gets 0,
    // so matching minds case.
    const Row rows[] = {{"Bip01 L Finger0Nub", 3, true},
                        {"Bip01 L Finger0", 2, false},
                        {"Bip01 Head", 3, true},
                        {"bip01 head", 0, false},
                        {"Prop", 0, false},
                        {"TailNub", 1, true},
                        {"Saddle", 1, true}};
    oxVector<sgNodePtr> nodes;
    for (const Row& row : rows)
    {
        sgNodePtr node = sgNode::s_Create();
        node->SetName(row.name);
        // Children are added in table order, so the expected list can be gathered in that order
        // below.
        start->AddChild(node);
        nodes.push_back(node);
    }
    oxVector<oxString> extra;
    extra.push_back(oxString("Saddle"));
    const oxVector<sgNodePtr> listed = m_pEngine->ApplyBiped(extra, start);
    // The start node is flagged 3 like a listed child but is kept out of the answer.
    EXPECT_EQ(3u, start->GetUserFlags());
    oxVector<sgNodePtr> expected;
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        EXPECT_EQ(rows[i].flags, nodes[i]->GetUserFlags()) << rows[i].name;
        if (rows[i].listed)
            expected.push_back(nodes[i]);
    }
    EXPECT_EQ(expected, listed);
}
