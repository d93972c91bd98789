// Arrivals and departures of citizens: who leaves first, the housing candidates'
// scores, the best housing, the prototype a zone grows into, residences built on
// zones, the planned step and the two script functions.
#include <filesystem>
#include <map>

#include "pesMigrationWorld.h"

// Six citizens leave one by one. The homeless one goes first, though employed and fully satisfied;
// then the jobless, the longest without a job first; then the workers by rising satisfaction, and
// of two equals the one who came first.
TEST_F(MigrationWorld, DepartureOrderHomelessJoblessThenLeastSatisfied)
{
    BuildCity();
    sczCoCitizenHome* home = m_vHomes[0];
    struct Person
    {
        const char* name;
        bool housed, employed;
        u32 jobTurn; // the turn of the last job change (the clock is at turn 9)
        f32 satisfaction;
    };
    const Person people[] = {
        {"satisfied worker", true, true, 0, 90},     {"jobless since turn 5", true, false, 5, 0},
        {"unhappy worker", true, true, 0, 20},       {"homeless", false, true, 0, 100},
        {"jobless since turn 2", true, false, 2, 0}, {"equally unhappy worker", true, true, 0, 20},
    };
    std::map<sczCoCitizen*, std::string> names;
    // Counts the job holders: the first two go to the first firm and the next two to the second,
    // as the counter is compared before it grows.
    u32 employed = 0;
    for (const Person& person : people)
    {
        sczCoCitizen* citizen = NewResident(1, person.housed ? home : nullptr);
        // A home has four places, so the fifth housed person goes to the second home.
        if (person.housed && home->GetResidents().size() >= 4)
            home = m_vHomes[1];
        // Each firm has two jobs of richness id 1.
        if (person.employed)
            m_pManager->SetCitizenJob(citizen, employed++ < 2 ? m_vNoRoadFirms[0] : m_vRoadFirms[0]);
        // Written after the job is given, so the row's turn is the one that counts. At turn 9 a
        // stamp of 2 means seven turns without a job and one of 5 means four.
        citizen->SetJobStamp(person.jobTurn, 0);
        citizen->GetSatisfaction().Global = person.satisfaction;
        names[citizen] = person.name;
    }
    Timer()->SetCounters(9, 0, 0);
    const char* const order[] = {"homeless",       "jobless since turn 2",   "jobless since turn 5",
                                 "unhappy worker", "equally unhappy worker", "satisfied worker"};
    for (const char* expected : order)
    {
        // The loop runs over a copy, because the departed is erased from names meanwhile.
        std::map<sczCoCitizen*, std::string> before = names;
        ASSERT_TRUE(m_pRules->EmigrateOneCitizen(1)) << expected;
        for (auto& entry : before)
        {
            // The departed is the one who is no longer listed. Addresses are compared and not
            // followed, since the citizen may be gone; if two left at once, the second name would
            // not match.
            bool present = false;
            for (sczCoCitizen* c : m_pManager->GetCitizensOfRichness(1))
                present = present || c == entry.first;
            if (!present)
            {
                EXPECT_EQ(expected, entry.second);
                names.erase(entry.first);
            }
        }
    }
    // An empty richness level has nobody to send away.
    EXPECT_FALSE(m_pRules->EmigrateOneCitizen(1));
    EXPECT_FALSE(m_pRules->EmigrateOneCitizen(9));
}

TEST_F(MigrationWorld, DepartureScores)
{
    BuildCity();
    // Turn 3, step 10 is step 190 at 60 steps a turn. Jobless since turn 2, step 0 makes 190 - 120
    // = 70 steps and a score of 1000 + 70; since the start, 1190.
    Timer()->SetCounters(3, 10, 0);
    const struct
    {
        const char* name;
        bool housed, employed;
        u32 jobTurn, jobStep;
        f32 satisfaction;
        // A worker scores 100 less the satisfaction, cut to a whole number: 100 - 37.5 = 62.5
        // gives 62. The jobless start at 1000 and the homeless one gets 99999 despite a
        // satisfaction of 50, which puts both ahead of the workers.
        u32 score;
    } rows[] = {
        {"homeless", false, false, 0, 0, 50, 99999},        {"worker at 37.5", true, true, 0, 0, 37.5f, 62},
        {"worker at 100", true, true, 0, 0, 100, 0},        {"jobless for 70 steps", true, false, 2, 0, 0, 1070},
        {"jobless since now", true, false, 3, 10, 0, 1000}, {"jobless for ages", true, false, 0, 0, 0, 1190},
    };
    for (const auto& row : rows)
    {
        sczCoCitizen* citizen = NewResident(2, row.housed ? m_vHomes[2] : nullptr);
        if (row.employed)
            m_pManager->SetCitizenJob(citizen, m_vNoRoadFirms[1]);
        citizen->SetJobStamp(row.jobTurn, row.jobStep);
        citizen->GetSatisfaction().Global = row.satisfaction;
        EXPECT_EQ(row.score, m_pRules->DepartureScore(citizen)) << row.name;
    }
}

TEST_F(MigrationWorld, CandidateScores)
{
    const struct
    {
        const char* name;
        // The residence prototype is of richness 1 in each row; what makes a home count as another
        // richness is who lives in it.
        u32 places, residents, homeRichness;
        s32 state;
        bool zone, reachable, disabled;
        // The last free place of several costs 3 percent and an empty zone 15: 80 becomes 77.6 and
        // 68. A home of one place does not pay for its last place, and a home being built scores
        // in full.
        f32 score; // of attractiveness 80; -1 not eligible
    } rows[] = {
        {"home with room", 4, 1, 1, scnEConstructionState_NORMAL, false, true, false, 80},
        {"home, last place of four", 4, 3, 1, scnEConstructionState_NORMAL, false, true, false, 80 * 0.97f},
        {"home of one place, empty", 1, 0, 1, scnEConstructionState_NORMAL, false, true, false, 80},
        {"full home", 4, 4, 1, scnEConstructionState_NORMAL, false, true, false, -1},
        {"home of another richness", 4, 1, 2, scnEConstructionState_NORMAL, false, true, false, -1},
        {"home being built", 4, 0, 1, scnEConstructionState_CONSTRUCTING, false, true, false, 80},
        {"home being pulled down", 4, 0, 1, scnEConstructionState_DESTROYING, false, true, false, -1},
        {"unreachable home", 4, 1, 1, scnEConstructionState_NORMAL, false, false, false, -1},
        {"disabled candidate", 4, 1, 1, scnEConstructionState_NORMAL, false, true, true, -1},
        {"empty zone", 0, 0, 1, scnEConstructionState_EMPTY, true, true, false, 80 * 0.85f},
        {"zone being built on", 0, 0, 1, scnEConstructionState_CONSTRUCTING, true, true, false, -1},
        {"unreachable zone", 0, 0, 1, scnEConstructionState_EMPTY, true, false, false, -1},
    };
    for (const auto& row : rows)
    {
        ceEntity* entity = nullptr;
        if (row.zone)
        {
            entity = NewZone(1, row.reachable ? 1.0f : -5.0f);
            State(entity)->SetState(row.state);
        }
        else
        {
            entity = Place(ResidencePrototype(1, row.places));
            State(entity)->SetState(row.state);
            Position(entity)->SetPosition(P3f{row.reachable ? 2.0f : -5.0f, 0.0f, 0.0f});
            for (u32 i = 0; i < row.residents; ++i)
                NewResident(row.homeRichness, Home(entity));
            // Has to follow the residents, as the home's richness comes from them.
            Home(entity)->UpdateRichness();
        }
        sczCoSatisfaction* candidate = Candidate(entity, 80.0f);
        // -1 shuts the candidate out, and scoring keeps it; in the other rows scoring replaces the
        // 0 by the richness asked for, even when the candidate is not eligible.
        candidate->m_iCandidateRichness = row.disabled ? -1 : 0;
        m_pRules->ScoreHousingCandidate(candidate, 1, false);
        // s_fLargest marks a candidate that is not eligible; the -1 of the table stands for it.
        if (row.score < 0.0f)
            EXPECT_EQ(sczSatisfactionRichness::s_fLargest, candidate->m_fPlacementScore) << row.name;
        else
            EXPECT_FLOAT_EQ(row.score, candidate->m_fPlacementScore) << row.name;
        EXPECT_EQ(row.disabled ? -1 : 1, candidate->m_iCandidateRichness) << row.name;
    }
}

TEST_F(MigrationWorld, BestHousingByScoreFirstOfEquals)
{
    ceEntity* zone = NewZone(1);
    Candidate(zone, 100.0f); // 85 as a zone
    sczCoCitizenHome* low = NewResidence(1);
    Candidate(low->GetEntity(), 40.0f);
    sczCoCitizenHome* first = NewResidence(1);
    Candidate(first->GetEntity(), 70.0f);
    sczCoCitizenHome* second = NewResidence(1);
    Candidate(second->GetEntity(), 70.0f);
    sczCoCitizenHome* zero = NewResidence(1);
    Candidate(zero->GetEntity(), 0.0f);
    const struct
    {
        // In the first row the zone wins with 85 over 70. With homes only, two homes share 70 and
        // the one made first is taken.
        const char* name;
        bool zonesOnly, homesOnly;
        sczCoCitizenHome* home;
        bool zoneFound;
    } rows[] = {
        {"any", false, false, nullptr, true},
        {"homes only", false, true, first, false},
        {"zones only", true, false, nullptr, true},
    };
    for (const auto& row : rows)
    {
        sczCoCitizenHome* home = nullptr;
        scnCoConstructionState* found = nullptr;
        EXPECT_TRUE(m_pRules->FindBestHousing(1, false, row.zonesOnly, row.homesOnly, home, found)) << row.name;
        EXPECT_EQ(row.home, home) << row.name;
        EXPECT_EQ(row.zoneFound ? State(zone) : nullptr, found) << row.name;
    }
    // Nothing scoring above 0: nothing found.
    for (sczCoCitizenHome* home : {low, first, second})
        Candidate(home->GetEntity(), 0.0f);
    sczCoCitizenHome* home = nullptr;
    scnCoConstructionState* found = nullptr;
    // Homes only, so the zone's 85 does not count, and a home at 0 is not taken. The next call
    // asks for richness 0, for which even the zone is no answer.
    EXPECT_FALSE(m_pRules->FindBestHousing(1, false, false, true, home, found));
    EXPECT_FALSE(m_pRules->FindBestHousing(0, false, false, false, home, found));
}

TEST_F(MigrationWorld, ForcedPrototypeMustBeOfTheRichness)
{
    const struct
    {
        u32 forcedRichness, asked;
        bool eligible;
    } rows[] = {{1, 1, true}, {2, 1, false}, {3, 3, true}, {4, 2, false}};
    for (const auto& row : rows)
    {
        ceEntity* zone = NewZone(row.asked);
        State(zone)->SetForcedPrototype(ResidencePrototype(row.forcedRichness, 4));
        bool forced = false;
        ceEntityPrototype* prototype = m_pRules->FindCompatiblePrototype(zone, State(zone), row.asked, forced, false);
        // forced tells that the zone carries a prototype of its own, not that it fits: it is true
        // in the refused rows too, and one class is counted either way.
        EXPECT_TRUE(forced);
        EXPECT_EQ(row.eligible ? ResidencePrototype(row.forcedRichness, 4) : nullptr, prototype) << row.forcedRichness;
        EXPECT_EQ(1, State(zone)->m_iZacNbClassPossible);
        sczCoSatisfaction* candidate = Candidate(zone, 50.0f);
        m_pRules->ScoreHousingCandidate(candidate, row.asked, false);
        // Scoring follows the same rule: a zone whose forced prototype has another richness is not
        // eligible.
        EXPECT_EQ(row.eligible, candidate->m_fPlacementScore != sczSatisfactionRichness::s_fLargest)
            << row.forcedRichness;
    }
}

TEST_F(MigrationWorld, CompatiblePrototypeIsDrawnUniformly)
{
    // Three residences of richness id 2 (made before the first search), one of 3.
    ResidencePrototype(2, 4, "Tower");
    ResidencePrototype(2, 6);
    ceEntity* zone = NewZone(2);
    std::map<ceEntityPrototype*, u32> drawn;
    // About 1000 draws per prototype are expected, give or take 150. The standard deviation is
    // about 26, so a uniform draw practically never falls outside, while a clear bias does.
    const u32 draws = 3000;
    for (u32 i = 0; i < draws; ++i)
    {
        bool forced = true;
        ++drawn[m_pRules->FindCompatiblePrototype(zone, State(zone), 2, forced, false)];
        EXPECT_FALSE(forced);
    }
    ASSERT_EQ(3u, drawn.size());
    for (const auto& entry : drawn)
    {
        ASSERT_NE(nullptr, entry.first);
        EXPECT_NEAR(draws / 3.0, entry.second, draws * 0.05) << entry.first->GetFilename().c_str();
    }
    EXPECT_EQ(3, State(zone)->m_iZacNbClassPossible);
    EXPECT_EQ(3, State(zone)->m_iZacFirmNbSimConditionOk);
    EXPECT_TRUE(State(zone)->m_bZacFirmChecked);
    // A single match always.
    ceEntity* single = NewZone(3);
    for (u32 i = 0; i < 20; ++i)
    {
        bool forced = false;
        EXPECT_EQ(ResidencePrototype(3, 4), m_pRules->FindCompatiblePrototype(single, State(single), 3, forced, false));
    }
    // No match: both counters 0.
    bool forced = false;
    // The zone is of richness 3 and so matches nothing for 1; the counters are written again and
    // keep nothing from the earlier searches.
    EXPECT_EQ(nullptr, m_pRules->FindCompatiblePrototype(single, State(single), 1, forced, false));
    EXPECT_EQ(0, State(single)->m_iZacNbClassPossible);
    EXPECT_EQ(0, State(single)->m_iZacFirmNbSimConditionOk);
}

TEST_F(MigrationWorld, ResidenceRisesOnAZone)
{
    ceEntity* zone = NewZone(4, 7.0f);
    // The residence takes over the zone's entity in place: the entity and its position stay, the
    // prototype changes, and the construction state keeps the zone's prototype.
    sczCoCitizenHome* home = m_pRules->CreateResidenceFromZoneByRichness(zone, 4, false);
    ASSERT_NE(nullptr, home);
    EXPECT_EQ(zone, home->GetEntity());
    EXPECT_EQ("#residence_4_4", PrototypeName(zone));
    EXPECT_EQ(scnEConstructionState_CONSTRUCTING, State(zone)->GetState());
    EXPECT_TRUE(State(zone)->IsFromZoneConstruction());
    EXPECT_EQ(ZonePrototype(4), State(zone)->GetZonePrototype());
    EXPECT_FLOAT_EQ(7.0f, Position(zone)->GetPosition().x);
    EXPECT_EQ(1u, m_pRules->CountResidencesUnderConstruction(4));
    EXPECT_EQ(4u, Satisfaction(zone)->m_Satisfaction.m_uRichnessID);
    EXPECT_EQ(1u, m_pBuilding->GetResidenceUpdates());
    // The message has the prototype name from before the change, #zone_4 and not the residence's.
    EXPECT_TRUE(
        m_pLog->Has(oxLogType_INFO,
                    "pesManagerCitizen::CreateResidenceFromZoneByRichness ( zone = <#zone_4>, uRichnessId = <4> ) "));
    // No longer an empty zone: nothing more rises there.
    EXPECT_EQ(nullptr, m_pRules->CreateResidenceFromZoneByRichness(zone, 4, false));
    // A zone of another richness finds no prototype and stays a zone.
    ceEntity* other = NewZone(1);
    EXPECT_EQ(nullptr, m_pRules->CreateResidenceFromZoneByRichness(other, 2, false));
    EXPECT_EQ("#zone_1", PrototypeName(other));
}

TEST_F(MigrationWorld, ArrivalMovesInTakesAJobAndIsLogged)
{
    BuildCity();
    sczCoCitizenHome* home = NewResidence(1);
    Candidate(home->GetEntity(), 60.0f);
    // Both start as true, so the call has to clear them when somebody moves in at once.
    bool built = true, postponed = true;
    EXPECT_TRUE(m_pRules->TryImmigrateOneCitizen(1, false, true, built, postponed));
    EXPECT_FALSE(built);
    EXPECT_FALSE(postponed);
    ASSERT_EQ(1u, home->GetResidents().size());
    sczCoCitizen* citizen = home->GetResidents()[0];
    EXPECT_TRUE(citizen->HasJob());
    EXPECT_LT(citizen->GetUpdateStep(), 60u);
    EXPECT_TRUE(m_pLog->Has(oxLogType_INFO, "pesManagerCitizen::AddNewCitizen ( uRichnessId = <1>, home = "
                                            "<#residence_1_4>, citizen = <data/design/citizen/citizen.class> ) "));
    bool iconShown = false;
    for (const Icon& icon : s_vIcons)
        iconShown = iconShown || (icon.message == "CitizenIn" && icon.value == 30.0f);
    EXPECT_TRUE(iconShown);
    EXPECT_FALSE(m_pRules->AddNewCitizen(1, nullptr));
}

TEST_F(MigrationWorld, ArrivalsWaitWhileTheirResidenceIsBuilt)
{
    ceEntity* zone = NewZone(2);
    Candidate(zone, 90.0f);
    sczCoCitizenHome* home = NewResidence(2);
    Candidate(home->GetEntity(), 10.0f);
    // The rows build on each other: the first turns the zone into a residence under construction,
    // and the next two score that same entity.
    const struct
    {
        const char* name;
        f32 rising; // attractiveness of the residence being built; -1 before it rises
        bool added, built, postponed;
    } rows[] = {
        // The zone (76.5) scores best: a residence rises and the arrival waits.
        {"builds on the zone", -1, false, true, true},
        // A residence of 2 being built scores best among the homes: the arrival waits.
        {"waits for the residence", 50, false, false, true},
        // Homes only while it is built: the finished home, even below the zone's score.
        {"moves into the home", 5, true, false, false},
    };
    for (const auto& row : rows)
    {
        // The first row keeps the zone's 90; later the value belongs to the residence rising
        // there, 50 above the finished home's 10 and then 5 below it.
        if (row.rising >= 0.0f)
            Candidate(zone, row.rising);
        bool built = false, postponed = false;
        EXPECT_EQ(row.added, m_pRules->TryImmigrateOneCitizen(2, false, true, built, postponed)) << row.name;
        EXPECT_EQ(row.built, built) << row.name;
        EXPECT_EQ(row.postponed, postponed) << row.name;
    }
    EXPECT_EQ(1u, home->GetResidents().size());
    EXPECT_EQ(scnEConstructionState_CONSTRUCTING, State(zone)->GetState());
    // No new residence allowed: the zone is not built on.
    ceEntity* second = NewZone(3);
    Candidate(second, 50.0f);
    bool built = true, postponed = true;
    // The third argument is false here: the zone would be the best housing, but nothing may be
    // built, so the try fails without being postponed.
    EXPECT_FALSE(m_pRules->TryImmigrateOneCitizen(3, false, false, built, postponed));
    EXPECT_FALSE(built);
    EXPECT_FALSE(postponed);
    EXPECT_EQ("#zone_3", PrototypeName(second));
}

TEST_F(MigrationWorld, PostponedArrivalIsPlannedTwoToSevenStepsLater)
{
    BuildCity();
    Populate(5); // 20 citizens: a planning period of 4 steps
    const struct
    {
        u32 step;
        // From step 57 the range is 59 to 64 and from step 58 it is 60 to 65; both are cut to 59,
        // the turn's last step. After step 59 no step is left and the arrival is not planned
        // again.
        bool replanned;
    } rows[] = {{1, true}, {2, true}, {53, true}, {57, true}, {58, true}, {59, false}};
    for (const auto& row : rows)
    {
        // Runs the start of the planning period the step lies in, 57 - 1 = 56 for step 57, so that
        // the plan set by hand below is not replaced when the step itself runs.
        RunAt(4, row.step - row.step % 4);
        // A residence of 1 being built scores best: its arrival waits.
        ceEntity* entity = Place(ResidencePrototype(1, 4));
        State(entity)->SetState(scnEConstructionState_CONSTRUCTING);
        // Placed by hand and not grown from a zone, so it has to be entered among the residences
        // under construction here.
        m_pRules->AddResidenceUnderConstruction(State(entity));
        Candidate(entity, 1000.0f);
        // Clears the plan, so that an arrival found at another step afterwards can only be the
        // postponed one.
        for (u32 s = 0; s < k_StepsPerTurn; ++s)
            m_pRules->SetNbMaxImmigrantsThisStepByRichness(1, s, 0);
        m_pRules->SetNbMaxImmigrantsThisStepByRichness(1, row.step, 1);
        Timer()->SetCounters(4, row.step, 0);
        m_pRules->ComputeCitizenImmigrationAndEmigration();
        u32 planned = 0, at = 0;
        // Sums the other steps and keeps the last one found; with a sum of 1 that is the step the
        // arrival was moved to.
        for (u32 s = 0; s < k_StepsPerTurn; ++s)
            if (s != row.step && m_pRules->GetNbMaxImmigrantsThisStepByRichness(1, s))
            {
                planned += m_pRules->GetNbMaxImmigrantsThisStepByRichness(1, s);
                at = s;
            }
        EXPECT_EQ(row.replanned ? 1u : 0u, planned) << row.step;
        if (row.replanned)
        {
            EXPECT_GE(at, std::min(row.step + 2, k_StepsPerTurn - 1)) << row.step;
            EXPECT_LE(at, std::min(row.step + 7, k_StepsPerTurn - 1)) << row.step;
        }
        // Finished and worth 0, so it does not compete with the next row's residence.
        State(entity)->SetState(scnEConstructionState_NORMAL);
        Candidate(entity, 0.0f);
    }
}

TEST_F(MigrationWorld, ScriptFunctionsCheckTheRichness)
{
    const struct
    {
        s32 richness, count;
        s32 built;
        bool enough;
        // Two errors per refused row, one from each function. A count of 0 or less is no error:
        // nothing is built, and there is already room enough for nobody.
        bool error;
    } rows[] = {
        {0, 1, 0, false, true},  {5, 1, 0, false, true}, {-3, 1, 0, false, true},
        {2, -4, 0, true, false}, {2, 0, 0, true, false},
    };
    for (const auto& row : rows)
    {
        m_pLog->Clear();
        EXPECT_EQ(row.built, m_pRules->TryBuildNewResidenceFromZAC(row.richness, row.count, false)) << row.richness;
        EXPECT_EQ(row.enough, m_pRules->TryPopResidencesForNCitizensRiQuick(row.richness, row.count)) << row.richness;
        EXPECT_EQ(row.error ? 2u : 0u, m_pLog->Count(oxLogType_ERROR)) << row.richness;
    }
}

TEST_F(MigrationWorld, BuildingOnZonesStopsWhenDone)
{
    std::vector<ceEntity*> zones;
    for (u32 i = 0; i < 4; ++i)
        zones.push_back(NewZone(1, 1.0f + (f32)i));
    for (ceEntity* zone : zones)
        Candidate(zone, 50.0f);
    // Stops at the two asked for, though four zones would do.
    EXPECT_EQ(2, m_pRules->TryBuildNewResidenceFromZAC(1, 2, false));
    EXPECT_EQ(2u, m_pRules->CountResidencesUnderConstruction(1));
    // Free places 8 (the two residences' homes), under construction 2: ten fit at once.
    EXPECT_TRUE(m_pRules->TryPopResidencesForNCitizensRiQuick(1, 10));
    EXPECT_EQ(2u, m_pRules->CountResidencesUnderConstruction(1));
    // Eleven need one more residence of four places.
    EXPECT_TRUE(m_pRules->TryPopResidencesForNCitizensRiQuick(1, 11));
    EXPECT_EQ(3u, m_pRules->CountResidencesUnderConstruction(1));
    // Twenty need five more places: more than the last zone gives.
    EXPECT_FALSE(m_pRules->TryPopResidencesForNCitizensRiQuick(1, 20));
    // The last zone is built on even though the call fails: before it, 12 places and 3 under
    // construction make 15, and 20 are asked for.
    EXPECT_EQ(4u, m_pRules->CountResidencesUnderConstruction(1));
    EXPECT_EQ(0, m_pRules->TryBuildNewResidenceFromZAC(1, 3, false));
}

TEST_F(MigrationWorld, ResidenceWithoutPlacesEndsTheBuilding)
{
    // The only residence of richness id 3 has no place.
    ceEntityPrototype* empty = Named("residence_3_none", "<X><Entity><Type>RESIDENCE</Type></Entity><Tag>GemCity "
                                                         "Residence Executive Tower</Tag><CitizenHome><MaxCitizen>0"
                                                         "</MaxCitizen><Richness>3</Richness></CitizenHome></X>");
    ASSERT_NE(nullptr, empty);
    // The words Executive Tower stand in this zone's tag and in the residence's tag, which makes
    // that residence its match.
    ceEntityPrototype* tower = ZonePrototype("zone_tower3", "Zone Executive Tower");
    for (u32 i = 0; i < 3; ++i)
        Candidate(Place(tower), 50.0f);
    EXPECT_FALSE(m_pRules->TryPopResidencesForNCitizensRiQuick(3, 4));
    // One residence and not three: a new one that brings no places ends the building, so the other
    // zones are not used up in vain.
    EXPECT_EQ(1u, m_pRules->CountResidencesUnderConstruction(3));
}

TEST_F(MigrationWorld, GameDataZonesGrowTheGameResidences)
{
    m_pEntities->AddEntityPattern(m_pWorld->AddPattern(
        "ZAC_RESIDENCE", {"SCZCOSATISFACTION", "SBCOENTITYPOSITION", "SCNCOCONSTRUCTIONSTATE", "SLTCOLAYOUTS"}));
    std::filesystem::path data(TF_TEST_DATA_DIR);
    for (int i = 0; i < 7; ++i)
        data = data.parent_path();
    data /= "Data/Design/Buildings/Residence";
    // Loads a .class file and names the prototype after it with a leading #. Gives null when no
    // prototype comes out of it, which the caller asserts on.
    auto load = [&](const std::string& name) {
        oxXML document;
        EXPECT_TRUE(document.LoadFromFile((data / (name + ".class")).string().c_str())) << name;
        ceEntityPrototype* prototype = m_pEntities->CreatePrototypeFromXML(("#" + name).c_str(), &document);
        if (prototype)
            prototype->SetFilename(("#" + name).c_str());
        return prototype;
    };
    ceEntityPrototype* zones[4] = {};
    ceEntityPrototype* residences[4] = {};
    // The eight prototypes are loaded before the first zone is searched, so that each search can
    // draw from the complete set.
    for (u32 r = 1; r <= 4; ++r)
    {
        zones[r - 1] = load("ResidentialZoneR" + std::to_string(r));
        residences[r - 1] = load("ResidenceR" + std::to_string(r));
        ASSERT_NE(nullptr, zones[r - 1]);
        ASSERT_NE(nullptr, residences[r - 1]);
    }
    for (u32 r = 1; r <= 4; ++r)
    {
        ceEntity* zone = Place(zones[r - 1]);
        // The section is asked for by scnPsConstruction's own type id, which is what makes the
        // static_cast fit.
        auto* section =
            static_cast<scnPsConstruction*>(zones[r - 1]->GetSection(scnPsConstruction::E_SECTION_TYPE, false));
        ASSERT_NE(nullptr, section);
        EXPECT_TRUE(section->IsZoneConstruction()) << r;
        Candidate(zone, 50.0f);
        sczCoCitizenHome* home = m_pRules->CreateResidenceFromZoneByRichness(zone, r, false);
        ASSERT_NE(nullptr, home) << r;
        // The game's residence and the fixture's one of the richness both match.
        EXPECT_EQ(2, State(zone)->m_iZacNbClassPossible) << r;
        // The draw between the two is random, so either is accepted, and the checks after it hold
        // for both.
        EXPECT_TRUE(zone->GetPrototype() == residences[r - 1] || zone->GetPrototype() == ResidencePrototype(r, 4)) << r;
        EXPECT_EQ(r, home->GetRichnessId()) << r;
        EXPECT_GT(home->GetMaxCitizen(), 0u) << r;
    }
    EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
}
