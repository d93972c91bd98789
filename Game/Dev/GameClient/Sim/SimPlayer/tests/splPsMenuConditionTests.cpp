// The CONDITIONS section: gem name, condition sets and modes, rights and
// news flags, and the stored forms of the section, its mode entries and its
// condition lists.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "cbSave.h"
#include "oxStreamBin.h"
#include "splCondition.h"
#include "splConditionWorld.h"

namespace
{
// Adds the golden files to the shared condition world. Sections are made there from prototype XML,
// while the stored forms are read back from files.
class splSectionTest : public splConditionWorld
{
protected:
    static std::string Golden(const char* file) { return tfGoldenPath("SimPlayer", file); }
    std::shared_ptr<oxStreamBin> ReadGolden(const char* file)
    {
        std::vector<u8> bytes;
        // EXPECT is used because an ASSERT cannot stand in a function that returns a value. If the
        // read fails, the failure is recorded and the caller still gets a reader.
        EXPECT_TRUE(tfReadGolden(Golden(file), bytes)) << file;
        return ReaderOf(bytes.data(), (u32)bytes.size());
    }
};

// A list with a value in every stored field.
void FillSectionSample(splCondition& list)
{
    // The single numbers all differ, so two fields swapped in the stored form would show when the
    // lists are compared. The fractions, such as 100.5 and 7.25, are exact in binary and come back
    // unchanged.
    list.m_iAlwaysFalse = 2;
    list.m_vConditionTags = {oxFixedString("Medal"), oxFixedString("Cup")};
    list.m_dCityMoney = 100.5;
    list.m_dCityMonthIncome = 7.25;
    list.m_dGemMoney = 3.0;
    list.m_dGemMonthIncome = 4.0;
    list.m_iNbCitizen = 12;
    list.m_iNbGemTourist = 5;
    list.m_vPercentCitizen = {10.0f, 20.5f};
    list.m_vPercentGemTourist = {30.0f};
    list.m_vBuildingVisible = {oxFixedString("#farm")};
    list.m_vBuildingUnlocked = {oxFixedString("#shop")};
    list.m_vLayerExist = {oxFixedString("Pollution")};
    list.m_vLayerNotExist = {oxFixedString("Noise")};
    for (u32 i = 0; i < splCondition::E_ENTRY_LIST_COUNT; ++i)
    {
        // Name and number carry the list index, so entries that land in the wrong list are
        // noticed. List 0 gets "n0", an empty second name and 1, and list 1 gets "n1", "second"
        // and 2. Both an empty and a filled second name are therefore stored.
        splConditionEntry entry;
        entry.m_Name = oxFixedString(("n" + std::to_string(i)).c_str());
        entry.m_Name2 = oxFixedString(i % 2 ? "second" : "");
        entry.m_iNumber = (s32)i + 1;
        list.m_aEntries[i].push_back(entry);
    }
}

std::vector<std::string> SectionNames(const oxVector<oxFixedString>& list)
{
    std::vector<std::string> out;
    for (const oxFixedString& name : list)
        out.push_back(name.c_str());
    return out;
}

// Everything stored, as text, to compare two lists.
std::string DescribeList(const splCondition& list)
{
    // A field left out of this text is not compared by any golden test, so a new stored field has
    // to be added here too. The "|" closes each group even when it is empty: a name that moved
    // from m_vLayerExist to m_vLayerNotExist changes the text although the name itself is the
    // same.
    std::string out = std::to_string(list.m_iAlwaysFalse) + "|" + std::to_string(list.m_dCityMoney) + "|" +
                      std::to_string(list.m_dCityMonthIncome) + "|" + std::to_string(list.m_dGemMoney) + "|" +
                      std::to_string(list.m_dGemMonthIncome) + "|" + std::to_string(list.m_iNbCitizen) + "|" +
                      std::to_string(list.m_iNbGemTourist) + "|";
    for (const auto* names : {&list.m_vConditionTags, &list.m_vBuildingVisible, &list.m_vBuildingUnlocked,
                              &list.m_vLayerExist, &list.m_vLayerNotExist})
    {
        for (const std::string& name : SectionNames(*names))
            out += name + ",";
        out += "|";
    }
    for (const auto* values : {&list.m_vPercentCitizen, &list.m_vPercentGemTourist})
    {
        for (f32 value : *values)
            out += std::to_string(value) + ",";
        out += "|";
    }
    for (const splCondition::EntryList& entries : list.m_aEntries)
    {
        for (const splConditionEntry& entry : entries)
            out += std::string(entry.m_Name.c_str()) + "/" + entry.m_Name2.c_str() + "/" +
                   std::to_string(entry.m_iNumber) + ",";
        out += "|";
    }
    return out;
}

// The stored items of a list as a reader of the given version expects them.
void WriteOldList(oxStreamIO& stream, u16 version, splCondition& list, u16 entryVersion)
{
    // The order of the blocks below is the stored order. Each version put its items in front of
    // the older ones, so a version 3 list starts with the entry lists from E_MIN_TAGS on, goes on
    // with the gem values of version 2 and ends with the items of version 1. Moving a block
    // changes the bytes and breaks the golden files.
    cbSerializeTag tag(stream, version);
    // Each entry list is stored as a count followed by its entries, and every entry has a version
    // tag of its own. The order of the indices passed in is part of the layout as well.
    auto entries = [&](std::initializer_list<u32> which) {
        for (u32 i : which)
        {
            u32 count = (u32)list.m_aEntries[i].size();
            stream.SerializeU32(count);
            for (splConditionEntry& entry : list.m_aEntries[i])
            {
                cbSerializeTag inner(stream, entryVersion);
                // From entry version 2 on the second name stands in front of the first, so an
                // older entry begins directly with m_Name.
                if (entryVersion >= 2)
                    entry.m_Name2.Serialize(stream);
                entry.m_Name.Serialize(stream);
                stream.SerializeS32(entry.m_iNumber);
            }
        }
    };
    auto f64s = [&](f64& value) { stream.Serialize(&value, 8, 1); };
    if (version >= 7)
        stream.SerializeS32(list.m_iAlwaysFalse);
    if (version >= 6)
        entries({splCondition::E_MORE_THAN_THIS_RELOCK, splCondition::E_MORE_THAN_THIS_BY_TAG_RELOCK,
                 splCondition::E_LESS_THAN_THIS_RELOCK, splCondition::E_LESS_THAN_THIS_BY_TAG_RELOCK});
    if (version >= 5)
        entries({splCondition::E_RESOURCE_PROD_WITH_IMPORT, splCondition::E_RESOURCE_CONSO_WITH_EXPORT,
                 splCondition::E_RESOURCE_PROD_RELOCK, splCondition::E_RESOURCE_CONSO_RELOCK,
                 splCondition::E_RESOURCE_PROD_WITH_IMPORT_RELOCK, splCondition::E_RESOURCE_CONSO_WITH_EXPORT_RELOCK});
    if (version >= 4)
    {
        entries({splCondition::E_MIN_BUILDING_ON_MAP_RELOCK, splCondition::E_MAX_BUILDING_ON_MAP_RELOCK});
        splSerializeNameList(stream, list.m_vLayerNotExist);
    }
    if (version >= 3)
    {
        entries({splCondition::E_MIN_TAGS, splCondition::E_MAX_TAGS, splCondition::E_MIN_TAGS_RELOCK,
                 splCondition::E_MAX_TAGS_RELOCK, splCondition::E_RESOURCE_PROD, splCondition::E_RESOURCE_CONSO});
        splSerializeNameList(stream, list.m_vLayerExist);
    }
    if (version >= 2)
    {
        f64s(list.m_dGemMoney);
        f64s(list.m_dGemMonthIncome);
        stream.SerializeS32(list.m_iNbGemTourist);
        list.m_vPercentGemTourist.Serialize(stream);
    }
    splSerializeNameList(stream, list.m_vConditionTags);
    f64s(list.m_dCityMoney);
    f64s(list.m_dCityMonthIncome);
    stream.SerializeS32(list.m_iNbCitizen);
    list.m_vPercentCitizen.Serialize(stream);
    splSerializeNameList(stream, list.m_vBuildingVisible);
    splSerializeNameList(stream, list.m_vBuildingUnlocked);
    entries({splCondition::E_BUILDING_ON_MAP});
}

// What a reader of an older version keeps of the full sample.
void KeepOfVersion(splCondition& list, u16 version, u16 entryVersion)
{
    // The counterpart of WriteOldList: whatever that function leaves out for a version is set back
    // here, so the two have to change together. Single values come from a newly constructed list,
    // because a reader leaves fields that are absent from the stream as the constructor set them.
    splCondition defaults;
    auto drop = [&](std::initializer_list<u32> which) {
        for (u32 i : which)
            list.m_aEntries[i].clear();
    };
    // The steps add up, since an old version passes every test above its own number. Version 4
    // loses the always-false number, the four relock lists of version 6 and the six resource lists
    // of version 5, but keeps m_vLayerNotExist.
    if (version < 7)
        list.m_iAlwaysFalse = defaults.m_iAlwaysFalse;
    if (version < 6)
        drop({splCondition::E_MORE_THAN_THIS_RELOCK, splCondition::E_MORE_THAN_THIS_BY_TAG_RELOCK,
              splCondition::E_LESS_THAN_THIS_RELOCK, splCondition::E_LESS_THAN_THIS_BY_TAG_RELOCK});
    if (version < 5)
        drop({splCondition::E_RESOURCE_PROD_WITH_IMPORT, splCondition::E_RESOURCE_CONSO_WITH_EXPORT,
              splCondition::E_RESOURCE_PROD_RELOCK, splCondition::E_RESOURCE_CONSO_RELOCK,
              splCondition::E_RESOURCE_PROD_WITH_IMPORT_RELOCK, splCondition::E_RESOURCE_CONSO_WITH_EXPORT_RELOCK});
    if (version < 4)
    {
        drop({splCondition::E_MIN_BUILDING_ON_MAP_RELOCK, splCondition::E_MAX_BUILDING_ON_MAP_RELOCK});
        list.m_vLayerNotExist.clear();
    }
    if (version < 3)
    {
        drop({splCondition::E_MIN_TAGS, splCondition::E_MAX_TAGS, splCondition::E_MIN_TAGS_RELOCK,
              splCondition::E_MAX_TAGS_RELOCK, splCondition::E_RESOURCE_PROD, splCondition::E_RESOURCE_CONSO});
        list.m_vLayerExist.clear();
    }
    if (version < 2)
    {
        list.m_dGemMoney = defaults.m_dGemMoney;
        list.m_dGemMonthIncome = defaults.m_dGemMonthIncome;
        list.m_iNbGemTourist = defaults.m_iNbGemTourist;
        list.m_vPercentGemTourist.clear();
    }
    // Entry versions are separate from the list version, so this goes over all lists, whatever was
    // dropped above.
    if (entryVersion < 2)
        for (splCondition::EntryList& entries : list.m_aEntries)
            for (splConditionEntry& entry : entries)
                entry.m_Name2 = oxFixedString();
}
} // namespace

// The gem name is the first tag that starts with "gem" in any case and goes on after it, except
// "gemcity". Blanks, tabs, commas and semicolons separate the tags. In "Gem GemCity gemSea\t" the
// first is too short and the second is excluded, so "gemSea" is returned, spelt as in the tags.
// With no match the name is empty.
TEST_F(splSectionTest, GemNameFromTheTags)
{
    struct Case
    {
        const char* tags;
        const char* gem;
    };
    const std::vector<Case> cases = {
        {"Residence GemSki Hotel", "GemSki"}, {"gem gemcity GEMCITY", ""}, {"Gem GemCity gemSea\t", "gemSea"},
        {"Shop,GemBeach;GemSki", "GemBeach"}, {"ge gemx", "gemx"},         {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(splPsMenuCondition::s_FindGemName(c.tags).c_str(), c.gem) << c.tags;
    // The same search has to run when a section is built from a prototype with these tags.
    splPsMenuCondition* section = Section(Prototype("ski", "Residence GemSki Hotel", ""));
    ASSERT_NE(section, nullptr);
    EXPECT_STREQ(section->GetGemName().c_str(), "GemSki");
}

// Numbered sets are read from 1 up to the first gap, so with sets 1 and 3 only "A" is found.
// Without a numbered set the section's own content forms one entry for "player_lock_all". A set
// that shares the conditions of another becomes a full copy of that entry, mode name included,
// which is why the third case gives "A" twice.
TEST_F(splSectionTest, ConditionSetsAndModes)
{
    struct Case
    {
        const char* label;
        std::string body;
        std::vector<std::string> modes;
    };
    const std::vector<Case> cases = {
        {"sets 1 and 3",
         "<ConditionSet1><ModeName>A</ModeName></ConditionSet1><ConditionSet3><ModeName>C</ModeName></ConditionSet3>",
         {"A"}},
        {"no numbered set", "<ConstructionCost>5</ConstructionCost>", {"player_lock_all"}},
        {"shared conditions",
         "<ConditionSet1><ModeName>A</ModeName><ConstructionCost>7</ConstructionCost></ConditionSet1>"
         "<ConditionSet2><ModeName>B</ModeName><ModeNameSameConditions>A</ModeNameSameConditions></ConditionSet2>",
         {"A", "A"}},
    };
    for (const Case& c : cases)
    {
        splPsMenuCondition* section = Section(Prototype("modes", nullptr, c.body));
        ASSERT_NE(section, nullptr) << c.label;
        std::vector<std::string> modes;
        for (const splConditionModeEntry& entry : section->GetModeEntries())
            modes.push_back(entry.m_ModeName.c_str());
        EXPECT_EQ(modes, c.modes) << c.label;
    }
    // The shared set: B finds no entry any more.
    splPsMenuCondition* section = Section(Prototype("modes", nullptr, cases[2].body));
    // Two entries are called "A" now, and the first one is found.
    EXPECT_EQ(section->FindModeIndex("A"), 0);
    EXPECT_EQ(section->FindModeIndex("B"), -1);
    // The cost of 7 was given in set 1 only, so the second entry can have it only from the copy.
    EXPECT_DOUBLE_EQ(section->GetModeEntries()[1].m_dConstructionCost, 7.0);
}

TEST_F(splSectionTest, UnknownModeMakesEverythingAvailable)
{
    splPsMenuCondition* section =
        Section(Prototype("locked", nullptr,
                          "<ConditionSet1><ModeName>player_lock_all</ModeName><ConstructionCost>500</ConstructionCost>"
                          "<VisibleConditions><AlwaysFalse>1</AlwaysFalse></VisibleConditions></ConditionSet1>"));
    // Checked first, so that the true below can come only from the change of mode.
    EXPECT_FALSE(section->IsBuildable(true));
    m_pPlayers->SetCurLockBuildingConditionMode("no_such_mode");
    // The manager keeps the mode it is given even if no section has an entry for it.
    EXPECT_STREQ(m_pPlayers->GetCurLockBuildingConditionMode().c_str(), "no_such_mode");
    EXPECT_TRUE(section->IsBuildable(true));
    EXPECT_TRUE(section->m_bVisible && section->m_bUnlocked && section->m_bPaid && section->m_bBuyable);
}

// A cost of 0 is buyable even with a negative balance, and a balance equal to the cost is enough:
// 50 covers 50, 49 does not. With a gem tag and a gem account that account alone decides, so 1000
// in the city does not help when the gem has 10. An estimate for a placing zone replaces the cost
// altogether: 1 becomes 30 and is too much for 5, while 1000 becomes 4 and is covered.
TEST_F(splSectionTest, BuyableFromCostMoneyGemAccountAndPlacingZone)
{
    struct Case
    {
        const char* label;
        const char* cost;
        const char* tags;
        f64 cityMoney;
        f64 gemMoney; // < 0: no gem account
        f64 zoneCost; // < 0: no placing zone
        bool buyable;
    };
    const std::vector<Case> cases = {
        {"free", "0", nullptr, -10.0, -1.0, -1.0, true},
        {"covered", "50", nullptr, 50.0, -1.0, -1.0, true},
        {"short", "50", nullptr, 49.0, -1.0, -1.0, false},
        {"gem account decides", "50", "GemSki", 1000.0, 10.0, -1.0, false},
        {"gem account covers", "50", "GemSki", 0.0, 60.0, -1.0, true},
        {"zone estimate replaces the cost", "1", nullptr, 5.0, -1.0, 30.0, false},
        {"cheap zone", "1000", nullptr, 5.0, -1.0, 4.0, true},
    };
    // Static, so the lambdas can use it without a capture while each case changes it.
    static f64 s_zoneCost = -1.0;
    sbSimLinks::s_Get().m_pfnPlacingZoneCost = [](const ceEntityPrototype*, f64& cost) {
        // A negative value stands for "no placing zone": the link answers false and leaves the
        // cost as it was.
        if (s_zoneCost < 0.0)
            return false;
        cost = s_zoneCost;
        return true;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The world is built anew for each case, since a gem account or section from an earlier
        // case could decide the result. The zone link is then set on the new world.
        TearDown();
        SetUp();
        s_zoneCost = c.zoneCost;
        sbSimLinks::s_Get().m_pfnPlacingZoneCost = [](const ceEntityPrototype*, f64& cost) {
            if (s_zoneCost < 0.0)
                return false;
            cost = s_zoneCost;
            return true;
        };
        splPsMenuCondition* section =
            Section(Prototype("priced", c.tags, std::string("<ConstructionCost>") + c.cost + "</ConstructionCost>"));
        m_pBudget->SetCash(c.cityMoney);
        // The account is created only when the case asks for one. An account holding 0 would not
        // be the same as no account.
        if (c.gemMoney >= 0.0)
            m_pBudget->CreateOwnedCompanyAccount("GemSki")->SetMoney(c.gemMoney);
        section->UpdateRights(false);
        EXPECT_EQ(section->m_bBuyable, c.buyable);
        // The manager's pass reads the same from its caches.
        section->m_bBuyable = !c.buyable;
        // The costs have to be cached before the pass, which asserts otherwise. The flag was set
        // to the wrong value just before, so a pass that left the section alone would fail the
        // check.
        m_pPlayers->RefreshCostCache();
        m_pPlayers->UpdateAllBuildingProtoRight();
        EXPECT_EQ(section->m_bBuyable, c.buyable);
    }
}

// A new section has a negative cached cost until RefreshCostCache runs, and the pass reports that
// instead of using it. The message is looked up letter for letter, so its spelling here has to
// stay the same as in the manager.
TEST_F(splSectionTest, PassWithoutCostCacheIsReported)
{
    Section(Prototype("uncached", nullptr, ""));
    m_pPlayers->UpdateAllBuildingProtoRight();
    const auto* report = m_pLog->FindAssert("splPlayerManager::UpdateAllBuildingProtoRight: ensure cahce inited");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->m_sCondition, "psplPsMenuCondition->m_sbFarmEstimationConstructionCost >= 0.0f");
}

// The building has no visible condition, so the first update makes it visible, but 10 in city
// money are missing and it stays locked. The update returns false although the building became
// visible, and true once 20 in cash unlocks it.
TEST_F(splSectionTest, NewsFlagsAndNeverBuilt)
{
    ceEntityPrototype* prototype =
        Prototype("news", nullptr, "<UnlockConditions><CityMoney>10</CityMoney></UnlockConditions>");
    splPsMenuCondition* section = Section(prototype);
    EXPECT_FALSE(section->UpdateRights(false));
    EXPECT_TRUE(section->m_bBecameVisible);
    EXPECT_FALSE(section->m_bBecameUnlocked);
    EXPECT_FALSE(section->IsUnlockedNeverBuilt());
    m_pBudget->SetCash(20.0);
    EXPECT_TRUE(section->UpdateRights(false));
    EXPECT_TRUE(section->m_bBecameUnlocked && section->m_bJustUnlocked);
    EXPECT_TRUE(section->IsUnlockedNeverBuilt());
    oxVector<ceEntityPrototype*> list = {prototype};
    // Taking the news also clears it, so the same list gives false the second time.
    EXPECT_TRUE(m_pPlayers->TakeJustUnlockedOrVisible(list));
    EXPECT_FALSE(m_pPlayers->TakeJustUnlockedOrVisible(list));

    // Placing one building ends its time as news: all four flags are cleared, and it no longer
    // counts as unlocked but never built.
    Place(prototype, 1);
    EXPECT_FALSE(section->IsUnlockedNeverBuilt());
    EXPECT_FALSE(section->m_bNeverBuilt || section->m_bBecameVisible || section->m_bBecameUnlocked ||
                 section->m_bJustUnlocked);
    // For good: the news flags no longer change.
    section->ResetRights();
    // ResetRights followed by an update would otherwise look like a first unlock and raise the
    // flags again.
    section->UpdateRights(false);
    EXPECT_FALSE(section->m_bBecameVisible || section->m_bBecameUnlocked);
}

// "shut" can never be visible and is dropped. "bare" is made directly from XML without a
// conditions section and is kept, as nothing restricts it. The prototypes that stay keep their
// order.
TEST_F(splSectionTest, ProtoListsKeepBuildableAndDropMapZones)
{
    ceEntityPrototype* open = Prototype("open", nullptr, "");
    ceEntityPrototype* shut =
        Prototype("shut", nullptr, "<VisibleConditions><AlwaysFalse>1</AlwaysFalse></VisibleConditions>");
    oxXML plain;
    plain.Parse("<X><Entity><Type>BUILDING</Type></Entity></X>");
    ceEntityPrototype* bare = m_pEntities->CreatePrototypeFromXML("#bare", &plain);
    oxVector<ceEntityPrototype*> list = {open, shut, bare};
    m_pPlayers->KeepBuildableProtos(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], open);
    EXPECT_EQ(list[1], bare);
    m_pPlayers->RemoveBuildingMapZoneProtos(list);
    // Neither of the two was set up as a map zone, so the second filter leaves the list alone.
    EXPECT_EQ(list.size(), 2u);
}

// Creating a prototype again under the same name takes the old section out of the registry before
// or as the new one goes in, so the count stays at 1. Stopping the entity manager releases the
// prototypes and with them the last section.
TEST_F(splSectionTest, ReleasedPrototypeLeavesTheRegistry)
{
    Section(Prototype("gone", nullptr, ""));
    EXPECT_EQ(m_pPlayers->GetMenuConditions().size(), 1u);
    Prototype("gone", nullptr, "");
    EXPECT_EQ(m_pPlayers->GetMenuConditions().size(), 1u);
    m_pEntities->Stop();
    EXPECT_TRUE(m_pPlayers->GetMenuConditions().empty());
}

// The lookup remembers one section and counts a miss whenever it has to search. A hit ignores
// case, a failed search counts as a miss but does not push out the remembered section, and an
// empty or null name returns null without being counted. The remembered section must be dropped
// when it is destroyed, or the lookup would return a dangling pointer.
TEST_F(splSectionTest, BuildingConditionLookupKeepsOneEntryUntilItsSectionGoes)
{
    splPsMenuCondition* section = Section(Prototype("cached", nullptr, ""));
    ASSERT_NE(section, nullptr);
    // Building the section may already have used the lookup, so the counts below are relative to
    // this one.
    const u32 misses = m_pPlayers->GetBuildingConditionMisses();
    EXPECT_EQ(m_pPlayers->FindBuildingCondition("#cached"), section);
    EXPECT_EQ(m_pPlayers->GetBuildingConditionMisses(), misses + 1);
    EXPECT_EQ(m_pPlayers->FindBuildingCondition("#CACHED"), section) << "compared ignoring case";
    EXPECT_EQ(m_pPlayers->GetBuildingConditionMisses(), misses + 1);
    EXPECT_EQ(m_pPlayers->FindBuildingCondition("#missing"), nullptr);
    EXPECT_EQ(m_pPlayers->FindBuildingCondition("#cached"), section) << "a miss keeps the entry";
    EXPECT_EQ(m_pPlayers->GetBuildingConditionMisses(), misses + 2);
    EXPECT_EQ(m_pPlayers->FindBuildingCondition(""), nullptr);
    EXPECT_EQ(m_pPlayers->FindBuildingCondition(nullptr), nullptr);
    // Releasing the prototypes takes the section out of the entry with it.
    m_pEntities->Stop();
    EXPECT_EQ(m_pPlayers->FindBuildingCondition("#cached"), nullptr);
    // The third miss is the search after Stop. The empty and the null name have added none.
    EXPECT_EQ(m_pPlayers->GetBuildingConditionMisses(), misses + 3);
}

TEST_F(splSectionTest, ConditionListGoldens)
{
    struct Case
    {
        u16 version;
        u16 entryVersion;
        const char* file;
    };
    // Lists of versions 1 and 2 hold entries of version 1, without a second name. From version 3
    // on the entries are of version 2.
    const std::vector<Case> cases = {
        {7, 2, "condition_v7.bin"}, {6, 2, "condition_v6.bin"}, {5, 2, "condition_v5.bin"}, {4, 2, "condition_v4.bin"},
        {3, 2, "condition_v3.bin"}, {2, 1, "condition_v2.bin"}, {1, 1, "condition_v1.bin"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        splCondition sample;
        FillSectionSample(sample);
        auto out = NewWriter();
        // Serialize writes only the current version, so the older layouts have to be produced by
        // WriteOldList.
        if (c.version == splCondition::E_CHUNK_VERSION)
            ASSERT_TRUE(sample.Serialize(*out));
        else
            WriteOldList(*out, c.version, sample, c.entryVersion);
        tfExpectGolden(Golden(c.file), BytesOf(*out));

        splCondition loaded;
        // Read from the stored file and not from the bytes just written, so files that already
        // exist stay readable even if the writer changes.
        auto in = ReadGolden(c.file);
        ASSERT_TRUE(loaded.Serialize(*in));
        // The reader has to use up the whole stream. Bytes left over would mean that it skipped an
        // item which this version stores.
        EXPECT_EQ(in->Tell(), in->GetSize());
        splCondition expected;
        FillSectionSample(expected);
        KeepOfVersion(expected, c.version, c.entryVersion);
        EXPECT_EQ(DescribeList(loaded), DescribeList(expected));
        // Writing again gives the same bytes only for the current version, as an older list is
        // saved in the new layout.
        if (c.version == splCondition::E_CHUNK_VERSION)
        {
            auto again = NewWriter();
            loaded.Serialize(*again);
            EXPECT_EQ(BytesOf(*again), BytesOf(*out));
        }
    }
}

TEST_F(splSectionTest, ModeEntryAndSectionGoldens)
{
    // Mode entry, version 1 (written) and 0 (no virtual cost).
    splConditionModeEntry entry;
    // The three costs differ, and only the unlock list is filled with the sample while the visible
    // list gets a single value. Mixing up costs or lists would therefore change the golden bytes.
    entry.m_dConstructionCost = 250.0;
    entry.m_dDestructionCost = 25.0;
    entry.m_dVirtualConstructionCost = 300.0;
    entry.m_ModeName = "player_lock_all";
    FillSectionSample(entry.m_UnlockConditions);
    entry.m_VisibleConditions.m_dCityMoney = 5.0;
    auto out = NewWriter();
    ASSERT_TRUE(entry.Serialize(*out));
    tfExpectGolden(Golden("mode_entry_v1.bin"), BytesOf(*out));
    splConditionModeEntry loaded;
    auto in = ReadGolden("mode_entry_v1.bin");
    ASSERT_TRUE(loaded.Serialize(*in));
    EXPECT_DOUBLE_EQ(loaded.m_dVirtualConstructionCost, 300.0);
    EXPECT_EQ(DescribeList(loaded.m_UnlockConditions), DescribeList(entry.m_UnlockConditions));
    auto again = NewWriter();
    loaded.Serialize(*again);
    EXPECT_EQ(BytesOf(*again), BytesOf(*out));

    auto old = NewWriter();
    {
        // The block ends the life of the tag before the bytes are taken below. Version 0 holds
        // both costs, the mode name and the visible and unlock lists, in that order, and has no
        // virtual cost.
        cbSerializeTag tag(*old, 0);
        old->Serialize(&entry.m_dConstructionCost, 8, 1);
        old->Serialize(&entry.m_dDestructionCost, 8, 1);
        entry.m_ModeName.Serialize(*old);
        entry.m_VisibleConditions.Serialize(*old);
        entry.m_UnlockConditions.Serialize(*old);
    }
    tfExpectGolden(Golden("mode_entry_v0.bin"), BytesOf(*old));
    splConditionModeEntry fromOld;
    // Set to 9 beforehand, so the -1 expected below shows that the reader sets the value itself
    // when the stream has none.
    fromOld.m_dVirtualConstructionCost = 9.0;
    auto oldIn = ReadGolden("mode_entry_v0.bin");
    ASSERT_TRUE(fromOld.Serialize(*oldIn));
    EXPECT_DOUBLE_EQ(fromOld.m_dVirtualConstructionCost, -1.0);
    EXPECT_DOUBLE_EQ(fromOld.m_dConstructionCost, 250.0);
    EXPECT_STREQ(fromOld.m_ModeName.c_str(), "player_lock_all");

    // The section, version 7 (written): two mode entries, the second current.
    splPsMenuCondition* section = Section(
        Prototype("cached", "Hotel GemSki",
                  "<ConditionSet1><ModeName>player_lock_all</ModeName><ConstructionCost>10</ConstructionCost>"
                  "<UnlockConditions><NbCitizen>4</NbCitizen></UnlockConditions></ConditionSet1>"
                  "<ConditionSet2><ModeName>easy</ModeName><DestructionCost>2</DestructionCost></ConditionSet2>"));
    // The selected mode affects the stored bytes, so it is chosen before writing.
    section->SetMode("easy");
    auto sectionOut = NewWriter();
    ASSERT_TRUE(section->Serialize(*sectionOut));
    tfExpectGolden(Golden("conditions_section_v7.bin"), BytesOf(*sectionOut));
    splPsMenuCondition read;
    auto sectionIn = ReadGolden("conditions_section_v7.bin");
    ASSERT_TRUE(read.Serialize(*sectionIn));
    EXPECT_STREQ(read.GetGemName().c_str(), "GemSki");
    ASSERT_EQ(read.GetModeEntries().size(), 2u);
    EXPECT_EQ(read.GetModeEntries()[0].m_UnlockConditions.m_iNbCitizen, 4);
    // Read back, the manager's current mode is selected.
    EXPECT_STREQ(read.GetCurrentEntry().m_ModeName.c_str(), "player_lock_all");
    // The cost of the first set, 10, confirms that reading selected the manager's mode and not
    // "easy", which was current when the section was written.
    EXPECT_DOUBLE_EQ(read.GetConstructionCost(), 10.0);
    // "easy" has to be selected again before writing, or the bytes would differ from the first
    // output.
    read.SetMode("easy");
    auto sectionAgain = NewWriter();
    read.Serialize(*sectionAgain);
    EXPECT_EQ(BytesOf(*sectionAgain), BytesOf(*sectionOut));

    // Version 6 has no virtual cost of the old layout; with no mode entry the scratch entry is taken.
    auto six = NewWriter();
    {
        // This order is the version 6 layout: the gem name, one set of old values with its costs
        // and two lists, four single bytes, the current mode entry and last the number of mode
        // entries.
        cbSerializeTag tag(*six, 6);
        oxFixedString gem("GemSea");
        gem.Serialize(*six);
        splConditionModeEntry scratch;
        six->Serialize(&scratch.m_dConstructionCost, 8, 1);
        scratch.m_VisibleConditions.Serialize(*six);
        scratch.m_UnlockConditions.Serialize(*six);
        six->Serialize(&scratch.m_dDestructionCost, 8, 1);
        u8 zero = 0;
        for (int i = 0; i < 4; ++i)
            six->SerializeU8(zero);
        // This entry is told apart from the default values written before it by its cost of 42.
        splConditionModeEntry current;
        current.m_dConstructionCost = 42.0;
        current.Serialize(*six);
        // The count is zero, so no list follows. The reader then makes the entry just written its
        // only mode entry, and the section reports a cost of 42.
        u32 none = 0;
        six->SerializeU32(none);
    }
    tfExpectGolden(Golden("conditions_section_v6.bin"), BytesOf(*six));
    splPsMenuCondition fromSix;
    auto sixIn = ReadGolden("conditions_section_v6.bin");
    ASSERT_TRUE(fromSix.Serialize(*sixIn));
    EXPECT_EQ(sixIn->Tell(), sixIn->GetSize());
    ASSERT_EQ(fromSix.GetModeEntries().size(), 1u);
    EXPECT_DOUBLE_EQ(fromSix.GetConstructionCost(), 42.0);
    EXPECT_STREQ(fromSix.GetGemName().c_str(), "GemSea");
}

// Each stream ends right after a count far larger than the bytes that follow could fill. The
// reader has to return false and log an error. Trusting the count would mean reserving room for
// hundreds of millions of items, for instance 268,435,456 entries in the first case.
TEST_F(splSectionTest, CountsThatCannotFitAreRefused)
{
    struct Case
    {
        const char* label;
        std::function<void(oxStreamIO&)> write;
        std::function<bool(oxStreamIO&)> read;
    };
    const std::vector<Case> cases = {
        {"entry list",
         [](oxStreamIO& s) {
             // In version 7 the always-false number comes first and an entry list directly after
             // it, so this count is the first one that the reader meets.
             cbSerializeTag tag(s, 7);
             s32 always = 0;
             s.SerializeS32(always);
             u32 huge = 0x10000000u;
             s.SerializeU32(huge);
         },
         [](oxStreamIO& s) {
             splCondition list;
             return list.Serialize(s);
         }},
        {"name list",
         [](oxStreamIO& s) {
             // Version 1 starts with the condition tags, so the count of a name list can stand
             // directly after the version tag. Multiplied by four bytes, this count is exactly 2
             // to the power of 32, which is zero in 32 bits, so a size check made in 32 bits would
             // let it pass.
             cbSerializeTag tag(s, 1);
             u32 huge = 0x40000000u;
             s.SerializeU32(huge);
         },
         [](oxStreamIO& s) {
             splCondition list;
             return list.Serialize(s);
         }},
        {"mode entries",
         [](oxStreamIO& s) {
             // Everything ahead of the count has to be a valid version 6 section, or the read
             // would fail earlier and the count would not be tested.
             cbSerializeTag tag(s, 6);
             oxFixedString gem;
             gem.Serialize(s);
             splConditionModeEntry scratch;
             s.Serialize(&scratch.m_dConstructionCost, 8, 1);
             scratch.m_VisibleConditions.Serialize(s);
             scratch.m_UnlockConditions.Serialize(s);
             s.Serialize(&scratch.m_dDestructionCost, 8, 1);
             u8 zero = 0;
             for (int i = 0; i < 4; ++i)
                 s.SerializeU8(zero);
             scratch.Serialize(s);
             u32 huge = 0x01000000u;
             s.SerializeU32(huge);
         },
         [](oxStreamIO& s) {
             splPsMenuCondition section;
             return section.Serialize(s);
         }},
    };
    for (const Case& c : cases)
    {
        auto out = NewWriter();
        c.write(*out);
        auto in = ReaderOf(*out);
        // Cleared after writing, so only errors logged by the reader are counted.
        m_pLog->Clear();
        EXPECT_FALSE(c.read(*in)) << c.label;
        EXPECT_GE(m_pLog->Count(oxLogType_ERROR), 1u) << c.label;
    }
}
