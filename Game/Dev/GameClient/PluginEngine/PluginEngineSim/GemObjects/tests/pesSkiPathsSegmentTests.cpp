// One segment of a ski path evaluated into a gauge step: the distance, the
// ride by piste level or vehicle, damping and crowding, the activities along
// the way and the line's own activity section.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pesSkiPathSegment.h"
#include "pesSkiPathsWorld.h"
#include "stoActivityWorld.h"

namespace
{
// Vehicle types index m_vVehicle. SetUp gives it three records, so 2 is the last type that has
// one.
constexpr u16 kSkiVehicle = 2;
constexpr u16 kCableCar = 1;

// Gives each test a parameter set with small round numbers and a context started for one skier.
// Expected gauges can then be worked out by hand as the metres divided by 10, times a rate.
class SkiPathsSegment : public stoActivityWorld, public pesSkiParamsKit
{
protected:
    void SetUp() override
    {
        stoActivityWorld::SetUp();
        OpenParams();
        pesGemSkiParams& p = *m_pParams;
        p.m_fSectionLength = 10.0f;
        // Everything is cleared but WC, which grows by 1 per section on any ride. It thus measures
        // the distance covered: 60 m gives 6.
        p.m_oGaugeIncreaseBySectionLength = pesSkierParams();
        p.m_oGaugeIncreaseBySectionLength[stoETouristGauge_WC] = 1.0f;
        // Cruiser skis Blue: fun, energy and risk per piste level.
        SetLevel(pesESkiLevel_Green, 1.0f, 2.0f, 0.0f);
        SetLevel(pesESkiLevel_Blue, 3.0f, 4.0f, 1.0f);
        SetLevel(pesESkiLevel_Red, 5.0f, 6.0f, 2.0f);
        // All three records start empty and only the cable car's is filled. The ski vehicle's
        // stays empty, so a ride wrongly charged to it adds no fun or energy and shows up in the
        // results.
        p.m_vVehicle.assign(3, pesSkierParams());
        p.m_vVehicle[kCableCar][stoETouristGauge_Fun] = 0.5f;
        p.m_vVehicle[kCableCar][stoETouristGauge_Energy] = 0.25f;
        p.m_oDefaultVehicle = pesSkierParams();
        p.m_oDefaultVehicle[stoETouristGauge_Energy] = 1.0f;
        m_Context.Init(Profile("Cruiser"));
    }
    void TearDown() override
    {
        CloseParams();
        stoActivityWorld::TearDown();
    }
    void SetLevel(pesESkiLevel level, f32 fun, f32 energy, f32 security)
    {
        // The first index is the skier's level and the second the piste's. Only the row of a Blue
        // skier is filled, so a profile of another level would not use these rates.
        pesSkierParams& k = m_pParams->m_aSkierLevel[pesESkiLevel_Blue][level];
        k[stoETouristGauge_Fun] = fun;
        k[stoETouristGauge_Energy] = energy;
        k[stoETouristGauge_Security] = security;
    }
    // The two-section piste of the tests: 0 to 60 Blue (Red against it),
    // 60 to 100 Red (Blue against it).
    static pesSkiSegment Piste(f32 start, f32 end)
    {
        pesSkiSegment segment;
        segment.m_fStart = start;
        segment.m_fEnd = end;
        segment.m_uVehicleType = kSkiVehicle;
        segment.m_bSkiLine = true;
        // Each section holds its start, its length, the level going forward and the level going
        // backward. The second therefore runs from 60 to 60 + 40 = 100.
        segment.m_vSections = {{0.0f, 60.0f, pesESkiLevel_Blue, pesESkiLevel_Red},
                               {60.0f, 40.0f, pesESkiLevel_Red, pesESkiLevel_Blue}};
        return segment;
    }
    const pesSkiGaugeStep& Evaluate(const pesSkiSegment& segment)
    {
        pesEvaluateSkiSegment(segment, *m_pParams, kSkiVehicle, m_Context);
        // Refers to the step inside the context, not to a copy. Read it before the context is
        // initialised again.
        return m_Context.GetLastStep();
    }
    // An activity whose visit feeds the tourist (Satiety - 40) for 12.5 at 9.
    stoCoTouristActivity* Restaurant()
    {
        stoCoTouristActivity* activity = NewMember({stoActivityHours(9, 12)}, stoActivityHours(9, 12));
        activity->GetSection()->m_vGauges = {0.0f, 0.0f, 0.0f, 0.0f, -40.0f, 0.0f};
        return activity;
    }

    pesSkiPathContext m_Context;
};
} // namespace

TEST_F(SkiPathsSegment, DistanceRideDampingAndCrowdingMakeTheStep)
{
    // Both exponential rows are chosen so that the exponent comes to -1, which lets them share
    // this factor of about 0.368.
    const f32 e1 = std::exp(-1.0f);
    const struct
    {
        const char* m_szCase;
        pesSkiSegment m_Segment;
        f32 m_fFunDamping;
        f32 m_fFatigueDamping;
        f32 m_fSectionLength;
        // Forward from 20 to 80 there are 4 sections of Blue and 2 of Red. Fun is 4 * 3 + 2 * 5 =
        // 22, energy 4 * 4 + 2 * 6 = 28, security 4 * 1 + 2 * 2 = 8, and WC 6.
        f32 m_fFun, m_fEnergy, m_fSecurity, m_fWC;
    } rows[] = {
        // 40 of Blue then 20 of Red.
        {"piste forward", Piste(20, 80), 0.0f, 1.0f, 10.0f, 12 + 10, 16 + 12, 4 + 4, 6},
        // Against the piste: 40 of Red then 20 of Blue.
        {"piste backward", Piste(80, 20), 0.0f, 1.0f, 10.0f, 20 + 6, 24 + 8, 8 + 2, 6},
        {"inside one section", Piste(10, 30), 0.0f, 1.0f, 10.0f, 6, 8, 2, 2},
        {"start = end", Piste(50, 50), 0.0f, 1.0f, 10.0f, 0, 0, 0, 0},
        {"ski off a ski line is Green",
         [] {
             pesSkiSegment s = Piste(0, 60);
             // Without a ski line the section levels are ignored and Green applies throughout: 6
             // sections give fun 6, energy 12 and no security.
             s.m_bSkiLine = false;
             return s;
         }(),
         0.0f, 1.0f, 10.0f, 6, 12, 0, 6},
        {"a lift rides by its vehicle's record",
         [] {
             pesSkiSegment s = Piste(0, 60);
             // The cable car's own rates replace those of the piste: 6 * 0.5 = 3 fun and 6 * 0.25
             // = 1.5 energy.
             s.m_uVehicleType = kCableCar;
             return s;
         }(),
         0.0f, 1.0f, 10.0f, 3, 1.5f, 0, 6},
        {"a vehicle without a record takes the default",
         [] {
             pesSkiSegment s = Piste(0, 60);
             // Type 7 lies beyond the three records, so the default vehicle's energy of 1 per
             // section applies.
             s.m_uVehicleType = 7;
             return s;
         }(),
         0.0f, 1.0f, 10.0f, 0, 6, 0, 6},
        {"FunDamping 0 damps nothing",
         [] {
             pesSkiSegment s = Piste(20, 80);
             s.m_uRepeat = 5;
             return s;
         }(),
         0.0f, 1.0f, 10.0f, 22, 28, 8, 6},
        {"a piste taken twice before",
         [] {
             pesSkiSegment s = Piste(20, 80);
             // Two earlier rides times a damping of 0.5 give the exponent -1, so fun drops from 22
             // to about 8.1. Energy, security and WC are not damped.
             s.m_uRepeat = 2;
             return s;
         }(),
         0.5f, 1.0f, 10.0f, 22 * e1, 28, 8, 6},
        {"load below 1: factor 1",
         [] {
             pesSkiSegment s = Piste(20, 80);
             s.m_fLoadRatio = 0.5f;
             return s;
         }(),
         0.0f, 3.0f, 10.0f, 22, 28, 8, 6},
        {"load exactly 1: factor 1",
         [] {
             pesSkiSegment s = Piste(20, 80);
             // The boundary belongs to the uncrowded side. The damping of 3 would make any effect
             // of the load easy to see.
             s.m_fLoadRatio = 1.0f;
             return s;
         }(),
         0.0f, 3.0f, 10.0f, 22, 28, 8, 6},
        {"crowded: tiring",
         [] {
             pesSkiSegment s = Piste(20, 80);
             // Only the load above 1 counts: (3 - 1) * 0.5 = 1, so the factor is 2 - 1/e, about
             // 1.63, and energy rises from 28 to about 45.7. Fun is unaffected.
             s.m_fLoadRatio = 3.0f;
             return s;
         }(),
         0.0f, 0.5f, 10.0f, 22, 28 * (2.0f - e1), 8, 6},
        {"no section length: nothing grows", Piste(20, 80), 0.0f, 1.0f, 0.0f, 0, 0, 0, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        m_pParams->m_fFunDamping = row.m_fFunDamping;
        m_pParams->m_fFatigueDamping = row.m_fFatigueDamping;
        m_pParams->m_fSectionLength = row.m_fSectionLength;
        // Starts each row from a single initial step, so no gauges carry over from the row before.
        m_Context.Init(Profile("Cruiser"));
        m_Context.SetCurrentSegment(3);
        const pesSkiGaugeStep& step = Evaluate(row.m_Segment);
        // The initial step plus the one just made. A segment with two sections still yields one
        // step, and so does one of no length.
        ASSERT_EQ(2u, m_Context.GetSteps().size());
        EXPECT_FLOAT_EQ(row.m_fFun, step.m_vfGauges[stoETouristGauge_Fun]);
        EXPECT_FLOAT_EQ(row.m_fEnergy, step.m_vfGauges[stoETouristGauge_Energy]);
        EXPECT_FLOAT_EQ(row.m_fSecurity, step.m_vfGauges[stoETouristGauge_Security]);
        EXPECT_FLOAT_EQ(row.m_fWC, step.m_vfGauges[stoETouristGauge_WC]);
        // The number set on the context before the evaluation is copied into the step.
        EXPECT_EQ(3u, step.m_uSegment);
    }
}

TEST_F(SkiPathsSegment, StepsAddUpFromTheLastOne)
{
    m_pParams->m_fFunDamping = 0.0f;
    Evaluate(Piste(20, 80));
    const pesSkiGaugeStep& second = Evaluate(Piste(20, 80));
    // The initial step and one per evaluation. The second starts from the gauges of the first, so
    // fun is 22 + 22 = 44 and WC 6 + 6 = 12.
    ASSERT_EQ(3u, m_Context.GetSteps().size());
    EXPECT_FLOAT_EQ(44.0f, second.m_vfGauges[stoETouristGauge_Fun]);
    EXPECT_FLOAT_EQ(12.0f, second.m_vfGauges[stoETouristGauge_WC]);
}

// The start is excluded and the end included, in the direction of travel. Two segments that meet
// at a plug therefore visit it once: 0 to 50 takes the plug at 50, and 50 to 100 does not.
TEST_F(SkiPathsSegment, ActivitiesArePassedStrictlyAfterTheStartAndUpToTheEnd)
{
    const struct
    {
        const char* m_szCase;
        f32 m_fStart, m_fEnd;
        std::vector<bool> m_vVisited; // plugs at 0, 50, 100 and 120
    } rows[] = {
        {"forward", 0, 100, {false, true, true, false}},
        {"backward", 100, 0, {true, true, false, false}},
        {"start = end on a plug", 50, 50, {false, false, false, false}},
        {"from the last back to a plug", 120, 100, {false, false, true, false}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        pesSkiSegment segment = Piste(row.m_fStart, row.m_fEnd);
        segment.m_bCarriesPlugs = true;
        std::vector<stoCoTouristActivity*> activities;
        for (f32 position : {0.0f, 50.0f, 100.0f, 120.0f})
        {
            // New activities for each row, so their client counts start at 0.
            activities.push_back(Restaurant());
            segment.m_vPlugs.push_back({position, activities.back()});
        }
        m_Context.Init(Profile("Cruiser"));
        // Has to follow Init, which starts the context over. The evaluation continues from this
        // last step, so 200 is the value the visits reduce.
        m_Context.GetLastStep().m_vfGauges[stoETouristGauge_Satiety] = 200.0f;
        m_Context.SetMoney(100.0f);
        // With an initial 100 the money left and its percentage are the same number, hence the
        // equal expectations below.
        m_Context.SetInitialMoney(100.0f);
        // Inside the restaurant's hours of 9 to 12.
        m_Context.SetHour(9);
        m_Context.SetRichnessId(2);
        const pesSkiGaugeStep& step = Evaluate(segment);
        u32 visits = 0;
        for (u32 i = 0; i < activities.size(); ++i)
        {
            EXPECT_EQ(row.m_vVisited[i] ? 1u : 0u, activities[i]->GetNumberOfClientsToday()) << i;
            visits += row.m_vVisited[i] ? 1 : 0;
        }
        // The forward row has two visits, leaving a satiety of 200 - 80 = 120 and money of 100 -
        // 25 = 75.
        EXPECT_FLOAT_EQ(200.0f - 40.0f * (f32)visits, step.m_vfGauges[stoETouristGauge_Satiety]);
        EXPECT_FLOAT_EQ(100.0f - 12.5f * (f32)visits, m_Context.GetMoney());
        EXPECT_FLOAT_EQ(100.0f - 12.5f * (f32)visits, step.m_fMoneyPercent);
        // The walk between the plugs covers the whole segment once.
        EXPECT_FLOAT_EQ(std::fabs(row.m_fEnd - row.m_fStart) / 10.0f, step.m_vfGauges[stoETouristGauge_WC]);
    }
}

TEST_F(SkiPathsSegment, ATouristWithoutInitialMoneyHasAMoneyPercentOf0)
{
    pesSkiSegment segment = Piste(0, 100);
    segment.m_bCarriesPlugs = true;
    stoCoTouristActivity* activity = Restaurant();
    segment.m_vPlugs.push_back({50.0f, activity});
    m_Context.GetLastStep().m_vfGauges[stoETouristGauge_Satiety] = 200.0f;
    m_Context.SetHour(9);
    m_Context.SetMoney(0.0f);
    m_Context.SetInitialMoney(0.0f);
    const pesSkiGaugeStep& step = Evaluate(segment);
    EXPECT_EQ(0.0f, step.m_fMoneyPercent);
    EXPECT_FALSE(std::isnan(step.m_fMoneyPercent));
    // The plug lies on the way and the hour fits, but a tourist with no money makes no visit.
    EXPECT_EQ(0u, activity->GetNumberOfClientsToday());
}

TEST_F(SkiPathsSegment, TheLinesActivitySectionActsAlongTheSegmentAndRaisesNegativeGauges)
{
    stoPsTouristActivity section;
    // The first gauge is fun, so the line adds 2 of it per 10 m section.
    section.m_vGauges = {2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    const struct
    {
        const char* m_szCase;
        f32 m_fStart, m_fEnd;
        f32 m_fFun;
    } rows[] = {
        {"start = end", 50, 50, 0.0f},
        {"twenty metres", 40, 60, 4.0f + 3.0f * 2.0f},
    };
    m_pParams->m_fFunDamping = 0.0f;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        pesSkiSegment segment = Piste(row.m_fStart, row.m_fEnd);
        // The segment only points to the section, which therefore has to outlive the evaluation.
        segment.m_pLineActivity = &section;
        m_Context.Init(Profile("Cruiser"));
        m_Context.GetLastStep().m_vfGauges[stoETouristGauge_Satiety] = -5.0f;
        const pesSkiGaugeStep& step = Evaluate(segment);
        ASSERT_EQ(2u, m_Context.GetSteps().size());
        EXPECT_FLOAT_EQ(row.m_fFun, step.m_vfGauges[stoETouristGauge_Fun]);
        // The -5 set above is raised to 0, even in the row where the segment has no length.
        EXPECT_EQ(0.0f, step.m_vfGauges[stoETouristGauge_Satiety]);
    }
}

TEST_F(SkiPathsSegment, WithoutASkiVehicleEveryRideTakesItsVehicleRecord)
{
    pesSkiSegment segment = Piste(0, 60);
    segment.m_uVehicleType = kCableCar;
    // -1 stands for no ski vehicle. The cable car's record gives 6 * 0.5 = 3 fun, as it does when
    // a ski vehicle exists.
    pesEvaluateSkiSegment(segment, *m_pParams, -1, m_Context);
    EXPECT_FLOAT_EQ(3.0f, m_Context.GetLastStep().m_vfGauges[stoETouristGauge_Fun]);
    segment.m_uVehicleType = kSkiVehicle;
    // Type 2 is no longer recognised as skiing. On the Blue piste it would have added 18 fun,
    // whereas its empty record adds none.
    pesEvaluateSkiSegment(segment, *m_pParams, -1, m_Context);
    // Vehicle 2 has an empty record: nothing more.
    EXPECT_FLOAT_EQ(3.0f, m_Context.GetLastStep().m_vfGauges[stoETouristGauge_Fun]);
    // A ride that adds no fun still leaves a step: the initial one and two evaluations make three.
    EXPECT_EQ(3u, m_Context.GetSteps().size());
}
