// The display objects that own one node: furniture, foundations and graph nodes from their
// models, trees switched off by their description or the "Render/LoadTrees" setting, and
// surfaces that always get their node, and the planet and city objects: the planet node or a
// plain actor, the city's actor, and their owner records.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../DisplayBase/tests/dbDisplayTestSupport.h"
#include "dbDisplayLinks.h"
#include "doModelObject.h"
#include "doObjectDesc.h"
#include "dsNodeUserData.h"
#include "ggLodMesh.h"
#include "ggManager.h"
#include "ggNodeKinds.h"
#include "ggPlanet.h"
#include "ggTree.h"
#include "mmQuat.h"
#include "oxFileSystem.h"
#include "sgActor.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sgMesh.h"

namespace
{
// A model file whose top-level nodes are graphics named as given.
void WriteGraphicModel(sgGraphEngine& engine, const std::filesystem::path& file, const std::vector<std::string>& nodes)
{
    std::filesystem::create_directories(file.parent_path());
    sgNodePtr holder = sgNode::s_Create();
    for (const std::string& name : nodes)
    {
        // The temporary graphic pointer lives to the end of the statement, so the node pointer has
        // its own hold on the object before the temporary lets go.
        sgNodePtr node(sgGraphic::s_Create().Get());
        node->SetName(name.c_str());
        holder->AddChild(node);
    }
    ASSERT_TRUE(engine.SaveGraph(oxString(file.string().c_str()), holder)) << file;
}

// Shared ground for the object tests: two small models in a folder of the test's own, a display
// started on demand, and a description with a recognisable transform. Start is left to the tests,
// since some put more files in place or choose settings first.
class NodeObjectWorld : public dbDisplayTest
{
protected:
    void SetUp() override
    {
        dbDisplayTest::SetUp();
        m_Home = std::filesystem::current_path();
        m_Dir =
            std::filesystem::temp_directory_path() / ("tf_node_object_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Dir);
        sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine());
        // Two top-level nodes, and neither is a mesh. The tests rely on both facts: they count two
        // children, and they use this model where a foundation or planet node needs a mesh.
        WriteGraphicModel(*engine, m_Dir / "models/bench.sgbin", {"bench", "sign"});
        WriteGraphicModel(*engine, m_Dir / "models/tree.sgbin", {"crown"});
    }
    void TearDown() override
    {
        // Leaving comes first, because the folder is deleted below; a test that never got as far
        // as changing folder skips it.
        if (m_bAway)
        {
            EXPECT_EQ(0, ::chdir(m_Home.string().c_str()));
        }
        m_pDisplay.reset();
        oxFileSystem::DestroyOwnedInstance();
        std::filesystem::remove_all(m_Dir);
        dbDisplayTest::TearDown();
    }
    // The extra settings go inside the Render element, so a test passes just the inner element,
    // such as LoadTrees. This does not take down an earlier display; a test that starts twice has
    // to do that itself and go back to the home folder.
    void Start(const std::string& settings = "")
    {
        Settings("<Render><DisplayMode Type=\"oxString\">NORMAL</DisplayMode>" + settings + "</Render>");
        StartDisplay();
        ASSERT_EQ(0, ::chdir(m_Dir.string().c_str()));
        m_bAway = true;
        // Only messages logged after the start are left for the tests to count.
        m_Log.Clear();
    }
    // The placeholder gets the same name as the model, so a missing model has no other file to
    // fall back on and its load really fails. The transform does not depend on the arguments,
    // which is why tests can compare a node with Desc("", true).m_oTransform.
    static doObjectDesc Desc(const char* file, bool loadGraphic)
    {
        doObjectDesc desc;
        desc.m_strResourceFile = file;
        desc.m_strPlaceholderFile = file;
        desc.m_bLoadGraphic = loadGraphic;
        desc.m_iScene = 0;
        // Position, scale and rotation all differ from the identity, so a node that was given no
        // transform, or just a part of it, does not compare equal.
        desc.m_oTransform.m_Position = P3f(3.0f, 4.0f, 5.0f);
        desc.m_oTransform.m_Scale = P3f(2.0f, 2.0f, 2.0f);
        desc.m_oTransform.m_Rotation.SetAxisAngle(P3f(0.0f, 0.0f, 1.0f), 0.25f);
        return desc;
    }
    // Counts Errors alone. Asserts are logged under a type of their own and are checked
    // separately.
    size_t Errors() const
    {
        return m_Log.CountIf([](const tfRecordingLog::Record& r) { return r.m_iType == oxLogType_ERROR; });
    }

    std::filesystem::path m_Home;
    std::filesystem::path m_Dir;
    bool m_bAway = false;
};

class DisplayFurnitureObjects : public NodeObjectWorld
{
protected:
    // The commercial dressing as the furniture asks for it: the resource file and the number of
    // nodes hanging under the graph it hands over.
    struct Dressing
    {
        std::string m_sFile;
        u32 m_uNodes;
    };
    // The commercial hook is a plain function without a user argument, so its calls are recorded
    // in static storage. That outlives a single test, and SetUp has to empty it.
    static std::vector<Dressing>& Dressings()
    {
        static std::vector<Dressing> s_vDressings;
        return s_vDressings;
    }
    static void Dress(sgNode* furniture, const char* file)
    {
        u32 nodes = 0;
        // Counts two levels, as the graph may or may not have a load root in between. For the
        // bench model, two nodes directly below give 2, and one root holding both gives 1 + 2 = 3.
        // A null graph counts as 0.
        for (u32 i = 0; furniture && i < furniture->GetNbChild(); ++i)
            nodes += 1 + furniture->GetChild(i)->GetNbChild();
        Dressings().push_back({file, nodes});
    }
    void SetUp() override
    {
        NodeObjectWorld::SetUp();
        Dressings().clear();
        dbDisplayLinks::s_Get().m_pfnApplyCommercial = &Dress;
    }
    void TearDown() override
    {
        // The link is global and would otherwise still call Dress in tests of other fixtures.
        dbDisplayLinks::s_Get().m_pfnApplyCommercial = nullptr;
        NodeObjectWorld::TearDown();
    }
};
// This fixture and the two after it add nothing to the base; they give the tests of each kind of
// object a suite name of their own.
class DisplayTreeObjects : public NodeObjectWorld
{};
class DisplaySurfaceObjects : public NodeObjectWorld
{};
class DisplayPlanet : public NodeObjectWorld
{};
} // namespace

TEST_F(DisplayFurnitureObjects, FurnitureWithoutGraphicStartsWithoutNodeOrModel)
{
    Start();
    // A model name that would be reported missing if it were read.
    doObjectDesc desc = Desc("models/nowhere.sgbin", false);
    doFurniture furniture;
    // Setup succeeds although the named file does not exist, because the description asks for no
    // graphic. The Error count of 0 below shows that the file was not even looked for.
    ASSERT_TRUE(furniture.Setup(desc));
    EXPECT_TRUE(furniture.Start());
    EXPECT_FALSE(furniture.GetNodePtr());
    EXPECT_EQ(0u, Errors());
    EXPECT_TRUE(Dressings().empty());
    doObject::s_StepDown(furniture);
}

TEST_F(DisplayFurnitureObjects, FurnitureWithGraphicWrapsItsModelInAFurnitureNode)
{
    Start();
    doFurniture furniture;
    ASSERT_TRUE(furniture.Setup(Desc("models/bench.sgbin", true)));
    const sgNodePtr node = furniture.GetNodePtr();
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->IsClassCompatible(ggEClassID_FURNITURE));
    // Both top-level nodes of the model, bench and sign, end up directly under the furniture node.
    EXPECT_EQ(2u, node->GetNbChild());
    EXPECT_EQ(Desc("", true).m_oTransform, node->GetLocalTransform());
    // The object only holds its node; setting it up does not put the node under a parent.
    EXPECT_EQ(nullptr, node->GetParent());
    // The loaded graph went to the commercial dressing before the furniture node took it.
    ASSERT_EQ(1u, Dressings().size());
    EXPECT_EQ("models/bench.sgbin", Dressings()[0].m_sFile);
    // At least 2, not exactly 2, because the count also includes a load root if the graph still
    // has one at that moment.
    EXPECT_LE(2u, Dressings()[0].m_uNodes);
    // A missing model and no placeholder: the setup fails.
    doFurniture missing;
    EXPECT_FALSE(missing.Setup(Desc("models/nowhere.sgbin", true)));
    // Stepping down is also done for an object whose Setup failed.
    doObject::s_StepDown(missing);
    doObject::s_StepDown(furniture);
}

TEST_F(DisplayFurnitureObjects, FoundationRefusedByTheFoundationNodeHasNoNode)
{
    Start();
    // Graphics, not meshes, at the top of the model: the foundation node refuses it.
    doFundation refused;
    // A refused graph is not a failed Setup: the call returns true and the object simply has no
    // node. A model that cannot be loaded makes Setup return false instead.
    ASSERT_TRUE(refused.Setup(Desc("models/bench.sgbin", true)));
    EXPECT_FALSE(refused.GetNodePtr());
    doObject::s_StepDown(refused);
}

TEST_F(DisplayFurnitureObjects, FoundationOfAMeshModelHasItsNodeAndShutdownFreesItsUserRecord)
{
    // The unit-box placeholder: a pack whose graph entry is named after its file's title, so a
    // copy under another name holds no graph of its own name and is refused as missing one.
    std::filesystem::create_directories(m_Dir / "models");
    // The path is built from the home folder, so it still leads to the real data after Start has
    // changed the working folder. That is also why another file can be copied later in this test.
    const std::filesystem::path box = m_Home / "Data/Gfx/Placeholder/b_aahop_t1.sgbin";
    std::filesystem::copy_file(box, m_Dir / "models/b_aahop_t1.sgbin");
    std::filesystem::copy_file(box, m_Dir / "models/renamed.sgbin");
    Start();
    doFundation renamed;
    EXPECT_FALSE(renamed.Setup(Desc("models/renamed.sgbin", true)));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "models/renamed.sgbin is missing 'Graph.bin'"));
    EXPECT_FALSE(renamed.GetNodePtr());
    doObject::s_StepDown(renamed);
    // The refused copy has logged an assert on purpose. Clearing it here lets the count further
    // down start from zero for the two good foundations.
    m_Log.Clear();

    doFundation foundation;
    ASSERT_TRUE(foundation.Setup(Desc("models/b_aahop_t1.sgbin", true)));
    const sgNodePtr node = foundation.GetNodePtr();
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->IsClassCompatible(ggEClassID_FUNDAMENT));
    // Named, and so keyed in the instancing, after its own model: another model's foundation
    // does not share its batch. Without an instancing mode neither holds a batch, and neither
    // reports one missing when it goes.
    EXPECT_STREQ("models/b_aahop_t1.sgbin_FU", node->GetName().c_str());
    std::filesystem::copy_file(m_Home / "Data/Gfx/Placeholder/b_aahop_t2.sgbin", m_Dir / "models/b_aahop_t2.sgbin");
    doFundation other;
    ASSERT_TRUE(other.Setup(Desc("models/b_aahop_t2.sgbin", true)));
    ASSERT_TRUE(other.GetNodePtr());
    EXPECT_STREQ("models/b_aahop_t2.sgbin_FU", other.GetNodePtr()->GetName().c_str());
    doObject::s_StepDown(other);
    EXPECT_EQ(Desc("", true).m_oTransform, node->GetLocalTransform());
    // Checked after the other foundation has gone, so an assert logged while it was being taken
    // down would be counted too.
    EXPECT_EQ(0u, m_Log.CountAsserts());
    // Allocated on the heap, because the foundation frees the record when it shuts down; a record
    // on the stack must not be handed over here.
    node->SetUserData(OX_NEW(2) dsNodeUserData());
    EXPECT_TRUE(foundation.Start());
    doObject::s_StepDown(foundation);
    // The local pointer keeps the node alive after the foundation has let go of it, so the cleared
    // user data can still be read.
    EXPECT_EQ(nullptr, node->GetUserData());
}

TEST_F(DisplayFurnitureObjects, GraphNodeIsTheModelsFirstNodeOutOfTheLoadRoot)
{
    Start();
    doGraphNode graph;
    ASSERT_TRUE(graph.Setup(Desc("models/bench.sgbin", true)));
    const sgNodePtr node = graph.GetNodePtr();
    ASSERT_TRUE(node);
    // The model holds bench and then sign. The first becomes the object's node itself, with no
    // wrapping node around it as furniture has.
    EXPECT_STREQ("bench", node->GetName().c_str());
    EXPECT_EQ(nullptr, node->GetParent());
    EXPECT_EQ(Desc("", true).m_oTransform, node->GetLocalTransform());
    // Only the address matters: the record stores it as an untyped pointer, so a plain int can
    // stand as the owner.
    int owner = 0;
    graph.SetOwner(&owner);
    auto* record = static_cast<dsNodeUserData*>(node->GetUserData());
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(&owner, record->GetComponent());
    doObject::s_StepDown(graph);
    EXPECT_EQ(nullptr, node->GetUserData());
}

TEST_F(DisplayTreeObjects, TreesOffByDescriptionOrSettingOrMissingModelHaveNoNode)
{
    struct Row
    {
        const char* m_szName;
        const char* m_szSettings;
        const char* m_szFile;
        bool m_bLoadGraphic;
        bool m_bNode;
    };
    // The file, the setting and the description are varied one at a time against the first row,
    // which is the only one that gives a node. The last row pairs a switched-off graphic with a
    // setting that cannot be read as a bool.
    const Row rows[] = {
        {"trees on, model there", "", "models/tree.sgbin", true, true},
        {"Render/LoadTrees false", "<LoadTrees Type=\"oxBool\">0</LoadTrees>", "models/tree.sgbin", true, false},
        {"model cannot load", "", "models/nowhere.spt", true, false},
        // The setting is never read: with it unreadable nothing is reported either.
        {"no graphic in the description", "<LoadTrees Type=\"oxString\">junk</LoadTrees>", "models/tree.sgbin", false,
         false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        // Each row needs its own settings, and so a new display. The order is the tear-down's:
        // back home, then the display, then the file system, and only then Start.
        if (m_bAway)
        {
            ASSERT_EQ(0, ::chdir(m_Home.string().c_str()));
        }
        m_bAway = false;
        m_pDisplay.reset();
        oxFileSystem::DestroyOwnedInstance();
        Start(row.m_szSettings);
        doTree tree;
        // Setup succeeds in all rows, even with a model that cannot load. A tree without a node is
        // a valid object, where furniture fails its Setup.
        ASSERT_TRUE(tree.Setup(Desc(row.m_szFile, row.m_bLoadGraphic)));
        EXPECT_EQ(row.m_bNode, (bool)tree.GetNodePtr());
        if (!row.m_bLoadGraphic)
        {
            EXPECT_EQ(0u, Errors());
        }
        mmTransform moved;
        moved.m_Position = P3f(9.0f, 9.0f, 9.0f);
        // Called with and without a node: in the rows without one the call must simply pass.
        tree.SetTransform(moved);
        if (const sgNodePtr node = tree.GetNodePtr())
        {
            EXPECT_TRUE(node->IsClassCompatible(ggEClassID_TREE));
            EXPECT_EQ(moved, node->GetLocalTransform());
        }
        // Without a node the hand-over does nothing and makes none.
        ggTreePtr other(OX_NEW(0) ggTree());
        // The tree handed over holds exactly one mesh, and the object's node is expected to have
        // exactly one child afterwards.
        other->AddChild(sgNodePtr(sgMesh::s_Create().Get()));
        tree.SetTreeFrom(sgNodePtr(other.Get()));
        EXPECT_EQ(row.m_bNode, (bool)tree.GetNodePtr());
        if (const sgNodePtr node = tree.GetNodePtr())
        {
            EXPECT_EQ(1u, node->GetNbChild());
        }
        doObject::s_StepDown(tree);
        EXPECT_FALSE(tree.GetNodePtr());
    }
}

TEST_F(DisplaySurfaceObjects, ASurfaceAlwaysHasItsNode)
{
    Start();
    // No graphic is asked for, so neither a missing file nor a real one plays a part: all three
    // names give the same bare surface node.
    for (const char* file : {"", "models/nowhere.sgbin", "models/bench.sgbin"})
    {
        SCOPED_TRACE(file);
        doSurface surface;
        ASSERT_TRUE(surface.Setup(Desc(file, false)));
        const sgNodePtr node = surface.GetNodePtr();
        ASSERT_TRUE(node);
        EXPECT_TRUE(node->IsClassCompatible(ggEClassID_SURFACE));
        EXPECT_EQ(Desc("", false).m_oTransform, node->GetLocalTransform());
        ASSERT_TRUE(surface.Start());
        sgNodePtr parent = sgNode::s_Create();
        parent->AddChild(node);
        // Stopping takes the node out and keeps it.
        EXPECT_TRUE(surface.Shutdown());
        EXPECT_EQ(nullptr, node->GetParent());
        EXPECT_TRUE(surface.GetNodePtr());
        // Shutdown has already been called by hand above; stepping down afterwards must cope with
        // an object that is already stopped.
        doObject::s_StepDown(surface);
    }
}

TEST_F(DisplayPlanet, AGraphThePlanetNodeRefusesIsAPlainActorAndAMissingModelNoObject)
{
    Start();
    doPlanet planet;
    ASSERT_TRUE(planet.Setup(Desc("models/bench.sgbin", true)));
    const sgNodePtr node = planet.GetNodePtr();
    ASSERT_TRUE(node);
    // The class is compared exactly, not by compatibility, so a class derived from the actor would
    // not pass for the plain one.
    EXPECT_EQ((u32)sgEObjectClassID_ACTOR, node->GetClassID());
    // Two plain graphics hold no mesh: the planet node says so, and the actor holds them.
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "There should be one mesh...", "vpNodes.size() == 1"));
    EXPECT_EQ(2u, node->GetNbChild());
    EXPECT_EQ(nullptr, node->GetParent());
    EXPECT_EQ(Desc("", true).m_oTransform, node->GetLocalTransform());
    // Started under a parent, then stopped: out of the parent, still held.
    sgNodePtr parent = sgNode::s_Create();
    parent->AddChild(node);
    ASSERT_TRUE(planet.Start());
    EXPECT_TRUE(planet.Shutdown());
    EXPECT_EQ(nullptr, node->GetParent());
    // The same node, not a new one: stopping takes it out of the scene, and only stepping down
    // releases it.
    EXPECT_EQ(node, planet.GetNodePtr());
    doObject::s_StepDown(planet);
    EXPECT_FALSE(planet.GetNodePtr());

    for (const char* file : {"models/nowhere.sgbin", ""})
    {
        SCOPED_TRACE(file);
        doPlanet missing;
        // The fallback to an actor needs a loaded graph. With no model to load there is nothing to
        // put in the actor, and Setup fails for the planet and the city alike.
        EXPECT_FALSE(missing.Setup(Desc(file, true)));
        EXPECT_FALSE(missing.GetNodePtr());
        doObject::s_StepDown(missing);
        doCity city;
        EXPECT_FALSE(city.Setup(Desc(file, true)));
        EXPECT_FALSE(city.GetNodePtr());
        doObject::s_StepDown(city);
    }
}

TEST_F(DisplayPlanet, ACityGraphWithoutBonesStillGivesItsActorNode)
{
    Start();
    doCity city;
    ASSERT_TRUE(city.Setup(Desc("models/bench.sgbin", true)));
    const sgNodePtr node = city.GetNodePtr();
    ASSERT_TRUE(node);
    ASSERT_EQ((u32)sgEObjectClassID_ACTOR, node->GetClassID());
    // Without bones in the model the actor has no root bone, and code that asks for it has to
    // expect null.
    EXPECT_EQ(nullptr, static_cast<sgActor*>(node.Get())->GetBipRoot());
    EXPECT_EQ(2u, node->GetNbChild());
    EXPECT_EQ(nullptr, node->GetParent());
    EXPECT_EQ(Desc("", true).m_oTransform, node->GetLocalTransform());
    sgNodePtr parent = sgNode::s_Create();
    parent->AddChild(node);
    ASSERT_TRUE(city.Start());
    EXPECT_TRUE(city.Shutdown());
    EXPECT_EQ(nullptr, node->GetParent());
    EXPECT_EQ(node, city.GetNodePtr());
    doObject::s_StepDown(city);
    // The same two graphics make a planet log an assert about its mesh; the city takes them
    // without one, from Setup through to stepping down.
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(DisplayPlanet, SetOwnerTwiceReusesTheNodesRecordAndShutdownFreesIt)
{
    Start();
    doPlanet planet;
    doCity city;
    ASSERT_TRUE(planet.Setup(Desc("models/bench.sgbin", true)));
    ASSERT_TRUE(city.Setup(Desc("models/bench.sgbin", true)));
    for (doObject* object : {(doObject*)&planet, (doObject*)&city})
    {
        // The loop holds base pointers, so the address decides on which of the two concrete
        // objects SetOwner is called.
        auto setOwner = [&](void* owner) {
            if (object == &planet)
                planet.SetOwner(owner);
            else
                city.SetOwner(owner);
        };
        const sgNodePtr node = object->GetNodePtr();
        ASSERT_TRUE(node);
        int first = 0, second = 0;
        // A null owner given first does not create an empty record.
        setOwner(nullptr);
        EXPECT_EQ(nullptr, node->GetUserData());
        setOwner(&first);
        auto* record = static_cast<dsNodeUserData*>(node->GetUserData());
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(&first, record->GetComponent());
        setOwner(&second);
        // The second call writes the new owner into the existing record, so a pointer to the
        // record taken earlier stays good until the object steps down.
        EXPECT_EQ(record, node->GetUserData());
        EXPECT_EQ(&second, record->GetComponent());
        EXPECT_EQ(dsNodeUserData::eOwner_COMPONENT, record->GetOwnerKind());
        // A null owner changes nothing.
        setOwner(nullptr);
        EXPECT_EQ(&second, record->GetComponent());
        doObject::s_StepDown(*object);
        EXPECT_EQ(nullptr, node->GetUserData());
        EXPECT_FALSE(object->GetNodePtr());
    }
    // Without a node nothing is made.
    doCity empty;
    // This city was never set up, so there is no node to carry a record; the call must neither
    // fail nor create one.
    int owner = 0;
    empty.SetOwner(&owner);
    EXPECT_FALSE(empty.GetNodePtr());
}

TEST_F(DisplayPlanet, LoadingPlanetDataReportsANullNameAndAPlanetThatDoesNotOpen)
{
    Start();
    const struct
    {
        const char* m_pName;
        const char* m_pError;
    } rows[] = {
        {nullptr, "Invalid param : _szPlanetName is NULL"},
        {"Nowhere", "Can't open <Nowhere>"},
        // A name that would leave the planet folder is refused before any file is opened.
        {"../Nowhere", "Can't open <../Nowhere>"},
    };
    for (const auto& row : rows)
    {
        // Cleared for each row so that an Error from the row before cannot satisfy the check.
        m_Log.Clear();
        doPlanet::s_LoadPlanet(row.m_pName);
        EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, row.m_pError)) << row.m_pError;
    }
    // The log was last cleared before the final row, so this looks at the messages for ../Nowhere
    // alone. That row has to stay last for the check to mean anything.
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "is refused"));
}
