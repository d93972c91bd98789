// The selection display in the display frame on the GL back end, read back from a PNG file: the
// sample depot, selected, seen from above, is outlined around its footprint in the selection's
// light yellow and its box highlighted; let go, it has no outline and its box its own colour.
#include <string>
#include <vector>

#include "cglTimeDesc.h"
#include "dbCursorManager.h"
#include "dbCursorSelectionDisplay.h"
#include "doSampleDepotPixelFixture.h"

namespace
{
class CursorDisplayPixels : public doSampleDepotPixelTest
{
protected:
    CursorDisplayPixels() : doSampleDepotPixelTest(u"CursorDisplayPixels") {}
    void TearDown() override
    {
        if (m_pDisplay && m_pDisplay->GetCursorDisplay())
            for (std::unique_ptr<ceEntity>& entity : m_vEntities)
                m_pDisplay->GetCursorDisplay()->GetSelectionDisplay()->Remove(entity.get());
        doSampleDepotPixelTest::TearDown();
    }
    // The pixels of that colour on the ring of the rectangle (columns x0..x1, rows y0..y1) at
    // most one pixel off its edge, and strictly inside it.
    void Count(const std::string& colour, s32 x0, s32 x1, s32 y0, s32 y1, u32& ring, u32& inside) const
    {
        ring = inside = 0;
        for (s32 y = 0; y < 64; ++y)
            for (s32 x = 0; x < 64; ++x)
            {
                if (m_Rows[y][x] != colour)
                    continue;
                const bool within = x >= x0 - 1 && x <= x1 + 1 && y >= y0 - 1 && y <= y1 + 1;
                const bool deep = x > x0 + 1 && x < x1 - 1 && y > y0 + 1 && y < y1 - 1;
                if (deep)
                    ++inside;
                else if (within)
                    ++ring;
            }
    }
    std::string Picture() const
    {
        std::string out;
        for (const auto& row : m_Rows)
        {
            for (const std::string& pixel : row)
                out += pixel == m_sOutline ? 'O' : pixel == m_sYellow ? 'Y' : pixel == m_sFoundation ? 'F' : '.';
            out += '\n';
        }
        return out;
    }

    const std::string m_sOutline = Text(255, 255, 128, 255);
};
} // namespace

TEST_F(CursorDisplayPixels, ASelectedDepotIsOutlinedAroundItsFootprint)
{
    if (!m_bGl)
        return;
    ASSERT_TRUE(StartDisplay());
    ceEntity* depot = PlaceSampleDepot();
    ASSERT_NE(nullptr, depot);
    dbCursorSelectionDisplay* selection = m_pDisplay->GetCursorDisplay()->GetSelectionDisplay();
    ASSERT_NE(nullptr, selection);
    LookFromAbove();
    cglTimeDesc time;
    // The lot (20 by 10) over columns 12..51 and rows 22..41, the box over columns 16..47 and
    // rows 26..37.
    struct Row
    {
        const char* m_szWhat;
        bool m_bSelected;
    };
    for (const Row& row : {Row{"selected", true}, Row{"let go", false}})
    {
        SCOPED_TRACE(row.m_szWhat);
        if (row.m_bSelected)
            selection->Add(depot);
        else
            selection->Remove(depot);
        m_pDisplay->OnFrame(time);
        m_pDisplay->OnFrame(time);
        ASSERT_TRUE(ThroughPng("CursorDisplayPixels.png"));
        u32 ring = 0, inside = 0;
        Count(m_sOutline, 12, 51, 22, 41, ring, inside);
        if (row.m_bSelected)
        {
            // The four sides round the lot, a corner pixel or so lost to the rasteriser.
            EXPECT_GE(ring, 2u * (40u + 20u) - 4u) << Picture();
        }
        else
        {
            EXPECT_EQ(0u, ring) << Picture();
        }
        EXPECT_EQ(0u, inside) << Picture();
        u32 box = 0, beside = 0;
        Count(m_sYellow, 16, 47, 26, 37, beside, box);
        // Selected, the depot is highlighted through its building display: none of the box's
        // inside keeps its own colour; let go, all of it has it again.
        EXPECT_EQ(row.m_bSelected ? 0u : 28u * 8u, box) << Picture();
    }
}
