// The display level manager over a started display: the landscape component it knows, the
// furniture and tree cells in use saved with the city and rebuilt on load, its chunk of versions
// 0 to 4 (each version reading only what it holds), and Reset.
#include <vector>

#include "dlvForestManager.h"
#include "dlvLevelTestWorld.h"
#include "dsSceneManager.h"
#include "gsSceneGrid.h"
#include "oxLog.h"

namespace
{
class LevelDisplay : public dlvLevelTestWorld
{
protected:
    gsSceneGrid& Grid() { return *m_pDisplay->GetSceneManager()->GetGameSceneGrid(); }
    static std::vector<u16> Used(ggZoneManager& grid)
    {
        std::vector<u16> cells;
        grid.GetUsedCells(cells);
        return cells;
    }
    static std::vector<u16> Cells(const oxVector<u16>& cells) { return std::vector<u16>(cells.begin(), cells.end()); }

    // The scene chunk, the landscape component numbered 1 when there is one.
    std::vector<u8> Write(dlvCoLandscape* landscape, s32 header = 0)
    {
        auto out = sbNewWriter();
        cbSave save(21, header);
        save.SetStream(sbNewWriter());
        if (landscape)
            save.RegisterObject(static_cast<const ceComponent*>(landscape), ceSaveTag::E_COMPONENT,
                                (u32)dlvCoLandscape::E_COMPONENT_TYPE);
        save.SetStream(out);
        EXPECT_TRUE(m_pLevel->SceneSerialize(*out, save));
        return sbBytesOf(*out);
    }
    // Reads the chunk whole, its reference 1 naming the component; false when it refused or did
    // not end where the bytes end.
    bool Read(const std::vector<u8>& bytes, dlvCoLandscape* landscape, s32 header = 0)
    {
        auto in = sbReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(21, header);
        load.SetStream(in);
        const bool ok = m_pLevel->SceneSerialize(*in, load);
        const u32 id = 1;
        load.SetStream(sbReaderOf(&id, 4));
        if (landscape)
            load.RegisterObject(static_cast<const ceComponent*>(landscape), ceSaveTag::E_COMPONENT,
                                (u32)dlvCoLandscape::E_COMPONENT_TYPE);
        load.ResolvePointers(true);
        return ok && in->Tell() == in->GetSize();
    }
    // A chunk of that version written by hand: the reference 1 (from 1), the forest display's
    // empty chunk (from 2) and the cell lists (from 4).
    static std::vector<u8> Chunk(u16 version, const std::vector<u16>& furniture, const std::vector<u16>& trees)
    {
        return sbChunkBytes(version, [&](oxStreamIO& out) {
            if (version >= 1)
                sbPut<u32>(out, 1);
            if (version >= 4)
            {
                oxVector<u16> f(furniture.begin(), furniture.end()), t(trees.begin(), trees.end());
                f.Serialize(out);
                t.Serialize(out);
            }
            if (version >= 2)
            {
                cbSerializeTag forest(out, 0);
            }
        });
    }
};
} // namespace

TEST_F(LevelDisplay, TheLandscapeComponentIsKnownFromItsCreationToItsRemovalOrAReset)
{
    EXPECT_EQ(nullptr, m_pLevel->GetLandscapeComponent());
    ceEntity* level = MakeLevel(nullptr, false);
    EXPECT_EQ(nullptr, m_pLevel->GetLandscapeComponent()) << "known once enabled";
    level->Enable();
    EXPECT_EQ(Landscape(level), m_pLevel->GetLandscapeComponent());
    level->Disable();
    EXPECT_EQ(nullptr, m_pLevel->GetLandscapeComponent());
    level->Enable();
    ASSERT_EQ(Landscape(level), m_pLevel->GetLandscapeComponent());

    // Another scene's reset keeps everything; the game scene's empties the lists too.
    ASSERT_TRUE(Read(Chunk(4, {3, 9}, {5}), Landscape(level)));
    ASSERT_TRUE(m_pLevel->Reset(1));
    EXPECT_EQ(Landscape(level), m_pLevel->GetLandscapeComponent());
    EXPECT_EQ((std::vector<u16>{3, 9}), Cells(m_pLevel->GetFurnitureCells()));
    ASSERT_TRUE(m_pLevel->Reset(0));
    EXPECT_EQ(nullptr, m_pLevel->GetLandscapeComponent());
    EXPECT_TRUE(m_pLevel->GetFurnitureCells().empty());
    EXPECT_TRUE(m_pLevel->GetTreeCells().empty());
}

TEST_F(LevelDisplay, TheCellsInUseAreSavedAndALoadedCityCreatesExactlyThem)
{
    ceEntity* level = MakeLevel();
    Grid().SetLandscapeExtent(2000.f, 2000.f);
    // A furniture node in use; no trees at all.
    sgNodePtr chair(OX_NEW(0) sgNode());
    chair->SetLocalTransform(P3f(10.f, -20.f, 0.f), mmQuat(0.f, 0.f, 0.f, 1.f), P3f(1.f, 1.f, 1.f));
    ASSERT_TRUE(Grid().GetFurnitureGrid().Add(chair));
    const std::vector<u16> furniture = Used(Grid().GetFurnitureGrid());
    ASSERT_EQ(1u, furniture.size());
    ASSERT_TRUE(Used(Grid().GetTreeGrid()).empty());

    const std::vector<u8> bytes = Write(Landscape(level));
    EXPECT_EQ(furniture, Cells(m_pLevel->GetFurnitureCells()));
    EXPECT_TRUE(m_pLevel->GetTreeCells().empty()) << "no trees: an empty tree list";

    ASSERT_TRUE(Grid().GetFurnitureGrid().Remove(chair.Get()));
    ASSERT_TRUE(Used(Grid().GetFurnitureGrid()).empty());
    ASSERT_TRUE(m_pLevel->Reset(0));
    ASSERT_TRUE(Read(bytes, Landscape(level)));
    EXPECT_EQ(Landscape(level), m_pLevel->GetLandscapeComponent());
    m_pLevel->CreateSavedCells();
    EXPECT_EQ(furniture, Used(Grid().GetFurnitureGrid()));
    EXPECT_TRUE(Used(Grid().GetTreeGrid()).empty()) << "no tree cell is created";
}

TEST_F(LevelDisplay, EachChunkVersionReadsOnlyWhatItHoldsAndVersionFourIsWrittenAsItsGolden)
{
    ceEntity* level = MakeLevel();
    dlvCoLandscape* landscape = Landscape(level);
    // Four empty forest kinds, as a read of the forest display's chunk leaves them.
    m_pLevel->Reset(0);
    m_pLevel->CanSave(0);
    const std::vector<u8> v4 = Write(nullptr);
    tfExpectGolden(Golden("level_manager_v4.bin"), v4);
    for (u16 version = 0; version < 4; ++version)
    {
        const std::string file = "level_manager_v" + std::to_string(version) + ".bin";
        tfExpectGolden(Golden(file.c_str()), Chunk(version, {}, {}));
    }
    tfExpectGolden(Golden("level_manager_v4_cells.bin"), Chunk(4, {2, 40}, {7}));

    const struct
    {
        const char* golden;
        bool referenced, forestRead;
        std::vector<u16> furniture, trees;
    } rows[] = {
        {"level_manager_v0.bin", false, false, {}, {}}, {"level_manager_v1.bin", true, false, {}, {}},
        {"level_manager_v2.bin", true, true, {}, {}},   {"level_manager_v3.bin", true, true, {}, {}},
        {"level_manager_v4.bin", false, true, {}, {}},  {"level_manager_v4_cells.bin", true, true, {2, 40}, {7}},
    };
    for (const auto& row : rows)
    {
        std::vector<u8> golden;
        ASSERT_TRUE(tfReadGolden(Golden(row.golden), golden)) << row.golden;
        m_pLevel->Reset(0);
        ASSERT_TRUE(m_pLevel->GetForestManager()->GetModelPaths().empty());
        ASSERT_TRUE(Read(golden, landscape)) << row.golden;
        EXPECT_EQ(row.referenced ? landscape : nullptr, m_pLevel->GetLandscapeComponent()) << row.golden;
        // The forest display's version-0 chunk gives it four empty kinds; unread, it has none.
        EXPECT_EQ(row.forestRead ? 4u : 0u, m_pLevel->GetForestManager()->GetModelPaths().size()) << row.golden;
        EXPECT_EQ(row.furniture, Cells(m_pLevel->GetFurnitureCells())) << row.golden;
        EXPECT_EQ(row.trees, Cells(m_pLevel->GetTreeCells())) << row.golden;
    }
    // The current version is written byte for byte as its golden.
    std::vector<u8> golden;
    ASSERT_TRUE(tfReadGolden(Golden("level_manager_v4.bin"), golden));
    m_pLevel->Reset(0);
    ASSERT_TRUE(Read(golden, landscape));
    EXPECT_EQ(golden, Write(nullptr));
}

TEST_F(LevelDisplay, ANewerVersionAForgedCountOrAnotherScenesSaveReadsNothing)
{
    ceEntity* level = MakeLevel();
    m_pLevel->Reset(0);
    const struct
    {
        const char* name;
        std::vector<u8> bytes;
        s32 header;
        bool ok;
        bool errors;
    } rows[] = {
        {"version 5", Chunk(4, {1}, {2}), 0, false, true},
        {"forged count",
         sbChunkBytes(4,
                      [](oxStreamIO& out) {
                          sbPut<u32>(out, 1);
                          sbPut<u32>(out, 0x40000000u);
                          sbPut<u16>(out, 3);
                      }),
         0, false, true},
        {"cut reference", sbChunkBytes(1, [](oxStreamIO& out) { sbPut<u16>(out, 1); }), 0, false, true},
        {"another scene", Chunk(4, {1}, {2}), 1, true, false},
    };
    for (const auto& row : rows)
    {
        std::vector<u8> bytes = row.bytes;
        if (std::string(row.name) == "version 5")
            bytes[0] = 5; // the version word comes first
        m_Log.Clear();
        m_pLevel->Reset(0);
        EXPECT_EQ(row.ok, Read(bytes, Landscape(level), row.header)) << row.name;
        EXPECT_EQ(row.errors, m_Log.Count(oxLogType_ERROR) > 0) << row.name;
        EXPECT_TRUE(m_pLevel->GetFurnitureCells().empty()) << row.name;
        EXPECT_TRUE(m_pLevel->GetTreeCells().empty()) << row.name;
        EXPECT_EQ(nullptr, m_pLevel->GetLandscapeComponent()) << row.name;
    }
}
