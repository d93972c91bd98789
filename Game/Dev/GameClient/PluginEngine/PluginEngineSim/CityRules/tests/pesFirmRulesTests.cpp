// The firm rules: a firm's capacity from its staff, the sale price modifier from
// its sensitivities, the bankrupt firm that stays, and the arrivals and
// departures of firms by the budget manager's counters.
#include <cmath>

#include <algorithm>

#include "oxXML.h"
#include "pesFirmWorld.h"
#include "pesGemBusManager.h"
#include "scnConstructionTypes.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmPsCompany.h"
#include "ssfCoSurfacePosition.h"
#include "ssfPsSurfaceOperation.h"
#include "stTransportRouteManager.h"

// Checks the rules that pesManagerBuilding and its firm part apply to firms, by setting up a small
// world, calling one rule and reading back agents, construction states, budget lists, messages and
// logs. The fixture fixes the clock at turn 10, so a firm's age in a test is the distance from
// that turn. Most tests walk a table of rows, and where the rows share a firm, a zone or a
// prototype their order matters. Tests that change firm lists run PreUpdateStepAndTurn before
// asking the manager to choose a firm.
class FirmRules : public pesFirmWorld
{
protected:
    // The base set-up comes first because the timer and the building manager used here belong to
    // it. Turn 10 leaves room for both old firms (creation turn 0) and young ones (creation turn
    // 8), and the update that follows makes the manager start from that turn.
    void SetUp() override
    {
        pesFirmWorld::SetUp();
        Timer()->SetCounters(10, 0, 0);
        ASSERT_TRUE(m_pBuilding->PreUpdateStepAndTurn());
    }
    // Scores the default firm prototype on the given zone, so a test changes the result through
    // the weights, the copies already placed or the zone itself.
    f32 Score(ceEntity* zone)
    {
        return m_pBuilding->ComputeWishSatisfactionScoreProtoForZac(FirmType(), m_pFirm, State(zone));
    }
};

// Staff sets the capacity directly when there is some: 1 worker gives 50 and 2 give 100, whatever
// the previous turn held. With no staff the previous capacity drops by 20 points, as in 80 to 60.
TEST_F(FirmRules, CapacityFollowsTheStaffAndFallsTwentyPointsATurn)
{
    // The row {0, 10, 0} guards the lower end: the percent is unsigned, so taking 20 from 10 must
    // stop at 0 and not wrap round to a huge number. The row {2, 40, 100} shows that a recovery is
    // immediate, not gradual.
    const struct
    {
        u32 workers;
        u32 previous;
        u32 capacity;
    } rows[] = {{2, 0, 100}, {1, 0, 50}, {0, 100, 80}, {0, 80, 60}, {0, 60, 40}, {2, 40, 100}, {0, 10, 0}};
    for (const auto& row : rows)
    {
        // A new firm for each row keeps the staff of earlier rows from adding to this one.
        scCoBudgetAgent* agent = NewFirm();
        Staff(agent, row.workers);
        agent->GetCurrentTurn().m_uProdCapacityPercent = row.previous;
        m_pBuilding->ComputeProdCapacity(agent, Jobs(agent->GetEntity()));
        EXPECT_EQ(row.capacity, agent->GetCurrentTurn().m_uProdCapacityPercent) << row.workers << " " << row.previous;
    }
    // Without a job provider, or forced to its best: 100.
    scCoBudgetAgent* agent = NewFirm();
    m_pBuilding->ComputeProdCapacity(agent, nullptr);
    EXPECT_EQ(100u, agent->GetCurrentTurn().m_uProdCapacityPercent);
}

// The layer value runs from 0 to 100 and moves the percent from minimum to maximum: 10 to -20 at
// value 50 gives 10 - 30 * 0.5 = -5. The level tells how far that percent has gone from the
// warning threshold towards the maximum, so -5 between 0 and -20 is 25.
TEST_F(FirmRules, SensitivitiesGiveThePercentTheWarningAndTheModifier)
{
    // The level does not go below 0: a percent of 5 under a warning of 10 reads 0. In the last row
    // the value -3 counts as 0, so the percent is the minimum 5, which lies half way from 0 to 10
    // and gives a level of 50.
    const struct
    {
        f32 min, max, warning, value;
        f32 percent, level;
        s32 modifier;
    } rows[] = {
        {10.0f, -20.0f, 0.0f, 50.0f, -5.0f, 25.0f, -5},  // a malus curve half way
        {0.0f, 20.0f, 10.0f, 100.0f, 20.0f, 100.0f, 20}, // a bonus curve at its best
        {0.0f, 20.0f, 10.0f, 25.0f, 5.0f, 0.0f, 5},      // below its warning
        {-80.0f, -80.0f, 0.0f, 0.0f, -80.0f, 0.0f, -80}, // flat: a bonus curve below its warning
        {5.0f, 10.0f, 0.0f, -3.0f, 5.0f, 50.0f, 5},      // a value below 0 reads the minimum
    };
    for (const auto& row : rows)
    {
        scCoBudgetAgent* agent = NewFirm();
        scBudgetAgentSensitivity sensitivity;
        sensitivity.m_Layer = "Noise";
        sensitivity.m_fMinPercent = row.min;
        sensitivity.m_fMaxPercent = row.max;
        sensitivity.m_fWarningPercentThreshold = row.warning;
        // The list is replaced, not extended, so exactly one layer effect is expected and index 0
        // is the one under test.
        agent->GetProto()->m_vSensitivities.assign(1, sensitivity);
        m_pNoise->m_fValue = row.value;
        m_pBuilding->FirmComputeSalePriceModifier(agent);
        ASSERT_EQ(1u, agent->GetLayerEffects().size());
        EXPECT_FLOAT_EQ(row.percent, agent->GetLayerEffects()[0].m_fPercent) << row.min << " " << row.max;
        EXPECT_FLOAT_EQ(row.level, agent->GetLayerEffects()[0].m_fThresholdPercent) << row.min << " " << row.max;
        EXPECT_EQ(row.modifier, agent->GetCurrentTurn().m_iSensitivityPercentBonus);
    }
    // Two strong maluses: the modifier stops at -100.
    scCoBudgetAgent* agent = NewFirm();
    scBudgetAgentSensitivity malus;
    malus.m_Layer = "Noise";
    malus.m_fMinPercent = malus.m_fMaxPercent = -80.0f;
    // The same malus twice would add up to -160, which shows that the limit applies to the sum and
    // not to each sensitivity.
    agent->GetProto()->m_vSensitivities.assign(2, malus);
    m_pBuilding->FirmComputeSalePriceModifier(agent);
    EXPECT_EQ(-100, agent->GetCurrentTurn().m_iSensitivityPercentBonus);
    // A public building has no modifier.
    agent->GetProto()->m_bIsPublicBuilding = true;
    // The two maluses are still in place here, so the 0 comes from the public flag alone.
    m_pBuilding->FirmComputeSalePriceModifier(agent);
    EXPECT_EQ(0, agent->GetCurrentTurn().m_iSensitivityPercentBonus);
    agent->GetProto()->m_bIsPublicBuilding = false;
    agent->GetProto()->m_vSensitivities.clear();
}

// The value is the position of the current rate between the default and the maximum: a rate of 20
// between 10 and 30 gives (20 - 10) / (30 - 10) = 50 percent. Rates below the default give 0 and
// rates above the maximum give 100.
TEST_F(FirmRules, TheTaxSensitivityReadsTheFirmTypeRate)
{
    scFirmTypeStats* type = FirmType();
    type->m_fTaxeRateDefault = 10.0f;
    type->m_fTaxeRateMax = 30.0f;
    const struct
    {
        f32 current, value;
    } rows[] = {{5.0f, 0.0f}, {10.0f, 0.0f}, {20.0f, 50.0f}, {30.0f, 100.0f}, {40.0f, 100.0f}};
    scCoBudgetAgent* agent = NewFirm();
    for (const auto& row : rows)
    {
        type->m_fTaxeRateCurrent = row.current;
        EXPECT_FLOAT_EQ(row.value, m_pBuilding->TaxSensitivityValue(agent)) << row.current;
    }
    // The current rate is still 40 from the last row, which would read 100, so the 0 shows that a
    // firm without a firm type has no tax sensitivity.
    Section(m_pFirm)->m_vFirmTypeIndices.clear();
    EXPECT_FLOAT_EQ(0.0f, m_pBuilding->TaxSensitivityValue(agent));
}

// The firm is made and bankrupted at turn 10 with a minimum of 5 turns. At turn 15 exactly 5 have
// passed and it still stays; at turn 16 the wait is over and its plot is given up.
TEST_F(FirmRules, AYoungBankruptFirmKeepsItsAlertAndStays)
{
    m_pParams->m_bCompanyDisplayIconOnBankrupt = true;
    m_pParams->m_uNbTurnsMinBeforeBankruptcyToZac = 5;
    // At 100 percent the share of firms allowed to turn back does not hold this one, so the number
    // of turns decides.
    m_pParams->m_uPercentBankruptedFirmToZAC = 100;
    scCoBudgetAgent* agent = NewFirm();
    ceEntity* entity = agent->GetEntity();
    State(entity)->SetFromZoneConstruction({}, m_pFirmZone);
    FirmType();
    agent->SetBankrupt(true);
    // The rows act on one firm in rising turn order, and the row that destroys it has to be last.
    const struct
    {
        u32 turn;
        bool zone;
    } rows[] = {{12, false}, {15, false}, {16, true}};
    for (const auto& row : rows)
    {
        Timer()->SetCounters(row.turn, 0, 0);
        EXPECT_EQ(row.zone, m_pBuilding->HandleBankruptFirm(agent)) << row.turn;
        EXPECT_EQ(!row.zone, HasAlert(entity, "CompanyBankrupt")) << row.turn;
        EXPECT_EQ(row.zone ? scnEConstructionState_DESTROYING : scnEConstructionState_NORMAL, State(entity)->GetState())
            << row.turn;
    }
}

// The diversity term falls with the logarithm of the number of copies: (1 - log10(copies + 1) / 3)
// * 100. No copy gives 100, and 9 copies give 1 - 1 / 3, or 66.6667.
TEST_F(FirmRules, ArrivalScoresFollowDiversityProximityAndWeights)
{
    ceEntity* zone = NewFirmZone(1000.0f);
    // Only diversity: the score is the diversity term.
    Weights(0.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(100.0f, Score(zone));
    // These copies stand 4000 from the zone, so they lower the diversity without adding a
    // proximity malus later in the test.
    for (u32 i = 0; i < 9; ++i)
        NewFirm(m_pFirm, 5000.0f);
    EXPECT_NEAR(66.6667f, Score(zone), 1e-3f);
    // Every weight 0: the total is 1, the score 0.
    Weights(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(1.0f, m_pBudget->GetMaxBonusTotal());
    EXPECT_FLOAT_EQ(0.0f, Score(zone));
    // Proximity alone: copies 300 or more away give no malus; one at the zone almost 100.
    Weights(0.0f, 0.0f, 0.0f, 1.0f);
    // The zone is at 1000, so this copy is at a distance of exactly 300 and tests the edge of the
    // range.
    NewFirm(m_pFirm, 1300.0f);
    EXPECT_FLOAT_EQ(0.0f, Score(zone));
    NewFirm(m_pFirm, 1000.0f);
    // With no bonus and a malus of about 100 the score is 1 / 100 rather than a negative number,
    // so a poor zone still ranks above one that scores 0.
    EXPECT_NEAR(1.0f / 100.0f, Score(zone), 1e-6f);
    // A malus above the bonus still scores 1 / malus.
    Weights(0.0f, 1.0f, 0.0f, 2.0f);
    // Eleven copies exist by now, 9 far ones and the 2 placed for the proximity checks, hence
    // log10(12). The diversity is about 64, below the malus of 2 * 100, and the assertion makes
    // sure that the case under test is really reached.
    const f32 diversity = (1.0f - std::log10(12.0f) / 3.0f) * 100.0f;
    ASSERT_LT(diversity, 200.0f);
    EXPECT_NEAR(1.0f / 200.0f, Score(zone), 1e-6f);
    // The grid and the scan of every copy agree.
    m_pBuilding->SetProximityGrid(false);
    const f32 scanned = Score(zone);
    m_pBuilding->SetProximityGrid(true);
    // The grid is built for this prototype after it is switched back on, so that the second score
    // reads the copies that the scan has just counted. The two results are compared exactly,
    // without a tolerance.
    m_pBuilding->BuildProximityGrid({m_pFirm});
    EXPECT_EQ(scanned, Score(zone));
}

// No copy of the firm exists, so a zone that fits scores the full diversity of 100. A worker tag
// that differs from the firm's gives 0, while a zone with no worker tag takes the firm.
TEST_F(FirmRules, ZonesTheFirmDoesNotFitScoreNothing)
{
    Weights(0.0f, 1.0f, 0.0f, 0.0f);
    const struct
    {
        const char* zoneTags;
        bool forcedOther;
        f32 score;
    } rows[] = {{"Zone UnqualifiedWorker", false, 100.0f},
                {"Zone QualifiedWorker", false, 0.0f},
                {"Zone UnqualifiedWorker", true, 0.0f},
                {"Zone", false, 100.0f}};
    u32 n = 0;
    for (const auto& row : rows)
    {
        ceEntity* zone = Place(ZonePrototype("firmzone_" + std::to_string(n++), row.zoneTags));
        // A zone already forced to another prototype is refused even though its tags fit.
        if (row.forcedOther)
            State(zone)->SetForcedPrototype(ZonePrototype(1));
        EXPECT_FLOAT_EQ(row.score, Score(zone)) << row.zoneTags << " " << row.forcedOther;
    }
}

TEST_F(FirmRules, TheImmigrationCounterStartsWholeArrivalsOnly)
{
    Weights(0.0f, 1.0f, 0.0f, 0.0f);
    for (u32 i = 0; i < 3; ++i)
        NewFirmZone(1000.0f * (f32)i);
    scFirmTypeStats* type = FirmType();
    // The rows share the three zones. The first uses two and the second none, so the third finds a
    // single zone for its 5 arrivals: 1 starts and 4.0 stay.
    const struct
    {
        f32 counter;
        u32 started;
        f32 left;
    } rows[] = {{2.7f, 2, 0.7f}, {0.9f, 0, 0.9f}, {5.0f, 1, 4.0f}};
    u32 step = 1;
    for (const auto& row : rows)
    {
        const u32 before = (u32)m_pFirm->GetEntities().size();
        type->m_fImmigrationCounter = row.counter;
        // Each row runs in a step of its own, because the number of firms added is counted per
        // step and would otherwise include the earlier rows.
        Timer()->SetCounters(10, step++, 0);
        m_pBuilding->ComputeFirmImmigrationAndEmigration();
        EXPECT_EQ(row.started, (u32)m_pFirm->GetEntities().size() - before) << row.counter;
        EXPECT_NEAR(row.left, type->m_fImmigrationCounter, 1e-5f) << row.counter;
        EXPECT_EQ(row.started, m_pBuilding->GetNbFirmAddedThisStep()) << row.counter;
    }
    // The started firms are built on their zones, which they remember.
    for (ceEntity* entity : m_pFirm->GetEntities())
    {
        EXPECT_EQ(scnEConstructionState_CONSTRUCTING, State(entity)->GetState());
        EXPECT_TRUE(State(entity)->IsFromZoneConstruction());
        EXPECT_EQ(m_pFirmZone, State(entity)->GetZonePrototype());
    }
}

TEST_F(FirmRules, OnlyFirmsThatMayLeaveEmigrate)
{
    scFirmTypeStats* type = FirmType();
    // Each row that stays sets a single hindrance, so that one alone explains the refusal. At turn
    // 10 a creation turn of 8 is too recent to leave, while 0 is old enough.
    const struct
    {
        const char* name;
        bool young, protection, isPublic, cityLink;
        bool leaves;
    } rows[] = {{"old", false, false, false, false, true},
                {"young", true, false, false, false, false},
                {"protected", false, true, false, false, false},
                {"public", false, false, true, false, false},
                {"city link", false, false, false, true, false}};
    // At random and by the wish to leave alike.
    for (bool random : {true, false})
        for (const auto& row : rows)
        {
            scCoBudgetAgent* agent = NewFirm();
            agent->SetCreationTurn(row.young ? 8 : 0);
            scPsBudgetAgent* section = agent->GetProto();
            section->m_bHasFinancialProtection = row.protection;
            section->m_bIsPublicBuilding = row.isPublic;
            section->m_IsCityLink = row.cityLink ? scETransportInterCity_rail : scETransportInterCity_no;
            ASSERT_TRUE(m_pBuilding->PreUpdateStepAndTurn());
            // Messages and logs are cleared after the update and right before the call, so the
            // counts below cover the emigration alone.
            m_vMessages.clear();
            m_pLog->Clear();
            EXPECT_EQ(row.leaves, m_pBuilding->EmigrateOneFirm(type, random)) << row.name << " " << random;
            EXPECT_EQ(row.leaves, agent->IsBankrupt()) << row.name << " " << random;
            EXPECT_EQ(row.leaves ? 1u : 0u, m_vMessages.size()) << row.name << " " << random;
            if (row.leaves)
            {
                EXPECT_EQ(pesManagerBuilding::E_MESSAGE_FIRM_REMOVED, m_vMessages[0]);
                EXPECT_TRUE(m_pBudget->GetBankruptFirms().Contains(agent));
                EXPECT_FALSE(m_pBudget->GetPrivateFirmsInBusiness().Contains(agent));
                EXPECT_EQ(1u, m_pLog->Count(oxLogType_INFO, "pesManagerBuilding::OnPrivateFirmRemoved ( prototype = "
                                                            "<#firm>, _uFirmType =<Shop> ) "));
            }
            // The flags sit on the prototype's section, not on the agent, so they are put back
            // before the next firm is made from it.
            section->m_bHasFinancialProtection = section->m_bIsPublicBuilding = false;
            section->m_IsCityLink = scETransportInterCity_no;
            // A firm that stayed because of a flag could leave once that flag is reset. Making it
            // bankrupt takes it out of the choice, or a later row that expects no departure could
            // lose this firm instead.
            if (!row.leaves)
                agent->SetBankrupt(true);
        }
}

// Reviving reopens the firm in its existing building: added is set and built is not, and the same
// agent goes back to the firms in business.
TEST_F(FirmRules, ARevivedFirmSendsMessageTwenty)
{
    scFirmTypeStats* type = FirmType();
    scCoBudgetAgent* agent = NewFirm();
    agent->SetBankrupt(true);
    ASSERT_TRUE(m_pBuilding->PreUpdateStepAndTurn());
    m_vMessages.clear();
    bool added = false, built = false;
    m_pBuilding->ReviveBankruptFirm(type, added, built);
    EXPECT_TRUE(added);
    EXPECT_FALSE(built);
    EXPECT_FALSE(agent->IsBankrupt());
    ASSERT_EQ(1u, m_vMessages.size());
    EXPECT_EQ(pesManagerBuilding::E_MESSAGE_FIRM_REVIVED, m_vMessages[0]);
    EXPECT_TRUE(m_pBudget->GetPrivateFirmsInBusiness().Contains(agent));
}

TEST_F(FirmRules, TheFirmTurnRaisesAndClearsItsAlerts)
{
    const struct
    {
        const char* name;
        bool reachable;
        const char* tags;
        bool unplugged;
    } rows[] = {{"on a road", true, "Company UnqualifiedWorker", false},
                {"off the roads", false, "Company UnqualifiedWorker", true},
                {"a town hall off the roads", false, "Company UnqualifiedWorker TownHall", false}};
    u32 n = 0;
    // The tags belong to the prototype, so each row needs one of its own, with a numbered name.
    // The position decides the road access: 1 reaches a road and -5 does not, and the TownHall tag
    // lifts the need for one.
    for (const auto& row : rows)
    {
        ceEntityPrototype* prototype = FirmPrototype("alerted" + std::to_string(n++), row.tags);
        Section(prototype)->m_vFirmTypeIndices.clear();
        scCoBudgetAgent* agent = NewFirm(prototype, row.reachable ? 1.0f : -5.0f);
        // Without a position section the building must reach a road.
        ASSERT_TRUE(m_pBuilding->PreUpdateStepAndTurn());
        m_pBuilding->GetFirm().ComputeState(agent);
        EXPECT_EQ(row.unplugged, HasAlert(agent->GetEntity(), "CityHallUnplugged")) << row.name;
        // A firm too young to judge shows no difficulty.
        EXPECT_FALSE(HasAlert(agent->GetEntity(), "CompanyDifficulty")) << row.name;
    }
}

// After Ignite a change of staff is enough to recompute the capacity, with no direct call to
// ComputeProdCapacity.
TEST_F(FirmRules, AWorkerChangeRecomputesTheFirm)
{
    ASSERT_TRUE(m_pBuilding->Ignite(cmIgniteContext()));
    scCoBudgetAgent* agent = NewFirm();
    ASSERT_TRUE(m_pBuilding->PreUpdateStepAndTurn());
    // The capacity is put to 0 first, so the 50 below can only come from the recomputation. The
    // second call adds a worker to the first, which makes 2 and gives 100.
    agent->GetCurrentTurn().m_uProdCapacityPercent = 0;
    Staff(agent, 1);
    EXPECT_EQ(50u, agent->GetCurrentTurn().m_uProdCapacityPercent);
    Staff(agent, 1);
    EXPECT_EQ(100u, agent->GetCurrentTurn().m_uProdCapacityPercent);
}

// No free zone is placed, so the arrival has to use the bankrupt firm's plot. Unlike a revival,
// this sets both added and built.
TEST_F(FirmRules, ABankruptFirmsPlotTakesANewFirm)
{
    Weights(0.0f, 1.0f, 0.0f, 0.0f);
    scFirmTypeStats* type = FirmType();
    scCoBudgetAgent* agent = NewFirm();
    ceEntity* entity = agent->GetEntity();
    State(entity)->SetFromZoneConstruction({}, m_pFirmZone);
    agent->SetBankrupt(true);
    Timer()->SetCounters(10, 1, 0);
    ASSERT_TRUE(m_pBuilding->PreUpdateStepAndTurn());
    ASSERT_TRUE(m_pBudget->GetBankruptFirms().Contains(agent));
    bool added = false, built = false;
    EXPECT_TRUE(m_pBuilding->FirmImmigration(type, added, built));
    EXPECT_TRUE(added && built);
    // The plot was rebuilt: its budget agent is a new one, no longer bankrupt or listed so.
    scCoBudgetAgent* fresh = Agent(entity);
    ASSERT_NE(nullptr, fresh);
    EXPECT_FALSE(fresh->IsBankrupt());
    EXPECT_FALSE(m_pBudget->GetBankruptFirms().Contains(agent));
    EXPECT_EQ(scnEConstructionState_CONSTRUCTING, State(entity)->GetState());
    EXPECT_EQ(m_pFirmZone, State(entity)->GetZonePrototype());
}

// TurnBackIntoZone acts at once on the entity it is given and returns false for a null one.
// TryTurnBackIntoZone first applies the conditions for a bankrupt firm, among them the tag.
TEST_F(FirmRules, OnlyAnUnflaggedPlotTurnsBackIntoAZone)
{
    scCoBudgetAgent* agent = NewFirm();
    ceEntity* entity = agent->GetEntity();
    EXPECT_TRUE(m_pBuilding->TurnBackIntoZone(entity));
    EXPECT_EQ(scnEConstructionState_DESTROYING, State(entity)->GetState());
    EXPECT_FALSE(m_pBuilding->TurnBackIntoZone(nullptr));
    // Tagged "NOZAC": the bankrupt firm stays.
    m_pParams->m_uPercentBankruptedFirmToZAC = 100;
    m_pParams->m_uNbTurnsMinBeforeBankruptcyToZac = 0;
    scCoBudgetAgent* kept = NewFirm(FirmPrototype("nozac", "Company UnqualifiedWorker NOZAC"));
    State(kept->GetEntity())->SetFromZoneConstruction({}, m_pFirmZone);
    Section(kept->GetEntity()->GetPrototype())->m_vFirmTypeIndices.assign(1, 0u);
    kept->SetBankrupt(true);
    Timer()->SetCounters(12, 0, 0);
    ASSERT_TRUE(m_pBuilding->PreUpdateStepAndTurn());
    EXPECT_FALSE(m_pBuilding->TryTurnBackIntoZone(kept));
    EXPECT_EQ(scnEConstructionState_NORMAL, State(kept->GetEntity())->GetState());
}

// The efficiency of the company's surface acts as a factor on the sale price: 0.2 gives (0.2 - 1)
// * 100 = -80, and a factor of 1 leaves the modifier at 0.
TEST_F(FirmRules, TheCompanySurfaceFactorMovesTheModifier)
{
    ceTypedPrototypeSectionPool<ssfPsSurfaceOperation> surfaceSections;
    surfaceSections.SetName("SURFACEOPERATION");
    surfaceSections.SetElementName("SurfaceOperation");
    surfaceSections.SetTypeId(ssfPsSurfaceOperation::E_SECTION_TYPE);
    surfaceSections.Init();
    // The component pools are added before the patterns that name them.
    m_pWorld->AddPool<ssfCoSurfacePosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
    m_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
    m_pEntities->AddEntityPattern(m_pWorld->AddPattern("COMPANYOWNER", {"SSFCOSURFACEPOSITION"}));
    m_pEntities->AddEntityPattern(
        m_pWorld->AddPattern("COMPANYFIRM", {"SBCOENTITYPOSITION", "SCCOBUDGETAGENT", "SCNCOCONSTRUCTIONSTATE",
                                             "SCZCOJOBPROVIDER", "SLTCOLAYOUTS", "SGMCOCOMPANYAGENT"}));
    // An owner whose surface has area limits: no area yet, so its efficiency curve's low end.
    ceEntityPrototype* ownerPrototype = Named("owner", "<X><Entity><Type>COMPANYOWNER</Type></Entity></X>");
    oxXML document;
    ASSERT_TRUE(document.Parse("<SurfaceOperation><AreaLimits>100 200</AreaLimits>"
                               "<AreaEfficiency>0.2 0.6 1.0</AreaEfficiency></SurfaceOperation>"));
    auto* section = new ssfPsSurfaceOperation();
    ASSERT_TRUE(section->Create(nullptr, document.GetFirstChild()));
    ownerPrototype->AddSection(section);
    ceEntity* owner = Place(ownerPrototype);
    auto* surface = static_cast<ssfCoSurfacePosition*>(owner->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, surface);
    const f32 factor = surface->GetAreaEfficiency();
    // A factor of 1 would give the same modifier as having no company, and the two rows could not
    // be told apart.
    ASSERT_NE(1.0f, factor);
    sgmCompany company;
    company.SetCoCompany(surface);
    // The firm is not a public building, since those get a modifier of 0 whatever the factor is.
    ceEntityPrototype* firmPrototype =
        Named("companyfirm", "<X><Entity><Type>COMPANYFIRM</Type></Entity><BudgetAgent><IsPublicBuilding>false"
                             "</IsPublicBuilding></BudgetAgent></X>");
    ceEntity* firm = Place(firmPrototype);
    State(firm)->SetState(scnEConstructionState_NORMAL);
    auto* member = static_cast<sgmCoCompanyAgent*>(firm->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, member);
    const struct
    {
        const char* name;
        sgmCompany* company;
        f32 factor;
    } rows[] = {{"no company", nullptr, 1.0f}, {"a company on a surface", &company, factor}};
    for (const auto& row : rows)
    {
        member->SetCompany(row.company);
        EXPECT_FLOAT_EQ(row.factor, pesManagerBuilding::CompanySurfaceFactor(firm)) << row.name;
        m_pBuilding->FirmComputeSalePriceModifier(Agent(firm));
        // The expected value is cut at -100 and then rounded up, so a negative fraction goes
        // towards 0: -12.5 would give -12.
        EXPECT_EQ((s32)std::ceil(std::max((row.factor - 1.0f) * 100.0f, -100.0f)),
                  Agent(firm)->GetCurrentTurn().m_iSensitivityPercentBonus)
            << row.name;
    }
    // The company is a local object of this test, so the firm's link to it is removed while both
    // still exist. The entities then go before the local section pool is closed, because the
    // fixture's own clean-up runs after that pool is gone.
    member->SetCompany(nullptr);
    m_pEntities->DestroyAllEntities();
    surfaceSections.Exit();
}

TEST_F(FirmRules, OnlyScoresOfExactlyZeroStartNothing)
{
    scFirmTypeStats* type = FirmType();
    ceEntity* zone = NewFirmZone(1000.0f);
    // A copy at the zone and the proximity malus alone: a poor score, still above 0.
    NewFirm(m_pFirm, 1000.0f);
    const struct
    {
        const char* name;
        f32 proximity;
        bool started;
    } rows[] = {{"every weight 0", 0.0f, false}, {"a malus above the bonus", 1.0f, true}};
    // The row that starts nothing comes first, since the other one turns the only zone into a
    // firm. The zone's entity is kept and its prototype changes from the zone's to the firm's.
    for (const auto& row : rows)
    {
        Weights(0.0f, 0.0f, 0.0f, row.proximity);
        bool added = false, built = false;
        EXPECT_EQ(row.started, m_pBuilding->FirmImmigration(type, added, built)) << row.name;
        EXPECT_EQ(row.started, built) << row.name;
        EXPECT_EQ(row.started ? m_pFirm : m_pFirmZone, zone->GetPrototype()) << row.name;
        if (!row.started)
        {
            EXPECT_FALSE(State(zone)->m_bZacSatisfFirmImmigrMinOk) << row.name;
            EXPECT_EQ(1, State(zone)->m_iZacNbClassPossibleNotOverProd) << row.name;
        }
    }
}

// Being missing from the list of firms in business is logged once but does not stop the
// computation.
TEST_F(FirmRules, AnUnlistedAgentIsAnErrorAndStillComputed)
{
    scCoBudgetAgent* agent = NewFirm();
    Staff(agent, 2);
    m_pBudget->GetFirmsInBusiness().Remove(agent);
    m_pLog->Clear();
    m_pBuilding->GetFirm().ComputeState(agent);
    EXPECT_EQ(1u, m_pLog->Count(oxLogType_ERROR, "pesManagerBuilding::cFirm::ComputeState invalid scCoBudgetAgent"));
    EXPECT_EQ(100u, agent->GetCurrentTurn().m_uProdCapacityPercent);
    // Its removal from lists it is missing from is an error too, and changes no list.
    m_pBudget->GetPrivateFirmsInBusiness().Remove(agent);
    m_pLog->Clear();
    // The agent is now missing from both the general and the private list, and two errors are
    // expected.
    m_pBuilding->OnPrivateFirmRemoved(agent, FirmType());
    EXPECT_EQ(2u, m_pLog->Count(oxLogType_ERROR, "pesManagerBuilding::OnPrivateFirmRemoved invalid scCoBudgetAgent"));
}

TEST_F(FirmRules, ABusTerminusWithoutItsCompanyRaisesItsAlert)
{
    ceTypedPrototypeSectionPool<sgmPsCompany> companySections;
    companySections.SetName("COMPANY");
    companySections.SetElementName("Company");
    companySections.SetTypeId(sgmPsCompany::E_SECTION_TYPE);
    companySections.Init();
    // The section pool has to be known before the prototype is read, or its Company element would
    // have no section to go to; the assertion after it checks this.
    m_pEntities->AddPrototypeSectionPool(&companySections);
    m_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
    ceEntityPrototype* terminus =
        Named("terminus", "<X><Entity><Type>FIRMSITE</Type></Entity><Tag>Company</Tag><BudgetAgent><IsPublicBuilding>"
                          "true</IsPublicBuilding></BudgetAgent><Company><GemType>GemBus</GemType><SubGemType>"
                          "CityBus</SubGemType></Company></X>");
    ASSERT_NE(nullptr, terminus->GetSection(sgmPsCompany::E_SECTION_TYPE, false));
    scCoBudgetAgent* agent = NewFirm(terminus);
    ceEntity* entity = agent->GetEntity();
    ASSERT_TRUE(m_pBuilding->PreUpdateStepAndTurn());
    // No bus gem in the city: cleared.
    static_cast<saCoSimAlert*>(entity->GetComponent(69))->Add(oxFixedString("TransportBusTerminusOFF"), nullptr);
    m_pBuilding->GetFirm().ComputeState(agent);
    EXPECT_FALSE(HasAlert(entity, "TransportBusTerminusOFF"));
    pesGemBusManager bus;
    stTransportRouteManager routes;
    routes.AddGemRouteManager(&bus);
    const sgmPsCompany* section =
        static_cast<const sgmPsCompany*>(terminus->GetSection(sgmPsCompany::E_SECTION_TYPE, false));
    sgmCoCompanyAgent headquarter;
    // The headquarter uses the terminus's own section, so both name the same gem and sub-gem
    // types.
    headquarter.SetSection(section);
    const struct
    {
        const char* name;
        bool company;
        bool raised;
    } rows[] = {{"the bus gem without its company", false, true}, {"the bus gem with its company", true, false}};
    for (const auto& row : rows)
    {
        if (row.company)
            bus.AddHeadquarter(&headquarter);
        m_pBuilding->GetFirm().ComputeState(agent);
        EXPECT_EQ(row.raised, HasAlert(entity, "TransportBusTerminusOFF")) << row.name;
    }
    // The headquarter is declared after the bus manager and so is destroyed before it. It is taken
    // off the manager here so that no pointer to it is left behind.
    bus.RemoveHeadquarter(&headquarter);
    m_pEntities->DestroyAllEntities();
    companySections.Exit();
}

// While the statistics gathering runs the budget manager counts every firm
// emigration attempt, whether a firm leaves or none may; otherwise it counts none.
TEST_F(FirmRules, TheGatheringCountsEveryFirmEmigrationAttempt)
{
    scFirmTypeStats* type = FirmType();
    const struct
    {
        bool gathering;
        u32 firms;
        u32 attempts;
    } rows[] = {{false, 1, 0}, {true, 1, 2}, {true, 0, 2}};
    // Each row makes two attempts. With one firm the first succeeds and the second finds nobody
    // left; with none both fail, and the count is 2 in either case while gathering is on.
    for (const auto& row : rows)
    {
        // Creation turn 0 makes the firm old enough to leave at turn 10. It goes bankrupt in its
        // own row, so the next row starts with no firm able to leave.
        for (u32 i = 0; i < row.firms; ++i)
            NewFirm()->SetCreationTurn(0);
        ASSERT_TRUE(m_pBuilding->PreUpdateStepAndTurn());
        m_pBudget->m_bGatheringSimStats = row.gathering;
        m_pBudget->m_uNbFirmEmigrationAttempt = 0;
        EXPECT_EQ(row.firms > 0, m_pBuilding->EmigrateOneFirm(type, false)) << row.gathering << row.firms;
        EXPECT_FALSE(m_pBuilding->EmigrateOneFirm(type, false)) << row.gathering << row.firms;
        EXPECT_EQ(row.gathering, m_pBudget->IsCountingAttempts());
        EXPECT_EQ(row.attempts, m_pBudget->m_uNbFirmEmigrationAttempt) << row.gathering << row.firms;
    }
    m_pBudget->m_bGatheringSimStats = false;
}
