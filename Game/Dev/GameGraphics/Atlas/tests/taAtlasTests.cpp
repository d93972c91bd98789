// The texture atlas: the remembered rectangle of a fresh program, the grid cut from a property
// file, the half-texel inset, rectangles added by hand, the precondition on indices, and files
// whose grid cannot be cut.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "taAtlas.h"

namespace
{
// Writes small atlas files under the test folder and records what the atlas logs, so that a test
// can count errors and assertions.
class Atlas : public testing::Test
{
protected:
    std::string WriteFile(const std::string& name, u32 width, u32 height, u32 columns, u32 rows)
    {
        const std::string path = std::string(tfTestTempRoot()) + "/" + name;
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // a test loads the file.
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<Atlas><TextureWidth>" << width
                            << "</TextureWidth><TextureHeight>" << height << "</TextureHeight><IconMaxCountWidth>"
                            << columns << "</IconMaxCountWidth><IconMaxCountHeight>" << rows
                            << "</IconMaxCountHeight></Atlas>\n";
        return path;
    }
    static taTextureRect Rect(f32 l, f32 t, f32 r, f32 b) { return taTextureRect{l, t, r, b}; }

    // A member, so each test starts with a log of its own.
    tfStringTableLog m_Log;
};

// First in the file: the remembered rectangle is shared by every atlas of the program.
TEST_F(Atlas, SafeRectangleIsRememberedFromTheLastValidCall)
{
    taAtlas atlas;
    EXPECT_EQ(Rect(0, 0, 1, 1), atlas.GetTextureRectSafe(-1));
    ASSERT_TRUE(atlas.Load(WriteFile("atlas_safe.xml", 512, 256, 4, 2).c_str()));
    // Index 5 in 4 columns is column 1 of row 1: 128 / 512 = 0.25 from the left and 128 / 256 =
    // 0.5 from the top.
    EXPECT_EQ(Rect(0.25f, 0.5f, 0.5f, 1.0f), atlas.GetTextureRectSafe(5));
    EXPECT_EQ(Rect(0.25f, 0.5f, 0.5f, 1.0f), atlas.GetTextureRectSafe(-1));
    // 8 is one past the last cell of a 4 x 2 grid.
    EXPECT_EQ(Rect(0.25f, 0.5f, 0.5f, 1.0f), atlas.GetTextureRectSafe(8));
    // Another atlas shares it.
    taAtlas other;
    // This atlas has no rectangles, so even index 0 is invalid and gets what the first atlas left
    // behind.
    EXPECT_EQ(Rect(0.25f, 0.5f, 0.5f, 1.0f), other.GetTextureRectSafe(0));
    // Four invalid indices were asked for above, yet the safe call tests the index itself and
    // raises no assertion.
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(Atlas, GridIsCutRowByRowFromTheFile)
{
    taAtlas atlas;
    ASSERT_TRUE(atlas.Load(WriteFile("atlas_grid.xml", 512, 256, 4, 2).c_str()));
    ASSERT_EQ(8u, atlas.GetTextureRectCount());
    for (s32 i = 0; i < 8; ++i)
    {
        // For i = 5, 5 % 4 = 1 gives 0.25 and 5 / 4 = 1 gives 0.5. Quarters and halves are exact
        // in binary, so plain equality holds.
        const f32 l = (f32)(i % 4) * 0.25f, t = (f32)(i / 4) * 0.5f;
        EXPECT_EQ(Rect(l, t, l + 0.25f, t + 0.5f), atlas.GetTextureRect(i)) << i;
    }
    EXPECT_EQ(Rect(0.25f, 0.5f, 0.5f, 1.0f), atlas.GetTextureRect(5));
    // A second load starts afresh.
    ASSERT_TRUE(atlas.Load(WriteFile("atlas_small.xml", 64, 64, 2, 1).c_str()));
    // Two and not ten: the eight cells of the first file are gone.
    EXPECT_EQ(2u, atlas.GetTextureRectCount());
}

TEST_F(Atlas, InsetTakesHalfATexelOffEachSide)
{
    taAtlas atlas;
    atlas.SetTextureSize(256, 128);
    // 64 / 256 and 32 / 128 are both 0.25, and the far edges 128 / 256 and 64 / 128 are both 0.5.
    ASSERT_EQ(0, atlas.AddRect(64, 32, 64, 32));
    f32 hx = 0, hy = 0;
    atlas.GetHalfTexel(hx, hy);
    // Half a texel of 256 is 0.5 / 256 = 1 / 512; the height of 128 gives 1 / 256.
    EXPECT_EQ(1.0f / 512.0f, hx);
    EXPECT_EQ(1.0f / 256.0f, hy);
    const taTextureRect plain = atlas.GetTextureRect(0), inset = atlas.GetTextureRect(0, true);
    EXPECT_EQ(Rect(0.25f, 0.25f, 0.5f, 0.5f), plain);
    EXPECT_FLOAT_EQ(plain.m_fLeft + 1.0f / 512.0f, inset.m_fLeft);
    EXPECT_FLOAT_EQ(plain.m_fTop + 1.0f / 256.0f, inset.m_fTop);
    EXPECT_FLOAT_EQ(plain.m_fRight - 1.0f / 512.0f, inset.m_fRight);
    EXPECT_FLOAT_EQ(plain.m_fBottom - 1.0f / 256.0f, inset.m_fBottom);
    // Rectangles are appended, so the second one gets index 1.
    EXPECT_EQ(1, atlas.AddRect(0, 0, 256, 128));
    EXPECT_EQ(Rect(0, 0, 1, 1), atlas.GetTextureRect(1));
}

TEST_F(Atlas, InvalidIndexIsThePreconditionOnDisplay)
{
    taAtlas atlas;
    atlas.SetTextureSize(16, 16);
    atlas.AddRect(0, 0, 8, 8);
    // Below the range, one past the single rectangle, and far outside.
    for (const s32 index : {-1, 1, 100})
    {
        // Emptied on each pass, so the count of one below belongs to this index alone.
        m_Log.Clear();
        EXPECT_FALSE(atlas.IsValidIndex(index));
        EXPECT_EQ(Rect(0, 0, 1, 1), atlas.GetTextureRect(index)) << index;
        ASSERT_EQ(1u, m_Log.CountAsserts()) << index;
        const tfRecordingLog::Record* r = m_Log.Last(oxLogType_ASSERT);
        EXPECT_EQ("DISPLAY", r->m_sModule);
        // Compared letter by letter, so the text in GetTextureRect has to keep this spelling
        // whatever its parameter is called.
        EXPECT_EQ("_Index >= 0 && ((u32) _Index < GetTextureRectCount())", r->m_sCondition);
        EXPECT_EQ("precondition", r->m_sText);
    }
    EXPECT_TRUE(atlas.IsValidIndex(0));
}

TEST_F(Atlas, FilesWithoutAGridAreRefused)
{
    struct Case
    {
        u32 width, height, columns, rows;
    };
    // One zero at a time in each of the four values, then zeros throughout.
    const Case cases[] = {{512, 256, 0, 2}, {512, 256, 4, 0}, {0, 256, 4, 2}, {512, 0, 4, 2}, {0, 0, 0, 0}};
    for (const Case& c : cases)
    {
        // A new atlas for each case, so no size or grid carries over from the one before.
        taAtlas atlas;
        m_Log.Clear();
        EXPECT_FALSE(atlas.Load(WriteFile("atlas_bad.xml", c.width, c.height, c.columns, c.rows).c_str()));
        EXPECT_EQ(0u, atlas.GetTextureRectCount());
        // Exactly one error: the refusal comes before AddRect could add its own about the missing
        // size.
        EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "DISPLAY")) << c.columns << " x " << c.rows;
    }
    // A file that does not exist, and an atlas without a size that is asked to add a rectangle.
    taAtlas atlas;
    EXPECT_FALSE(atlas.Load((std::string(tfTestTempRoot()) + "/atlas_none.xml").c_str()));
    // The failed load left the size at 0, so there is nothing to divide by and no index is given.
    EXPECT_EQ(-1, atlas.AddRect(0, 0, 1, 1));
    EXPECT_EQ(0u, atlas.GetTextureRectCount());
}

TEST_F(Atlas, NamesFindTheirCellsInGridOrder)
{
    const std::string path = std::string(tfTestTempRoot()) + "/atlas_names.xml";
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<Atlas><TextureWidth>64</TextureWidth><TextureHeight>8"
                           "</TextureHeight><IconMaxCountWidth>2</IconMaxCountWidth><IconMaxCountHeight>1"
                           "</IconMaxCountHeight><IconNames>LEFT,RIGHT,EXTRA</IconNames></Atlas>\n";
    taAtlas atlas;
    ASSERT_TRUE(atlas.Load(path.c_str()));
    EXPECT_EQ(0, atlas.FindRect("LEFT"));
    EXPECT_EQ(1, atlas.FindRect("RIGHT"));
    // Names past the cell count, unknown names, case and null name nothing.
    EXPECT_EQ(-1, atlas.FindRect("EXTRA"));
    EXPECT_EQ(-1, atlas.FindRect("left"));
    EXPECT_EQ(-1, atlas.FindRect(nullptr));
    // Cell 1 of two columns in 64 pixels covers pixels 32 to 64, which is 0.5 to 1.
    EXPECT_EQ(Rect(0.5f, 0.0f, 1.0f, 1.0f), atlas.GetTextureRect(atlas.FindRect("RIGHT")));
    // A file without names: every look-up misses.
    ASSERT_TRUE(atlas.Load(WriteFile("atlas_unnamed.xml", 64, 8, 2, 1).c_str()));
    // The same atlas knew LEFT before this load, so the miss also shows that old names do not
    // survive.
    EXPECT_EQ(-1, atlas.FindRect("LEFT"));
}
} // namespace
