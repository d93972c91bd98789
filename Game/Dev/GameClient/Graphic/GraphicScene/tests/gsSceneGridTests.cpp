// The scene grid and its cell grids: cells of world positions, nodes entering and leaving cells,
// cell nodes made and dropped on demand, and the grid-less cases (no landscape, no cells).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "ggForest.h"
#include "ggFurnitureZone.h"
#include "ggNodeKinds.h"
#include "ggTree.h"
#include "gsSceneGrid.h"
#include "oxMem.h"

namespace
{
// With the default 20 cells per side, a 4,000 wide landscape gives cells of 200 units, x and y
// running from -2000 to 2000. The cell numbers expected below rest on this.
constexpr f32 kSide = 4000.f;

// The local box is 2 units wide, centred on the trunk and standing on z = 0, so the height alone
// sets the top of the box and the transform alone sets where the tree stands.
ggTreePtr MakeTree(f32 x, f32 y, f32 height = 10.f)
{
    ggTreePtr tree(OX_NEW(2) ggTree());
    tree->SetBoundingBox(mmAABB(P3f(-1.f, -1.f, 0.f), P3f(1.f, 1.f, height)));
    tree->SetLocalTransform(P3f(x, y, 0.f), mmQuat(), P3f(1.f, 1.f, 1.f));
    return tree;
}

// Replaces the whole local transform, so any rotation or scale the node had is lost. No grid or
// index is told: tests use it to make a node's position differ from what was filed.
void MoveTo(sgNode& node, f32 x, f32 y) { node.SetLocalTransform(P3f(x, y, 0.f), mmQuat(), P3f(1.f, 1.f, 1.f)); }

std::vector<u16> UsedCells(const ggZoneManager& grid)
{
    std::vector<u16> used;
    grid.GetUsedCells(used);
    return used;
}

// The callback is how the grid makes a cell node when it needs one; here each cell becomes a
// forest.
ggZoneManager MakeGrid(u32 cellsPerSide = ggZoneManager::kDefaultCellsPerSide)
{
    return ggZoneManager(
        "test", [] { return sgGraphicPtr(OX_NEW(2) ggForest()); }, ggZoneManager::ePosition_WORLD, cellsPerSide);
}
} // namespace

TEST(SceneGridCells, WorldPositionsFallIntoClampedCellsRowByRowFromTheTopEdge)
{
    struct Row
    {
        const char* name;
        f32 x, y;
        u16 index;
    };
    // A cell index is row * 20 + column, with the column counted from the west edge and the row
    // from the north edge. For (1999, -1999) the column is 3999 / 200 = 19 and the row is 3999 /
    // 200 = 19, so the index is 19 * 20 + 19 = 399. A position on a shared edge belongs to the
    // cell east or south of it: x = -1800 is already column 1 and y = 1800 already row 1.
    const Row rows[] = {
        {"top-left corner", -2000.f, 2000.f, 0},
        {"just inside the bottom-right corner", 1999.f, -1999.f, 399},
        {"far east clamps into column 19", 5000.f, 0.f, 10 * 20 + 19},
        {"far north-west clamps into cell 0", -9000.f, 9000.f, 0},
        {"origin", 0.f, 0.f, 10 * 20 + 10},
        {"one cell east of the top-left", -1800.f, 1999.f, 1},
        {"one cell south of the top-left", -2000.f, 1800.f, 20},
    };
    ggZoneManager grid = MakeGrid();
    grid.SetExtent(kSide, kSide);
    for (const Row& row : rows)
    {
        // Starts at a value that no row expects, so an index left unwritten can't pass for a right
        // one.
        u16 index = 0xFFFF;
        ASSERT_TRUE(grid.GetCellIndex(row.x, row.y, index)) << row.name;
        EXPECT_EQ(index, row.index) << row.name;
    }
    // Clamping brings any far position back into the grid, but it can't give NaN a column, so this
    // is the one kind of position refused while a grid exists.
    u16 index = 0;
    EXPECT_FALSE(grid.GetCellIndex(std::nanf(""), 0.f, index)) << "a position that is not a number has no cell";
}

TEST(SceneGridCells, CellBoundsSpanTheCellAndTheLandscapeHeightsAtItsCorners)
{
    ggZoneManager grid = MakeGrid();
    grid.SetExtent(kSide, kSide);
    // Over cell 0 the four corners sample to 0 at (-2000, 2000), 2 at (-1800, 2000), -2 at (-2000,
    // 1800) and 0 at (-1800, 1800). The box takes the lowest and highest of them as its z range,
    // -2 to 2.
    grid.SetHeightSampler([](f32 x, f32 y) { return (x + y) * 0.01f; });
    mmAABB box;
    ASSERT_TRUE(grid.GetCellBounds(-1900.f, 1900.f, box));
    EXPECT_EQ(box.p0, P3f(-2000.f, 1800.f, -2.f));
    EXPECT_EQ(box.p1, P3f(-1800.f, 2000.f, 2.f));
}

TEST(SceneGridCells, GridWithoutLandscapeOrCellsKeepsNothingAndSaysSoOnce)
{
    struct Row
    {
        const char* name;
        f32 width, depth;
        u32 cellsPerSide;
        size_t asserts; // the used-cell listing reports a grid too large for 16-bit indices
    };
    // The last row is the smallest square grid past the limit: 256 * 256 = 65,536 cells, one more
    // than the 65,535 the listing accepts. Either side of the landscape being zero is enough to
    // have no grid.
    const Row rows[] = {
        {"no landscape (W = 0)", 0.f, 0.f, 20, 0},
        {"no depth", kSide, 0.f, 20, 0},
        {"no cells (N = 0)", kSide, kSide, 0, 0},
        {"more cells than 16-bit indices hold", kSide, kSide, 256, 1},
    };
    for (const Row& row : rows)
    {
        // A new log and a new grid for each row keep the counts apart, as the warning is given
        // once per grid.
        tfRecordingLog log;
        ggZoneManager grid = MakeGrid(row.cellsPerSide);
        grid.SetExtent(row.width, row.depth);
        EXPECT_FALSE(grid.HasGrid()) << row.name;
        u16 index = 0;
        EXPECT_FALSE(grid.GetCellIndex(0.f, 0.f, index)) << row.name;
        // Two nodes are offered so that the single warning counted below shows the second refusal
        // to be silent.
        ggTreePtr a = MakeTree(0.f, 0.f), b = MakeTree(10.f, 10.f);
        EXPECT_FALSE(grid.Add(a)) << row.name;
        EXPECT_FALSE(grid.Add(b)) << row.name;
        EXPECT_FALSE(grid.Remove(a.Get())) << row.name;
        EXPECT_EQ(log.Count(oxLogType_WARNING), 1u) << row.name;
        EXPECT_TRUE(UsedCells(grid).empty()) << row.name;
        // Has to come after the used-cell listing above, which is the call that raises the report,
        // and that listing is made just once per row to keep the count at one.
        EXPECT_EQ(log.Count(oxLogType_ASSERT), row.asserts) << row.name;
        if (row.asserts)
        {
            const tfRecordingLog::Record* report =
                log.FindIf([](const tfRecordingLog::Record& r) { return r.m_iType == oxLogType_ASSERT; });
            // Stops the test here if no report was found, since the next checks read through the
            // pointer.
            ASSERT_NE(report, nullptr);
            EXPECT_EQ(report->m_sCondition, "totalCells <= u16_MAX");
            EXPECT_EQ(report->m_sText, "ggZoneManager : max number of cells reached : 65535 cells max");
        }
    }
}

TEST(SceneGridCells, CellsAreMadeOnDemandListedInOrderAndDroppedWhenEmpty)
{
    ggZoneManager grid = MakeGrid();
    grid.SetExtent(kSide, kSide);
    ggKdTreePtr tree(OX_NEW(0) ggKdTree());
    grid.SetCullingTree(tree.Get());
    EXPECT_TRUE(UsedCells(grid).empty()) << "an empty grid lists no cell";

    // West and west2 share cell 0 while east stands in cell 399. East is added first, so the
    // listing checked below can't owe its ascending order to the order of insertion.
    ggTreePtr east = MakeTree(1999.f, -1999.f), west = MakeTree(-2000.f, 2000.f),
              west2 = MakeTree(-1990.f, 1990.f, 50.f);
    ASSERT_TRUE(grid.Add(east));
    ASSERT_TRUE(grid.Add(west));
    ASSERT_TRUE(grid.Add(west2));
    EXPECT_EQ(UsedCells(grid), (std::vector<u16>{0, 399}));
    EXPECT_EQ(tree->GetNbChild(), 2u) << "each cell node goes into the culling tree once";
    // This reference keeps the cell node alive after the grid drops it, which lets its parent
    // still be read once the cell has been emptied.
    sgGraphicPtr cell = grid.GetCell(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->GetClassID(), (u32)ggEClassID_FOREST);
    EXPECT_EQ(cell->GetNbChild(), 2u);
    EXPECT_EQ(cell->GetBoundingBox().p1.z, 50.f) << "the cell's z range follows its tallest tree";
    EXPECT_EQ(cell->GetBoundingSphere().GetCenter(), cell->GetBoundingBox().GetCenter());

    EXPECT_TRUE(grid.Remove(west.Get()));
    EXPECT_EQ(cell->GetParent(), tree.Get()) << "a cell that still holds a tree stays";
    EXPECT_TRUE(grid.Remove(west2.Get()));
    EXPECT_EQ(cell->GetParent(), nullptr) << "an emptied cell node is detached";
    EXPECT_FALSE(grid.GetCell(0));
    EXPECT_FALSE(grid.Remove(west2.Get())) << "a second Remove finds nothing";
    EXPECT_EQ(UsedCells(grid), (std::vector<u16>{399}));

    // Of the four indices only the first 5 makes a cell: 399 still holds the east tree, 400 is one
    // past the last index, and the second 5 finds the cell just made. Cell 5 is listed as used
    // although no node is in it.
    grid.CreateCells({5, 399, 400, 5});
    EXPECT_EQ(UsedCells(grid), (std::vector<u16>{5, 399})) << "existing and out-of-grid indices are skipped";
    mmAABB expected;
    // The point is the centre of cell 5 in the top row: x = 5 * 200 - 2000 + 100 = -900 and y =
    // 1900. A cell made without members already has the box of its ground area.
    ASSERT_TRUE(grid.GetCellBounds(5 * 200.f - 2000.f + 100.f, 2000.f - 100.f, expected));
    EXPECT_EQ(grid.GetCell(5)->GetBoundingBox().p0, expected.p0);
}

// The grid remembers which cell a node entered. Looking the cell up from the current position
// would search cell 399 here and leave the node behind in cell 0.
TEST(SceneGridCells, RemoveEmptiesTheCellTheNodeEnteredEvenAfterItMoved)
{
    ggZoneManager grid = MakeGrid();
    grid.SetExtent(kSide, kSide);
    ggTreePtr tree = MakeTree(-1900.f, 1900.f);
    ASSERT_TRUE(grid.Add(tree));
    MoveTo(*tree, 1900.f, -1900.f); // moved without the grid knowing
    u16 entered = 0;
    ASSERT_TRUE(grid.GetNodeCell(tree.Get(), entered));
    EXPECT_EQ(entered, 0);
    EXPECT_TRUE(grid.Remove(tree.Get()));
    EXPECT_TRUE(UsedCells(grid).empty()) << "no cell holds the node any more";
    EXPECT_EQ(tree->GetParent(), nullptr);

    // The tree still stands at (1900, -1900), so this time it enters cell 399 before being moved
    // back to the area of cell 0.
    ASSERT_TRUE(grid.Add(tree));
    MoveTo(*tree, -1900.f, 1900.f);
    ASSERT_TRUE(grid.Move(tree));
    EXPECT_EQ(UsedCells(grid), (std::vector<u16>{0})) << "Move leaves the old cell and enters the new one";
}

namespace
{
struct SceneGridScene : ::testing::Test
{
    // The scene root has to exist first, because the root node and the culling tree node are both
    // hung under it. A failed ASSERT in SetUp keeps the test body from running on a half-built
    // scene.
    void SetUp() override
    {
        scene = gsSceneGridPtr(OX_NEW(2) gsSceneGrid());
        scene->SetName("GameScene");
        ASSERT_TRUE(scene->CreateRoot());
        ASSERT_TRUE(scene->CreateRootNode());
        ASSERT_TRUE(scene->CreateKdTree());
        scene->SetLandscapeExtent(kSide, kSide);
    }
    gsSceneGridPtr scene;
};
} // namespace

TEST_F(SceneGridScene, NodesGoUnderTheRootIntoGridsOrIntoTheCullingTreeByKindAndSize)
{
    struct Row
    {
        const char* name;
        sgNodePtr node;
        u32 flags;
        bool sizeCheck;
        bool underRoot;
        bool inKdTree;
        bool inTreeGrid;
    };
    // The box is 600 units wide in x, above the 500 limit. The next graphic gets the same box, so
    // those two rows differ only in the size check.
    sgGraphicPtr wide = sgGraphic::s_Create();
    wide->SetBoundingBox(mmAABB(P3f(-300.f, -10.f, 0.f), P3f(300.f, 10.f, 5.f)));
    sgGraphicPtr wideUnchecked = sgGraphic::s_Create();
    wideUnchecked->SetBoundingBox(wide->GetBoundingBox());
    sgGraphicPtr plain = sgGraphic::s_Create();
    plain->SetBoundingBox(mmAABB(P3f(-1.f, -1.f, 0.f), P3f(1.f, 1.f, 2.f)));
    // Each row reaches one destination. A flag or a failed size check decides before the kind of
    // node does: the tree with flag 1 never reaches the tree grid. The root node is also the
    // fallback when the culling tree refuses a node, which still counts as a successful Insert.
    const Row rows[] = {
        {"tree into the tree grid", MakeTree(100.f, 100.f), 0, true, false, false, true},
        {"tree with the low flag byte under the root", MakeTree(100.f, 100.f), 1, true, true, false, false},
        {"plain graphic into the culling tree", plain, 0, true, false, true, false},
        {"graphic without a box: the culling tree refuses it, under the root", sgGraphic::s_Create(), 0, true, true,
         false, false},
        {"graphic wider than 500 under the root", wide, 0, true, true, false, false},
        {"wide graphic without size check into the culling tree", wideUnchecked, 0, false, false, true, false},
    };
    for (const Row& row : rows)
    {
        // Insert writes the outcome into the record and Remove reads it back from there, so the
        // same record must be handed to both calls.
        gsSceneGridObject record;
        ASSERT_TRUE(scene->Insert(row.node, &record, row.flags, row.sizeCheck)) << row.name;
        EXPECT_EQ(record.IsUnderRoot(), row.underRoot) << row.name;
        EXPECT_EQ(row.node->GetParent() == scene->GetRootNode().Get(), row.underRoot) << row.name;
        EXPECT_EQ(row.node->GetParent() == scene->GetKdTree().Get(), row.inKdTree) << row.name;
        u16 cell = 0;
        EXPECT_EQ(scene->GetTreeGrid().GetNodeCell(row.node.Get(), cell), row.inTreeGrid) << row.name;
        scene->Remove(row.node, &record);
        EXPECT_EQ(row.node->GetParent(), nullptr) << row.name << ": Remove takes it out";
        // An empty grid after each row also means that the next row starts with no cell left over,
        // as both trees stand at the same point.
        EXPECT_TRUE(UsedCells(scene->GetTreeGrid()).empty()) << row.name;
    }
    EXPECT_FALSE(scene->Insert(sgNodePtr(), nullptr, 0, true)) << "no node, nothing placed";
}

TEST_F(SceneGridScene, TheCullingTreeIndexesItsNodesAndRebalancesOnTheTick)
{
    std::vector<sgGraphicPtr> nodes;
    // Sized once before the loop, so the addresses given to Insert stay valid; growing the vector
    // later would move the records.
    std::vector<gsSceneGridObject> records(60);
    for (u32 i = 0; i < 60; ++i)
    {
        sgGraphicPtr node = sgGraphic::s_Create();
        node->SetBoundingBox(mmAABB(P3f(-1.f, -1.f, 0.f), P3f(1.f, 1.f, 2.f)));
        node->SetBoundingSphere(P3f(0.f, 0.f, 1.f), 1.5f);
        // The nodes stand in a line along x, 30 units apart from -900 to 870, so their small boxes
        // don't overlap and can be divided between child nodes.
        MoveTo(*node, 30.f * (f32)i - 900.f, 0.f);
        ASSERT_TRUE(scene->Insert(node, &records[i], 0, true));
        nodes.push_back(node);
    }
    const ggKdTree& tree = *scene->GetKdTree();
    EXPECT_EQ(tree.GetRoot().m_uCount, 60u);
    EXPECT_TRUE(tree.GetRoot().HasChildren()) << "60 small objects split the root";
    EXPECT_TRUE(tree.IsDirty());
    // Inserting only marks the tree as dirty; the rebalancing waits for this call, which also
    // counts one scene tick.
    scene->UpdateCullingTree();
    EXPECT_FALSE(tree.IsDirty()) << "the tick rebalances the tree";
    EXPECT_EQ(scene->GetTreeUpdateCount(), 1u);
    scene->Remove(nodes[0], &records[0]);
    // The count falls at once, without another tick.
    EXPECT_EQ(tree.GetRoot().m_uCount, 59u) << "Remove takes the node out of the index";
    EXPECT_EQ(nodes[0]->GetParent(), nullptr);
}

// Update places a node as Remove then Insert would; a node the culling tree holds and keeps holding
// stays where it was among the tree's children.
TEST_F(SceneGridScene, UpdatePlacesANodeAsRemoveThenInsertAndKeepsAnIndexedNodesPlace)
{
    struct Row
    {
        const char* name;
        mmAABB box;
        u32 flags;
        bool startUnderRoot;
        bool underRoot;
    };
    const mmAABB small(P3f(-1.f, -1.f, 0.f), P3f(1.f, 1.f, 2.f));
    const mmAABB wide(P3f(-300.f, -10.f, 0.f), P3f(300.f, 10.f, 5.f));
    // All the nodes are first inserted with flags 0; the flags of a row apply only to the Update
    // call. Together the rows cover staying in the tree, leaving it for either reason, and
    // entering it from the root node.
    const Row rows[] = {
        {"moved, still small: stays in the culling tree, in its place", small, 0, false, false},
        {"grown wider than 500: under the root", wide, 0, false, true},
        {"the low flag byte set: under the root", small, 1, false, true},
        {"under the root before, small now: into the culling tree", small, 0, true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<sgGraphicPtr> nodes;
        std::vector<gsSceneGridObject> records(3);
        // The middle one of three nodes is the one updated, so it has a neighbour on each side and
        // a lost place among the children would show.
        for (u32 i = 0; i < 3; ++i)
        {
            sgGraphicPtr node = sgGraphic::s_Create();
            node->SetBoundingBox(i == 1 && row.startUnderRoot ? wide : small);
            MoveTo(*node, 40.f * (f32)i, 0.f);
            ASSERT_TRUE(scene->Insert(node, &records[i], 0, true));
            nodes.push_back(node);
        }
        ASSERT_EQ(records[1].IsUnderRoot(), row.startUnderRoot);
        // The box and the position change before Update is called: it decides from the node's new
        // bounds, while the record still tells where the node was put before.
        nodes[1]->SetBoundingBox(row.box);
        MoveTo(*nodes[1], 200.f, 100.f);
        ASSERT_TRUE(scene->Update(nodes[1], &records[1], row.flags, true));
        EXPECT_EQ(records[1].IsUnderRoot(), row.underRoot);
        const ggKdTree& tree = *scene->GetKdTree();
        EXPECT_EQ(nodes[1]->GetParent() == scene->GetRootNode().Get(), row.underRoot);
        EXPECT_EQ(nodes[1]->GetParent() == scene->GetKdTree().Get(), !row.underRoot);
        EXPECT_EQ(tree.GetRoot().m_uCount, row.underRoot ? 2u : 3u);
        if (!row.underRoot)
        {
            // The other two nodes lie at y = 0 and reach only y = 1. A root box that extends to
            // 100 can therefore come only from the middle node at its new position.
            EXPECT_GE(tree.GetRoot().m_Box.p1.y, 100.f) << "indexed at its new place";
            // A node that started under the root node had no place among the tree's children to
            // keep, so its order there is not checked.
            if (!row.startUnderRoot)
            {
                EXPECT_EQ(scene->GetKdTree()->GetChild(1).Get(), nodes[1].Get()) << "kept its place";
            }
        }
        // The rows share one scene; emptying it here is what makes the counts of 2 and 3 hold for
        // the next row.
        for (u32 i = 0; i < 3; ++i)
            scene->Remove(nodes[i], &records[i]);
        EXPECT_EQ(tree.GetRoot().m_uCount, 0u);
    }
}

// Without a record there is nothing to say where the node was put, so Remove and Move leave it
// alone. Whoever inserts a node this way can't take it out again through the scene grid.
TEST_F(SceneGridScene, NodeWithoutGridRecordStaysUnderTheRootAndItsRemoveDoesNothing)
{
    ggTreePtr tree = MakeTree(0.f, 0.f);
    ASSERT_TRUE(scene->Insert(tree, nullptr, 0, true));
    EXPECT_EQ(tree->GetParent(), scene->GetRootNode().Get());
    scene->Remove(tree, nullptr);
    EXPECT_EQ(tree->GetParent(), scene->GetRootNode().Get());
    EXPECT_FALSE(scene->Move(tree, nullptr, 0, true));
}

TEST_F(SceneGridScene, MovedTreeLeavesItsOldCellWhoseNodeIsDetached)
{
    ggTreePtr tree = MakeTree(-1900.f, 1900.f);
    gsSceneGridObject record;
    ASSERT_TRUE(scene->Insert(tree, &record, 0, true));
    // Held by reference so that the old cell node can still be examined after the move has emptied
    // it.
    sgGraphicPtr oldCell = scene->GetTreeGrid().GetCell(0);
    ASSERT_TRUE(oldCell);
    EXPECT_EQ(oldCell->GetParent(), scene->GetKdTree().Get()) << "tree cells go into the culling tree";
    MoveTo(*tree, 1900.f, -1900.f);
    ASSERT_TRUE(scene->Move(tree, &record, 0, true));
    EXPECT_EQ(oldCell->GetParent(), nullptr);
    EXPECT_EQ(UsedCells(scene->GetTreeGrid()), (std::vector<u16>{399}));
    EXPECT_EQ(tree->GetParent(), scene->GetTreeGrid().GetCell(399).Get());
}

TEST_F(SceneGridScene, SurfaceGroupChildrenGoIntoSurfaceCellsUnderTheRootAndComeBack)
{
    sgGraphicPtr group(OX_NEW(2) ggSurfaceGroup());
    sgGraphicPtr near = sgGraphic::s_Create(), far = sgGraphic::s_Create();
    // The children get no transform; only their boxes say where they are. The centre (-1985, 1985)
    // falls into column 0, row 0, and (1985, -1985) into column 19, row 19, which is cell 399.
    near->SetBoundingBox(mmAABB(P3f(-1990.f, 1980.f, 0.f), P3f(-1980.f, 1990.f, 1.f)));
    far->SetBoundingBox(mmAABB(P3f(1980.f, -1990.f, 0.f), P3f(1990.f, -1980.f, 1.f)));
    group->AddChild(near);
    group->AddChild(far);
    gsSceneGridObject record;
    ASSERT_TRUE(scene->Insert(group, &record, 0, false));
    EXPECT_EQ(UsedCells(scene->GetSurfaceGrid()), (std::vector<u16>{0, 399})) << "placed by their box centres";
    sgGraphicPtr cell = scene->GetSurfaceGrid().GetCell(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->GetClassID(), (u32)ggEClassID_SURFACE_ROOT);
    EXPECT_EQ(cell->GetParent(), scene->GetRootNode().Get()) << "surface cells hang under the root node";
    // Entering a cell leaves work queued in the surface grid, and it stays there until Flush is
    // called.
    EXPECT_EQ(scene->GetSurfaceGrid().GetPendingCount(), 2u);
    scene->GetSurfaceGrid().Flush();
    EXPECT_EQ(scene->GetSurfaceGrid().GetPendingCount(), 0u);

    // The children now hang under the cells and not under the group, so the group can't be asked
    // for them. Remove relies on the list in the record to find them and hang them back.
    scene->Remove(group, &record);
    EXPECT_TRUE(UsedCells(scene->GetSurfaceGrid()).empty());
    EXPECT_EQ(group->GetNbChild(), 2u) << "the children are back under their group";
}

TEST(SceneGridNoLandscape, EveryNodeGoesUnderTheRootWithOneWarning)
{
    tfRecordingLog log;
    gsSceneGridPtr scene(OX_NEW(2) gsSceneGrid());
    ASSERT_TRUE(scene->CreateRoot());
    ASSERT_TRUE(scene->CreateRootNode());
    ASSERT_TRUE(scene->CreateKdTree());
    // A zero extent leaves all the grids without cells. The trees are then placed under the root
    // node rather than in the culling tree, and Insert still returns true.
    scene->SetLandscapeExtent(0.f, 0.f);
    std::vector<ggTreePtr> trees = {MakeTree(0.f, 0.f), MakeTree(50.f, 50.f)};
    std::vector<gsSceneGridObject> records(trees.size());
    for (size_t i = 0; i < trees.size(); ++i)
    {
        ASSERT_TRUE(scene->Insert(trees[i], &records[i], 0, true));
        EXPECT_TRUE(records[i].IsUnderRoot());
        EXPECT_EQ(trees[i]->GetParent(), scene->GetRootNode().Get());
    }
    EXPECT_EQ(log.CountFrom(oxLogType_WARNING, "GAMEGRAPHICS"), 1u);
    scene->Remove(trees[0], &records[0]);
    EXPECT_EQ(trees[0]->GetParent(), nullptr);
}

TEST(SceneGridCells, FurnitureIsFiledWithItsCellsZoneByGroupAndLeavesItWhenRemoved)
{
    ggZoneManager grid(
        "furniture", [] { return sgGraphicPtr(OX_NEW(2) ggFurnitureZone()); }, ggZoneManager::ePosition_WORLD);
    grid.SetExtent(kSide, kSide);
    ggFurniturePtr bench(OX_NEW(2) ggFurniture());
    bench->SetGroup(2);
    bench->SetBoundingBox(mmAABB(P3f(-1.f, -1.f, 0.f), P3f(1.f, 1.f, 1.f)));
    MoveTo(*bench, 10.f, 10.f);
    // Brings the world matrix in line with the move before the grid, which files by world
    // position, places the bench.
    bench->UpdateWorldMatrix();
    ASSERT_TRUE(grid.Add(sgNodePtr(bench.Get())));
    u16 index = 0;
    ASSERT_TRUE(grid.GetNodeCell(bench.Get(), index));
    // The cast holds because this grid's callback makes nothing but furniture zones. The bench at
    // (10, 10) is in column 10, row 9, so the index is 190.
    auto* zone = static_cast<ggFurnitureZone*>(grid.GetCell(index).Get());
    ASSERT_NE(nullptr, zone);
    ASSERT_EQ(1u, zone->GetGroup(2).size());
    EXPECT_EQ(bench.Get(), zone->GetGroup(2)[0].Get());
    // The bench is the only node in its cell, so Remove also makes the grid drop the zone. This
    // reference keeps the zone alive for the check after it.
    const ggFurnitureZonePtr keep(zone);
    EXPECT_TRUE(grid.Remove(bench.Get()));
    EXPECT_TRUE(keep->GetGroup(2).empty());
}

namespace
{
TEST(ZoneNodeMeasures, AMemberIsMeasuredByItsWorldBoxPositionAndLocalBox)
{
    tfRecordingLog log;
    // A quarter turn about z, no translation: the local box (0, 0, 0)-(2, 1, 1) turns into
    // (-1, 0, 0)-(0, 2, 1).
    sgGraphicPtr node(OX_NEW(2) sgGraphic());
    node->SetBoundingBox(mmAABB(P3f(0, 0, 0), P3f(2, 1, 1)));
    // The quaternion has w last: sine and cosine of 45 degrees, both the root of one half, make a
    // turn of 90 degrees. It takes (x, y) to (-y, x), so y from 0 to 1 becomes x from -1 to 0. The
    // root is rounded, hence the tolerance in the comparison.
    node->SetLocalTransform(P3f(0, 0, 0), mmQuat(0.f, 0.f, std::sqrt(0.5f), std::sqrt(0.5f)), P3f(1, 1, 1));
    const mmAABB world = ggZoneManager::GetNodeWorldBox(sgNodePtr(node.Get()));
    const P3f low(-1, 0, 0), high(0, 2, 1);
    for (u32 axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR((&low.x)[axis], (&world.p0.x)[axis], 1e-5f) << axis;
        EXPECT_NEAR((&high.x)[axis], (&world.p1.x)[axis], 1e-5f) << axis;
    }
    // The centre is that of the local box, with the turn left out; the centre of the world box
    // would be (-0.5, 1, 0.5).
    EXPECT_EQ(P3f(1, 0.5f, 0.5f), ggZoneManager::GetNodeBoxCentre(sgNodePtr(node.Get())));
    EXPECT_EQ(P3f(2, 1, 1), ggZoneManager::GetNodeLocalBox(sgNodePtr(node.Get())).p1);
    node->SetLocalTransform(P3f(3, 4, 5), mmQuat(), P3f(1, 1, 1));
    EXPECT_EQ(P3f(3, 4, 5), ggZoneManager::GetNodePosition(sgNodePtr(node.Get())));
    // A plain node has no box; every measure gives its reference back.
    sgNodePtr plain(OX_NEW(2) sgNode());
    EXPECT_TRUE(ggZoneManager::GetNodeWorldBox(plain).IsEmpty());
    // The pointer passed to ReleaseNode is a temporary that takes a reference and gives it up at
    // the end of the statement, so an unchanged count means that the call itself neither keeps nor
    // drops one.
    const s32 before = node->GetRefCount();
    ggZoneManager::ReleaseNode(sgNodePtr(node.Get()));
    EXPECT_EQ(before, node->GetRefCount());
}
} // namespace
