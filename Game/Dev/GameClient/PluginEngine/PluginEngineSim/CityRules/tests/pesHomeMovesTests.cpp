// Citizens moving to more attractive homes: the move budget from the population,
// the threshold, the three kinds of destination, the arrows, and the order that
// the same city always gives.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "pesMigrationWorld.h"
#include "pesViewLinks.h"
#include "scnConstructionTypes.h"
#include "sczCoCitizen.h"

// Puts residences of hand-set attractiveness in a small city, runs the citizen-move rules on them,
// then checks who lives where and which arrows were drawn. SetUp points the shared view link at
// RecordArrow, which appends to the static s_vArrows, and TearDown resets the link before the base
// world goes. Tables that run several rows in one city retire the used homes with an
// attractiveness of -1000, so that a later row chooses between its own two. Richness id 1 is index
// 0 in the calls to the rules. The last class drives the same fixture by hand, so that two whole
// cities can be compared.
class HomeMoves : public MigrationWorld
{
protected:
    void SetUp() override
    {
        MigrationWorld::SetUp();
        m_pParams->m_fMovingHomeSatisThreshold = 5.0f;
        m_pParams->m_fMovingHomeSatisPower = 1.0f;
        m_pParams->m_bShowCitizenMoves = true;
        // The list is static and outlives the fixture, so arrows of an earlier test would
        // otherwise be counted here.
        s_vArrows.clear();
        pesViewLinks::s_Get().m_pfnCreateArrow = &HomeMoves::RecordArrow;
        ASSERT_TRUE(m_pRules->PreUpdateStepAndTurn());
    }
    void TearDown() override
    {
        // The link outlives this fixture too. Null is the "no provider" state, in which moves
        // still happen but nothing is drawn.
        pesViewLinks::s_Get().m_pfnCreateArrow = nullptr;
        MigrationWorld::TearDown();
    }
    // A residence of richness id 1 with that attractiveness and residents.
    sczCoCitizenHome* Residence(f32 attractiveness, u32 residents, u32 places = 4)
    {
        // Four places unless told otherwise, so a call with four residents gives a full home.
        sczCoCitizenHome* home = NewResidence(1, places);
        Candidate(home->GetEntity(), attractiveness);
        for (u32 i = 0; i < residents; ++i)
            NewResident(1, home);
        return home;
    }
    static u32 Count(const sczCoCitizenHome* home) { return (u32)home->GetResidents().size(); }

    // One recorded call. For a move the rules pass the destination as start and the home being
    // left as end, the reverse of what the names suggest.
    struct Arrow
    {
        ceEntity* end;
        ceEntity* start;
        u8 rgba[4];
        f32 width;
        s32 kind;
        f32 value;
    };
    static u32 RecordArrow(ceEntity* end, ceEntity* start, const u8 (&rgba)[4], f32 width, s32 kind, f32 value)
    {
        // The result is the new size, so the first arrow gets 1 and none gets 0.
        s_vArrows.push_back({end, start, {rgba[0], rgba[1], rgba[2], rgba[3]}, width, kind, value});
        return (u32)s_vArrows.size();
    }
    static inline std::vector<Arrow> s_vArrows;
};

TEST_F(HomeMoves, TheBudgetGrowsWithThePopulation)
{
    const struct
    {
        // The source holds four residents, so 4 is the most a row can show: the row of 20 citizens
        // at power 2 empties it.
        u32 citizens;
        f32 power;
        u32 moved;
    } rows[] = {{1, 1.0f, 0}, {1000, 1.0f, 3}, {1000, -1.0f, 0}, {1000, 0.0f, 0}, {20, 2.0f, 4}};
    for (const auto& row : rows)
    {
        // The population is the input of the budget, so each row starts from an empty city. The
        // front is read again on every pass because a leaving citizen drops out of the list.
        while (!m_pManager->GetCitizens().empty())
            m_pManager->DoCitizenLeaveCity(m_pManager->GetCitizens().front());
        sczCoCitizenHome* from = Residence(10.0f, 4);
        // Eight places for at most four movers: only the budget, never the room, limits the count.
        sczCoCitizenHome* to = Residence(50.0f, 0, 8);
        // The rest of the population lives elsewhere, homeless, at another richness.
        for (u32 i = 4; i < row.citizens; ++i)
            NewResident(2, nullptr);
        // Residence has already added four citizens. The row of 1 takes three away again, while
        // the row of 1000 adds 996 above.
        if (row.citizens < 4)
            while (m_pManager->GetCitizens().size() > row.citizens)
                m_pManager->DoCitizenLeaveCity(m_pManager->GetCitizens().back());
        m_pParams->m_fMovingHomeSatisPower = row.power;
        m_pRules->ComputeCitizenMove(0);
        EXPECT_EQ(row.moved, Count(to)) << row.citizens << " " << row.power;
        // Both homes leave the candidates for the next row.
        Candidate(from->GetEntity(), -1000.0f);
        Candidate(to->GetEntity(), -1000.0f);
        m_pManager->EvictResidents(to);
    }
}

TEST_F(HomeMoves, AMoveNeedsAGainAboveTheThresholdAndTwoCandidates)
{
    const struct
    {
        const char* name;
        // The threshold is 5 and the gain must exceed it: 15.5 - 10 = 5.5 moves, 15 - 10 = 5 does
        // not. The "alone" row builds no second home, so its destination value is unused.
        f32 source, destination;
        bool second;
        bool moved;
    } rows[] = {{"above", 10.0f, 15.5f, true, true},
                {"equal", 10.0f, 15.0f, true, false},
                {"below", 10.0f, 12.0f, true, false},
                {"alone", 10.0f, 0.0f, false, false}};
    for (const auto& row : rows)
    {
        sczCoCitizenHome* from = Residence(row.source, 2);
        sczCoCitizenHome* to = row.second ? Residence(row.destination, 0) : nullptr;
        // With a budget of one move, true means that exactly one of the two residents left.
        EXPECT_EQ(row.moved, m_pRules->ComputeCitizenMoveRichness(0, 1)) << row.name;
        EXPECT_EQ(row.moved ? 1u : 2u, Count(from)) << row.name;
        m_pManager->EvictResidents(from);
        Candidate(from->GetEntity(), -1000.0f);
        if (to)
        {
            m_pManager->EvictResidents(to);
            Candidate(to->GetEntity(), -1000.0f);
        }
    }
}

TEST_F(HomeMoves, AFullDestinationSwapsTwoCitizens)
{
    sczCoCitizenHome* from = Residence(10.0f, 2);
    sczCoCitizenHome* to = Residence(60.0f, 4);
    // The front resident of each home is the one exchanged. Both pointers are taken first because
    // the move changes the two lists.
    sczCoCitizen* mover = from->GetResidents().front();
    sczCoCitizen* kicked = to->GetResidents().front();
    // Calls the move itself, without the choice of candidates. The destination has 4 of 4 places
    // taken, so one resident goes back the other way and the counts stay 2 and 4.
    EXPECT_TRUE(m_pRules->MoveCitizen(Satisfaction(from->GetEntity()), Satisfaction(to->GetEntity()), 0));
    EXPECT_EQ(2u, Count(from));
    EXPECT_EQ(4u, Count(to));
    EXPECT_EQ(to, mover->GetHome());
    EXPECT_EQ(from, kicked->GetHome());
    // Two arrows, one each way.
    ASSERT_EQ(2u, s_vArrows.size());
    EXPECT_EQ(from->GetEntity(), s_vArrows[0].end);
    EXPECT_EQ(to->GetEntity(), s_vArrows[0].start);
    EXPECT_EQ(to->GetEntity(), s_vArrows[1].end);
    EXPECT_EQ(from->GetEntity(), s_vArrows[1].start);
}

TEST_F(HomeMoves, AZoneDestinationStartsAResidenceAndMovesNoOne)
{
    sczCoCitizenHome* from = Residence(10.0f, 3);
    ceEntity* zone = NewZone(1);
    Candidate(zone, 80.0f); // 70 as a zone
    // Starting the residence counts as a successful move, although all three residents stay.
    EXPECT_TRUE(m_pRules->ComputeCitizenMoveRichness(0, 1));
    EXPECT_EQ(3u, Count(from));
    // The zone's own entity receives the home component, so the pointer taken before the call
    // stays valid for these checks.
    ASSERT_NE(nullptr, Home(zone));
    EXPECT_EQ(0u, Count(Home(zone)));
    EXPECT_EQ(scnEConstructionState_CONSTRUCTING, State(zone)->GetState());
    ASSERT_EQ(1u, s_vArrows.size());
    EXPECT_EQ(zone, s_vArrows[0].start);
    EXPECT_EQ(from->GetEntity(), s_vArrows[0].end);
}

TEST_F(HomeMoves, ArrowsReachTheViewLinkWithTheirKindAndLook)
{
    sczCoCitizenHome* from = Residence(10.0f, 1);
    sczCoCitizenHome* to = Residence(40.0f, 0);
    ASSERT_TRUE(m_pRules->ComputeCitizenMoveRichness(0, 1));
    ASSERT_EQ(1u, s_vArrows.size());
    const Arrow& arrow = s_vArrows[0];
    EXPECT_EQ(42, arrow.kind);
    EXPECT_FLOAT_EQ(100.0f, arrow.value);
    EXPECT_FLOAT_EQ(200.0f, arrow.width);
    EXPECT_EQ(0, arrow.rgba[0]);
    EXPECT_EQ(0, arrow.rgba[1]);
    EXPECT_EQ(250, arrow.rgba[2]);
    EXPECT_EQ(255, arrow.rgba[3]);
    EXPECT_EQ(from->GetEntity(), arrow.end);
    EXPECT_EQ(to->GetEntity(), arrow.start);
    // Arrows off, or no provider: nothing is drawn, the citizen still moves.
    m_pParams->m_bShowCitizenMoves = false;
    // The first source is empty by now, so each further move needs a new home with one resident,
    // less attractive than the destination at 40.
    Residence(5.0f, 1);
    EXPECT_TRUE(m_pRules->ComputeCitizenMoveRichness(0, 1));
    EXPECT_EQ(1u, s_vArrows.size());
    m_pParams->m_bShowCitizenMoves = true;
    pesViewLinks::s_Get().m_pfnCreateArrow = nullptr;
    Residence(1.0f, 1);
    EXPECT_TRUE(m_pRules->ComputeCitizenMoveRichness(0, 1));
    // One citizen from each of the three moves, drawn or not.
    EXPECT_EQ(3u, Count(to));
}

TEST_F(HomeMoves, SoundFormsOfTheBudgetTheIndexAndTheOrder)
{
    const struct
    {
        const char* name;
        s32 budget;
        // The destination has three places and a swap leaves its count unchanged, so a budget of
        // 1000 ends with 3 there.
        u32 moved;
    } rows[] = {{"negative budget", -3, 0}, {"zero", 0, 0}, {"above the candidates", 1000, 3}};
    for (const auto& row : rows)
    {
        sczCoCitizenHome* from = Residence(10.0f, 4);
        sczCoCitizenHome* to = Residence(50.0f, 0, 3);
        m_pRules->ComputeCitizenMoveRichness(0, row.budget);
        EXPECT_EQ(row.moved, Count(to)) << row.name;
        m_pManager->EvictResidents(from);
        m_pManager->EvictResidents(to);
        Candidate(from->GetEntity(), -1000.0f);
        Candidate(to->GetEntity(), -1000.0f);
    }
    // A richness index out of range is reported and moves nothing.
    m_pLog->Clear();
    EXPECT_FALSE(m_pRules->ComputeCitizenMoveRichness(4, 1));
    // Counted before the Lua form is called, so this one assert belongs to index 4.
    EXPECT_EQ(1u, CountAsserts("pesManagerCitizen::ComputeCitizenMoveRichness : _uRichnessIndex out of range"));
    EXPECT_FALSE(m_pRules->LuaComputeCitizenMoveRichness(-2, 1));
    // Equal attractiveness: the earlier entity is the destination, every time.
    Residence(10.0f, 1);
    sczCoCitizenHome* first = Residence(70.0f, 0);
    sczCoCitizenHome* second = Residence(70.0f, 0);
    EXPECT_TRUE(m_pRules->ComputeCitizenMoveRichness(0, 1));
    EXPECT_EQ(1u, Count(first));
    EXPECT_EQ(0u, Count(second));
}

TEST_F(HomeMoves, AFailedMoveChangesNothingAndEndsTheMoves)
{
    sczCoCitizenHome* from = Residence(10.0f, 2);
    // A zone no residence prototype fits: the residence cannot start.
    ceEntity* zone = Place(ZonePrototype("towerzone", "Zone UnqualifiedWorker Tower"));
    Position(zone)->SetPosition(P3f{1.0f, 0.0f, 0.0f});
    Candidate(zone, 90.0f);
    // The zone at 90 is the best candidate, but its residence cannot start. That first failure
    // ends the pass, whatever is left of the budget of 5.
    EXPECT_FALSE(m_pRules->ComputeCitizenMoveRichness(0, 5));
    EXPECT_EQ(2u, Count(from));
    EXPECT_EQ(nullptr, Home(zone));
    EXPECT_EQ(scnEConstructionState_EMPTY, State(zone)->GetState());
    // A source without a home, or without a citizen of the level: reported, nothing moves.
    m_pLog->Clear();
    sczCoCitizenHome* to = Residence(60.0f, 0);
    EXPECT_FALSE(m_pRules->MoveCitizen(Satisfaction(zone), Satisfaction(to->GetEntity()), 0));
    EXPECT_EQ(1u, CountAsserts("NULL pointer!"));
    // Index 1 asks for a level that none of the residents has. The assert count is cumulative,
    // hence 2 after this call.
    EXPECT_FALSE(m_pRules->MoveCitizen(Satisfaction(from->GetEntity()), Satisfaction(to->GetEntity()), 1));
    EXPECT_EQ(2u, CountAsserts("NULL pointer!"));
    EXPECT_EQ(2u, Count(from));
    EXPECT_EQ(0u, Count(to));
    EXPECT_TRUE(s_vArrows.empty());
}

// One fresh seeded city, run once.
class pesHomeMovesCity : public HomeMoves
{
public:
    // The test base class leaves TestBody pure virtual; an empty body lets the class be created
    // outside the test macros.
    void TestBody() override {}
    // The arrows (positions of start and end homes in creation order) and the homes' counts.
    std::string Run()
    {
        // No test runner drives this object, so Run must pair SetUp and TearDown itself.
        SetUp();
        // Equal attractiveness everywhere but two levels: the order decides the moves.
        const f32 attractiveness[] = {10.0f, 10.0f, 10.0f, 50.0f, 50.0f, 50.0f, 50.0f, 10.0f};
        std::vector<ceEntity*> homes;
        // Homes 0, 1, 2 and 7 are the poor ones with three residents each; homes 3 to 6 have one
        // resident and three free places.
        for (u32 i = 0; i < 8; ++i)
            homes.push_back(Residence(attractiveness[i], i < 3 || i == 7 ? 3u : 1u)->GetEntity());
        m_pParams->m_fMovingHomeSatisPower = 3.0f;
        m_pRules->ComputeCitizenMove(-1);
        std::string out;
        for (const Arrow& arrow : s_vArrows)
        {
            const auto start = std::find(homes.begin(), homes.end(), arrow.start) - homes.begin();
            const auto end = std::find(homes.begin(), homes.end(), arrow.end) - homes.begin();
            out += std::to_string(start) + ">" + std::to_string(end) + " ";
        }
        for (ceEntity* home : homes)
            out += std::to_string(Count(Home(home))) + ",";
        // The text is finished first, because it reads homes that the teardown destroys.
        TearDown();
        return out;
    }
};

TEST(HomeMovesRuns, TwoRunsOfTheSeededCityGiveTheSameMoves)
{
    std::string runs[2];
    for (std::string& run : runs)
        run = std::make_unique<pesHomeMovesCity>()->Run();
    EXPECT_EQ(runs[0], runs[1]);
    // The earlier homes of equal attractiveness are taken first, the later ones left first.
    EXPECT_EQ(0u, runs[0].find("3>7 3>7 3>7 4>2 ")) << runs[0];
}
