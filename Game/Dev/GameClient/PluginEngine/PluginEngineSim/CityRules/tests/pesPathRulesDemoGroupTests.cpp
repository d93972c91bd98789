// The job search collector and the job choice on the transport demo city:
// buildings beside one road piece, on either side or at its dead end, plug
// the same metatrack and form one group, searched at once; residents of two
// cultures weigh the drive to a near and a far job provider by the far one's
// attractivity and their culture's car penalty.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pesPFJobSearchCollector.h"
#include "pesPathRulesDemoWorld.h"

namespace
{
// On the west piece of the northern road (x 0 to 50): homes on spots 0 and
// 12 (south and north side) and at the road's dead end, job providers on
// spots 1 and 13; a home on spot 3, past the first crossing, is another
// piece's.
class PathRulesDemoGroups : public pesPathRulesDemoWorld
{
protected:
    void SetUp() override
    {
        pesPathRulesDemoWorld::SetUp();
        m_vpHomes = {HomeBeside(0), HomeBeside(12), HomeAt(0, 0)};
        m_vpFirms = {FirmBeside(1, 2, 2), FirmBeside(13, 2, 2)};
        m_pOtherHome = HomeBeside(3);
        m_uLine = LineIndexOf(m_vpHomes[0]);
    }
    // Each group as the letters of its buildings (homes a to c, the other
    // home d, job providers e and f), in the order they are plugged along
    // the piece's metatrack: the dead end first, then the spots from west.
    std::string Groups()
    {
        std::string out;
        for (;;)
        {
            const oxVector<sczCoCitizenHome*>& group = m_oCollector.NextHomeGroup();
            if (group.empty())
                break;
            out += "[";
            for (sczCoCitizenHome* home : group)
                out += NameOf(home->GetEntity());
            out += "]";
        }
        out += "/";
        for (;;)
        {
            const oxVector<sczCoJobProvider*>& group = m_oCollector.NextJobProviderGroup();
            if (group.empty())
                break;
            out += "[";
            for (sczCoJobProvider* firm : group)
                out += NameOf(firm->GetEntity());
            out += "]";
        }
        return out;
    }
    char NameOf(const ceEntity* entity) const
    {
        for (u32 i = 0; i < (u32)m_vpHomes.size(); ++i)
            if (m_vpHomes[i]->GetEntity() == entity)
                return (char)('a' + i);
        if (m_pOtherHome->GetEntity() == entity)
            return 'd';
        for (u32 i = 0; i < (u32)m_vpFirms.size(); ++i)
            if (m_vpFirms[i]->GetEntity() == entity)
                return (char)('e' + i);
        return '?';
    }

    pesPFJobSearchCollector m_oCollector;
    std::vector<sczCoCitizenHome*> m_vpHomes;
    std::vector<sczCoJobProvider*> m_vpFirms;
    sczCoCitizenHome* m_pOtherHome = nullptr;
    u32 m_uLine = 0;
};
} // namespace

TEST_F(PathRulesDemoGroups, BuildingsOfOnePieceShareItsMetaTrackAndFormOneGroup)
{
    for (const ceComponent* building : {(ceComponent*)m_vpHomes[1], (ceComponent*)m_vpHomes[2],
                                        (ceComponent*)m_vpFirms[0], (ceComponent*)m_vpFirms[1]})
        ASSERT_EQ(m_uLine, LineIndexOf(building)) << NameOf(building->GetEntity());
    ASSERT_NE(m_uLine, LineIndexOf(m_pOtherHome));
    const oxVector<stCoTransportLine*>& lines = m_pManager->GetLines();
    const struct
    {
        const char* name;
        u32 line;
        const char* groups;
    } rows[] = {{"the western piece: its homes, then its job providers", m_uLine, "[cba]/[fe]"},
                {"the piece past the crossing: the other home alone", LineIndexOf(m_pOtherHome), "[d]/"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_oCollector.Rebuild(lines[row.line]);
        EXPECT_EQ(row.groups, Groups());
        // Every entry is plugged on exactly one metatrack of the piece.
        for (const pesPFJobSearchBuilding& entry : m_oCollector.GetBuildings())
            EXPECT_EQ((oxVector<u32>{0}), entry.m_vuMetaTrackKeys) << NameOf(entry.m_pConnector->GetEntity());
    }
    // Pieces without buildings give no group and do not end a step.
    u32 empty = 0;
    for (stCoTransportLine* line : lines)
    {
        m_oCollector.Rebuild(line);
        if (!m_oCollector.GetBuildings().empty())
            continue;
        ++empty;
        EXPECT_EQ("/", Groups());
    }
    EXPECT_EQ(LineCount() - 2, empty);
}

TEST_F(PathRulesDemoGroups, OneSearchServesTheWholeGroupOfHomes)
{
    // Two residents of each culture in each home: twelve, the job
    // providers' jobs (four per culture) run out and four stay jobless.
    std::vector<sczCoCitizen*> residents;
    for (sczCoCitizenHome* home : m_vpHomes)
        for (u32 culture : {0u, 1u, 0u, 1u})
            residents.push_back(Resident(culture, home));
    m_pPathfinder->GetStatistics().Reset();
    m_pRules->SetCursors(m_uLine, 0);
    JobSteps(1);
    EXPECT_EQ(m_uLine + 1, m_pRules->GetJobCursor());
    u32 employed = 0;
    for (sczCoCitizen* resident : residents)
    {
        if (!resident->HasJob())
            continue;
        ++employed;
        EXPECT_NE(nullptr, PathOf(resident, 0));
        EXPECT_EQ(2, resident->GetJobState());
    }
    EXPECT_EQ(8u, employed);
    // One job search for the three homes, then each new worker's guided
    // path; the job providers' workers all have their path, so their group
    // needs no search.
    EXPECT_EQ(1u + employed, m_pPathfinder->GetStatistics().m_uSearches);
    for (sczCoJobProvider* firm : m_vpFirms)
        for (u32 culture = 0; culture < 2; ++culture)
            EXPECT_EQ(0u, firm->GetFreeJobCountForCulture(culture));
}

TEST_F(PathRulesDemoGroups, ResidentsInATokenJobOrNeedingNoRoadAreNotSearchedFor)
{
    sczCoCitizen* token = Resident(0, m_vpHomes[0]);
    token->SetTokenVirtualJob(true);
    sczCoCitizen* noRoad = Resident(1, m_vpHomes[1]);
    noRoad->SetJobState(4);
    m_pPathfinder->GetStatistics().Reset();
    m_pRules->SetCursors(m_uLine, 0);
    JobSteps(1);
    // The piece needed no search: the step went on to the other home's
    // piece, which has no resident either, past the last piece and to the
    // turn's first idle step.
    EXPECT_EQ(0u, m_pPathfinder->GetStatistics().m_uSearches);
    EXPECT_EQ(LineCount() + 1, m_pRules->GetJobCursor());
    EXPECT_EQ(4, noRoad->GetJobState());
    EXPECT_FALSE(noRoad->HasJob());
    EXPECT_FALSE(token->HasJob());
    EXPECT_TRUE(PathsOf(token)->GetPaths().empty());
}

TEST_F(PathRulesDemoGroups, AWorkerWithoutHomeLosesItsJob)
{
    sczCoCitizen* homeless = Resident(0, nullptr, true);
    m_pCitizens->SetCitizenJob(homeless, m_vpFirms[0]);
    ASSERT_EQ(m_vpFirms[0], homeless->GetJob());
    m_pRules->SetCursors(m_uLine, 0);
    JobSteps(1);
    EXPECT_FALSE(homeless->HasJob());
    EXPECT_EQ(1, homeless->GetJobState());
    EXPECT_TRUE(PathsOf(homeless)->GetPaths().empty());
    EXPECT_EQ(0u, m_vpFirms[0]->GetWorkerCount());
}

namespace
{
// Two residents of the first culture want jobs; the near job provider has
// one for them, so the search goes on to the far one, which has two. At
// attractivity 3 the far job costs 14.4 / 3 = 4.8 < 5.58 and both take it;
// at 2, 7.2 does not beat the near job. A car penalty of 100 makes the near
// job's walk (55.8 s) the cheapest, the far job's drive (114.4 with the
// penalty) the next.
struct pesDemoJobChoiceRow
{
    const char* name;
    f32 attractivity;
    f32 penalty;
    u32 far;
    f32 costs[2];
    u32 walks;
};
constexpr pesDemoJobChoiceRow k_DemoJobChoiceRows[] = {{"AsAttractive", 1.0f, 0.0f, 1, {5.58f, 14.4f}, 0},
                                                       {"TwiceAsAttractive", 2.0f, 0.0f, 1, {5.58f, 14.4f}, 0},
                                                       {"ThreeTimesAsAttractive", 3.0f, 0.0f, 2, {14.4f, 14.4f}, 0},
                                                       {"CarPenalty", 1.0f, 100.0f, 1, {14.4f, 55.8f}, 1}};

// A home at the northern road's dead end, a job provider on spot 4 (a 5.58 s
// drive) with a job for each culture, and one at the road's east end (14.4 s)
// with two for the first culture and one for the second, as attractive to the
// first culture as the row says; the row also gives that culture's car
// penalty. Two residents of the first culture, one of the second.
class PathRulesDemoJobChoice : public pesPathRulesDemoWorld, public ::testing::WithParamInterface<pesDemoJobChoiceRow>
{};
} // namespace

TEST_P(PathRulesDemoJobChoice, EachCultureWeighsItsJobsByAttractivityAndCarPenalty)
{
    const pesDemoJobChoiceRow& row = GetParam();
    m_pCultures->GetConfigCultures()[0]->m_vTimePenaltyByVehicle[m_uCar] = row.penalty;
    sczCoCitizenHome* home = HomeAt(0, 0);
    sczCoJobProvider* nearFirm = FirmBeside(4, 1, 1);
    sczCoJobProvider* farFirm = FirmAt(0, 1, 2, 1, row.attractivity);
    const std::vector<sczCoCitizen*> residents = {Resident(0, home), Resident(0, home), Resident(1, home)};
    m_pRules->SetCursors(LineIndexOf(home), 0);
    JobSteps(1);
    u32 far = 0;
    u32 walks = 0;
    std::vector<f32> costs;
    for (u32 i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        sczCoCitizen* resident = residents[i];
        ASSERT_TRUE(resident->GetJob() == nearFirm || resident->GetJob() == farFirm);
        EXPECT_EQ(2, resident->GetJobState());
        const stPath* path = PathOf(resident, 0);
        ASSERT_NE(nullptr, path);
        bool driven = false;
        for (const stPathNode2& node : path->GetNodes(false))
            driven = driven || node.m_uVehicleType == m_uCar;
        const f32 cost = PathsOf(resident)->ComputeTotalCost();
        if (i == 2)
        {
            // The second culture, attractivity 1 and no penalty, drives to
            // the near job every time.
            EXPECT_EQ(nearFirm, resident->GetJob());
            EXPECT_TRUE(driven);
            EXPECT_NEAR(5.58f, cost, 0.01f);
            continue;
        }
        far += resident->GetJob() == farFirm ? 1 : 0;
        walks += driven ? 0 : 1;
        costs.push_back(cost);
    }
    std::sort(costs.begin(), costs.end());
    EXPECT_EQ(row.far, far);
    EXPECT_EQ(row.walks, walks);
    ASSERT_EQ(2u, costs.size());
    for (u32 i = 0; i < 2; ++i)
        EXPECT_NEAR(row.costs[i], costs[i], 0.01f) << i;
}

INSTANTIATE_TEST_SUITE_P(PathRulesDemo, PathRulesDemoJobChoice, ::testing::ValuesIn(k_DemoJobChoiceRows),
                         [](const ::testing::TestParamInfo<pesDemoJobChoiceRow>& info) {
                             return std::string(info.param.name);
                         });
