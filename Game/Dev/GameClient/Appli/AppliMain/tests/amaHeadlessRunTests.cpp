// The start city's buildings stand as placed: each empty plot that is not a zone
// goes under construction, every other state and every zone plot stays as it is.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "amaHeadlessRun.h"
#include "ceEntityPrototype.h"
#include "cePrototypeSection.h"
#include "scnCoConstructionState.h"
#include "scnPsConstruction.h"

namespace
{
class HeadlessPlacement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE", scnCoConstructionState::E_COMPONENT_TYPE);
        ceTestWorld::InitSections(m_oSections, "CONSTRUCTION", "Construction", scnPsConstruction::E_SECTION_TYPE);
    }
    void TearDown() override
    {
        m_vStates.clear();
        m_vPrototypes.clear();
        m_oSections.Exit();
        m_pWorld.reset();
    }
    // A construction state in the given state, bound to a section that is a zone plot or not.
    scnCoConstructionState* State(s32 state, bool zone)
    {
        auto prototype = std::make_unique<ceEntityPrototype>();
        auto* section = static_cast<scnPsConstruction*>(m_oSections.CreateSection());
        section->m_bIsZoneConstruction = zone;
        prototype->AddSection(section);
        auto component = std::make_unique<scnCoConstructionState>();
        component->OnCreate(nullptr, prototype.get());
        if (state != scnEConstructionState_EMPTY)
            component->SetState(state);
        m_vPrototypes.push_back(std::move(prototype));
        m_vStates.push_back(std::move(component));
        return m_vStates.back().get();
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<scnPsConstruction> m_oSections;
    std::vector<std::unique_ptr<ceEntityPrototype>> m_vPrototypes;
    std::vector<std::unique_ptr<scnCoConstructionState>> m_vStates;
};
} // namespace

TEST_F(HeadlessPlacement, OnlyEmptyPlotsThatAreNoZoneGoUnderConstruction)
{
    struct Case
    {
        s32 before;
        bool zone;
        s32 after;
    };
    const Case cases[] = {
        {scnEConstructionState_EMPTY, false, scnEConstructionState_CONSTRUCTING},
        {scnEConstructionState_EMPTY, true, scnEConstructionState_EMPTY},
        {scnEConstructionState_CONSTRUCTING, false, scnEConstructionState_CONSTRUCTING},
        {scnEConstructionState_NORMAL, false, scnEConstructionState_NORMAL},
        {scnEConstructionState_DESTROYING, false, scnEConstructionState_DESTROYING},
        {scnEConstructionState_UPGRADING, false, scnEConstructionState_UPGRADING},
        {scnEConstructionState_NORMAL, true, scnEConstructionState_NORMAL},
    };
    oxVector<scnCoConstructionState*> list;
    u32 expected = 0;
    for (const Case& c : cases)
    {
        list.push_back(State(c.before, c.zone));
        if (c.before != c.after)
            ++expected;
    }
    list.push_back(nullptr);
    EXPECT_EQ(expected, amaHeadlessRun::s_PlaceBuildings(list));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].after, list[i]->GetState()) << "case " << i;
    // A second call finds nothing left to place.
    EXPECT_EQ(0u, amaHeadlessRun::s_PlaceBuildings(list));
}

TEST_F(HeadlessPlacement, AStateWithoutSectionIsNoZone)
{
    scnCoConstructionState bare;
    bare.OnCreate(nullptr, nullptr);
    const oxVector<scnCoConstructionState*> list = {&bare};
    EXPECT_EQ(1u, amaHeadlessRun::s_PlaceBuildings(list));
    EXPECT_EQ(scnEConstructionState_CONSTRUCTING, bare.GetState());
}

// A turn report line is printed as the month of the game its turn is; other text as it is.
TEST(HeadlessMonthLine, TurnsAreMonthsOfTwelveAYear)
{
    struct Row
    {
        const char* m_szTurnLine;
        const char* m_szMonthLine;
    };
    const Row rows[] = {
        {"Turn 1: citizens R1 0", "Year 1 month 01: citizens R1 0"},
        {"Turn 12: cash 5.00", "Year 1 month 12: cash 5.00"},
        {"Turn 13: cash 5.00", "Year 2 month 01: cash 5.00"},
        {"Turn 30:", "Year 3 month 06:"},
        {"Turn 0: nothing", "Turn 0: nothing"},
        {"Not a turn", "Not a turn"},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.m_szMonthLine, amaHeadlessRun::s_MonthLine(row.m_szTurnLine)) << row.m_szTurnLine;
    EXPECT_EQ("", amaHeadlessRun::s_MonthLine(nullptr));
}

// The level shot's time: the middle of the light part of the day, whether the night lies inside
// the day ratios or wraps past midnight.
TEST(HeadlessRun, MiddayTimeIsTheMiddleOfTheLightPartOfTheDay)
{
    struct Row
    {
        f32 m_fNightStart;
        f32 m_fNightEnd;
        f32 m_fDayLength;
        f32 m_fMidday;
    };
    const Row rows[] = {
        // The game's default night: 9.5 h to 22.5 h of a 180 s day; light from 22.5 h to 9.5 h.
        {0.39583334f, 0.9375f, 180.f, 30.f},
        // A night crossing midnight: light from 6 h to 18 h.
        {0.75f, 0.25f, 240.f, 120.f},
        // Light from 0 h to 12 h.
        {0.5f, 0.f, 100.f, 25.f},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(row.m_fMidday, amaHeadlessRun::s_MiddayTime(row.m_fNightStart, row.m_fNightEnd, row.m_fDayLength),
                    1e-3f)
            << row.m_fNightStart << " " << row.m_fNightEnd;
}
