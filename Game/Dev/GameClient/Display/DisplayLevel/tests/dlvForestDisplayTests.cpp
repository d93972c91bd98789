// The forest display manager and the forest display component over a started display: the saved
// model paths brought to the stored form, the ground height by slope, the chunk of versions 0 to
// 2 (a forged count refused, another scene's save left empty), the model swap of a kind, and the
// trees a forest's records plant into the tree grid, rebuilt by difference, put on the ground and
// taken away with their component.
#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../DisplayBase/tests/dbDisplayTestSupport.h"
#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/tfGolden.h"
#include "ceEntity.h"
#include "ceSaveTag.h"
#include "cbSave.h"
#include "dbDisplayOptions.h"
#include "dlvCoForestDisplay.h"
#include "dlvForestManager.h"
#include "doModelObject.h"
#include "doTreeCollection.h"
#include "ggTree.h"
#include "gsSceneGrid.h"
#include "mmMatrix44.h"
#include "sbMoveContext.h"
#include "slvCoForestPosition.h"
#include "stTreeManager.h"

namespace
{
const char* const kOak = "Data/Gfx/Trees/Sample/oak.spt";
const char* const kBush = "Data/Gfx/Trees/Sample/b_bush.spt";

// The position is an offset from the forest's origin. Turns is a fraction of a full rotation, so
// 0.25 stands for 90 degrees.
slvTree Record(f32 x, f32 y, f32 z, f32 turns = 0.0f, f32 scale = 1.0f)
{
    slvTree tree;
    tree.m_Position = P3f(x, y, z);
    // The attributes are u32 words that carry the bit pattern of a float. A plain conversion would
    // store 1 for a scale of 1.0f, where the bit pattern is 0x3F800000.
    tree.m_auAttribute[0] = std::bit_cast<u32>(turns);
    tree.m_auAttribute[1] = std::bit_cast<u32>(scale);
    return tree;
}

// A started display whose game scene has a 2 km tree grid, and forest entities in pools bound to
// its forest display manager.
class ForestDisplayWorld : public dbDisplayTest
{
protected:
    // The order matters: the settings are in place before the display starts, and the forest
    // manager is fetched from the started display because the component pool below is bound to it.
    // The log is cleared last, so that a test counts only the errors raised after the set-up.
    void SetUp() override
    {
        dbDisplayTest::SetUp();
        Settings("<Render><DisplayMode Type=\"oxString\">NORMAL</DisplayMode></Render>");
        StartDisplay();
        m_pDisplay->GetSceneManager()->GetGameSceneGrid()->SetLandscapeExtent(2000.f, 2000.f);
        m_pForests = m_pDisplay->GetLevelManager()->GetForestManager();
        ASSERT_NE(nullptr, m_pForests);
        ASSERT_EQ(m_pForests, dlvForestManager::s_FindInstance());
        m_pForests->CanSave(0);
        // The tree policy would draw a replacement model at random.
        m_pForests->SetTreePolicyActive(false);
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<slvCoForestPosition>("SLVCOFORESTPOSITION", slvCoForestPosition::E_COMPONENT_TYPE);
        m_pWorld->AddPool<dlvCoForestDisplay>("DLVCOFORESTDISPLAY", dlvCoForestDisplay::E_COMPONENT_TYPE, 0, nullptr,
                                              m_pForests);
        m_pPattern = m_pWorld->AddPattern("FOREST", {"SLVCOFORESTPOSITION", "DLVCOFORESTDISPLAY"});
        m_Log.Clear();
    }
    void TearDown() override
    {
        // Teardown runs against the order of set-up. The entities go first, while the pools of
        // their components still exist, then the world with its pools, and last the display, whose
        // forest manager the components were bound to.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_vEntities.clear();
        m_pWorld.reset();
        dbDisplayTest::TearDown();
    }

    // A forest entity at the origin with the records of kind 0, enabled (which rebuilds).
    ceEntity* MakeForest(const P3f& origin, const std::vector<slvTree>& records, s32 kind = 0)
    {
        // The vector owns the entity and the caller gets a borrowed pointer. A later MakeForest
        // may move the unique_ptrs but not the entities, so earlier pointers stay good until
        // DestroyEntities.
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(m_pWorld->AddPrototype(m_pPattern)));
        Position(entity)->SetOrigin(origin);
        for (const slvTree& record : records)
            Position(entity)->GetTrees(kind).push_back(record);
        // Enabling comes after the records are filled in, so one rebuild plants them all. Records
        // changed later need an explicit Rebuild on the display component.
        entity->Enable();
        return entity;
    }
    static slvCoForestPosition* Position(const ceEntity* entity)
    {
        return static_cast<slvCoForestPosition*>(entity->GetComponent(slvCoForestPosition::E_COMPONENT_TYPE));
    }
    static dlvCoForestDisplay* Display(const ceEntity* entity)
    {
        return static_cast<dlvCoForestDisplay*>(entity->GetComponent(dlvCoForestDisplay::E_COMPONENT_TYPE));
    }
    // Returns a copy of the pointers, so a list taken before a rebuild can be compared with one
    // taken after it. A kind with no entry in the map gives an empty list. The copy doesn't own
    // the trees: a pointer to a tree that a rebuild removed may be compared but not followed.
    static std::vector<doTree*> Trees(const ceEntity* entity, s32 kind = 0)
    {
        auto* trees = Display(entity)->GetTreesByKind();
        auto found = trees->find(kind);
        return found == trees->end() ? std::vector<doTree*>()
                                     : std::vector<doTree*>(found->second.begin(), found->second.end());
    }
    ggZoneManager& Grid() { return m_pDisplay->GetSceneManager()->GetGameSceneGrid()->GetTreeGrid(); }
    bool InGrid(doTree* tree)
    {
        u16 cell = 0;
        // The node is tested first because a tree without a model has none. The cell number is
        // required by the call but not used here.
        return tree->GetNodePtr() && Grid().GetNodeCell(tree->GetNodePtr().Get(), cell);
    }
    // Needs a tree with a node, since the pointer is followed unchecked.
    static P3f At(doTree* tree) { return tree->GetNodePtr()->GetLocalTransform().m_Position; }
    // Gives null when the node has no instance. Callers compare the result by address to tell
    // whether a tree changed its model.
    static stBaseTree* ModelOf(doTree* tree)
    {
        const auto& node = static_cast<const ggTree&>(*tree->GetNodePtr());
        return node.GetInstance() ? node.GetInstance()->GetBaseTree().get() : nullptr;
    }

    // The manager's chunk with that header value and the displays numbered 1, 2, ... in order.
    std::vector<u8> Write(const std::vector<dlvCoForestDisplay*>& displays, s32 header = 0)
    {
        auto out = sbNewWriter();
        cbSave save(21, header);
        // Numbering happens on a stream of its own, before the save is pointed at the output, so
        // nothing that registering writes ends up in the returned bytes.
        Number(save, displays);
        save.SetStream(out);
        EXPECT_TRUE(m_pForests->SceneSerialize(*out, save));
        return sbBytesOf(*out);
    }
    // Loads in two steps. The chunk is read first, while its displays are still mere ids; then a
    // second stream feeds the ids 1, 2, ... to the registration of the displays, and
    // ResolvePointers joins the two. Id 2 in a chunk therefore becomes displays[1]. The displays
    // must come in the order used for writing.
    bool Read(const std::vector<u8>& bytes, const std::vector<dlvCoForestDisplay*>& displays, s32 header = 0)
    {
        auto in = sbReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(21, header);
        load.SetStream(in);
        const bool ok = m_pForests->SceneSerialize(*in, load);
        std::vector<u32> ids;
        for (u32 i = 0; i < (u32)displays.size(); ++i)
            ids.push_back(i + 1);
        load.SetStream(sbReaderOf(ids.data(), (u32)(ids.size() * 4)));
        for (const dlvCoForestDisplay* display : displays)
            load.RegisterObject(static_cast<const ceComponent*>(display), ceSaveTag::E_COMPONENT,
                                (u32)dlvCoForestDisplay::E_COMPONENT_TYPE);
        load.ResolvePointers(true);
        // Success also requires that the chunk was consumed to its last byte, so a reader that
        // stops short fails even if it reports no error.
        return ok && in->Tell() == in->GetSize();
    }
    static void Number(cbSave& save, const std::vector<dlvCoForestDisplay*>& displays)
    {
        // The ids follow the order of registration, which is the order of the vector.
        save.SetStream(sbNewWriter());
        for (const dlvCoForestDisplay* display : displays)
            save.RegisterObject(static_cast<const ceComponent*>(display), ceSaveTag::E_COMPONENT,
                                (u32)dlvCoForestDisplay::E_COMPONENT_TYPE);
    }
    static std::string Golden(const char* file) { return tfGoldenPath("DisplayLevel", file); }

    // Borrowed from the display, and valid until the base class's TearDown.
    dlvForestManager* m_pForests = nullptr;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceEntityPattern* m_pPattern = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};

// An empty subclass, because TEST_F takes the fixture's class name as the suite name: manager and
// component tests are reported separately but share one set-up.
class ForestDisplayManager : public ForestDisplayWorld
{};
class ForestDisplayComponent : public ForestDisplayWorld
{};
} // namespace

// A plain TEST, since the function is static and needs no display. It has its own suite name
// because googletest doesn't allow TEST and TEST_F in one suite.
TEST(ForestDisplayManagerRows, SavedPathsComeBackLowerCaseFromTheDataFolder)
{
    // The part kept starts at the "data" of "/data/", found whatever the case or the kind of
    // slash: "C:\Install\DATA\Gfx\Pine.SPT" loses "C:\Install\" and becomes "data/gfx/pine.spt".
    // Without that folder the whole path stays.
    const struct
    {
        const char* saved;
        const char* stored;
    } rows[] = {
        {"D:/Game/Data/Gfx/Trees/Oak/oak.spt", "data/gfx/trees/oak/oak.spt"},
        {"Trees\\Oak.spt", "trees/oak.spt"},
        {"C:\\Install\\DATA\\Gfx\\Pine.SPT", "data/gfx/pine.spt"},
        {"Data/Gfx/Trees/Sample/oak.spt", "data/gfx/trees/sample/oak.spt"},
        {"oak.spt", "oak.spt"},
        // "data" as the first folder has no "/data/" before it: the path stays, only lowered.
        {"Data\\oak.spt", "data/oak.spt"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(std::string(row.stored), dlvForestManager::s_NormaliseSavedPath(oxString(row.saved)).c_str())
            << row.saved;
}

TEST(ForestDisplayManagerRows, TreesStandLowerOnSteeperGround)
{
    // nz is the vertical part of the ground normal, 1 on flat ground. The rows fit a drop of 0.1 +
    // 2 * (1 - nz) that stops growing at 1.1: nz 0.75 gives 0.1 + 0.5 = 0.6, and nz 0.2 would give
    // 1.7 but gives 1.1.
    const struct
    {
        f32 nz;
        f32 below;
    } rows[] = {{1.0f, 0.1f}, {0.75f, 0.6f}, {0.5f, 1.1f}, {0.2f, 1.1f}, {0.9f, 0.3f}};
    for (const auto& row : rows)
        EXPECT_NEAR(50.0f - row.below, dlvForestManager::s_GroundHeight(50.0f, row.nz), 1e-5f) << row.nz;
}

TEST_F(ForestDisplayManager, ChunksOfEveryVersionLoadAndVersionTwoIsWrittenAsItsGolden)
{
    // The forests have no records because just their place in the list matters: the first is id 1
    // and the second id 2.
    ceEntity* forest = MakeForest(P3f(0, 0, 0), {});
    ceEntity* other = MakeForest(P3f(0, 0, 0), {});
    ASSERT_TRUE(m_pForests->SetModel(1, oxString(kOak)));
    const std::vector<dlvCoForestDisplay*> displays = {Display(forest), Display(other)};
    // The manager lists the displays in the order they were enabled. The ids in the golden file
    // depend on this.
    ASSERT_EQ(displays, std::vector<dlvCoForestDisplay*>(m_pForests->GetForestDisplays().begin(),
                                                         m_pForests->GetForestDisplays().end()));
    const std::vector<u8> v2 = Write(displays);
    tfExpectGolden(Golden("forest_manager_v2.bin"), v2);

    // Version 1: the paths as an older machine saved them, then the list.
    const std::vector<u8> v1 = sbChunkBytes(1, [](oxStreamIO& out) {
        oxVString paths;
        paths.push_back(oxString("D:/Game/Data/Gfx/Trees/Sample/OAK.spt"));
        paths.push_back(oxString());
        paths.push_back(oxString("Trees\\Oak.spt"));
        paths.push_back(oxString());
        paths.Serialize(out);
        // One listed display with id 2, which is the second forest, so a loader that merely took
        // the first display would be caught.
        u32 count = 1, id = 2;
        out.SerializeU32(count);
        out.SerializeU32(id);
    });
    tfExpectGolden(Golden("forest_manager_v1.bin"), v1);
    const std::vector<u8> v0 = sbChunkBytes(0, [](oxStreamIO&) {});
    tfExpectGolden(Golden("forest_manager_v0.bin"), v0);

    // A path's index is its kind. Version 2 has a path at index 1 alone, as set above, and version
    // 0 has an empty body that must still come out as four empty paths.
    const struct
    {
        const char* golden;
        std::vector<std::string> paths;
        std::vector<dlvCoForestDisplay*> listed;
    } rows[] = {
        {"forest_manager_v2.bin", {"", "data/gfx/trees/sample/oak.spt", "", ""}, displays},
        {"forest_manager_v1.bin", {"data/gfx/trees/sample/oak.spt", "", "trees/oak.spt", ""}, {Display(other)}},
        {"forest_manager_v0.bin", {"", "", "", ""}, {}},
    };
    for (const auto& row : rows)
    {
        std::vector<u8> golden;
        ASSERT_TRUE(tfReadGolden(Golden(row.golden), golden)) << row.golden;
        // Cleared before each load, so that nothing left by the previous row can pass for loaded
        // data.
        m_pForests->Reset(0);
        ASSERT_TRUE(Read(golden, displays)) << row.golden;
        std::vector<std::string> paths;
        for (const oxString& path : m_pForests->GetModelPaths())
            paths.push_back(path.c_str());
        EXPECT_EQ(row.paths, paths) << row.golden;
        // There is a sphere for each of the four kinds, even where the path is empty, so both
        // lists can be indexed by kind.
        EXPECT_EQ(4u, m_pForests->GetModelSpheres().size()) << row.golden;
        EXPECT_EQ(row.listed, std::vector<dlvCoForestDisplay*>(m_pForests->GetForestDisplays().begin(),
                                                               m_pForests->GetForestDisplays().end()))
            << row.golden;
    }
    // The loaded model kind has its footprint again, and writing gives the golden's bytes.
    std::vector<u8> golden;
    // Loaded again because the last row left the state of version 0, with no paths and no
    // displays.
    ASSERT_TRUE(tfReadGolden(Golden("forest_manager_v2.bin"), golden));
    ASSERT_TRUE(Read(golden, displays));
    EXPECT_GT(m_pForests->GetModelSpheres()[1].radius, 0.0f);
    EXPECT_EQ(golden, Write(displays));
}

TEST_F(ForestDisplayManager, ForgedCountsAndOtherScenesAreRefusedOrLeftEmpty)
{
    // A count of displays beyond the bytes left: an Error, the load fails, the list stays empty.
    const std::vector<u8> forged = sbChunkBytes(2, [](oxStreamIO& out) {
        oxVString paths;
        paths.resize(4);
        paths.Serialize(out);
        // One hundred million displays are claimed and not one id follows. The four paths before
        // it are valid, so the count is the sole reason to refuse.
        u32 count = 100000000;
        out.SerializeU32(count);
    });
    EXPECT_FALSE(Read(forged, {}));
    EXPECT_TRUE(m_pForests->GetForestDisplays().empty());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    // More than four kinds cannot be.
    const std::vector<u8> kinds = sbChunkBytes(2, [](oxStreamIO& out) {
        oxVString paths;
        paths.resize(5);
        paths.Serialize(out);
        // The count is valid here, which leaves the fifth path as the sole reason to refuse.
        u32 count = 0;
        out.SerializeU32(count);
    });
    EXPECT_FALSE(Read(kinds, {}));
    // The log isn't cleared in between: one error from the first chunk and one from this one.
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR));
    // A save whose header value is not 0 holds an empty chunk.
    ASSERT_TRUE(m_pForests->SetModel(0, oxString(kOak)));
    // The model set just before gives the manager something to leave out, so the empty chunk comes
    // from the header value and not from an empty manager.
    const std::vector<u8> other = Write({}, 1);
    EXPECT_EQ(sbChunkBytes(2, [](oxStreamIO&) {}), other);
}

TEST_F(ForestDisplayManager, AnotherModelMovesTheKindsTreesAndTheSamePathInAnyCaseMovesNothing)
{
    ASSERT_TRUE(m_pForests->SetModel(0, oxString(kOak)));
    ceEntity* forest = MakeForest(P3f(0, 0, 0), {Record(10, 10, 0), Record(20, 10, 0)});
    const std::vector<doTree*> trees = Trees(forest);
    ASSERT_EQ(2u, trees.size());
    stBaseTree* oak = ModelOf(trees[0]);
    ASSERT_NE(nullptr, oak);
    EXPECT_EQ(2u, m_pForests->GetModelInstanceCount(0));

    ASSERT_TRUE(m_pForests->SetModel(0, oxString(kBush)));
    EXPECT_EQ(std::string("data/gfx/trees/sample/b_bush.spt"), m_pForests->GetModelPaths()[0].c_str());
    for (doTree* tree : trees)
    {
        EXPECT_NE(oak, ModelOf(tree));
        EXPECT_TRUE(InGrid(tree));
    }
    // Still 2 and not 4: the trees trade their old instances for new ones.
    EXPECT_EQ(2u, m_pForests->GetModelInstanceCount(0));
    stBaseTree* bush = ModelOf(trees[0]);

    // Out of the grid by hand: a re-model would put the tree back.
    Grid().Remove(trees[0]->GetNodePtr().Get());
    // Lowered and with its slashes turned, this is the path already stored. The call succeeds but
    // leaves the trees alone, as the tree still missing from the grid shows.
    ASSERT_TRUE(m_pForests->SetModel(0, oxString("DATA\\GFX\\TREES\\SAMPLE\\B_BUSH.SPT")));
    EXPECT_FALSE(InGrid(trees[0]));
    EXPECT_EQ(bush, ModelOf(trees[0]));
    // A model that does not load changes nothing; nor does a kind past the four.
    const mmSphere sphere = m_pForests->GetModelSpheres()[0];
    EXPECT_FALSE(m_pForests->SetModel(0, oxString("Data/Gfx/Trees/none.spt")));
    // Kinds run from 0 to 3.
    EXPECT_FALSE(m_pForests->SetModel(4, oxString(kOak)));
    EXPECT_EQ(std::string("data/gfx/trees/sample/b_bush.spt"), m_pForests->GetModelPaths()[0].c_str());
    EXPECT_EQ(sphere.radius, m_pForests->GetModelSpheres()[0].radius);
}

TEST_F(ForestDisplayManager, TheLoadedCityAndTheSceneEndReachEveryForest)
{
    ASSERT_TRUE(m_pForests->SetModel(0, oxString(kOak)));
    // The heights 7 and 9 differ from each other and from the ground, so a tree that was put down
    // can be told from one that was not.
    ceEntity* a = MakeForest(P3f(0, 0, 0), {Record(10, 10, 7)});
    ceEntity* b = MakeForest(P3f(50, 0, 0), {Record(10, 10, 9)});
    EXPECT_EQ(7.0f, At(Trees(a)[0]).z);
    // A moved forest entity puts its own trees on the ground (no landscape: height 0, flat).
    m_pForests->OnEntityMoved(a, sbMoveContext());
    // Flat ground has nz 1, so the tree stands 0.1 below height 0.
    EXPECT_NEAR(-0.1f, At(Trees(a)[0]).z, 1e-6f);
    EXPECT_EQ(9.0f, At(Trees(b)[0]).z);
    // Notification 15: every tree on the ground (no landscape: height 0, flat).
    m_pForests->OnNotify(dlvForestManager::E_NOTIFY_POST_LOAD, 0, nullptr);
    for (ceEntity* forest : {a, b})
        EXPECT_NEAR(-0.1f, At(Trees(forest)[0]).z, 1e-6f);
    // Reset with flag 0 empties the list, models and spheres.
    m_pForests->Reset(0);
    EXPECT_TRUE(m_pForests->GetForestDisplays().empty());
    // After a reset the list has no entries at all, unlike after a load, which leaves four even if
    // they are empty.
    EXPECT_TRUE(m_pForests->GetModelPaths().empty());
    EXPECT_TRUE(m_pForests->GetModelSpheres().empty());
}

TEST_F(ForestDisplayManager, TheDisplayOptionsSetTheTreePolicyAndTheLoadedCityAdvancesItsProgress)
{
    stTreeManager* trees = stTreeManager::s_GetInstance();
    ASSERT_NE(nullptr, trees);
    dbDisplayOptions& options = dbDisplayOptions::s_Get();
    options.Clear();
    // Notification 14: the policy switch follows bit 4 of the sixth byte, whatever the others.
    struct Row
    {
        u32 m_uByte, m_uBit;
        bool m_bPolicy;
    };
    // Index 5 is the sixth byte. The second row has the right byte with the wrong bit, the third
    // the right bit in the wrong byte.
    const Row rows[] = {{5, 4, true}, {5, 3, false}, {4, 4, false}, {5, 4, true}};
    for (const Row& row : rows)
    {
        options.Clear();
        // Set to the opposite of what is expected, so the row passes only if the notification
        // really writes the switch.
        trees->SetPolicyActive(!row.m_bPolicy);
        ASSERT_TRUE(options.SetBit(row.m_uByte, row.m_uBit, true));
        m_pForests->OnNotify(dlvForestManager::E_NOTIFY_DISPLAY_OPTIONS, 0, nullptr);
        EXPECT_EQ(row.m_bPolicy, trees->IsPolicyActive()) << row.m_uByte << "/" << row.m_uBit;
    }
    // Outside the record: refused with an Error, the record unchanged.
    options.Clear();
    m_Log.Clear();
    EXPECT_FALSE(options.SetBit(8, 0, true));
    EXPECT_FALSE(options.SetBit(5, 8, true));
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR));
    for (u32 i = 0; i < dbDisplayOptions::E_BYTE_COUNT; ++i)
        EXPECT_EQ(0u, options.GetByte(i));
    // Notification 15 with the load's save: its progress goes 10 percent on.
    cbSave save(21, 0);
    save.SetProgressRange(75.0f, 84.0f);
    save.SetPercent(20.0f);
    m_pForests->OnNotify(dlvForestManager::E_NOTIFY_POST_LOAD, 0, &save);
    // 20 + 10 = 30, on the same scale as SetPercent and not shifted by the range of 75 to 84.
    EXPECT_FLOAT_EQ(30.0f, save.GetPercent());
    trees->SetPolicyActive(true);
}

TEST_F(ForestDisplayComponent, RecordsArePlantedRelativeToTheOriginAndAnUnchangedRebuildPlantsNothing)
{
    ASSERT_TRUE(m_pForests->SetModel(0, oxString(kOak)));
    ceEntity* forest = MakeForest(P3f(100, 200, 0), {Record(10, 20, 3, 0.0f, 2.0f)});
    const std::vector<doTree*> trees = Trees(forest);
    ASSERT_EQ(1u, trees.size());
    EXPECT_EQ(P3f(110, 220, 3), At(trees[0]));
    EXPECT_EQ(P3f(2, 2, 2), trees[0]->GetNodePtr()->GetLocalTransform().m_Scale);
    EXPECT_TRUE(InGrid(trees[0]));
    // FindTree takes the planted place, 100 + 10 and 200 + 20, not the record's offset. The kind
    // is part of the search, so kind 1 finds nothing there.
    EXPECT_EQ(trees[0], Display(forest)->FindTree(0, 110, 220));
    EXPECT_EQ(nullptr, Display(forest)->FindTree(1, 110, 220));
    const u32 instances = m_pForests->GetModelInstanceCount(0);
    Display(forest)->Rebuild();
    Display(forest)->Rebuild();
    // Equal pointers prove that the same trees were kept; trees removed and planted anew at the
    // same places should not pass unnoticed.
    EXPECT_EQ(trees, Trees(forest));
    EXPECT_EQ(instances, m_pForests->GetModelInstanceCount(0));
}

TEST_F(ForestDisplayComponent, ARemovedRecordRemovesExactlyItsTreeAndANewOneIsPlanted)
{
    ASSERT_TRUE(m_pForests->SetModel(0, oxString(kOak)));
    ceEntity* forest = MakeForest(P3f(0, 0, 0), {Record(1, 0, 0), Record(2, 0, 0), Record(3, 0, 0), Record(4, 0, 0)});
    const std::vector<doTree*> trees = Trees(forest);
    ASSERT_EQ(4u, trees.size());
    auto& records = Position(forest)->GetTrees(0);
    records.erase(records.begin() + 1);
    Display(forest)->Rebuild();
    // The record at x = 2 was the second, so trees[1] goes and the others keep their identity and
    // order.
    EXPECT_EQ((std::vector<doTree*>{trees[0], trees[2], trees[3]}), Trees(forest));
    EXPECT_EQ(nullptr, Display(forest)->FindTree(0, 2, 0));
    EXPECT_EQ(3u, m_pForests->GetModelInstanceCount(0));
    // A record of another kind plants a tree of that kind; the same place twice plants one tree.
    ASSERT_TRUE(m_pForests->SetModel(2, oxString(kBush)));
    Position(forest)->GetTrees(2).push_back(Record(2, 0, 0));
    Position(forest)->GetTrees(2).push_back(Record(2, 0, 0));
    Display(forest)->Rebuild();
    EXPECT_EQ(1u, Trees(forest, 2).size());
    // Three trees of kind 0 and one of kind 2, since the doubled record counts once.
    EXPECT_EQ(4u, Display(forest)->GetTreeCount());
    // A kind whose records all went loses all its trees.
    Position(forest)->GetTrees(0).clear();
    Display(forest)->Rebuild();
    EXPECT_TRUE(Trees(forest, 0).empty());
    EXPECT_EQ(1u, Display(forest)->GetTreeCount());
}

TEST_F(ForestDisplayComponent, RotationIsInTurnsAboutTheVerticalAxis)
{
    ASSERT_TRUE(m_pForests->SetModel(0, oxString(kOak)));
    const struct
    {
        f32 turns;
        P3f xAxis;
    } rows[] = {{0.0f, P3f(1, 0, 0)}, {0.25f, P3f(0, 1, 0)}, {0.5f, P3f(-1, 0, 0)}, {-0.25f, P3f(0, -1, 0)}};
    f32 x = 0.0f;
    for (const auto& row : rows)
    {
        // Each forest gets its own place, at x = 10, 20, 30 and 40, so the trees don't stand on
        // one another.
        ceEntity* forest = MakeForest(P3f(0, 0, 0), {Record(x += 10.0f, 0, 0, row.turns)});
        mmMatrix44 local;
        Trees(forest)[0]->GetNodePtr()->GetLocalMatrix(local);
        const P3f turned = local.GetAxisX();
        EXPECT_NEAR(row.xAxis.x, turned.x, 1e-5f) << row.turns;
        EXPECT_NEAR(row.xAxis.y, turned.y, 1e-5f) << row.turns;
        EXPECT_NEAR(0.0f, turned.z, 1e-5f) << row.turns;
    }
}

TEST_F(ForestDisplayComponent, ADestroyedForestLeavesNoTreeInTheGridAndItsDisplayLeavesTheList)
{
    ASSERT_TRUE(m_pForests->SetModel(0, oxString(kOak)));
    ceEntity* forest = MakeForest(P3f(0, 0, 0), {Record(5, 5, 0), Record(6, 5, 0)});
    const std::vector<doTree*> trees = Trees(forest);
    ASSERT_EQ(2u, trees.size());
    // These references keep the nodes alive after their trees are gone, so the grid can still be
    // asked about them.
    std::vector<sgNodePtr> nodes;
    for (doTree* tree : trees)
        nodes.push_back(tree->GetNodePtr());
    EXPECT_EQ(1u, m_pForests->GetForestDisplays().size());
    forest->Disable();
    EXPECT_TRUE(m_pForests->GetForestDisplays().empty());
    ceTestWorld::DestroyEntities(m_vEntities);
    u16 cell = 0;
    for (const sgNodePtr& node : nodes)
        EXPECT_FALSE(Grid().GetNodeCell(node.Get(), cell));
    std::vector<u16> used;
    Grid().GetUsedCells(used);
    EXPECT_TRUE(used.empty());
    // The references must be dropped before counting, or they could keep the model instances alive
    // and the count above 0.
    nodes.clear();
    EXPECT_EQ(0u, m_pForests->GetModelInstanceCount(0));
}

TEST_F(ForestDisplayComponent, TreesWithoutAModelAreNeverKept)
{
    // No model for kind 0: the trees have no node; none is listed and none stays in the collection.
    ceEntity* forest = MakeForest(P3f(0, 0, 0), {Record(1, 1, 0), Record(2, 2, 0)});
    EXPECT_EQ(0u, Display(forest)->GetTreeCount());
    auto* collection = doTObjectCollection<doTree>::s_GetInstance(true);
    ASSERT_NE(nullptr, collection);
    // Taken after the rebuild that enabling caused, and compared as a difference because the
    // collection is shared. If trees without a node were left behind, the two rebuilds below would
    // add 2 each.
    const size_t before = collection->GetObjectCount();
    Display(forest)->Rebuild();
    Display(forest)->Rebuild();
    EXPECT_EQ(before, collection->GetObjectCount());
}

TEST_F(ForestDisplayComponent, ItsChunkIsEmptyBothWays)
{
    ceEntity* forest = MakeForest(P3f(0, 0, 0), {});
    auto out = sbNewWriter();
    EXPECT_TRUE(Display(forest)->Serialize(*out, nullptr));
    const std::vector<u8> bytes = sbBytesOf(*out);
    // The trees aren't saved here, as Rebuild makes them from the position component's records.
    EXPECT_EQ(sbChunkBytes(0, [](oxStreamIO&) {}), bytes);
    auto in = sbReaderOf(bytes.data(), (u32)bytes.size());
    EXPECT_TRUE(Display(forest)->Serialize(*in, nullptr));
    EXPECT_EQ(in->GetSize(), in->Tell());
}

TEST_F(ForestDisplayComponent, ThinningAForestKeepsEveryOtherTreeFindableAtItsPlace)
{
    ASSERT_TRUE(m_pForests->SetModel(0, oxString(kOak)));
    std::vector<slvTree> records;
    // A grid of 20 columns and 15 rows, 3 apart: record 299 stands at column 19, row 14, which is
    // (57, 42). No two places are equal, so none is dropped as a double.
    for (u32 i = 0; i < 300; ++i)
        records.push_back(Record((f32)(i % 20) * 3.0f, (f32)(i / 20) * 3.0f, 0));
    ceEntity* forest = MakeForest(P3f(0, 0, 0), records);
    ASSERT_EQ(300u, Trees(forest).size());
    // Every third record goes, then comes back: the index loses and regains those trees only.
    auto& kept = Position(forest)->GetTrees(0);
    kept.clear();
    // Leaves out the 100 records whose index divides by 3. There is no rebuild between clearing
    // and refilling, so the display sees one change from 300 to 200 records.
    for (u32 i = 0; i < 300; ++i)
        if (i % 3 != 0)
            kept.push_back(records[i]);
    Display(forest)->Rebuild();
    ASSERT_EQ(200u, Trees(forest).size());
    // Asks for all 300 places, so both a removed tree still found and a kept tree lost from the
    // index would show.
    for (u32 i = 0; i < 300; ++i)
    {
        doTree* tree = Display(forest)->FindTree(0, records[i].m_Position.x, records[i].m_Position.y);
        EXPECT_EQ(i % 3 != 0, tree != nullptr) << i;
        if (tree)
        {
            EXPECT_EQ(P3f(records[i].m_Position.x, records[i].m_Position.y, 0), At(tree)) << i;
        }
    }
    kept.assign(records.begin(), records.end());
    Display(forest)->Rebuild();
    EXPECT_EQ(300u, Trees(forest).size());
    for (const slvTree& record : records)
        EXPECT_NE(nullptr, Display(forest)->FindTree(0, record.m_Position.x, record.m_Position.y));
}
