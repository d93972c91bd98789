// The forests: the grid of cells over the map, trees distributed by the forest
// tool and removed by the brush, the cells' FOREST shape and the chunks.
#include <gtest/gtest.h>

#include <boost/signals2/connection.hpp>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "ceEntityManager.h"
#include "ceSaveTag.h"
#include "cmNotificationIds.h"
#include "sbSimLinks.h"
#include "sbSimMessenger.h"
#include "sclCollisionManager.h"
#include "slaLayerHeightmap.h"
#include "slvCoForestPosition.h"
#include "slvCoLevel.h"
#include "slvForestManager.h"
#include "slvForestShape.h"
#include "ssfOrientedRect.h"

namespace
{
// The drawer hook is a plain function pointer that can't capture, so the boxes are kept at file
// scope. They outlive a test, so clear the list before drawing.
std::vector<std::pair<P3f, P3f>> s_vForestBoxes;
void DrawForestBox(const P3f& min, const P3f& max, const u8 (&)[4], void*) { s_vForestBoxes.push_back({min, max}); }

// Positions are in map coordinates; ForestEntity turns them into offsets from the entity's origin.
// The radius counts towards the brush's reach, and it sizes the box that the debug display draws.
struct ForestTreeRow
{
    // Names the tree list of the component. Rows with the same key share a list and keep their row
    // order, so a tree is addressed by its key and its index among those rows.
    s32 key;
    f32 x, y, radius;
};

// A map 2000 wide (N 20: cells 100 wide) whose terrain height is x + 2y, an entity
// manager making forest entities, and the messenger whose type-0 messages are kept.
class GroundForest : public sbSimTest
{
protected:
    // The forest manager has to exist before the forest pool, which is handed its pointer. The
    // patterns name the component pools, and the entity manager takes the patterns and the section
    // pool before ForestEntity can create anything.
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pForests = std::make_unique<slvForestManager>();
        m_pHeight = std::make_unique<slaLayerHeightmap>();
        m_pMessenger = std::make_unique<sbSimMessenger>();
        m_pPool = m_pWorld->AddPool<slvCoForestPosition>("SLVCOFORESTPOSITION", slvCoForestPosition::E_COMPONENT_TYPE,
                                                         0, nullptr, m_pForests.get());
        m_pOtherPool = m_pWorld->AddPool<slvCoLevel>("SLVCOLEVEL", slvCoLevel::E_COMPONENT_TYPE);
        m_pPattern = m_pWorld->AddPattern("FOREST", {"SLVCOFORESTPOSITION"});
        m_pOtherPattern = m_pWorld->AddPattern("LEVEL", {"SLVCOLEVEL"});
        m_pPrototype = m_pWorld->AddPrototype(m_pPattern);
        m_pEntities = std::make_unique<ceEntityManager>();
        m_pEntities->AddEntityPattern(m_pPattern);
        m_pEntities->AddEntityPattern(m_pOtherPattern);
        m_pEntities->AddPrototypeSectionPool(m_pWorld->GetEntitySectionPool());
        ASSERT_TRUE(m_pForests->Init());
        // The slope differs in x and y, so a height shows which point was sampled: the centre (50,
        // -950) of cell 10 gives 50 - 1900 = -1850, while swapped coordinates would give -850.
        m_pHeight->SetLandscape([](f32 x, f32 y) { return x + 2.0f * y; }, 2000.0f);
        m_pForests->SetHeightLayer(m_pHeight.get());
        // LoadGrid repeats this call after its Reset, before it reads a chunk.
        m_pForests->CanSave(0);
        // Records the entities that the manager gives back. The receiver destroys nothing, so
        // tests may still look at an entity after its removal was announced.
        m_Removals = m_pMessenger->Connect([this](const cmeMessage& m) {
            if (m.GetType() == slvForestManager::E_MESSAGE_REMOVE_ENTITY)
                m_vRemoved.push_back(static_cast<ceEntity*>(m.GetData()));
        });
    }
    // Undoes SetUp from the users down to what they use: the receiver goes first so that the Reset
    // is not recorded, then the entities, the loose components, the managers and last the world
    // with its pools.
    void TearDown() override
    {
        m_Removals.disconnect();
        m_pForests->Reset(0);
        m_pEntities->DestroyAllEntities();
        // Components made straight from a pool, as by SampleCell, belong to no entity, so
        // destroying the entities does not reach them. The first one is taken again and again
        // because the count shrinks with each one destroyed.
        for (ceComponentPool* pool : {m_pPool, m_pOtherPool})
            while (pool->GetComponentCount() > 0)
                pool->DestroyComponent(pool->GetComponent(0));
        m_pEntities->Stop();
        m_pEntities.reset();
        // The forest pool was set up with this manager's pointer, so the pools have to be empty
        // before the manager goes.
        m_pForests->Exit();
        m_pForests.reset();
        m_pMessenger.reset();
        m_pHeight.reset();
        m_pWorld.reset();
        sbSimTest::TearDown();
    }

    // A forest entity (not enabled) at (x, y) holding the trees, with the given size.
    ceEntity* ForestEntity(f32 x, f32 y, f32 size, const std::vector<ForestTreeRow>& trees)
    {
        ceEntity* entity = m_pEntities->CreateEntity(m_pPrototype, true);
        EXPECT_NE(nullptr, entity);
        slvCoForestPosition* forest = Forest(entity);
        forest->SetOrigin(P3f(x, y, 0.0f));
        forest->SetSize(size);
        for (const ForestTreeRow& row : trees)
        {
            slvTree tree;
            // Stored relative to the entity: with the origin (10, 20), a row at (50, -950) becomes
            // (40, -970). The height of 4 is an offset as well, which lets a tree keep it when it
            // changes to a cell with another origin.
            tree.m_Position = P3f(row.x - x, row.y - y, 4.0f);
            // Two different marks, so that a test can tell whether the attributes came along with
            // a tree.
            tree.m_auAttribute[0] = 7;
            tree.m_auAttribute[1] = 9;
            tree.m_Sphere.Set(P3f(0.0f, 0.0f, 2.0f), row.radius);
            forest->GetTrees(row.key).push_back(tree);
        }
        return entity;
    }
    // A null entity gives null, so an empty grid entry can be passed in directly and the result
    // checked. The cast relies on the component type, which the forest pool alone registers in
    // this fixture.
    static slvCoForestPosition* Forest(ceEntity* entity)
    {
        return entity ? static_cast<slvCoForestPosition*>(entity->GetComponent(slvCoForestPosition::E_COMPONENT_TYPE))
                      : nullptr;
    }
    // Every tree of the source selected.
    static slvForestSelection All(ceEntity* source)
    {
        // A selection is made of pairs of list key and index within that list, not of positions or
        // pointers.
        slvForestSelection selection;
        for (const auto& list : Forest(source)->GetTreeLists())
            for (u32 t = 0; t < (u32)list.second.size(); ++t)
                selection.Select(list.first, t);
        return selection;
    }
    // Trees standing in the cells at (x, y).
    void Plant(const std::vector<ForestTreeRow>& trees)
    {
        // With the origin at (0, 0) the stored offsets equal the map coordinates. Every row must
        // lie inside the map, since a tree outside it yields no change and the count below would
        // not match.
        ceEntity* source = ForestEntity(0.0f, 0.0f, 0.0f, trees);
        slvForestChangeList changes;
        ASSERT_TRUE(m_pForests->DistributeTrees(source, All(source), changes));
        ASSERT_EQ(trees.size(), changes.size());
        // The cells hold copies of the trees, so the source can go. Left alive, it would count
        // among the manager's forest entities beside the cells.
        m_pEntities->ReleaseEntity(source);
    }
    // One stroke of a brush at (x, y), returning the number of trees it took. The brush is a
    // forest entity without trees whose size is the diameter: size 10 reaches 5 from the centre,
    // plus the radius of the tree.
    u32 Remove(f32 x, f32 y, f32 size)
    {
        ceEntity* brush = ForestEntity(x, y, size, {});
        slvForestChangeList changes;
        m_pForests->RemoveTreesInCircle(brush, changes);
        m_pEntities->ReleaseEntity(brush);
        return (u32)changes.size();
    }
    static std::string Golden(const char* file) { return tfGoldenPath("SimLevel", file); }

    // A version-2 grid chunk: N, the entry count, then the ids given (fewer than the count
    // for a chunk cut short).
    static std::vector<u8> GridChunk(u32 n, u32 count, const std::vector<u32>& ids)
    {
        // The count is written as given and not taken from the ids, so a test can promise more
        // entries than follow. The inner block ends the tag before the bytes are fetched.
        auto out = NewWriter();
        {
            cbSerializeTag tag(*out, slvForestManager::E_CHUNK_VERSION);
            out->SerializeU32(n);
            out->SerializeU32(count);
            for (u32 id : ids)
                out->SerializeU32(id);
        }
        return BytesOf(*out);
    }
    // The objects registered as components (ids 1, 2, ... in order), then the chunk read
    // by the forest manager of a fresh city scene.
    // With late set the objects are registered after the chunk, as when the cells follow
    // the grid in a save; the grid is then filled when the level manager passes on the
    // resolution notice.
    bool LoadGrid(const std::vector<ceComponent*>& objects, const std::vector<u8>& chunk, s32 scene = 0,
                  bool late = false)
    {
        // The registrations are written by a save of their own, which yields the same bytes a real
        // save would have before the chunk. The reader must register the same objects in the same
        // order to get the same ids.
        auto prefix = NewWriter();
        cbSave write(E_SAVE_VERSION, scene);
        write.SetStream(prefix);
        for (ceComponent* object : objects)
            write.RegisterObject(object, ceSaveTag::E_COMPONENT);
        std::vector<u8> bytes = BytesOf(*prefix);
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave read(E_SAVE_VERSION, scene);
        read.SetStream(in);
        // Sized to the registrations. Reading that many bytes moves the stream to the start of the
        // chunk when the objects are to come later.
        std::vector<u8> ids(prefix->GetSize());
        if (late)
            in->Serialize(ids.data(), 1, (u32)ids.size()); // the ids are read again below
        else
            for (ceComponent* object : objects)
                read.RegisterObject(object, ceSaveTag::E_COMPONENT);
        // Empties the grid but leaves the cell entities alive, so the callers' cell pointers stay
        // usable and the load has to find those cells again.
        m_pForests->Reset(0);
        m_pForests->CanSave(0);
        const bool result = m_pForests->SceneSerialize(*in, read);
        // Holds for broken chunks too: whatever is refused inside the chunk, the stream must end
        // up behind it, or the next reader in a save would start at the wrong place.
        EXPECT_EQ(in->GetSize(), in->Tell());
        if (late)
        {
            // The ids can't be matched to objects yet, so no entry may be filled at this point.
            EXPECT_EQ(0u, m_pForests->GetCellCount());
            auto again = ReaderOf(ids.data(), (u32)ids.size());
            read.SetStream(again);
            for (ceComponent* object : objects)
                read.RegisterObject(object, ceSaveTag::E_COMPONENT);
            // The pointers have to be resolved before the notice goes out, because the manager
            // fills its grid from them when it is notified.
            read.ResolvePointers(true);
            m_pForests->OnNotify(E_NOTIFY_POINTERS_RESOLVED, 0, nullptr);
        }
        return result;
    }
    // A cell made from the pool alone, with two lists of trees.
    slvCoForestPosition* SampleCell()
    {
        // Has no entity, which is enough for streaming the component. TearDown destroys it through
        // the pool.
        auto* cell = static_cast<slvCoForestPosition*>(m_pPool->CreateComponent(nullptr, nullptr));
        cell->SetSize(100.0f);
        cell->SetOrigin(P3f(50.0f, -950.0f, 3.5f));
        // Offset x, offset y and radius. The values are exact in binary floating point, so a round
        // trip can be compared with plain equality.
        const f32 trees[][3] = {{1.0f, 2.0f, 0.5f}, {-3.0f, 4.0f, 1.5f}, {10.0f, -20.0f, 2.5f}};
        for (u32 i = 0; i < 3; ++i)
        {
            slvTree tree;
            tree.m_Position = P3f(trees[i][0], trees[i][1], 30.0f + (f32)i);
            tree.m_auAttribute[0] = 100u + i;
            // Sets the upper half of the word, so a value cut to 16 bits on its way through the
            // stream would show.
            tree.m_auAttribute[1] = 0xFFFF0000u + i;
            tree.m_Sphere.Set(P3f(trees[i][0], trees[i][1], 31.0f), trees[i][2]);
            // The first two trees go to list 0 and the third to list 3: two lists, three trees,
            // and a gap in the keys that shows whether keys or mere positions are stored.
            cell->GetTrees(i < 2 ? 0 : 3).push_back(tree);
        }
        return cell;
    }

    // Owns the pools, patterns and prototype behind the raw pointers below, which are valid until
    // it is reset.
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceComponentPool* m_pPool = nullptr;
    ceComponentPool* m_pOtherPool = nullptr;
    ceEntityPattern* m_pPattern = nullptr;
    ceEntityPattern* m_pOtherPattern = nullptr;
    ceEntityPrototype* m_pPrototype = nullptr;
    std::unique_ptr<ceEntityManager> m_pEntities;
    // Made in SetUp, once the names can be interned.
    std::unique_ptr<slvForestManager> m_pForests;
    std::unique_ptr<slaLayerHeightmap> m_pHeight;
    std::unique_ptr<sbSimMessenger> m_pMessenger;
    // Disconnects on destruction as well. It is declared after the messenger and is therefore
    // destroyed before it.
    boost::signals2::scoped_connection m_Removals;
    // The entities in the order they were given back. Tests that check several loads clear it in
    // between.
    std::vector<ceEntity*> m_vRemoved;
};
} // namespace

// The index is row * 20 + column, both counted from the corner (-1000, -1000) in steps of 100. For
// (50, -950) the column is 1050 / 100 = 10 and the row 50 / 100 = 0, hence 10; for (0, 0) it is 10
// * 20 + 10 = 210. The upper edge at 1000 is already outside.
TEST_F(GroundForest, CellOfAPoint)
{
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    // Two cases are easy to get wrong. At x = -1000.1 the column is -0.001, which a cast to
    // integer turns into the valid column 0, so the range has to be checked first. A NaN fails
    // every ordered comparison, so it passes a check that merely looks for values out of range.
    const struct
    {
        f32 x, y;
        bool inside;
        u32 index;
    } cases[] = {{-999, -999, true, 0}, {50, -950, true, 10}, {999.9f, 999.9f, true, 399},
                 {0, 0, true, 210},     {1000, 0, false, 0},  {-1000.1f, 0, false, 0},
                 {0, 1000, false, 0},   {nan, 0, false, 0},   {0, -5000, false, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // Preset to a value no cell has, so a call that reports success without setting the index
        // is noticed.
        u32 index = 12345;
        EXPECT_EQ(c.inside, m_pForests->FindCellIndex(c.x, c.y, index));
        if (c.inside)
        {
            EXPECT_EQ(c.index, index);
        }
    }
    u32 index = 0;
    // An empty height source means no landscape, even though a width is given. The lookup then
    // fails just as it does without a layer.
    m_pHeight->SetLandscape(slaLayerHeightmap::HeightSource(), 2000.0f);
    EXPECT_FALSE(m_pForests->FindCellIndex(0, 0, index)); // no landscape
    m_pForests->SetHeightLayer(nullptr);
    EXPECT_FALSE(m_pForests->FindCellIndex(0, 0, index));
}

TEST_F(GroundForest, DistributeTreesIntoCellsUnderThem)
{
    tfRecordingLog log;
    // The source stands off the centre on purpose: were its origin ignored, the trees would land
    // 10 and 20 away from where the checks below expect them. The tree of list 3 is not selected
    // in the first call.
    ceEntity* source = ForestEntity(
        10.0f, 20.0f, 0.0f, {{0, -999, -999, 1}, {0, 50, -950, 1}, {0, 60, -940, 1}, {2, 1000, 0, 1}, {3, 0, 0, 1}});
    slvForestSelection selection;
    for (u32 t : {0u, 1u, 2u})
        selection.Select(0, t);
    selection.Select(2, 0);
    slvForestChangeList changes;
    ASSERT_TRUE(m_pForests->DistributeTrees(source, selection, changes));
    // The manager had no prototype of its own to make cells from; it took over that of the source
    // entity.
    EXPECT_EQ(m_pPrototype, m_pForests->GetCellPrototype());
    EXPECT_EQ(2u, m_pForests->GetCellCount());
    EXPECT_EQ(1u, log.Count(oxLogType_WARNING)); // the tree at x 1000 is outside the map
    // One change for each tree that found a cell. The tree outside the map costs a warning but
    // does not make the call fail.
    ASSERT_EQ(3u, changes.size());
    ceEntity* first = m_pForests->GetCellEntity(0);
    ceEntity* tenth = m_pForests->GetCellEntity(10);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, tenth);
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_TRUE(tenth->IsEnabled());
    slvCoForestPosition* cell = Forest(tenth);
    EXPECT_EQ(100.0f, cell->GetSize());
    // The origin is the centre of the cell at terrain height, 50 + 2 * -950.
    EXPECT_EQ(P3f(50.0f, -950.0f, 50.0f - 1900.0f), cell->GetOrigin());
    const auto& trees = cell->GetTreeLists().at(0);
    ASSERT_EQ(2u, trees.size());
    // This tree stands exactly at the cell's centre, so its offset is 0. Its height stays 4
    // although the cell's origin lies at -1850, as heights are carried over without conversion.
    EXPECT_EQ(P3f(0.0f, 0.0f, 4.0f), trees[0].m_Position);
    EXPECT_EQ(P3f(10.0f, 10.0f, 4.0f), trees[1].m_Position);
    EXPECT_EQ(7u, trees[1].m_auAttribute[0]);
    EXPECT_EQ(2.0f, trees[1].m_Sphere.GetCenter().z);
    // The changes follow the order of the selected trees: one into cell 0, then two into cell 10.
    const ceEntity* expected[] = {first, tenth, tenth};
    for (size_t i = 0; i < changes.size(); ++i)
    {
        EXPECT_EQ(expected[i], changes[i].m_pCell);
        EXPECT_EQ(0, changes[i].m_iKey);
    }
    EXPECT_EQ(5u, Forest(source)->GetTreeCount()); // the source keeps its trees

    // A second tree for an existing cell: the cell stays, enabled, at its entry.
    slvForestSelection one;
    one.Select(3, 0);
    changes.clear();
    ASSERT_TRUE(m_pForests->DistributeTrees(source, one, changes));
    ceEntity* centre = m_pForests->GetCellEntity(210);
    ASSERT_NE(nullptr, centre);
    changes.clear();
    // The same source tree once more. Trees at the same place are not merged, so list 3 of the
    // cell ends up with two.
    ASSERT_TRUE(m_pForests->DistributeTrees(source, one, changes));
    EXPECT_EQ(centre, m_pForests->GetCellEntity(210));
    EXPECT_TRUE(centre->IsEnabled());
    EXPECT_EQ(2u, Forest(centre)->GetTrees(3).size());
    EXPECT_TRUE(m_vRemoved.empty());
}

TEST_F(GroundForest, NothingMovesWithoutSelectionOrComponent)
{
    tfRecordingLog log;
    ceEntity* source = ForestEntity(0, 0, 0, {{0, 5, 5, 1}});
    slvForestChangeList changes;
    // An empty selection counts as success and creates no cell, unlike a missing component, which
    // is refused.
    EXPECT_TRUE(m_pForests->DistributeTrees(source, slvForestSelection(), changes));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(0u, m_pForests->GetCellCount());
    EXPECT_EQ(1u, m_pForests->GetNumForestEntities()); // the source alone

    // An entity that has a level component but no forest component. It and a null entity lead to
    // the same error, one for each of the three calls below.
    ceEntity* level = m_pEntities->CreateEntity(m_pWorld->AddPrototype(m_pOtherPattern), true);
    ASSERT_NE(nullptr, level);
    EXPECT_FALSE(m_pForests->DistributeTrees(level, All(source), changes));
    m_pForests->RemoveTreesInCircle(level, changes);
    EXPECT_FALSE(m_pForests->DistributeTrees(nullptr, All(source), changes));
    EXPECT_EQ(3u, log.Count(oxLogType_ERROR, "Missing component SLVCOFORESTPOSITION on entity"));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(0u, m_pForests->GetCellCount());
}

TEST_F(GroundForest, BrushRemovesTheTreesItTouches)
{
    // The trees at (7, 0) and (0, 7.5) stand in cell 210, the one at (-6, 0) in cell 209. A stroke
    // at (0, 0) lies on the border of both cells, so the brush has to search the neighbours of its
    // own cell too.
    Plant({{0, 7, 0, 2}, {1, 0, 7.5f, 2}, {2, -6, 0, 0.5f}, {0, 300, 300, 2}});
    ceEntity* near = m_pForests->GetCellEntity(210);
    ASSERT_NE(nullptr, near);
    // A tree goes when its distance on the ground is at most half the brush size plus its own
    // radius; touching is enough. Heights don't count: the trees stand at other heights than the
    // brush, yet 7 <= 5 + 2 is a hit. The strokes build on each other and must keep their order.
    const struct
    {
        f32 x, y, size;
        u32 removed;
    } strokes[] = {{0, 0, 10, 1}, // 7 <= 5 + 2; 7.5 > 7; 6 > 5.5
                   {0, 0, 10, 0}, // nothing left in reach
                   {0, 0, 12, 2}, // 6 + 0.5 and 7.5 within 6 + 2
                   {-999, -999, 10, 0}};
    for (const auto& s : strokes)
        EXPECT_EQ(s.removed, Remove(s.x, s.y, s.size)) << s.x << ", " << s.size;
    // The third stroke took the last trees of the cells 209 and 210; the tree at (300, 300) stays.
    ASSERT_EQ(2u, m_vRemoved.size());
    // Cell 209 was given back first, so this cell is the second.
    EXPECT_EQ(near, m_vRemoved[1]);
    EXPECT_EQ(1u, m_pForests->GetCellCount());
    // The tree at (300, 300) has column 13 and row 13: 13 * 20 + 13 = 273.
    EXPECT_NE(nullptr, m_pForests->GetCellEntity(273));
}

TEST_F(GroundForest, TheLastTreeGivesTheCellBack)
{
    // Both trees share cell 210. The first brush reaches 5 + 1 towards the tree at (20, 20), which
    // is about 28 away, so the cell keeps one tree and must stay.
    Plant({{0, 7, 0, 2}, {0, 20, 20, 1}});
    ceEntity* cell = m_pForests->GetCellEntity(210);
    ASSERT_NE(nullptr, cell);
    slvForestChangeList changes;
    ceEntity* brush = ForestEntity(0, 0, 10, {});
    m_pForests->RemoveTreesInCircle(brush, changes);
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(cell, changes[0].m_pCell);
    // The change holds the tree as the cell stored it, with x = 7 - 50 = -43.
    EXPECT_EQ(7.0f, changes[0].m_Tree.m_Position.x + 50.0f); // relative to the cell's origin (50, 50)
    EXPECT_TRUE(m_vRemoved.empty());
    EXPECT_EQ(1u, Remove(20, 20, 1));
    ASSERT_EQ(1u, m_vRemoved.size());
    EXPECT_EQ(cell, m_vRemoved[0]);
    EXPECT_EQ(nullptr, m_pForests->GetCellEntity(210));
    EXPECT_EQ(0u, m_pForests->GetCellCount());
    // The entity is switched off and announced but not yet destroyed, so it can still be asked.
    EXPECT_FALSE(cell->IsEnabled());
}

TEST_F(GroundForest, CellShapeIsItsSquare)
{
    Plant({{0, 7, 0, 2}});
    slvCoForestPosition* cell = Forest(m_pForests->GetCellEntity(210));
    sclCollisionShape* shape = cell->GetCollisionShape();
    ASSERT_NE(nullptr, shape);
    EXPECT_TRUE(shape->IsType(sclECollisionType_FOREST));
    EXPECT_EQ(sclECollisionType_FOREST, shape->GetType());
    EXPECT_EQ(cell->GetEntity(), shape->GetEntity());
    sclBox2D box;
    // Cell 210 covers 0 to 100 on both axes, and the margin widens that on every side.
    shape->GetBoundingBox(box, 5.0f);
    EXPECT_EQ(-5.0f, box.x0);
    EXPECT_EQ(-5.0f, box.y0);
    EXPECT_EQ(105.0f, box.x1);
    EXPECT_EQ(105.0f, box.y1);
    // Even the middle of the cell is not contained and there are no edges: the shape can be found
    // by box and rectangle, but it never answers as an obstacle to a point.
    EXPECT_FALSE(shape->ContainsPoint(P2f(50.0f, 50.0f)));
    EXPECT_EQ(0, shape->GetEdgeCount());
    std::vector<sclEdgeDistance> edges;
    shape->CollectNearestEdges(edges, P2f(0.0f, 0.0f));
    EXPECT_TRUE(edges.empty());
    const struct
    {
        // The rectangles are 10 wide in full. Centred at 104 one spans 99 to 109 and overlaps the
        // edge at 100; at 110 it spans 105 to 115 and misses. At (-6, -6) it ends at -1, short of
        // the corner.
        f32 x, y;
        bool hits;
    } rects[] = {{50, 50, true}, {104, 50, true}, {110, 50, false}, {-6, -6, false}};
    for (const auto& r : rects)
    {
        ssfOrientedRect rect;
        rect.SetFromCentreAndAngle(P2f(r.x, r.y), 0.0f, 10.0f, 10.0f, 0.0f);
        EXPECT_EQ(r.hits, shape->IntersectsRect(rect)) << r.x << ", " << r.y;
    }
}

TEST_F(GroundForest, CellChunkRoundTrip)
{
    slvCoForestPosition* cell = SampleCell();
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    ASSERT_TRUE(cell->Serialize(*out, &save));
    const std::vector<u8> written = BytesOf(*out);
    // Pins the byte layout: a change to what the component writes fails here even if reading was
    // changed to match.
    tfExpectGolden(Golden("forest_cell_v1.bin"), written);
    {
        auto old = NewWriter();
        {
            cbSerializeTag tag(*old, 0);
        }
        tfExpectGolden(Golden("forest_cell_v0.bin"), BytesOf(*old));
    }

    auto* copy = static_cast<slvCoForestPosition*>(m_pPool->CreateComponent(nullptr, nullptr));
    auto in = ReaderOf(written.data(), (u32)written.size());
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    ASSERT_TRUE(copy->Serialize(*in, &load));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(cell->GetSize(), copy->GetSize());
    EXPECT_EQ(cell->GetOrigin(), copy->GetOrigin());
    ASSERT_EQ(cell->GetTreeLists().size(), copy->GetTreeLists().size());
    for (const auto& list : cell->GetTreeLists())
    {
        // Looks the list up by key and throws if the key was lost, so the equal number of lists
        // above can't hide a changed key.
        const auto& other = copy->GetTreeLists().at(list.first);
        ASSERT_EQ(list.second.size(), other.size());
        for (size_t t = 0; t < other.size(); ++t)
        {
            EXPECT_EQ(list.second[t].m_Position, other[t].m_Position);
            EXPECT_EQ(list.second[t].m_auAttribute[1], other[t].m_auAttribute[1]);
            EXPECT_EQ(list.second[t].m_Sphere.GetCenter(), other[t].m_Sphere.GetCenter());
            EXPECT_EQ(list.second[t].m_Sphere.GetRadius(), other[t].m_Sphere.GetRadius());
        }
    }
    // The shape is not compared with anything, but a loaded cell must have one to be filed in the
    // collision grid.
    ASSERT_NE(nullptr, copy->GetCollisionShape());

    // A version-0 chunk holds nothing: the cell keeps what it has.
    std::vector<u8> empty;
    ASSERT_TRUE(tfReadGolden(Golden("forest_cell_v0.bin"), empty));
    auto none = ReaderOf(empty.data(), (u32)empty.size());
    cbSave noneSave(E_SAVE_VERSION, 0);
    noneSave.SetStream(none);
    EXPECT_TRUE(copy->Serialize(*none, &noneSave));
    EXPECT_EQ(3u, copy->GetTreeCount());
}

TEST_F(GroundForest, BrokenCellChunksAreRefused)
{
    slvCoForestPosition* cell = SampleCell();
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    ASSERT_TRUE(cell->Serialize(*out, &save));
    const std::vector<u8> written = BytesOf(*out);
    std::vector<std::vector<u8>> broken;
    // Cut near the start, further in, and 9 bytes before the end, so that reading fails at
    // different depths.
    for (size_t cut : {(size_t)6, (size_t)30, written.size() - 9})
        broken.emplace_back(written.begin(), written.begin() + (std::ptrdiff_t)cut);
    std::vector<u8> huge = written;
    for (size_t i = 0; i + 4 <= huge.size(); ++i)
        if (huge[i] == 2 && huge[i + 1] == 0 && huge[i + 2] == 0 && huge[i + 3] == 0) // the list count
        {
            // Raises the top byte of the little-endian count 2, giving 0x40000002, over a billion
            // lists. Such a count has to be refused by comparing it with the bytes left, not by
            // trying to allocate.
            huge[i + 3] = 0x40;
            break;
        }
    broken.push_back(huge);
    for (const std::vector<u8>& bytes : broken)
    {
        SCOPED_TRACE(bytes.size());
        tfRecordingLog log;
        auto* copy = static_cast<slvCoForestPosition*>(m_pPool->CreateComponent(nullptr, nullptr));
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        EXPECT_FALSE(copy->Serialize(*in, &load));
        // A refused chunk may leave the trees read before the break, but never more than the three
        // that were written.
        EXPECT_LE(copy->GetTreeCount(), 3u);
        EXPECT_GE(log.Count(oxLogType_ERROR), 1u);
    }
}

TEST_F(GroundForest, GridChunkRoundTrip)
{
    Plant({{0, -999, -999, 1}, {1, 7, 0, 2}});
    slvCoForestPosition* first = Forest(m_pForests->GetCellEntity(0));
    slvCoForestPosition* centre = Forest(m_pForests->GetCellEntity(210));
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    save.RegisterObject(first, ceSaveTag::E_COMPONENT);
    save.RegisterObject(centre, ceSaveTag::E_COMPONENT);
    // The registrations come first in the stream; this is where the manager's own chunk begins.
    const u32 registered = (u32)out->GetSize();
    ASSERT_TRUE(m_pForests->SceneSerialize(*out, save));
    const std::vector<u8> all = BytesOf(*out);
    const std::vector<u8> chunk(all.begin() + registered, all.end());
    tfExpectGolden(Golden("forest_manager_v2.bin"), chunk);
    {
        auto old = NewWriter();
        {
            cbSerializeTag tag(*old, 0);
        }
        tfExpectGolden(Golden("forest_manager_v0.bin"), BytesOf(*old));
    }
    // Id 0 stands for an empty entry. The two cells got the ids 1 and 2 by the order in which they
    // were registered above.
    std::vector<u32> ids(400, 0);
    ids[0] = 1;
    ids[210] = 2;
    EXPECT_EQ(GridChunk(20, 400, ids), chunk); // N, the count, one id an entry

    std::vector<u8> golden;
    ASSERT_TRUE(tfReadGolden(Golden("forest_manager_v2.bin"), golden));
    for (bool late : {false, true})
    {
        SCOPED_TRACE(late);
        ASSERT_TRUE(LoadGrid({first, centre}, golden, 0, late));
        EXPECT_EQ(first, m_pForests->GetGrid()[0]);
        EXPECT_EQ(centre, m_pForests->GetGrid()[210]);
        EXPECT_EQ(2u, m_pForests->GetCellCount());
        EXPECT_TRUE(m_vRemoved.empty());
    }

    // Nothing is streamed for a version-0 chunk or another scene than the city.
    ASSERT_TRUE(tfReadGolden(Golden("forest_manager_v0.bin"), golden));
    // Version 0 also leaves the living cells out: the grid is not rebuilt from them as it is for a
    // broken chunk.
    ASSERT_TRUE(LoadGrid({first, centre}, golden));
    EXPECT_EQ(0u, m_pForests->GetCellCount());
    // The chunk promises 400 ids and holds none, yet the load succeeds, since in scene 1 no ids
    // are expected.
    ASSERT_TRUE(LoadGrid({}, GridChunk(20, 400, {}), 1));
    EXPECT_EQ(0u, m_pForests->GetCellCount());
}

TEST_F(GroundForest, BrokenGridsAreRebuiltFromTheCells)
{
    Plant({{0, -999, -999, 1}, {1, 7, 0, 2}});
    slvCoForestPosition* first = Forest(m_pForests->GetCellEntity(0));
    slvCoForestPosition* centre = Forest(m_pForests->GetCellEntity(210));
    // What the chunk says, then the errors expected, the grid size afterwards and the entry of the
    // centre's cell. An N of 0 or 5000 is dropped and 20 stays, while N 10 is taken over although
    // 99 entries don't fit it. Cells are then 200 wide, so (50, 50) falls in column 5, row 5:
    // entry 55.
    const struct
    {
        const char* what;
        u32 n, count;
        std::vector<u32> ids;
        u32 errors, size, centreEntry;
    } cases[] = {{"N 0", 0, 0, {}, 1, 20, 210},
                 {"399 entries", 20, 399, std::vector<u32>(399, 0), 1, 20, 210},
                 {"entries beyond the chunk", 20, 400, {1, 2}, 1, 20, 210},
                 {"N too large", 5000, 25000000, {}, 1, 20, 210},
                 {"a grid never made", 20, 0, {}, 0, 20, 210},
                 {"N 10, 99 entries", 10, 99, std::vector<u32>(99, 0), 1, 10, 55}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        tfRecordingLog log;
        // Undoes the size a previous case may have left, so the expected 20 doesn't depend on the
        // order of the cases.
        m_pForests->SetGridSize(20);
        // A broken grid is reported but does not fail the load, because the cells know their own
        // origins and can be filed again from them.
        EXPECT_TRUE(LoadGrid({first, centre}, GridChunk(c.n, c.count, c.ids)));
        EXPECT_EQ(c.errors, log.Count(oxLogType_ERROR));
        EXPECT_EQ(c.size, m_pForests->GetGridSize());
        EXPECT_EQ(first, m_pForests->GetGrid()[0]);
        EXPECT_EQ(centre, m_pForests->GetGrid()[c.centreEntry]);
        EXPECT_EQ(2u, m_pForests->GetCellCount());
        EXPECT_EQ(2u, first->GetTreeCount() + centre->GetTreeCount());
    }
    EXPECT_TRUE(m_vRemoved.empty());
}

TEST_F(GroundForest, CellsTheGridDoesNotListAreGivenBack)
{
    Plant({{0, -999, -999, 1}, {1, 7, 0, 2}});
    slvCoForestPosition* first = Forest(m_pForests->GetCellEntity(0));
    slvCoForestPosition* centre = Forest(m_pForests->GetCellEntity(210));
    // A component of another type, used to check that an id is not taken for a forest cell merely
    // because it resolves.
    auto* level = static_cast<ceComponent*>(m_pOtherPool->CreateComponent(nullptr, nullptr));
    const struct
    {
        const char* what;
        ceComponent* second; // registered as id 2, which entry 210 names
        u32 errors;
        u32 repeatedAt; // an entry naming the first cell again, 0 for none
    } cases[] = {
        {"a forest cell", centre, 0, 0}, {"another component", level, 1, 0}, {"twice the first cell", centre, 1, 399}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        tfRecordingLog log;
        m_vRemoved.clear();
        std::vector<u32> ids(400, 0);
        ids[0] = 1;
        ids[210] = 2;
        // Entry 0 keeps the cell and the later entry stays empty, with one error, so a cell is
        // never listed twice.
        if (c.repeatedAt)
            ids[c.repeatedAt] = 1;
        // The centre's cell can serve again in the last case although the case before gave it
        // back, as the receiver only noted its entity.
        ASSERT_TRUE(LoadGrid({first, c.second}, GridChunk(20, 400, ids)));
        EXPECT_EQ(c.errors, log.Count(oxLogType_ERROR));
        EXPECT_EQ(first, m_pForests->GetGrid()[0]);
        EXPECT_EQ(nullptr, m_pForests->GetGrid()[399]);
        const bool foreign = c.second != centre;
        EXPECT_EQ(foreign ? nullptr : centre, m_pForests->GetGrid()[210]);
        // The cell left out is an orphan, given back.
        EXPECT_EQ(foreign ? 1u : 0u, (u32)m_vRemoved.size());
    }
    // A grid that names only the first cell: the centre's cell is given back.
    m_vRemoved.clear();
    // Here entry 210 is 0 rather than wrong. A living cell that a readable grid leaves out is
    // given back, whereas a broken grid would have filed it again.
    std::vector<u32> ids(400, 0);
    ids[0] = 1;
    ASSERT_TRUE(LoadGrid({first}, GridChunk(20, 400, ids)));
    ASSERT_EQ(1u, m_vRemoved.size());
    EXPECT_EQ(centre->GetEntity(), m_vRemoved[0]);
}

TEST_F(GroundForest, CellsAreFiledInTheCollisionGrid)
{
    // Has to be running before Plant, so that the new cell finds it and files its shape.
    auto grid = std::make_unique<sclCollisionManager>();
    cmIgniteContext context;
    grid->Ignite(context);
    // Asks with a square 2 wide around the point.
    auto shapesAt = [&](f32 x, f32 y) {
        std::vector<sclCollisionShape*> shapes;
        grid->GetShapesInRect({x - 1.0f, y - 1.0f, x + 1.0f, y + 1.0f}, shapes);
        return shapes;
    };
    Plant({{0, 7, 0, 2}});
    slvCoForestPosition* cell = Forest(m_pForests->GetCellEntity(210));
    ASSERT_NE(nullptr, cell);
    const std::vector<sclCollisionShape*> filed = shapesAt(50.0f, 50.0f);
    ASSERT_EQ(1u, filed.size());
    EXPECT_EQ(cell->GetCollisionShape(), filed[0]);
    EXPECT_TRUE(shapesAt(-150.0f, 50.0f).empty());
    // The debug display draws each tree: a box as wide as its radius standing on it.
    sbSimLinks::s_Get().m_pfnBoxDrawer = &DrawForestBox;
    // The list is shared by the whole file, so it may hold boxes from before.
    s_vForestBoxes.clear();
    grid->Render(nullptr);
    EXPECT_TRUE(s_vForestBoxes.empty()); // switched off
    grid->SetForestDisplayOn(true);
    grid->Render(nullptr);
    // Taken back before the first ASSERT, which would leave the test and keep the drawer hooked in
    // for the tests after it.
    sbSimLinks::s_Get().m_pfnBoxDrawer = nullptr;
    ASSERT_EQ(1u, s_vForestBoxes.size());
    // The tree at (7, 0) has radius 2, so the box reaches 1 to each side and is 2 high. It starts
    // at the tree's own height of 4.
    EXPECT_EQ(P3f(6.0f, -1.0f, 4.0f), s_vForestBoxes[0].first);
    EXPECT_EQ(P3f(8.0f, 1.0f, 6.0f), s_vForestBoxes[0].second);

    // Taking the last tree gives the cell back, and its shape must leave the grid while the grid
    // is still running.
    EXPECT_EQ(1u, Remove(7, 0, 2));
    EXPECT_TRUE(shapesAt(50.0f, 50.0f).empty()); // the cell given back left the grid
    grid->Stop();
}
