// The string bank of node names and the biped casting of bone names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "sgBipCasting.h"
#include "sgStringBank.h"

namespace
{
class StringBankTest : public testing::Test
{
protected:
    size_t Reports() const
    {
        return m_Log.CountIf([](const tfRecordingLog::Record&) { return true; });
    }
    tfRecordingLog m_Log;
};
} // namespace

TEST_F(StringBankTest, InternCountsHoldersAndPurgeRemovesTheUnheld)
{
    sgStringBank bank;
    m_Log.Clear();
    const oxString* first = bank.Intern(oxString("Bip01"));
    const oxString* second = bank.Intern(oxString("Bip01"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(2u, bank.GetCount(oxString("Bip01")));
    // Case matters: a second entry.
    const oxString* lower = bank.Intern(oxString("bip01"));
    EXPECT_NE(first, lower);
    EXPECT_EQ(2u, bank.GetSize());
    for (int i = 0; i < 3; ++i)
        bank.Release(oxString("Bip01"));
    EXPECT_EQ(0u, bank.GetCount(oxString("Bip01")));
    EXPECT_EQ(0u, Reports());
    // The entry (and its address) stays until Purge.
    EXPECT_STREQ("Bip01", first->c_str());
    EXPECT_EQ(2u, bank.GetSize());
    EXPECT_EQ(1u, bank.Purge());
    EXPECT_EQ(1u, bank.GetSize());
    EXPECT_EQ(0u, bank.Purge());
    EXPECT_STREQ("EmptyName", bank.GetEmptyName().c_str());
}

TEST_F(StringBankTest, NamesInternedFromTheirBytesShareTheStoredEntries)
{
    sgStringBank bank;
    m_Log.Clear();
    const oxString* stored = bank.Intern(oxString("Bip01 Head"));
    const char bytes[] = "Bip01 Head and more";
    EXPECT_EQ(stored, bank.InternText(bytes, 10));
    EXPECT_EQ(2u, bank.GetCount(oxString("Bip01 Head")));
    // Another length, another case: other entries, found again from either form.
    const oxString* prefix = bank.InternText(bytes, 5);
    const oxString* twin = bank.InternText("bip01 head", 10);
    EXPECT_STREQ("Bip01", prefix->c_str());
    EXPECT_EQ(5u, prefix->GetLength());
    EXPECT_NE(stored, twin);
    EXPECT_EQ(prefix, bank.Intern(oxString("Bip01")));
    EXPECT_EQ(2u, bank.GetCount(oxString("Bip01")));
    EXPECT_EQ(3u, bank.GetSize());
    EXPECT_EQ(0u, Reports());
}

TEST_F(StringBankTest, ManyNamesKeepTheirEntriesAcrossGrowthAndPurge)
{
    // Enough names to grow the table several times; half are let go and purged, and the rest
    // are found again at their addresses with their counts.
    sgStringBank bank;
    m_Log.Clear();
    std::vector<std::string> names;
    std::vector<const oxString*> stored;
    for (int i = 0; i < 1000; ++i)
    {
        names.push_back("node" + std::to_string(i));
        stored.push_back(bank.Intern(oxString(names.back().c_str())));
    }
    EXPECT_EQ(1000u, bank.GetSize());
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ(stored[i], bank.InternText(names[i].c_str(), (u32)names[i].size())) << names[i];
        if (i % 2)
        {
            bank.Release(*stored[i]);
            bank.Release(*stored[i]);
        }
    }
    EXPECT_EQ(500u, bank.Purge());
    EXPECT_EQ(500u, bank.GetSize());
    for (int i = 0; i < 1000; ++i)
    {
        const oxString name(names[i].c_str());
        if (i % 2)
            EXPECT_EQ(0u, bank.GetCount(name)) << names[i];
        else
        {
            EXPECT_EQ(2u, bank.GetCount(name)) << names[i];
            EXPECT_EQ(stored[i], bank.Intern(name)) << names[i];
            EXPECT_STREQ(names[i].c_str(), stored[i]->c_str());
        }
    }
    EXPECT_EQ(0u, Reports());
}

TEST_F(StringBankTest, AnsweredStringsAreLetGoWithoutALookUpAndOthersByName)
{
    sgStringBank bank;
    const oxString* own = bank.Intern(oxString("Bip01"));
    bank.Intern(oxString("Bip01"));
    m_Log.Clear();
    bank.ReleaseInterned(own);
    EXPECT_EQ(1u, bank.GetCount(oxString("Bip01")));
    {
        // A string of another bank: this bank lets its own entry of that name go, the other
        // bank's stays held.
        sgStringBank other;
        const oxString* foreign = other.Intern(oxString("Bip01"));
        bank.ReleaseInterned(foreign);
        EXPECT_EQ(0u, bank.GetCount(oxString("Bip01")));
        EXPECT_EQ(1u, other.GetCount(oxString("Bip01")));
    }
    // At 0 the count stays there; null is ignored.
    bank.ReleaseInterned(own);
    bank.ReleaseInterned(nullptr);
    EXPECT_EQ(0u, bank.GetCount(oxString("Bip01")));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, "Only one instance allowed"));
}

TEST_F(StringBankTest, FaultsAreReportedAndChangeNothing)
{
    sgStringBank bank;
    m_Log.Clear();
    bank.Intern(oxString("kept"));
    bank.Release(oxString("never"));
    EXPECT_EQ(1u, Reports());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "can't free string<never> : not found in the map", "it != m_Map_.end()"));
    EXPECT_EQ(1u, bank.GetSize());
    // An empty name is reported and interned like any other.
    m_Log.Clear();
    const oxString* empty = bank.Intern(oxString(""));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, "Empty string not allowed !"));
    EXPECT_STREQ("", empty->c_str());
    // A second bank is reported, becomes the instance and gives the place back when it goes.
    m_Log.Clear();
    {
        sgStringBank other;
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, "Only one instance allowed"));
        EXPECT_EQ(&other, sgStringBank::s_GetInstance());
    }
    EXPECT_EQ(&bank, sgStringBank::s_GetInstance());
}

TEST_F(StringBankTest, TheCastingNamesTheBonesOfFurtherBipeds)
{
    sgBipCasting casting(32);
    m_Log.Clear();
    struct Row
    {
        const char* name;
        u32 index;
        const char* expected;
    };
    const Row rows[] = {{"Bip01 L Hand", 2, "Bip02 L Hand"},
                        {"Bip01 L Hand", 31, "Bip31 L Hand"},
                        {"Bip01", 5, "Bip05"},
                        {"Bip01 Tail4", 10, "Bip10 Tail4"},
                        {"Root", 5, "Root"},
                        {"Bip01 Prop1", 3, "Bip01 Prop1"},
                        {"bip01 l hand", 3, "bip01 l hand"},
                        {"Bip01 L Hand", 1, "Bip01 L Hand"}};
    for (const Row& row : rows)
        EXPECT_STREQ(row.expected, casting.GetBoneName(oxString(row.name), row.index).c_str()) << row.name;
    EXPECT_EQ(0u, Reports());
    EXPECT_EQ(105u, sgBipCasting::GetTableSize());

    // Past the allocated bipeds: reported with the list length, the name comes back unchanged.
    EXPECT_STREQ("Bip01 L Hand", casting.GetBoneName(oxString("Bip01 L Hand"), 32).c_str());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, "Not enough bipeds have been allocated in this casting : 30."));
}

TEST_F(StringBankTest, TooManyBipedsAreReportedAndStillBuilt)
{
    m_Log.Clear();
    sgBipCasting casting(100);
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, "Too much bipeds in this casting! Should have less than 100."));
    EXPECT_STREQ("Bip99 Head", casting.GetBoneName(oxString("Bip01 Head"), 99).c_str());
}
