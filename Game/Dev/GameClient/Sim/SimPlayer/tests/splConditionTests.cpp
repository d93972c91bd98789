// Unlock conditions checked against a small city: each kind's threshold, the
// latch that keeps passed conditions, and the failure code and index.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "splCondition.h"
#include "splConditionWorld.h"

namespace
{
// Each test puts its conditions on one prototype, "#this", and m_pThis keeps that prototype so
// that a test can also place copies of it. The kinds that compare with "this" building depend on
// that, because their limit grows with the number of copies on the map.
class splConditionTest : public splConditionWorld
{
protected:
    // "This" prototype "#this" whose unlock list holds the body.
    splPsMenuCondition* Unlock(const std::string& body, const char* tags = nullptr)
    {
        // The body goes into the unlock list alone. The visible list stays empty, so a locked
        // result can only come from the conditions under test. A second call moves m_pThis on to
        // the newly made prototype.
        m_pThis = Prototype("this", tags, "<UnlockConditions>" + body + "</UnlockConditions>");
        return Section(m_pThis);
    }
    // This is the list that UpdateRights checks and in which it records the failure code and
    // index, so it has to be read after the update.
    splCondition& List(splPsMenuCondition* section) { return section->GetCurrentEntry().m_UnlockConditions; }
    ceEntityPrototype* m_pThis = nullptr;
};
} // namespace

TEST_F(splConditionTest, KindsFailAtTheirThresholds)
{
    // One row gives the condition XML, an optional change to the city, and the expected answer. A
    // null city function leaves the city as SetUp made it: no cash and no gem account. Code 0 with
    // index 0 means that nothing failed.
    struct Case
    {
        const char* label;
        std::string body;
        std::function<void(splConditionTest&)> city;
        bool unlocked;
        s32 code;
        // The index counts from 1 within the failing kind, so 0 stays free for "no failure". With
        // Medal held and Cup missing, the second tag fails and the index is 2.
        s32 index;
    };
    // The values sit close to their limits, so a wrong comparison shows up: 4 against 5 citizens,
    // 99.5 against 100 money, 9 against 10 income. In the production case 7 is above the wanted 5
    // and the condition still fails, because the third figure, 3, counts against it and leaves 4.
    const std::vector<Case> cases = {
        {"always false", "<AlwaysFalse>1</AlwaysFalse>", nullptr, false, 33, 1},
        {"always false 0 is none", "<AlwaysFalse>0</AlwaysFalse>", nullptr, true, 0, 0},
        {"no citizen condition", "<NbCitizen>0</NbCitizen>", nullptr, true, 0, 0},
        {"citizens short", "<NbCitizen>5</NbCitizen>", [](splConditionTest& t) { t.m_pCitizens->SetCitizenCount(4); },
         false, 16, 1},
        {"citizens enough", "<NbCitizen>5</NbCitizen>", [](splConditionTest& t) { t.m_pCitizens->SetCitizenCount(5); },
         true, 0, 0},
        {"percent without citizens", "<PercentCitizenR1>10</PercentCitizenR1>", nullptr, false, 29, 1},
        {"percent 0 never fails", "<PercentCitizenR1>0</PercentCitizenR1>", nullptr, true, 0, 0},
        {"percent of richness 2", "<PercentCitizenR1>0</PercentCitizenR1><PercentCitizenR2>50</PercentCitizenR2>",
         [](splConditionTest& t) {
             // 4 of 10 citizens have richness 2, which is 40 percent and below the wanted 50. The
             // first percentage is 0 and never fails, so the failure lands on index 2.
             t.m_pCitizens->SetCitizenCount(10);
             t.m_pCitizens->SetCitizenCountByRichness(2, 4);
         },
         false, 29, 2},
        {"unreadable percent moves the next up",
         "<PercentCitizenR1>0</PercentCitizenR1><PercentCitizenR2>many</PercentCitizenR2>"
         "<PercentCitizenR3>50</PercentCitizenR3>",
         [](splConditionTest& t) {
             // "many" is not stored, so the 50 written for richness 3 moves into the second slot
             // and is compared with richness 2. That gives 40 percent and a failure at index 2.
             // Had the slots kept their numbers, richness 3 would have passed with 90 percent.
             t.m_pCitizens->SetCitizenCount(10);
             t.m_pCitizens->SetCitizenCountByRichness(2, 4);
             t.m_pCitizens->SetCitizenCountByRichness(3, 9);
         },
         false, 29, 2},
        {"city money", "<CityMoney>100</CityMoney>", [](splConditionTest& t) { t.m_pBudget->SetCash(99.5); }, false, 17,
         1},
        {"month income", "<CityMonthIncome>10</CityMonthIncome>",
         [](splConditionTest& t) { t.m_pBudget->GetCityAccount()->SetCashFlow(9.0); }, false, 24, 1},
        {"condition tag missing",
         "<ConditionTags><ConditionTag1>Medal</ConditionTag1><ConditionTag2>Cup</ConditionTag2></ConditionTags>",
         [](splConditionTest& t) { t.m_pPlayers->AddLevelConditionTag("Medal"); }, false, 1, 2},
        {"layer missing", "<LayerExist1>heightmap</LayerExist1><LayerExist2>Pollution</LayerExist2>", nullptr, false, 6,
         2},
        {"layer present", "<LayerNotExist1>SOILMAP</LayerNotExist1>", nullptr, false, 7, 1},
        {"gem kinds pass without an account",
         "<GemMoney>5</GemMoney><GemMonthIncome>5</GemMonthIncome><NbGemTourist>5</NbGemTourist>"
         "<PercentGemTouristR1>50</PercentGemTouristR1>",
         nullptr, true, 0, 0},
        {"gem money with an account", "<GemMoney>5</GemMoney>",
         [](splConditionTest& t) { t.m_pBudget->CreateOwnedCompanyAccount("GemSki")->SetMoney(4.0); }, false, 25, 1},
        {"gem tourists with an account", "<NbGemTourist>3</NbGemTourist>",
         [](splConditionTest& t) {
             // The account has to exist first, because without one the gem kinds pass whatever
             // their numbers are, as the case without an account shows. With it, 2 tourists fall
             // short of 3.
             t.m_pBudget->CreateOwnedCompanyAccount("GemSki");
             t.m_pTourists->AddGem("GemSki")->SetCount(2);
         },
         false, 27, 1},
        {"gem percent with an account",
         "<PercentGemTouristR1>0</PercentGemTouristR1><PercentGemTouristR2>30</PercentGemTouristR2>",
         [](splConditionTest& t) {
             // 2 of the gem's 10 tourists have richness 2, so 20 percent is compared with the
             // wanted 30. The leading 0 percent entry passes and only holds the first slot, which
             // makes the failing index 2.
             t.m_pBudget->CreateOwnedCompanyAccount("GemSki");
             stoGemTouristCounts* counts = t.m_pTourists->AddGem("GemSki");
             counts->SetCount(10);
             counts->SetCountByRichness(2, 2);
         },
         false, 28, 2},
        {"resource production short", "<NbResourceProd1><Name>Wood</Name><Number>5</Number></NbResourceProd1>",
         [](splConditionTest& t) { t.m_pResources->AddResourceType("wood")->SetCityFigures(7, 0, 3, 0); }, false, 20,
         1},
        {"resource consumption with export",
         "<NbResourceConsoWithExportRelock1><Name>Wood</Name><Number>5</Number></NbResourceConsoWithExportRelock1>",
         [](splConditionTest& t) { t.m_pResources->AddResourceType("wood")->SetCityFigures(0, 4, 0, 9); }, false, 11,
         1},
        {"unknown resource relock is skipped",
         "<NbResourceProdRelock1><Name>Stone</Name><Number>5</Number></NbResourceProdRelock1>", nullptr, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Every row needs an untouched city, since accounts, tags and resources from one row would
        // change the next. Tearing down before setting up keeps the calls paired with the SetUp
        // that ran before the test body and the TearDown that runs after it.
        TearDown();
        SetUp();
        // The GemSki tag gives the section its gem name, which is what ties the gem conditions to
        // the account and tourist counts the rows create under that name.
        splPsMenuCondition* section = Unlock(c.body, "Residence GemSki");
        ASSERT_NE(section, nullptr);
        // The city changes after the prototype has been read, so the answer must come from live
        // figures at the time of the update.
        if (c.city)
            c.city(*this);
        // The update has to record, or code and index would stay 0 and the two checks below could
        // not tell the kinds apart.
        EXPECT_EQ(section->UpdateRights(true), c.unlocked);
        EXPECT_EQ(List(section).GetFailureCode(), c.code);
        EXPECT_EQ(List(section).GetFailureIndex(), c.index);
    }
}

// Checks what the reader stores, without evaluating the list: fields keep their defaults when a
// value means "no condition", and unusable entries are either dropped or reported.
TEST_F(splConditionTest, ReadingKeepsDefaultsAndSkipsBadValues)
{
    splPsMenuCondition* section =
        Unlock("<NbCitizen>0</NbCitizen><PercentCitizenR1>1</PercentCitizenR1><PercentCitizenR2>x</PercentCitizenR2>"
               "<PercentCitizenR3>3</PercentCitizenR3><BuildingVisible1>\"Data\\Design\\Farm.class\"</BuildingVisible1>"
               "<BuildingOnMap1><Name>Farm</Name><Number>2</Number></BuildingOnMap1>"
               "<BuildingOnMap2><Name>Farm</Name></BuildingOnMap2>");
    const splCondition& list = List(section);
    // A written 0 ends up as the default -1, the same as an absent element, so "no citizens
    // needed" and "no condition" are one case.
    EXPECT_EQ(list.m_iNbCitizen, -1);
    EXPECT_DOUBLE_EQ(list.m_dCityMoney, -1.0);
    // Three percentages were written and "x" could not be read, so two remain and the 3 for
    // richness 3 now sits at position 1.
    ASSERT_EQ(list.m_vPercentCitizen.size(), 2u);
    EXPECT_FLOAT_EQ(list.m_vPercentCitizen[1], 3.0f);
    ASSERT_EQ(list.m_vBuildingVisible.size(), 1u);
    // Paths are stored in one form, without the quotes, with forward slashes and in lower case, so
    // differently written references to one file compare equal.
    EXPECT_STREQ(list.m_vBuildingVisible[0].c_str(), "data/design/farm.class");
    // The second entry has a name but no number. It is kept, with -1 as its number, rather than
    // dropped like the unreadable percentage.
    ASSERT_EQ(list.m_aEntries[splCondition::E_BUILDING_ON_MAP].size(), 2u);
    EXPECT_EQ(list.m_aEntries[splCondition::E_BUILDING_ON_MAP][1].m_iNumber, -1);
    // A missing number after a set name is no fault.
    EXPECT_EQ(m_pLog->CountAsserts("splCondition::CheckCondition: invalid condition: missing number param"), 0u);

    // With an empty name and no number, both faults are reported. The log has not been cleared
    // since SetUp, so the counts of 1 cover the whole test, and the check above has shown that the
    // missing number was not reported earlier.
    Unlock("<BuildingOnMap1><Name></Name></BuildingOnMap1>");
    EXPECT_EQ(m_pLog->CountAsserts("splCondition::CheckCondition: invalid condition empty name"), 1u);
    EXPECT_EQ(m_pLog->CountAsserts("splCondition::CheckCondition: invalid condition: missing number param"), 1u);
}

// A list that has passed once is latched, and its ordinary kinds are then no longer held against
// the city. The Relock kinds are checked again at every update, so they can lock the building a
// second time.
TEST_F(splConditionTest, LatchedKindsStayPassedRelockKindsDoNot)
{
    m_pResources->AddResourceType("wood")->SetCityFigures(10, 0, 0, 0);
    splPsMenuCondition* section = Unlock(
        "<CityMoney>100</CityMoney><NbResourceProdRelock1><Name>wood</Name><Number>5</Number></NbResourceProdRelock1>");
    // 150 money against 100 and production 10 against 5: both conditions pass in the same update,
    // and that is what sets the latch.
    m_pBudget->SetCash(150.0);
    EXPECT_TRUE(section->UpdateRights(true));
    EXPECT_TRUE(List(section).IsLatched());
    // Money drops: still unlocked.
    m_pBudget->SetCash(10.0);
    // 10 money is far below 100, so only the latch can make this answer true.
    EXPECT_TRUE(section->UpdateRights(true));
    // Production drops below the relock number: locked again.
    m_pResources->FindResourceType("Wood")->SetCityFigures(4, 0, 0, 0);
    // Production of 4 is under the relock number 5. Code 8 belongs to the relock kind, which shows
    // that the equally unmet money condition was still covered by the latch.
    EXPECT_FALSE(section->UpdateRights(true));
    EXPECT_EQ(List(section).GetFailureCode(), 8);
    // The latch goes with a level reset: the money counts again.
    m_pResources->FindResourceType("wood")->SetCityFigures(9, 0, 0, 0);
    // Production is back above its number before the reset, so the money condition is the only one
    // left that can fail. 10 against 100 now gives code 17.
    m_pPlayers->ResetLevelConditions();
    EXPECT_FALSE(section->UpdateRights(true));
    EXPECT_EQ(List(section).GetFailureCode(), 17);
}

// The number is multiplied by the copies of this building plus one, counting the copy about to be
// built. With the number 2, no copy needs 2 farms, one copy needs 4 and two copies need 6, which
// is why 5 farms fail in the last step.
TEST_F(splConditionTest, MoreBuildingsThanThisScalesWithCopies)
{
    ceEntityPrototype* farm = Prototype("farm", "Farm", "");
    splPsMenuCondition* section = Unlock(
        "<MoreBuildingOnMapThanThisRelock1><Name>#farm</Name><Number>2</Number></MoreBuildingOnMapThanThisRelock1>");
    struct Step
    {
        u32 farms;
        u32 copies;
        bool unlocked;
    };
    const std::vector<Step> steps = {{1, 0, false}, {2, 0, true}, {2, 1, false}, {4, 1, true}, {5, 2, false}};
    u32 farms = 0, copies = 0;
    for (const Step& step : steps)
    {
        // The steps hold totals, so only the difference is placed. Nothing is removed between
        // steps, and the subtraction is unsigned, so the totals in the table must never go down.
        Place(farm, step.farms - farms);
        Place(m_pThis, step.copies - copies);
        farms = step.farms;
        copies = step.copies;
        EXPECT_EQ(section->UpdateRights(true), step.unlocked) << step.farms << " farms, " << step.copies << " copies";
        if (!step.unlocked)
        {
            EXPECT_EQ(List(section).GetFailureCode(), 12);
        }
    }
}

// Taken literally, a number of 0 would let 0 farms pass. Because it acts as 1, the need is one
// tagged building for each copy plus one: 0 farms fail, 1 passes, 1 farm beside 1 copy fails, and
// 2 farms pass again.
TEST_F(splConditionTest, ByTagNumberZeroActsAsOne)
{
    ceEntityPrototype* farm = Prototype("farm", "Farm", "");
    // The name has no "#", so it is looked up as a tag and every building that carries it counts,
    // not one prototype.
    splPsMenuCondition* section = Unlock("<MoreBuildingOnMapThanThisByTagRelock1><Name>farm</Name><Number>0</Number></"
                                         "MoreBuildingOnMapThanThisByTagRelock1>");
    EXPECT_FALSE(section->UpdateRights(true));
    EXPECT_EQ(List(section).GetFailureCode(), 13);
    Place(farm, 1);
    EXPECT_TRUE(section->UpdateRights(true));
    Place(m_pThis, 1);
    EXPECT_FALSE(section->UpdateRights(true));
    Place(farm, 1);
    EXPECT_TRUE(section->UpdateRights(true));
}

// Covers limits in both directions. Minimum kinds fail below their number and maximum kinds fail
// above it, while "less than this" already fails at 2 farms for the number 2 and needs 1 to pass.
TEST_F(splConditionTest, TagCountsAndBuildingsOnMap)
{
    // The farm carries both tags, so each placed farm counts for a condition that names farm and
    // shop together.
    ceEntityPrototype* farm = Prototype("farm", "Farm Shop", "");
    // This prototype has only the Shop tag and is never placed, so the map counts come from the
    // farms alone.
    Prototype("shop", "Shop", "");
    struct Case
    {
        const char* label;
        std::string body;
        u32 farms;
        bool unlocked;
        s32 code;
    };
    const std::vector<Case> cases = {
        {"min tags",
         "<MinNbBuildingOnMapWithTags1><Name>farm</Name><Name2>shop</Name2><Number>2</Number></"
         "MinNbBuildingOnMapWithTags1>",
         1, false, 18},
        {"min tags met",
         "<MinNbBuildingOnMapWithTags1><Name>farm</Name><Name2>shop</Name2><Number>2</Number></"
         "MinNbBuildingOnMapWithTags1>",
         2, true, 0},
        {"max tags relock",
         "<MaxNbBuildingOnMapWithTagsRelock1><Name>farm</Name><Number>1</Number></MaxNbBuildingOnMapWithTagsRelock1>",
         2, false, 3},
        {"on map", "<BuildingOnMap1><Name>#farm</Name><Number>3</Number></BuildingOnMap1>", 2, false, 32},
        {"max relock", "<MaxBuildingOnMapRelock1><Name>#farm</Name><Number>1</Number></MaxBuildingOnMapRelock1>", 2,
         false, 5},
        {"less than this",
         "<LessBuildingOnMapThanThisRelock1><Name>#farm</Name><Number>2</Number></LessBuildingOnMapThanThisRelock1>", 2,
         false, 14},
        {"less than this met",
         "<LessBuildingOnMapThanThisRelock1><Name>#farm</Name><Number>2</Number></LessBuildingOnMapThanThisRelock1>", 1,
         true, 0},
    };
    // Unlike the first table test, the rows share one city, and this running total says how many
    // farms the earlier rows left standing.
    u32 placed = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        if (c.farms > placed)
        {
            Place(farm, c.farms - placed);
            placed = c.farms;
        }
        else if (c.farms < placed)
        {
            // Going down is done by clearing the map and placing the wanted number again. Only the
            // last row needs it, going from 2 farms to 1.
            m_pEntities->DestroyAllEntities();
            placed = 0;
            Place(farm, c.farms);
            placed = c.farms;
        }
        // Each row gets a newly made prototype, so no latch or failure from the row before can
        // reach its result.
        splPsMenuCondition* section = Unlock(c.body);
        EXPECT_EQ(section->UpdateRights(true), c.unlocked);
        EXPECT_EQ(List(section).GetFailureCode(), c.code);
    }
}

// The answer is the same with and without recording; only the stored failure differs. This lets a
// caller ask for rights without leaving a reason behind.
TEST_F(splConditionTest, FailureIsKeptOnlyWhenRecorded)
{
    // The value is 2 here and 1 in the table above, and both fail with code 33.
    splPsMenuCondition* section = Unlock("<AlwaysFalse>2</AlwaysFalse>");
    EXPECT_FALSE(section->UpdateRights(false));
    EXPECT_EQ(List(section).GetFailureCode(), 0);
    EXPECT_FALSE(section->UpdateRights(true));
    EXPECT_EQ(List(section).GetFailureCode(), 33);
    EXPECT_EQ(List(section).GetFailureIndex(), 1);
    // Cleared by the next check whatever it records.
    EXPECT_FALSE(List(section).Check(section, false));
    EXPECT_EQ(List(section).GetFailureCode(), 0);
    EXPECT_EQ(List(section).GetFailureIndex(), 0);
}

// Each of the two prototypes needs the other one unlocked. Updating a asks b, and b asks a again
// while a is still being refreshed; a then answers its last known rights instead of starting over.
// Without that the calls would never return.
TEST_F(splConditionTest, PrototypesNeedingEachOtherDoNotRecurse)
{
    splPsMenuCondition* a = Section(
        Prototype("a", nullptr, "<UnlockConditions><BuildingUnlocked1>#b</BuildingUnlocked1></UnlockConditions>"));
    splPsMenuCondition* b = Section(
        Prototype("b", nullptr, "<UnlockConditions><BuildingUnlocked1>#a</BuildingUnlocked1></UnlockConditions>"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Neither was ever unlocked: each answers the other's last rights.
    EXPECT_FALSE(a->UpdateRights(true));
    // Code 31 is the "building unlocked" kind: b had to answer with a's last rights, which were
    // locked, so b is locked and a fails on it.
    EXPECT_EQ(a->GetCurrentEntry().m_UnlockConditions.GetFailureCode(), 31);
    EXPECT_FALSE(b->UpdateRights(true));
    // The manager's pass over all prototypes meets the same circle and has to come to an end as
    // well. Neither side can unlock first, so a stays locked.
    m_pPlayers->UpdateAllBuildingProtoRight();
    EXPECT_FALSE(a->m_bUnlocked);
}

TEST_F(splConditionTest, VisibleOfAnotherPrototypeIsRefreshedFirst)
{
    // The other prototype becomes visible at 50 money, and the city starts with none.
    splPsMenuCondition* other =
        Section(Prototype("other", nullptr, "<VisibleConditions><CityMoney>50</CityMoney></VisibleConditions>"));
    splPsMenuCondition* section = Unlock("<BuildingVisible1>#other</BuildingVisible1>");
    EXPECT_FALSE(section->UpdateRights(true));
    EXPECT_EQ(List(section).GetFailureCode(), 30);
    m_pBudget->SetCash(60.0);
    // Nothing in this test updates the other prototype directly. Checking this list must refresh
    // it first, or its old "not visible" answer would still be used after the money has come in.
    EXPECT_TRUE(section->UpdateRights(true));
    EXPECT_TRUE(other->m_bVisible);
}
