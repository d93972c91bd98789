// The sample depot placed and enabled through its building display component, drawn by the
// display frame on the GL back end and read back from a PNG file: from above its yellow box
// stands on the foundation, which fills the rest of its 20 by 10 lot; half built, seen from the
// side, only the lower half of the box is drawn; at the Medium level, whose shadow pass draws the
// foundation first with the same effect, the foundation keeps its colour.
#include <string>
#include <vector>

#include "cglTimeDesc.h"
#include "doBuilding.h"
#include "doSampleDepotPixelFixture.h"

namespace
{
class BuildingDisplayPixels : public doSampleDepotPixelTest
{
protected:
    BuildingDisplayPixels() : doSampleDepotPixelTest(u"BuildingDisplayPixels") {}
    explicit BuildingDisplayPixels(const char* settingsBody)
        : doSampleDepotPixelTest(u"BuildingDisplayPixels", 64, settingsBody)
    {}
    // The pixels of that colour inside and outside the rectangle (columns x0..x1, rows y0..y1),
    // a pixel-wide border left out.
    void Count(const std::string& colour, u32 x0, u32 x1, u32 y0, u32 y1, u32& inside, u32& outside) const
    {
        inside = outside = 0;
        for (u32 y = 0; y < 64; ++y)
            for (u32 x = 0; x < 64; ++x)
            {
                const bool border = x + 1 == x0 || x == x0 || x == x1 || x == x1 + 1 || y + 1 == y0 || y == y0 ||
                                    y == y1 || y == y1 + 1;
                if (border)
                    continue;
                const bool in = x >= x0 && x <= x1 && y >= y0 && y <= y1;
                (in ? inside : outside) += m_Rows[y][x] == colour;
            }
    }
    std::string Picture() const
    {
        std::string out;
        for (const auto& row : m_Rows)
        {
            for (const std::string& pixel : row)
                out += pixel == m_sYellow ? 'Y' : pixel == m_sFoundation ? 'F' : '.';
            out += '\n';
        }
        return out;
    }
};

// The render settings of the Medium level, whose shadow pass draws the instanced foundations with
// the same effect before the main pass.
class BuildingDisplayPixelsWithShadows : public BuildingDisplayPixels
{
protected:
    BuildingDisplayPixelsWithShadows()
        : BuildingDisplayPixels("<Application><RenderSettings Type=\"oxString\">"
                                "Data/Config/RenderSettings/Medium.xml</RenderSettings></Application>")
    {}
};
} // namespace

TEST_F(BuildingDisplayPixelsWithShadows, TheFoundationKeepsItsColourWhenTheShadowPassDrewItFirst)
{
    if (!m_bGl)
        return;
    ASSERT_TRUE(StartDisplay());
    ASSERT_NE(nullptr, PlaceSampleDepot());
    cglTimeDesc time;
    LookFromAbove();
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    ASSERT_STREQ("Data/Config/RenderSettings/Medium.xml", m_pDisplay->GetRenderSettingsChoice().m_sLoadedFile.c_str());
    ASSERT_TRUE(ThroughPng("BuildingDisplayPixelsWithShadows.png"));
    u32 lot = 0, beyond = 0;
    Count(m_sFoundation, 12, 51, 22, 41, lot, beyond);
    EXPECT_EQ(38u * 18u - 32u * 12u, lot) << Picture();
    EXPECT_EQ(0u, beyond) << Picture();
}

TEST_F(BuildingDisplayPixels, TheDepotStandsOnItsFoundationAndRisesFromTheGround)
{
    if (!m_bGl)
        return;
    ASSERT_TRUE(StartDisplay());
    ceEntity* depot = PlaceSampleDepot();
    ASSERT_NE(nullptr, depot);
    auto* display = static_cast<dbCoBuildingDisplay*>(depot->GetComponent(dbCoBuildingDisplay::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, display);
    ASSERT_NE(nullptr, display->GetBuilding());
    ASSERT_NE(nullptr, display->GetFundation());
    cglTimeDesc time;

    // From above: the box (16 by 6) over columns 16..47 and rows 26..37, the foundation over the
    // rest of the lot (20 by 10: columns 12..51, rows 22..41).
    LookFromAbove();
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    ASSERT_EQ(64u, m_Rows.size());
    ASSERT_TRUE(ThroughPng("BuildingDisplayPixels.png"));
    u32 inside = 0, outside = 0;
    Count(m_sYellow, 16, 47, 26, 37, inside, outside);
    EXPECT_EQ(30u * 10u, inside) << Picture();
    EXPECT_EQ(0u, outside) << Picture();
    u32 lot = 0, beyond = 0;
    Count(m_sFoundation, 12, 51, 22, 41, lot, beyond);
    // The lot less the box and the borders of both rectangles.
    EXPECT_EQ(38u * 18u - 32u * 12u, lot) << Picture();
    EXPECT_EQ(0u, beyond) << Picture();

    // From the side, half built: the box is 12 high (rows 20..43 around its middle at 6 m), and
    // only its lower half, rows 32..43, is drawn.
    m_Camera.m_Position = P3f(0.f, -150.f, 6.f);
    m_Camera.m_Target = P3f(0.f, 0.f, 6.f);
    m_Camera.m_Up = P3f(0.f, 0.f, 1.f);
    for (const f32 ratio : {1.f, 0.5f})
    {
        SCOPED_TRACE(ratio);
        display->SetConstructionRatio(ratio);
        m_pDisplay->OnFrame(time);
        m_pDisplay->OnFrame(time);
        ASSERT_TRUE(ThroughPng("BuildingDisplayPixels.png"));
        const u32 top = ratio == 1.f ? 20u : 32u;
        Count(m_sYellow, 16, 47, top, 43, inside, outside);
        EXPECT_EQ(30u * (43u - top - 1u), inside) << Picture();
        EXPECT_EQ(0u, outside) << Picture();
    }
}
