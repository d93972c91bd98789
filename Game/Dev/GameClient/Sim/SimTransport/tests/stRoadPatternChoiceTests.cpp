// Roads whose class lists a track pattern's name as its layout: the section
// layouts component of the game chooses that pattern for every section, so the
// roads get their lanes without a stand-in choice.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "smtMetaTrack.h"
#include "sltLayoutDefinition.h"
#include "sltPsLayouts.h"
#include "stConnectorLine.h"
#include "TestSupport/stDemoCity.h"
#include "strTrackPattern.h"

namespace
{
class TransportRoadPatternChoice : public sbSimTest, public stDemoCity
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_oLayoutSections.SetName("LAYOUTS");
        m_oLayoutSections.SetElementName("Layouts");
        m_oLayoutSections.SetTypeId(sltCoLayouts::E_SECTION_TYPE);
        m_oLayoutSections.Init();
        ASSERT_TRUE(OpenCity());
        m_pEntities->AddPrototypeSectionPool(&m_oLayoutSections);
    }
    void TearDown() override
    {
        CloseCity();
        m_oLayoutSections.Exit();
        sbSimTest::TearDown();
    }
    // The game's own section layouts component.
    void AddSectionLayoutsPool() override { stNetworkUpdateWorld::AddSectionLayoutsPool(); }

    // A road class whose layouts section lists the name (none when empty).
    ceEntityPrototype* RoadListing(const char* layout)
    {
        ceEntityPrototype* prototype = Road(true);
        if (layout && *layout)
        {
            auto* layouts = new sltPsLayouts();
            layouts->m_vLayoutFiles.push_back(oxString(layout));
            prototype->AddSection(layouts);
        }
        return prototype;
    }
    // The placed road, null when the network update fails.
    ceEntity* PlaceOf(ceEntityPrototype* prototype, const P3f& a, const P3f& b)
    {
        m_pManager->ClearChanges(true);
        ceEntity* road = Draw(a, b, prototype);
        m_pManager->AddPlacedLine(road);
        const bool result = m_pManager->UpdateNetwork(false);
        m_pManager->ClearChanges(false);
        return result ? road : nullptr;
    }
    // The pattern names of the line's sections, "-" for none.
    static std::string SectionPatterns(stCoTransportLine& line)
    {
        std::string out;
        for (u32 i = 0; i < line.GetSectionCount(false); ++i)
        {
            const strTrackPattern* pattern = line.GetSection(i)->GetTrackPattern();
            out += pattern ? pattern->GetName().c_str() : "-";
            out += " ";
        }
        return out;
    }
    u32 LinesWithLanes() const
    {
        u32 count = 0;
        for (stCoTransportLine* line : m_pManager->GetLines())
            count += line->GetLineConnector()->GetMetaTracks().empty() ? 0u : 1u;
        return count;
    }
    ceTypedPrototypeSectionPool<sltPsLayouts> m_oLayoutSections;
};
} // namespace

TEST_F(TransportRoadPatternChoice, EachRoadSectionTakesThePatternItsClassNames)
{
    const struct
    {
        const char* layout;
        const char* pattern; // of every section, "-" for none
        bool lanes;
    } cases[] = {
        {"SimpleRoad", "simpleroad", true},
        {"DoubleRoad", "doubleroad", true},
        // No layout named: no section pattern, no lanes.
        {"", "-", false},
    };
    f32 y = 400.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.layout);
        tfRecordingLog log;
        // Two roads of the class crossing, far from the others.
        ceEntityPrototype* prototype = RoadListing(c.layout);
        ASSERT_NE(nullptr, PlaceOf(prototype, P3f(0, y, 0), P3f(200, y, 0)));
        ASSERT_NE(nullptr, PlaceOf(prototype, P3f(100, y - 100, 0), P3f(100, y + 100, 0)));
        y += 400.0f;
        u32 lines = 0;
        for (stCoTransportLine* line : m_pManager->GetLines())
        {
            if (line->GetEntity()->GetPrototype() != prototype)
                continue;
            ++lines;
            ASSERT_LT(0u, line->GetSectionCount(false));
            std::string expected;
            for (u32 i = 0; i < line->GetSectionCount(false); ++i)
                expected += std::string(c.pattern) + " ";
            EXPECT_EQ(expected, SectionPatterns(*line));
            EXPECT_EQ(c.lanes, !line->GetLineConnector()->GetMetaTracks().empty());
        }
        EXPECT_EQ(4u, lines);
        EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    }
}

TEST_F(TransportRoadPatternChoice, AGridOfSimpleRoadsJoinsAHouseAndAnOffice)
{
    tfRecordingLog log;
    ceEntityPrototype* prototype = RoadListing("SimpleRoad");
    for (u32 road = 0; road < kRoadCount; ++road)
    {
        P3f a, b;
        RoadEnds(road, a, b);
        ASSERT_NE(nullptr, PlaceOf(prototype, a, b));
    }
    EXPECT_EQ(24u, m_pManager->GetLines().size());
    EXPECT_EQ(24u, LinesWithLanes());
    EXPECT_EQ(std::vector<u32>(9, 4u), JunctionPlugCounts());
    stConnectorBuilding& house = PlaceBuilding(P3f(-15, 60, 0), P2f(-1, 0));
    stConnectorBuilding& office = PlaceBuilding(P3f(215, 140, 0), P2f(1, 0));
    EXPECT_TRUE(house.IsConnected(-1));
    EXPECT_TRUE(office.IsConnected(-1));
    EXPECT_TRUE(FindWalk(house, office));
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
}

// A road placed alone, crossing nothing and meeting no other road: its sections take
// their patterns and it gets its lanes at once, without waiting for a junction rebuild.
TEST_F(TransportRoadPatternChoice, ARoadPlacedAloneTakesItsPatternsAndLanesAtOnce)
{
    tfRecordingLog log;
    ceEntityPrototype* prototype = RoadListing("SimpleRoad");
    ASSERT_NE(nullptr, PlaceOf(prototype, P3f(0, 600, 0), P3f(200, 600, 0)));
    u32 lines = 0;
    for (stCoTransportLine* line : m_pManager->GetLines())
    {
        if (line->GetEntity()->GetPrototype() != prototype)
            continue;
        ++lines;
        ASSERT_LT(0u, line->GetSectionCount(false));
        std::string expected;
        for (u32 i = 0; i < line->GetSectionCount(false); ++i)
            expected += "simpleroad ";
        EXPECT_EQ(expected, SectionPatterns(*line));
        EXPECT_FALSE(line->GetLineConnector()->GetMetaTracks().empty());
    }
    EXPECT_EQ(1u, lines);
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
}
