// The far-road level of detail's cells: their centres over a 4096-unit map, the cell of a
// position (the nearest border cell outside the map) and the far and very far flags of a camera,
// strictly beyond 2000 and 4000 units; its saved chunk is empty.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "dtLodTransportManager.h"

namespace
{
class TransportLod : public sbSimTest
{
protected:
    dtLodTransportManager m_Lod;
};
} // namespace

TEST_F(TransportLod, CellsCoverTheMapCentredOnTheOrigin)
{
    // Without a scene manager the map keeps its default 4096 x 4096: cells of 256 units.
    EXPECT_FLOAT_EQ(-1920.0f, m_Lod.GetCell(0, 0).m_Centre.x);
    EXPECT_FLOAT_EQ(-1920.0f, m_Lod.GetCell(0, 0).m_Centre.y);
    EXPECT_FLOAT_EQ(1920.0f, m_Lod.GetCell(15, 0).m_Centre.x);
    EXPECT_FLOAT_EQ(128.0f, m_Lod.GetCell(0, 8).m_Centre.y);
    struct Case
    {
        const char* m_szName;
        P3f m_Position;
        u32 m_uX, m_uY;
    } cases[] = {
        {"the origin", P3f(0.0f, 0.0f, 0.0f), 8, 8},
        {"just below the origin", P3f(-0.5f, -0.5f, 0.0f), 7, 7},
        {"a corner cell", P3f(-2000.0f, 2000.0f, 0.0f), 0, 15},
        {"past every border", P3f(-1e6f, 1e6f, 0.0f), 0, 15},
        {"past the right border", P3f(5000.0f, 300.0f, 0.0f), 15, 9},
        {"not a number", P3f(std::nanf(""), 0.0f, 0.0f), 0, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(&m_Lod.GetCell(c.m_uX, c.m_uY), m_Lod.GetCell(c.m_Position)) << c.m_szName;
}

TEST_F(TransportLod, CellsAreFarStrictlyBeyond2000AndVeryFarBeyond4000)
{
    const P3f centre = m_Lod.GetCell(8, 8).m_Centre;
    struct Case
    {
        const char* m_szName;
        P3f m_Offset;
        bool m_bFar, m_bVeryFar;
    } cases[] = {
        {"at the centre", P3f(0.0f, 0.0f, 0.0f), false, false},
        {"exactly 2000 away", P3f(2000.0f, 0.0f, 0.0f), false, false},
        {"just past 2000", P3f(0.0f, 2000.5f, 0.0f), true, false},
        {"2000 above", P3f(0.0f, 0.0f, 2001.0f), true, false},
        {"exactly 4000 away", P3f(0.0f, 4000.0f, 0.0f), true, false},
        {"past 4000", P3f(3000.0f, 3000.0f, 0.0f), true, true},
    };
    for (const Case& c : cases)
    {
        m_Lod.UpdateCells(P3f(centre.x + c.m_Offset.x, centre.y + c.m_Offset.y, centre.z + c.m_Offset.z));
        EXPECT_EQ(c.m_bFar, m_Lod.GetCell(8, 8).m_bFar) << c.m_szName;
        EXPECT_EQ(c.m_bVeryFar, m_Lod.GetCell(8, 8).m_bVeryFar) << c.m_szName;
    }
    // A rebuild clears the flags.
    m_Lod.RebuildCells();
    EXPECT_FALSE(m_Lod.GetCell(8, 8).m_bFar);
    EXPECT_FALSE(m_Lod.GetCell(8, 8).m_bVeryFar);
}

TEST_F(TransportLod, TheSavedChunkIsEmptyAndSkippedWhateverItHolds)
{
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    ASSERT_TRUE(m_Lod.SceneSerialize(*out, save));
    const std::vector<u8> bytes = BytesOf(*out);
    EXPECT_EQ((std::vector<u8>{0, 0, 0, 3}), bytes);
    // A chunk that holds bytes after all is read to its end.
    auto longer = NewWriter();
    {
        cbSerializeTag tag(*longer, 0);
        u32 junk = 7;
        longer->SerializeU32(junk);
    }
    const std::vector<u8> held = BytesOf(*longer);
    auto in = ReaderOf(held.data(), (u32)held.size());
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    EXPECT_TRUE(m_Lod.SceneSerialize(*in, load));
    EXPECT_EQ(in->GetSize(), in->Tell());
}
