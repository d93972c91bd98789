/*
 * Checks the tourism building component from its design through accepting tourists, charging
 * steps, closing days, counting and saving. The fixture parses a design text into a section, gives
 * it to a prototype and has the shared pool create a component from that prototype, so a prototype
 * has to outlive its building. The tests drive buildings directly: UpdateStep adds running costs
 * to the current turn, and StartNewDay closes that turn into the previous and overall totals and
 * opens the next one with the wages. The chunk test saves a building, loads it into another one
 * and also feeds hand-written chunks of versions 1 and 2 to the same loader.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gtbPsRecords.h"
#include "pesGemTouristWorld.h"

namespace
{
// An activity (capacity 2, step cost 5) paying two kinds of workers, and a hotel.
const char* const kSkiSchool = "<Upgrades><Upgrade1><Base><Category>LEISURE</Category><StepCost>5</StepCost>"
                               "<IsActivity>1</IsActivity></Base><Activity><TouristCapacityPerStep>2"
                               "</TouristCapacityPerStep></Activity><Consommation><Resource1><Type>CITYTOKEN</Type>"
                               "<Name>worker1</Name><Quantity>3</Quantity></Resource1><Resource2><Type>CITYTOKEN</Type>"
                               "<Name>electricity</Name><Quantity>50</Quantity></Resource2><Resource3>"
                               "<Type>CITYTOKEN</Type><Name>worker4</Name><Quantity>2</Quantity></Resource3>"
                               "</Consommation></Upgrade1></Upgrades>";
// Has neither an activity block nor paid workers. The step test sets it beside the school because
// a hotel keeps its guests over a step while an activity lets its tourists go.
const char* const kLodge = "<Upgrades><Upgrade1><Base><Category>HOTEL</Category><StepCost>2</StepCost><IsHotel>1"
                           "</IsHotel></Base><Hotel><SleepQuality>7</SleepQuality></Hotel></Upgrade1></Upgrades>";
// Flagged as an activity but given no capacity, so it covers the case where occupancy has no
// capacity to divide by.
const char* const kClosedHut = "<Upgrades><Upgrade1><Base><Category>LEISURE</Category><IsActivity>1</IsActivity>"
                               "</Base></Upgrade1></Upgrades>";

class GemBuilding : public pesGemTouristTest
{
protected:
    // Takes component 0 again and again because each destruction shrinks the pool, so tests need
    // not destroy what they create. The base teardown comes last, since the loop still uses the
    // inherited component pool.
    void TearDown() override
    {
        // The components go before their prototypes' sections.
        while (m_pBuildingComponents->GetComponentCount() > 0)
            m_pBuildingComponents->DestroyComponent(m_pBuildingComponents->GetComponent(0));
        m_vPrototypes.clear();
        pesGemTouristTest::TearDown();
    }
    // Builds a component whose design is the given text. Each call makes its own prototype, so two
    // buildings of the same design share no section.
    pesCoGemTourismBuilding* Building(const char* design)
    {
        auto prototype = std::make_unique<ceEntityPrototype>();
        // SectionFrom reads the first child of the root it adds, so the design needs this one
        // enclosing element; without it the pool would be handed Upgrades instead.
        auto section = SectionFrom<pesPsGemTourismBuilding>(*m_pBuildings, std::string("<GemTourismBuilding>") +
                                                                               design + "</GemTourismBuilding>");
        // The prototype takes the section over here, hence the release; keeping the unique_ptr as
        // well would free it twice.
        prototype->AddSection(section.release());
        auto* building =
            static_cast<pesCoGemTourismBuilding*>(m_pBuildingComponents->CreateComponent(nullptr, prototype.get()));
        // The component was created from a raw prototype pointer, so the prototype is kept until
        // TearDown instead of dying at the end of this call.
        m_vPrototypes.push_back(std::move(prototype));
        return building;
    }
    // Makes a comment that lasts the given number of steps; UpdateStep counts the life down.
    static gtbMessage Comment(const char* key, s32 life)
    {
        gtbMessage comment;
        comment.m_LocKey = oxFixedString(key);
        comment.m_iLifeTime = life;
        return comment;
    }
    // Owns the prototypes behind the buildings. Clear it only after the components are destroyed.
    std::vector<std::unique_ptr<ceEntityPrototype>> m_vPrototypes;
};
} // namespace

TEST_F(GemBuilding, WithoutASectionEveryOperationDoesNothing)
{
    // A null prototype leaves the component without a section. The calls below must then cope with
    // having no upgrade to read costs, wages or capacity from.
    auto* orphan = static_cast<pesCoGemTourismBuilding*>(m_pBuildingComponents->CreateComponent(nullptr, nullptr));
    EXPECT_EQ(nullptr, orphan->GetPrototypeSection());
    EXPECT_EQ(nullptr, orphan->GetCurrentUpgrade());
    orphan->UpdateStep(0);
    orphan->StartNewDay(m_pLua, Table("{SalaryWorker1 = 10}"));
    EXPECT_EQ(0.0f, orphan->m_CurrentBudgetTurn.m_fMaintenance);
    EXPECT_FALSE(orphan->CanAcceptTourist());
    orphan->AddTourist(NewTourist());
    EXPECT_EQ(0.0f, orphan->m_Activity.m_fOccupancy);
}

// Occupancy is the number of tourists over the capacity of 2, so one tourist gives 0.5 and three
// give 1.5. AddTourist does not enforce the limit; callers have to ask CanAcceptTourist first,
// which refuses from 1.0 upwards.
TEST_F(GemBuilding, CapacityOccupancyAndAcceptance)
{
    pesCoGemTourismBuilding* school = Building(kSkiSchool);
    pesCoGemTourismBuilding* hut = Building(kClosedHut);
    pesCoGemTourist* tourists[3] = {NewTourist(), NewTourist(), NewTourist()};
    // Capacity 0: never accepts, occupancy stays 0.
    EXPECT_FALSE(hut->CanAcceptTourist());
    hut->AddTourist(tourists[0]);
    EXPECT_EQ(0.0f, hut->m_Activity.m_fOccupancy);
    const struct
    {
        u32 m_uTourists;
        f32 m_fOccupancy;
        bool m_bAccepts;
    } rows[] = {{0, 0.0f, true}, {1, 0.5f, true}, {2, 1.0f, false}, {3, 1.5f, false}};
    for (const auto& row : rows)
    {
        // Empties the list behind the component's back, which leaves the occupancy of the row
        // before in place until the next AddTourist works it out again.
        school->m_Activity.m_vpTourists.clear();
        for (u32 i = 0; i < row.m_uTourists; ++i)
            school->AddTourist(tourists[i]);
        // Adds a tourist who is already inside, or null for the empty row. Neither may count: with
        // one tourist the occupancy must stay 0.5 and not become 1.0.
        school->AddTourist(row.m_uTourists ? tourists[0] : nullptr);
        EXPECT_EQ(row.m_fOccupancy, school->m_Activity.m_fOccupancy) << row.m_uTourists;
        EXPECT_EQ(row.m_bAccepts, school->CanAcceptTourist()) << row.m_uTourists;
    }
    // Leaves exactly one tourist in the school, so that the removal at the end of the test has to
    // bring the occupancy from 0.5 to 0.
    school->m_Activity.m_vpTourists.clear();
    school->AddTourist(tourists[0]);
    // Closed, inactive, short of resources or unmaintained: no tourist accepted.
    const std::vector<std::function<void(pesCoGemTourismBuilding&)>> refusals = {
        [](pesCoGemTourismBuilding& b) { b.SetOpen(false); },
        [](pesCoGemTourismBuilding& b) { b.m_Base.m_bActive = false; },
        [](pesCoGemTourismBuilding& b) { b.m_Base.m_iResourceProblem = 1; },
        [](pesCoGemTourismBuilding& b) { b.m_Activity.m_fMaintenanceState = 0.0f; },
    };
    for (const auto& refuse : refusals)
    {
        // A new building for each reason keeps the reasons apart. It accepts before the change and
        // refuses after it, so that one change alone must be the cause.
        pesCoGemTourismBuilding* other = Building(kSkiSchool);
        ASSERT_TRUE(other->CanAcceptTourist());
        refuse(*other);
        EXPECT_FALSE(other->CanAcceptTourist());
    }
    school->RemoveTourist(tourists[0]);
    EXPECT_EQ(0.0f, school->m_Activity.m_fOccupancy);
}

TEST_F(GemBuilding, StepsChargeAgeCommentsAndEmptyAnActivity)
{
    pesCoGemTourismBuilding* school = Building(kSkiSchool);
    pesCoGemTourismBuilding* lodge = Building(kLodge);
    pesCoGemTourist* guest = NewTourist();
    pesCoGemTourist* skier = NewTourist();
    // Setting the hotel also enters the guest in the lodge's own list, which is why no AddTourist
    // call is needed for the lodge.
    guest->SetHotel(lodge);
    school->AddTourist(skier);
    // One step takes 1 from each life and drops the comments that reach 0. Lives 1, 2, 1 leave
    // only the middle one, with 1 left, so removal has to work on both sides of a survivor.
    school->m_Activity.m_vComments = {Comment("#One", 1), Comment("#Two", 2), Comment("#Three", 1)};
    // A step clears the resource problem, so it has to be reported again in each step in which it
    // still holds.
    school->m_Base.m_iResourceProblem = 3;
    school->UpdateStep(4);
    lodge->UpdateStep(4);
    ASSERT_EQ(1u, (u32)school->m_Activity.m_vComments.size());
    EXPECT_STREQ("#Two", school->m_Activity.m_vComments[0].m_LocKey.c_str());
    EXPECT_EQ(1, school->m_Activity.m_vComments[0].m_iLifeTime);
    EXPECT_EQ(0, school->m_Base.m_iResourceProblem);
    // The hotel keeps its guest from step to step; the activity starts empty.
    EXPECT_TRUE(school->GetTourists().empty());
    EXPECT_EQ(1u, (u32)lodge->GetTourists().size());
    EXPECT_EQ(7u, lodge->m_Hotel.m_uSleepQuality);
    // One step costs the design's StepCost of 5. With no income the cash flow is 0 - 5 = -5.
    EXPECT_EQ(5.0f, school->m_CurrentBudgetTurn.m_fMaintenance);
    EXPECT_EQ(-5.0f, school->m_CurrentBudgetTurn.m_fCashFlow);
    // Takes the guest out of the lodge before the teardown destroys the building, so the tourist
    // is not left pointing at it.
    guest->SetHotel(nullptr);
}

// Day 1 closes with 100 - 2 x 5 = 90 and day 2 with -25. The overall total adds up incomes and
// costs over both days, but its cash flow is replaced at each close: it ends at -25, not at 65.
TEST_F(GemBuilding, TheTotalsCashFlowIsTheLastClosedDays)
{
    pesCoGemTourismBuilding* school = Building(kSkiSchool);
    // The table has wages for two of the three resources the school uses. Electricity has no wage
    // entry, so its quantity of 50 adds nothing to the salaries.
    const s32 reputation = Table("{SalaryWorker1 = 10, SalaryWorker4 = 2.5}");
    const struct
    {
        f32 m_fIncomes;
        u32 m_uSteps;
    } days[] = {{100.0f, 2}, {30.0f, 4}};
    for (const auto& day : days)
    {
        school->m_CurrentBudgetTurn.m_fIncomes += day.m_fIncomes;
        for (u32 step = 0; step < day.m_uSteps; ++step)
            school->UpdateStep(step);
        // Closes the running turn before the wages are charged, so the wages worked out here
        // belong to the day that begins, not to the one that ends.
        school->StartNewDay(m_pLua, reputation);
    }
    // Day 2: 30 income, wages of day 1's close (35) and 4 steps of 5.
    EXPECT_EQ(30.0f - 35.0f - 20.0f, school->m_PreviousBudgetTotal.m_fCashFlow);
    EXPECT_EQ(school->m_PreviousBudgetTotal.m_fCashFlow, school->m_BudgetTotal.m_fCashFlow);
    // Incomes are 100 + 30 and maintenance is 10 + 20. Salaries hold one payment of 35 only,
    // because the wages charged at the second close sit in the turn still open.
    EXPECT_EQ(130.0f, school->m_BudgetTotal.m_fIncomes);
    EXPECT_EQ(30.0f, school->m_BudgetTotal.m_fMaintenance);
    EXPECT_EQ(35.0f, school->m_BudgetTotal.m_fSalaries);
    // The new day opens with the wages: 3 x 10 + 2 x 2.5.
    EXPECT_EQ(35.0f, school->m_CurrentBudgetTurn.m_fSalaries);
    EXPECT_EQ(35.0f, school->m_CurrentBudgetTurn.m_fExpenses);
    EXPECT_EQ(0.0f, school->m_CurrentBudgetTurn.m_fIncomes);
}

TEST_F(GemBuilding, CountersWrapAround)
{
    pesCoGemTourismBuilding* school = Building(kSkiSchool);
    // A name that was never counted reads as 0. IncCounter and DecCounter return the value after
    // the change.
    EXPECT_EQ(0, school->GetCounter("Engineer"));
    EXPECT_EQ(5, school->IncCounter("Engineer", 5));
    EXPECT_EQ(2, school->DecCounter("Engineer", 3));
    school->IncCounter("Max", 2147483647);
    // One past the largest s32 must give the smallest. It is written as a subtraction because
    // 2147483648 does not fit an int literal.
    EXPECT_EQ(-2147483647 - 1, school->IncCounter("Max", 1));
    EXPECT_EQ(2u, (u32)school->GetCounters().size());
}

// The first half saves a building, loads it into another one and saves again. The second half
// loads versions 1 and 2, where fields that the chunk lacks must be reset and not left as they
// were.
TEST_F(GemBuilding, TheChunkRoundTripsAndOlderVersionsLackTheirFields)
{
    pesCoGemTourismBuilding* school = Building(kSkiSchool);
    pesCoGemTourist* skier = NewTourist();
    school->AddTourist(skier);
    school->m_Activity.m_vpRanked = {skier};
    school->m_Activity.m_vComments = {Comment("#Nice", 3)};
    school->m_CurrentBudgetTurn.m_fIncomes = 12.0f;
    school->m_PreviousBudgetTotal.m_fSalaries = 4.0f;
    school->m_BudgetTotal.m_fMaintenance = 9.0f;
    school->IncCounter("Engineer", 2);
    school->IncCounter("Alarm", -1);
    // The order sets the ids, so the school comes first and the skier second. Reading must use the
    // same order as writing or the references would resolve to other objects.
    const std::vector<std::pair<const void*, u32>> objects = {{school, ceSaveTag::E_COMPONENT},
                                                              {skier, ceSaveTag::E_COMPONENT}};
    // Numbers whichever building it is given as the first object, so two buildings at different
    // addresses with equal content produce equal bytes.
    auto write = [&](pesCoGemTourismBuilding& building) {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        // The building takes the first id, as the saved one did.
        Number(save, {{&building, ceSaveTag::E_COMPONENT}, {skier, ceSaveTag::E_COMPONENT}}, false);
        save.SetStream(out);
        EXPECT_TRUE(building.Serialize(*out, &save));
        return BytesOf(*out);
    };
    // Pointers are resolved only after the whole chunk is read, and PostLoad follows because it
    // may need them. The result also demands that the stream ends exactly there, so a field read
    // too few or too many counts as a failure.
    auto read = [&](const std::vector<u8>& bytes, pesCoGemTourismBuilding& building) {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        Number(load, objects, true);
        load.SetStream(in);
        const bool ok = building.Serialize(*in, &load);
        load.ResolvePointers(true);
        building.PostLoad(&load);
        return ok && in->Tell() == in->GetSize();
    };
    const std::vector<u8> bytes = write(*school);
    tfExpectGolden(Golden("gem_building_v3.bin"), bytes);
    pesCoGemTourismBuilding* loaded = Building(kSkiSchool);
    ASSERT_TRUE(read(bytes, *loaded));
    EXPECT_EQ((oxVector<pesCoGemTourist*>{skier}), loaded->GetTourists());
    EXPECT_EQ(12.0f, loaded->m_CurrentBudgetTurn.m_fIncomes);
    EXPECT_EQ(4.0f, loaded->m_PreviousBudgetTotal.m_fSalaries);
    EXPECT_EQ(9.0f, loaded->m_BudgetTotal.m_fMaintenance);
    EXPECT_EQ(school->GetCounters(), loaded->GetCounters());
    // The first id stands for the school in this load, yet the budget must name the building that
    // holds it as its owner.
    EXPECT_EQ(loaded, loaded->m_BudgetTotal.m_pOwner);
    EXPECT_EQ(bytes, write(*loaded));

    // Older chunks, written field by field: the records, no actions, the level.
    auto old = [&](u16 version, u32 level) {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        Number(save, objects, false);
        save.SetStream(out);
        {
            // The tag lives in its own block so that it is closed before the bytes are taken.
            cbSerializeTag tag(*out, version);
            EXPECT_TRUE(school->m_Base.Serialize(*out, &save) && school->m_Activity.Serialize(*out, &save) &&
                        school->m_Hotel.Serialize(*out, &save) && school->m_CurrentBudgetTurn.Serialize(*out, &save) &&
                        school->m_BudgetTotal.Serialize(*out, &save));
            u32 none = 0;
            out->SerializeU32(none);
            out->SerializeU32(level);
            // The previous day's total entered the chunk with version 2 and comes after the level,
            // so version 1 ends one record earlier.
            if (version >= 2)
            {
                EXPECT_TRUE(school->m_PreviousBudgetTotal.Serialize(*out, &save));
            }
        }
        return BytesOf(*out);
    };
    // Version 1 has no previous total, so its salaries read 0, while version 2 brings the school's
    // 4. Level 3 is the highest accepted; level 4 is logged once and falls back to 0, but the
    // chunk still loads.
    const struct
    {
        const char* m_szGolden;
        u16 m_uVersion;
        u32 m_uLevel;
        f32 m_fPreviousSalaries;
        u32 m_uErrors;
    } rows[] = {
        {"gem_building_v1.bin", 1, 0, 0.0f, 0},
        {"gem_building_v2.bin", 2, 0, 4.0f, 0},
        {nullptr, 2, 4, 4.0f, 1},
        {nullptr, 2, 3, 4.0f, 0},
    };
    for (const auto& row : rows)
    {
        m_Log.Clear();
        const std::vector<u8> chunk = old(row.m_uVersion, row.m_uLevel);
        if (row.m_szGolden)
            tfExpectGolden(Golden(row.m_szGolden), chunk);
        pesCoGemTourismBuilding* early = Building(kSkiSchool);
        // Puts values in place that the load has to remove. Neither older version carries
        // counters, and 99 would show a previous total that was not overwritten.
        early->IncCounter("Stale", 1);
        early->m_PreviousBudgetTotal.m_fSalaries = 99.0f;
        ASSERT_TRUE(read(chunk, *early)) << row.m_uVersion;
        EXPECT_TRUE(early->GetCounters().empty()) << row.m_uVersion;
        EXPECT_EQ(row.m_fPreviousSalaries, early->m_PreviousBudgetTotal.m_fSalaries) << row.m_uVersion;
        EXPECT_EQ(row.m_uLevel > 3 ? 0u : row.m_uLevel, early->GetUpgradeLevel()) << row.m_uLevel;
        EXPECT_EQ(row.m_uErrors, m_Log.CountFrom(oxLogType_ERROR, "PluginEngineSim")) << row.m_uLevel;
    }
}
