// The named atlas: pieces of "IconNames" name the cells by position, unknown names give -1, a
// file without names keeps its cells, and grids that cannot be cut or files that cannot be
// opened leave nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "taNamedAtlas.h"

namespace
{
// Writes atlas files of 256 x 128 pixels with a chosen grid and name list, and records the log for
// the tests to count.
class NamedIconAtlas : public testing::Test
{
protected:
    // names null: no "IconNames" key at all.
    std::string WriteFile(const std::string& name, u32 columns, u32 rows, const char* names)
    {
        const std::string path = std::string(tfTestTempRoot()) + "/" + name;
        // Closed when the function returns, so the file is complete before the caller loads it.
        std::ofstream out(path);
        out << "<?xml version=\"1.0\"?>\n<Atlas><TextureWidth>256</TextureWidth><TextureHeight>128"
               "</TextureHeight><IconMaxCountWidth>"
            << columns << "</IconMaxCountWidth><IconMaxCountHeight>" << rows << "</IconMaxCountHeight>";
        if (names)
            out << "<IconNames>" << names << "</IconNames>";
        out << "</Atlas>\n";
        return path;
    }

    tfStringTableLog m_Log;
};

TEST_F(NamedIconAtlas, PiecesNameTheirCellsByPosition)
{
    struct Row
    {
        const char* names;
        std::vector<std::pair<const char*, s32>> expected;
        // How many different names the table should hold; a repeated name counts once.
        size_t named;
    };
    // In order: an empty piece that still uses up index 1, a second word that is dropped, blanks
    // of several kinds around words, a repeated name that keeps its later index, pieces without
    // words, and more names than cells.
    const Row rows[] = {
        {"a;;b", {{"a", 0}, {"b", 2}, {"", -1}}, 2},
        {" c  d", {{"c", 0}, {"d", -1}}, 1},
        {"\t\nfirst ;  second\tthird;third", {{"first", 0}, {"second", 1}, {"third", 2}}, 3},
        {"x;y;x", {{"x", 2}, {"y", 1}}, 2},
        {";;;", {{"", -1}}, 0},
        // Names past the last cell keep their position; the renderer refuses the index.
        {"0;1;2;3;4;5;6;7;eight", {{"eight", 8}, {"5", 5}}, 9},
    };
    for (const Row& row : rows)
    {
        taNamedAtlas atlas;
        ASSERT_TRUE(atlas.Load(WriteFile("named.xml", 4, 2, row.names).c_str())) << row.names;
        // The grid is 4 x 2 in each row of the table, so the cell count must not follow the number
        // of names.
        EXPECT_EQ(8u, atlas.GetTextureRectCount()) << row.names;
        EXPECT_EQ(row.named, atlas.GetNamedCount()) << row.names;
        for (const auto& [name, index] : row.expected)
            EXPECT_EQ(index, atlas.GetIconIndex(name)) << row.names << " / " << name;
        EXPECT_EQ(-1, atlas.GetIconIndex("unknown")) << row.names;
        EXPECT_EQ(-1, atlas.GetIconIndex(nullptr));
    }
    // None of the lists counts as a fault, not even nine names for eight cells.
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
}

TEST_F(NamedIconAtlas, FileWithoutNamesKeepsItsCells)
{
    taNamedAtlas atlas;
    ASSERT_TRUE(atlas.Load(WriteFile("unnamed.xml", 4, 2, nullptr).c_str()));
    EXPECT_EQ(8u, atlas.GetTextureRectCount());
    EXPECT_EQ(0u, atlas.GetNamedCount());
    EXPECT_EQ(-1, atlas.GetIconIndex("a"));
    // Icon 5: second cell of the second row.
    const taTextureRect rect = atlas.GetTextureRect(5);
    // Cells are 256 / 4 = 64 wide and 128 / 2 = 64 high, so cell 5 starts at pixel (64, 64): 64 /
    // 256 = 0.25 and 64 / 128 = 0.5.
    EXPECT_FLOAT_EQ(0.25f, rect.m_fLeft);
    EXPECT_FLOAT_EQ(0.5f, rect.m_fTop);
    EXPECT_FLOAT_EQ(0.5f, rect.m_fRight);
    EXPECT_FLOAT_EQ(1.0f, rect.m_fBottom);
}

TEST_F(NamedIconAtlas, RefusedFilesLeaveNoCellsAndNoNames)
{
    struct Row
    {
        u32 columns, rows;
    };
    // One grid without columns and one without rows.
    for (const Row& row : {Row{0, 2}, Row{4, 0}})
    {
        taNamedAtlas atlas;
        // A good load first, so that the refused one has cells and names to take away.
        ASSERT_TRUE(atlas.Load(WriteFile("good.xml", 4, 2, "a;b").c_str()));
        // Drops what the good load may have logged, so the count below is that of the refusal.
        m_Log.Clear();
        EXPECT_FALSE(atlas.Load(WriteFile("zero.xml", row.columns, row.rows, "a;b").c_str()));
        EXPECT_EQ(0u, atlas.GetTextureRectCount());
        EXPECT_EQ(-1, atlas.GetIconIndex("a"));
        // The base reports the refusal and the named atlas adds no second error.
        EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "DISPLAY"));
    }
    taNamedAtlas atlas;
    const std::string missing = std::string(tfTestTempRoot()) + "/no_such_atlas.xml";
    m_Log.Clear();
    EXPECT_FALSE(atlas.Load(missing.c_str()));
    // The message carries the full path, so it can be matched whole.
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "failed to access file <" + missing + ">"));
    EXPECT_EQ(0u, atlas.GetTextureRectCount());
}
} // namespace
