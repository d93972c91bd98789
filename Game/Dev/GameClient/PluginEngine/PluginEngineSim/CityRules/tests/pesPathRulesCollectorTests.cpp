// The job search collector: the buildings of one road grouped by the exact set
// of metatracks they are plugged on, homes first, then the job providers of
// buildings without a home.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pesPFJobSearchCollector.h"
#include "pesPathRulesWorld.h"

class PathRulesCollector : public pesPathRulesWorld
{
protected:
    // The homes of each group until an empty one, as building letters.
    std::string HomeGroups()
    {
        std::string out;
        for (;;)
        {
            const oxVector<sczCoCitizenHome*>& group = m_oCollector.NextHomeGroup();
            if (group.empty())
                return out;
            out += "[";
            for (sczCoCitizenHome* home : group)
                out += NameOf(home->GetEntity());
            out += "]";
        }
    }
    std::string FirmGroups()
    {
        std::string out;
        for (;;)
        {
            const oxVector<sczCoJobProvider*>& group = m_oCollector.NextJobProviderGroup();
            if (group.empty())
                return out;
            out += "[";
            for (sczCoJobProvider* firm : group)
                out += NameOf(firm->GetEntity());
            out += "]";
        }
    }
    char NameOf(ceEntity* entity) const
    {
        for (size_t i = 0; i < m_vNamed.size(); ++i)
            if (m_vNamed[i] == entity)
                return (char)('a' + i);
        return '?';
    }
    // A building of the kind ('h' home, 'f' firm, 'b' both) plugged on the
    // road's metatracks listed by index (an index twice plugs twice).
    ceEntity* Building(char kind, const oxVector<smtMetaTrack*>& road, const std::vector<u32>& tracks)
    {
        ceEntity* entity = kind == 'h'   ? NewHome(4, 1)->GetEntity()
                           : kind == 'f' ? NewFirm({2})->GetEntity()
                                         : NewHomeAndFirm();
        m_vNamed.push_back(entity);
        stConnectorBase* connector = Connect(kind == 'f' ? (ceComponent*)FirmOf(entity) : HomeOf(entity));
        for (u32 t : tracks)
            Plug(connector, road[t]);
        return entity;
    }

    pesPFJobSearchCollector m_oCollector;
    std::vector<ceEntity*> m_vNamed;
};

TEST_F(PathRulesCollector, GroupsFollowTheExactSetOfMetaTracks)
{
    struct Row
    {
        const char* name;
        // Per building: kind, then the metatracks it is plugged on.
        std::vector<std::pair<char, std::vector<u32>>> buildings;
        const char* homes;
        const char* firms;
    } rows[] = {
        {"no building", {}, "", ""},
        {"same metatracks share a group", {{'h', {0}}, {'h', {0}}}, "[ab]", ""},
        {"one more metatrack forms its own group", {{'h', {0}}, {'h', {0, 1}}, {'h', {0}}}, "[ac][b]", ""},
        {"the same set plugged in another order", {{'h', {1, 0}}, {'h', {0, 1}}}, "[ab]", ""},
        {"a double plug counts once", {{'h', {0, 0}}, {'h', {0}}}, "[ab]", ""},
        {"homes first, then providers without homes",
         {{'b', {0}}, {'f', {0}}, {'h', {0}}, {'f', {1}}},
         "[ac]",
         "[b][d]"},
        {"providers alone, entries in road order", {{'f', {2}}, {'f', {2}}, {'f', {1, 2}}}, "", "[c][ab]"},
    };
    for (const Row& row : rows)
    {
        m_vNamed.clear();
        oxVector<smtMetaTrack*> road = Road(3);
        for (const auto& building : row.buildings)
            Building(building.first, road, building.second);
        m_oCollector.Rebuild(road);
        EXPECT_EQ(row.homes, HomeGroups()) << row.name;
        EXPECT_EQ(row.firms, FirmGroups()) << row.name;
        // Exhausted groups stay empty.
        EXPECT_TRUE(m_oCollector.NextHomeGroup().empty()) << row.name;
        EXPECT_TRUE(m_oCollector.NextJobProviderGroup().empty()) << row.name;
    }
}

TEST_F(PathRulesCollector, EntriesListEachMetaTrackOnceInRoadOrder)
{
    oxVector<smtMetaTrack*> road = Road(3);
    ceEntity* a = Building('h', road, {2, 0, 2});
    ceEntity* b = Building('f', road, {1});
    m_oCollector.Rebuild(road);
    const oxVector<pesPFJobSearchBuilding>& entries = m_oCollector.GetBuildings();
    ASSERT_EQ(2u, entries.size());
    // Entries appear in the order their first metatrack comes on the road.
    EXPECT_EQ(a, entries[0].m_pConnector->GetEntity());
    EXPECT_EQ(b, entries[1].m_pConnector->GetEntity());
    EXPECT_EQ((oxVector<smtMetaTrack*>{road[0], road[2]}), entries[0].m_vpMetaTracks);
    EXPECT_EQ((oxVector<u32>{0, 2}), entries[0].m_vuMetaTrackKeys);
    EXPECT_EQ(HomeOf(a), entries[0].m_pHome);
    EXPECT_EQ(nullptr, entries[0].m_pJobProvider);
    EXPECT_EQ(FirmOf(b), entries[1].m_pJobProvider);
}

TEST_F(PathRulesCollector, RebuildStartsOverAndForgetsWhatWasHandedOut)
{
    oxVector<smtMetaTrack*> road = Road(2);
    Building('h', road, {0});
    Building('h', road, {1});
    m_oCollector.Rebuild(road);
    EXPECT_EQ("[a][b]", HomeGroups());
    m_oCollector.Rebuild(road);
    EXPECT_EQ("[a][b]", HomeGroups());
    // Another road: only its own buildings.
    oxVector<smtMetaTrack*> other = Road(1);
    m_oCollector.Rebuild(other);
    EXPECT_TRUE(m_oCollector.GetBuildings().empty());
    EXPECT_EQ("", HomeGroups());
    // A line that is not there gives nothing.
    m_oCollector.Rebuild(road);
    m_oCollector.Rebuild((stCoTransportLine*)nullptr);
    EXPECT_TRUE(m_oCollector.GetBuildings().empty());
}

TEST_F(PathRulesCollector, OnlyBuildingConnectorsArePlugged)
{
    oxVector<smtMetaTrack*> road = Road(1);
    // A junction of the road itself (no owner) and a null one are not buildings.
    m_vJunctions.push_back(std::make_unique<smtMetaJunction>());
    road[0]->AddIntermediate(m_vJunctions.back().get());
    Building('h', road, {0});
    m_oCollector.Rebuild(road);
    ASSERT_EQ(1u, m_oCollector.GetBuildings().size());
    EXPECT_EQ("[a]", HomeGroups());
}
