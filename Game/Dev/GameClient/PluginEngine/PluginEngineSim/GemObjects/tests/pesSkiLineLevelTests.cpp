/*
 * Checks how ski lines get their difficulty levels from slope and terrain, and how loose ends
 * raise alerts. The rule functions are called directly with tables of values, while the other
 * tests build lines in the fixture's world. There the height and slope fields are set first, and
 * ComputeLevels, GetLength, Refresh or OnEnable then turns them into section slopes, levels and a
 * stored length. The alert test runs its cases in order on one line, so each case starts from the
 * links the one before it left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pesNewManagerTourist.h"
#include "stCoHub.h"
#include "pesSkiLineWorld.h"

namespace
{
class SkiLineLevels : public pesSkiLineTest
{};

// Copies the levels out in section order, so that one comparison checks both their number and
// their values.
std::vector<pesESkiLevel> SectionLevels(const pesCoSkiLine& line)
{
    std::vector<pesESkiLevel> out;
    for (const pesSkiSection& section : line.GetSkiSections())
        out.push_back(section.m_eSkiLevel);
    return out;
}
} // namespace

TEST(SkiLineLevelRules, SlopeValuesAndHistograms)
{
    // The rows sit on both sides of the steps: 19 is Green and 20 Blue, 49 Blue and 50 Red, 78 Red
    // and 79 Black. Negative values and NAN must fall to Green, and there is no upper limit.
    const struct
    {
        f32 m_fValue;
        pesESkiLevel m_eLevel;
    } slopes[] = {{0.0f, pesESkiLevel_Green},  {19.0f, pesESkiLevel_Green},  {20.0f, pesESkiLevel_Blue},
                  {49.0f, pesESkiLevel_Blue},  {50.0f, pesESkiLevel_Red},    {78.0f, pesESkiLevel_Red},
                  {79.0f, pesESkiLevel_Black}, {500.0f, pesESkiLevel_Black}, {-10.0f, pesESkiLevel_Green},
                  {NAN, pesESkiLevel_Green}};
    for (const auto& row : slopes)
        EXPECT_EQ(row.m_eLevel, pesSkiLevelFromSlope(row.m_fValue)) << row.m_fValue;

    // The level is the root mean square of the level numbers, plus 0.5, cut to a whole number. For
    // two Green and two Black that is (2 * 0 + 2 * 9) / 4 = 4.5, whose root 2.12 gives 2.62 and so
    // 2, Red. A plain mean of 1.5 would not favour the hard parts like this.
    const struct
    {
        u32 m_aCounts[pesESkiLevel_COUNT];
        pesESkiLevel m_eLevel;
    } histograms[] = {
        {{2, 0, 0, 2, 0}, pesESkiLevel_Red},   // sqrt(18 / 4) + 0.5 = 2.62
        {{0, 0, 0, 0, 0}, pesESkiLevel_Green}, // nothing counted
        {{0, 0, 0, 0, 7}, pesESkiLevel_Green}, // Revert is not counted
        {{1, 1, 0, 0, 0}, pesESkiLevel_Blue},  // sqrt(0.5) + 0.5 = 1.21
        {{3, 1, 0, 0, 0}, pesESkiLevel_Blue},  // sqrt(0.25) + 0.5 = 1: halves go up
        {{0, 0, 0, 5, 0}, pesESkiLevel_Black}, {{9, 0, 1, 0, 0}, pesESkiLevel_Blue}, // sqrt(0.4) + 0.5 = 1.13
    };
    for (const auto& row : histograms)
    {
        SCOPED_TRACE(testing::PrintToString(std::vector<u32>(row.m_aCounts, row.m_aCounts + pesESkiLevel_COUNT)));
        EXPECT_EQ(row.m_eLevel, pesSkiLevelFromHistogram(row.m_aCounts));
    }
}

TEST_F(SkiLineLevels, SectionsAndLinesTakeTheirLevelsFromTerrainAndSlope)
{
    const Field flat = [](f32, f32) { return 0.0f; };
    // Falling ground gives a positive section slope in radians, here atan(0.5) = 0.4636, and
    // rising ground the same value with a minus sign.
    const Field down = [](f32 x, f32) { return -0.5f * x; };
    const Field up = [](f32 x, f32) { return 0.5f * x; };
    const Field steep = [](f32, f32) { return 90.0f; }; // 229.5: Black
    const Field red = [](f32, f32) { return 60.0f; };   // 153: Red
    const Field none = [](f32, f32) { return 0.0f; };
    // Cells of 64 from -2048: x below 128 is gentle, above it steep.
    const Field split = [](f32 x, f32) { return x < 128.0f ? 10.0f : 90.0f; };
    // The last row tells equal weights from weights by length. Its sections are 128, 128 and 256
    // long, so weighing by length would give sqrt(9 * 384 / 512) + 0.5 = 3.1, Black, where Red is
    // expected.
    const struct
    {
        const char* m_szCase;
        std::vector<P2f> m_vPoints;
        Field m_fnHeight;
        Field m_fnSlope;
        std::vector<pesESkiLevel> m_vSections;
        std::vector<f32> m_vSlopes;
        // One of the two line levels holds the computed level and the other holds Revert. Which
        // one depends on the direction: a rising line has its level in m_eRevertSkiLevel.
        pesESkiLevel m_eSkiLevel;
        pesESkiLevel m_eRevertSkiLevel;
        bool m_bIsRevert;
        // The length is measured on the plan, without height: the descending line is 200 long, not
        // the 223.6 along its slope. Sections too short for a sample still count towards it.
        f32 m_fLength;
    } rows[] = {
        {"level ends: not revert",
         {{0, 0}, {100, 0}, {200, 0}},
         flat,
         none,
         {pesESkiLevel_Green, pesESkiLevel_Green},
         {0.0f, 0.0f},
         pesESkiLevel_Green,
         pesESkiLevel_Revert,
         false,
         200.0f},
        {"a descending red line",
         {{0, 0}, {100, 0}, {200, 0}},
         down,
         red,
         {pesESkiLevel_Red, pesESkiLevel_Red},
         {std::atan(0.5f), std::atan(0.5f)},
         pesESkiLevel_Red,
         pesESkiLevel_Revert,
         false,
         200.0f},
        {"a rising black line is skied backwards",
         {{0, 0}, {100, 0}, {200, 0}},
         up,
         steep,
         {pesESkiLevel_Black, pesESkiLevel_Black},
         {std::atan(-0.5f), std::atan(-0.5f)},
         pesESkiLevel_Revert,
         pesESkiLevel_Black,
         true,
         200.0f},
        {"a section of 0.1 or less has no sample and no slope",
         {{0, 0}, {0.05f, 0}, {100.05f, 0}},
         down,
         steep,
         {pesESkiLevel_Green, pesESkiLevel_Black},
         {0.0f, std::atan(0.5f)},
         pesESkiLevel_Red, // Green and Black: sqrt(4.5) + 0.5
         pesESkiLevel_Revert,
         false,
         100.05f},
        {"sections weigh alike whatever the slope under each",
         {{0, 0}, {128, 0}, {256, 0}, {512, 0}},
         flat,
         split,
         {pesESkiLevel_Green, pesESkiLevel_Black, pesESkiLevel_Black},
         {0.0f, 0.0f, 0.0f},
         pesESkiLevel_Red, // sqrt(18 / 3) + 0.5 = 2.95
         pesESkiLevel_Revert,
         false,
         512.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // Both fields must be in place before ComputeLevels, which takes the slopes from the one
        // and the terrain levels from the other.
        m_fnHeight = row.m_fnHeight;
        SetSlope(row.m_fnSlope);
        pesCoSkiLine* ski = NewSkiLine(row.m_vPoints);
        ski->ComputeLevels();
        EXPECT_EQ(row.m_vSections, SectionLevels(*ski));
        // This has to stop the case on a mismatch, because the loop below indexes both lists with
        // the same i.
        ASSERT_EQ(row.m_vSlopes.size(), ski->GetSkiSections().size());
        for (size_t i = 0; i < row.m_vSlopes.size(); ++i)
        {
            const pesSkiSection& section = ski->GetSkiSections()[i];
            EXPECT_NEAR(row.m_vSlopes[i], section.m_fSlope, 1e-5f) << i;
            // A section has no direction of its own: both its levels are equal even on a rising
            // line, and Revert appears on the line alone.
            EXPECT_EQ(section.m_eSkiLevel, section.m_eRevertSkiLevel) << i;
            EXPECT_EQ(ski, section.m_pOwner) << i;
        }
        EXPECT_EQ(row.m_eSkiLevel, ski->GetSkiLevel());
        EXPECT_EQ(row.m_eRevertSkiLevel, ski->GetRevertSkiLevel());
        EXPECT_EQ(row.m_bIsRevert, ski->IsRevert());
        // GetStoredLength is used because GetLength would compute a length that is still 0 and so
        // hide a ComputeLevels that stored nothing.
        EXPECT_NEAR(row.m_fLength, ski->GetStoredLength(), 1e-3f);
    }
}

TEST_F(SkiLineLevels, WithoutLayerOrTransportLineNothingChanges)
{
    m_fnHeight = [](f32 x, f32) { return -0.5f * x; };
    SetSlope([](f32, f32) { return 90.0f; });
    pesCoSkiLine* computed = NewSkiLine({{0, 0}, {100, 0}, {200, 0}});
    computed->ComputeLevels();
    pesCoSkiLine* fresh = NewSkiLine({{0, 0}, {100, 0}});
    // This entity comes from a pattern without a transport line, for the last part of the test.
    pesCoSkiLine* bare = SkiOf(NewEntity(m_pBarePattern));

    m_pLayers->RemoveLayer(pesCoSkiLine::s_szSlopeLayer);
    // No layer: the computed line keeps what it had, the fresh one stays at 0 and
    // computes again at every call.
    LineOf(computed->GetEntity())->EditSections(false).pop_back();
    computed->ComputeLevels();
    EXPECT_EQ(2u, (u32)computed->GetSkiSections().size());
    EXPECT_EQ(pesESkiLevel_Black, computed->GetSkiLevel());
    EXPECT_NEAR(200.0f, computed->GetLength(), 1e-3f);
    // Asked twice on purpose, since a failed computation leaves the length at 0 and the next call
    // has to cope with trying again.
    EXPECT_EQ(0.0f, fresh->GetLength());
    EXPECT_EQ(0.0f, fresh->GetLength());
    EXPECT_TRUE(fresh->GetSkiSections().empty());
    // The layer back: the next call computes.
    AddSlopeLayer();
    // The slope is set again for the layer just added, before GetLength reads it.
    SetSlope([](f32, f32) { return 90.0f; });
    EXPECT_NEAR(100.0f, fresh->GetLength(), 1e-3f);
    // The level is valid here because the GetLength call above has just computed it; GetSkiLevel
    // is not what triggers the work.
    EXPECT_EQ(pesESkiLevel_Black, fresh->GetSkiLevel());

    // No transport line: nothing computed, plugs answer true.
    EXPECT_EQ(nullptr, bare->GetTransportLine());
    bare->ComputeLevels();
    EXPECT_EQ(0.0f, bare->GetLength());
    EXPECT_TRUE(bare->GetSkiSections().empty());
    EXPECT_EQ(pesESkiLevel_Green, bare->GetSkiLevel());
    EXPECT_TRUE(bare->CheckPlugs());
}

TEST_F(SkiLineLevels, GetLengthComputesTheLevelsOnceLengthIsZero)
{
    m_fnHeight = [](f32 x, f32) { return 0.5f * x; };
    SetSlope([](f32, f32) { return 60.0f; });
    // Both sections are 3-4-5 triangles scaled by ten, 50 long, which makes the total exactly 100.
    pesCoSkiLine* ski = NewSkiLine({{0, 0}, {30, 40}, {60, 80}});
    EXPECT_EQ(0.0f, ski->GetStoredLength());
    EXPECT_NEAR(100.0f, ski->GetLength(), 1e-3f);
    EXPECT_EQ(2u, (u32)ski->GetSkiSections().size());
    EXPECT_TRUE(ski->IsRevert());
    EXPECT_EQ(pesESkiLevel_Red, ski->GetRevertSkiLevel());
    // A length once known is not computed again.
    SetSlope([](f32, f32) { return 0.0f; });
    EXPECT_NEAR(100.0f, ski->GetLength(), 1e-3f);
    EXPECT_EQ(pesESkiLevel_Red, ski->GetRevertSkiLevel());
    // Refresh computes even though the length is known, so the new slope of 0 shows up as Green.
    // The line still rises, which is why the level stays on the revert side.
    ski->Refresh();
    EXPECT_EQ(pesESkiLevel_Green, ski->GetRevertSkiLevel());
}

TEST_F(SkiLineLevels, LooseEndsRaiseTheUnpluggedAlertAtTheirConnector)
{
    pesCoSkiLine* ski = NewSkiLine({{0, 0}, {100, 0}});
    pesCoSkiLine* other = NewSkiLine({{100, 0}, {200, 0}});
    stCoTransportLine* line = LineOf(ski->GetEntity());
    stConnectorPlug* end = line->GetPlug(1);
    stConnectorPlug* otherBegin = LineOf(other->GetEntity())->GetPlug(0);
    const oxFixedString alert(pesCoSkiLine::s_szUnpluggedAlert);
    // Alerts are looked up by name and position together, so these two points must match the ends
    // of the first line.
    const P3f start(0, 0, 0);
    const P3f finish(100, 0, 0);
    // The hub lives on the stack, so the last row must take it off the plug again before the test
    // ends.
    stCoHub hub;
    // One kind of link is enough for an end to count as plugged: the fourth row sets just a
    // connector, the fifth just a hub, and the code after the loop just a plug.
    const struct
    {
        const char* m_szCase;
        std::function<void()> m_fnSetUp;
        bool m_bPlugged;
        std::vector<const P3f*> m_vAlerts;
    } rows[] = {
        {"both ends loose", [] {}, false, {&start, &finish}},
        {"checked again: no alert twice", [] {}, false, {&start, &finish}},
        {"the second end linked to the other line",
         [&] {
             end->SetLinkedPlug(otherBegin);
             end->SetLinkedConnector(LineOf(other->GetEntity())->GetLineConnector());
         },
         false,
         {&start}},
        {"the first end's alert goes when linked too",
         [&] { line->GetPlug(0)->SetLinkedConnector(LineOf(other->GetEntity())->GetLineConnector()); },
         true,
         {}},
        {"the first end served by a hub instead",
         [&] {
             line->GetPlug(0)->SetLinkedConnector(nullptr);
             line->GetPlug(0)->SetHub(&hub);
         },
         true,
         {}},
        {"unlinked again",
         [&] {
             line->GetPlug(0)->SetHub(nullptr);
             end->SetLinkedPlug(nullptr);
             end->SetLinkedConnector(nullptr);
         },
         false,
         {&start, &finish}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        row.m_fnSetUp();
        // The answer is true only with both ends served; one loose end already makes it false.
        EXPECT_EQ(row.m_bPlugged, ski->CheckPlugs());
        const saCoSimAlert* alerts = AlertsOf(ski->GetEntity());
        // Equal counts plus a hit for every expected position prove that there is no duplicate and
        // no stale alert.
        ASSERT_EQ(row.m_vAlerts.size(), alerts->GetAlerts().size());
        for (const P3f* position : row.m_vAlerts)
            EXPECT_GE(alerts->Find(alert, position), 0);
    }
    // An alert of another name stays.
    AlertsOf(ski->GetEntity())->Add(oxFixedString("Other"), nullptr);
    end->SetLinkedPlug(otherBegin);
    line->GetPlug(0)->SetLinkedPlug(otherBegin);
    EXPECT_TRUE(ski->CheckPlugs());
    ASSERT_EQ(1u, (u32)AlertsOf(ski->GetEntity())->GetAlerts().size());
    // Both ends point at a plug of the other line, and the links are undone before the fixture
    // takes the lines down.
    end->SetLinkedPlug(nullptr);
    line->GetPlug(0)->SetLinkedPlug(nullptr);
}

TEST_F(SkiLineLevels, EnablingComputesTheLevelsAndChecksThePlugs)
{
    m_fnHeight = [](f32 x, f32) { return -0.5f * x; };
    SetSlope([](f32, f32) { return 60.0f; });
    pesCoSkiLine* ski = NewSkiLine({{0, 0}, {100, 0}});
    // Disabling must neither compute nor check, so a new line keeps no sections and gets no alerts
    // although both its ends are loose.
    ski->OnEnable(false);
    EXPECT_TRUE(ski->GetSkiSections().empty());
    EXPECT_TRUE(AlertsOf(ski->GetEntity())->GetAlerts().empty());
    ski->OnEnable(true);
    EXPECT_EQ(pesESkiLevel_Red, ski->GetSkiLevel());
    EXPECT_NEAR(100.0f, ski->GetStoredLength(), 1e-3f);
    EXPECT_EQ(2u, (u32)AlertsOf(ski->GetEntity())->GetAlerts().size());
}
