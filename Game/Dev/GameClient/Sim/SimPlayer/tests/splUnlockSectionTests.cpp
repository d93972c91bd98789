// The CONDITIONS section's evaluation reset, its unlocked-but-never-built
// test, the stored form of one condition entry and the search of a mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cbSave.h"
#include "oxStreamBin.h"
#include "splCondition.h"
#include "splConditionWorld.h"

namespace
{
// Checks four behaviours of the CONDITIONS section against real section objects: the never-built
// query, the reset of rights, the reading of condition entries in several chunk versions, and the
// look-up of a mode by name. The tests are mostly tables whose rows carry an input state and the
// expected result, with the row's label put on the trace so that a failure names its row. Sections
// come from prototypes made through the base fixture, and streams are written first and then read
// back through a second stream. gtest builds a new fixture for each test, so the prototype counter
// starts again at 0 in each.
class UnlockSection : public splConditionWorld
{
protected:
    // A prototype of its own name for each row, so placed buildings do not carry over.
    splPsMenuCondition* FreshSection(const char* label)
    {
        // Raised before use, so the first row of a test gets "unlock1_news" and the next
        // "unlock2_news", even though both pass the same label.
        ++m_uPrototype;
        const std::string name = std::string("unlock") + std::to_string(m_uPrototype) + "_" + label;
        return Section(Prototype(name.c_str(), nullptr, ""));
    }
    u32 m_uPrototype = 0;
};

struct splNewsFlags
{
    // The rows fill these by position in braces, so changing the order here silently changes the
    // meaning of the tables below.
    bool neverBuilt, becameVisible, becameUnlocked, justUnlocked;
    bool operator==(const splNewsFlags& o) const
    {
        return neverBuilt == o.neverBuilt && becameVisible == o.becameVisible && becameUnlocked == o.becameUnlocked &&
               justUnlocked == o.justUnlocked;
    }
};

splNewsFlags NewsFlagsOf(const splPsMenuCondition& section)
{
    return {section.m_bNeverBuilt, section.m_bBecameVisible, section.m_bBecameUnlocked, section.m_bJustUnlocked};
}

void SetNewsFlags(splPsMenuCondition& section, const splNewsFlags& flags)
{
    section.m_bNeverBuilt = flags.neverBuilt;
    section.m_bBecameVisible = flags.becameVisible;
    section.m_bBecameUnlocked = flags.becameUnlocked;
    section.m_bJustUnlocked = flags.justUnlocked;
}

// One condition entry chunk of the given version, with the fields that version holds.
void WriteEntryChunk(oxStreamIO& stream, u16 version, const char* name, s32 number, const char* name2)
{
    // The tag stays alive until the function returns, so the fields are written while it is open.
    // For version 0 nothing follows it.
    cbSerializeTag tag(stream, version);
    oxFixedString first(name), second(name2);
    // Name2 goes ahead of Name although it needs the higher version. A version 2 chunk therefore
    // holds Name2, Name, Number, and a version 1 chunk holds Name, Number.
    if (version >= 2)
        second.Serialize(stream);
    if (version >= 1)
    {
        first.Serialize(stream);
        stream.SerializeS32(number);
    }
}
} // namespace

TEST_F(UnlockSection, NeverBuiltTestAnswersAndClearsTheNewsFlags)
{
    const splNewsFlags all{true, true, true, true};
    const splNewsFlags none{false, false, false, false};
    // The answer is true in one row, where all four flags are set and nothing is placed. The last
    // row differs from it just by one building, which turns the answer to false and clears all
    // four flags.
    const struct
    {
        const char* label;
        splNewsFlags before;
        u32 placed;
        bool answer;
        splNewsFlags after;
    } cases[] = {
        {"not unlocked: false, flags kept", {false, true, true, true}, 0, false, {false, true, true, true}},
        {"not unlocked with a building: false, flags kept",
         {false, true, true, true},
         1,
         false,
         {false, true, true, true}},
        {"unlocked and never built", all, 0, true, all},
        {"third flag clear", {true, true, false, true}, 0, false, {true, true, false, true}},
        {"unlocked with one building on the map: false, no longer unlocked", all, 1, false, none},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        splPsMenuCondition* section = FreshSection("news");
        // ASSERT leaves the whole test, so the pointer is not used below when null, and the
        // remaining rows do not run.
        ASSERT_NE(section, nullptr);
        SetNewsFlags(*section, c.before);
        Place(section->GetPrototype(), c.placed);
        EXPECT_EQ(c.answer, section->IsUnlockedNeverBuilt());
        // The query can change the section, so the flags are compared after the call as well as
        // its answer.
        EXPECT_TRUE(c.after == NewsFlagsOf(*section));
        // Asked again: the same answer, nothing changes further.
        EXPECT_EQ(c.answer, section->IsUnlockedNeverBuilt());
        EXPECT_TRUE(c.after == NewsFlagsOf(*section));
    }
}

TEST_F(UnlockSection, ResetClearsTheEvaluationStateOnly)
{
    splPsMenuCondition* section =
        Section(Prototype("reset", nullptr, "<UnlockConditions><CityMoney>10</CityMoney></UnlockConditions>"));
    ASSERT_NE(section, nullptr);
    // The failure must be recorded here, or the zero code expected after the reset would prove
    // nothing.
    EXPECT_FALSE(section->UpdateRights(true)); // records its failure
    EXPECT_NE(0, section->GetCurrentEntry().m_UnlockConditions.GetFailureCode());
    // Turn 4 and step 2 differ from the -1 that the reset must leave in both.
    section->SetLastTurnAndStep(4, 2);
    section->m_bVisible = true;
    section->m_bUnlocked = true;
    section->m_bPaid = true;
    section->m_bBuyable = true;
    section->GetCurrentEntry().m_VisibleConditions.SetLatch(true);
    section->GetCurrentEntry().m_UnlockConditions.SetLatch(true);
    const splNewsFlags news{true, true, true, true};
    SetNewsFlags(*section, news);

    section->ResetRights();
    EXPECT_EQ(-1, section->GetLastTurn());
    EXPECT_EQ(-1, section->GetLastStep());
    EXPECT_FALSE(section->m_bVisible || section->m_bUnlocked);
    EXPECT_FALSE(section->GetCurrentEntry().m_VisibleConditions.IsLatched());
    EXPECT_FALSE(section->GetCurrentEntry().m_UnlockConditions.IsLatched());
    EXPECT_EQ(0, section->GetCurrentEntry().m_UnlockConditions.GetFailureCode());
    EXPECT_EQ(0, section->GetCurrentEntry().m_UnlockConditions.GetFailureIndex());
    // Not touched by the reset.
    EXPECT_TRUE(section->m_bPaid && section->m_bBuyable);
    EXPECT_TRUE(news == NewsFlagsOf(*section));
}

TEST_F(UnlockSection, ConditionEntryChunkVersions)
{
    const struct
    {
        const char* label;
        u16 version;
        const char* name2Before; // the reader's Name2 before reading
        const char* name;
        s32 number;
        const char* name2;
    } cases[] = {
        {"version 2: all three", 2, "", "Farm", 3, "Hotel"},
        {"version 1: Name and Number, Name2 from construction", 1, "", "Farm", 3, ""},
        {"version 1: a Name2 set before reading is kept", 1, "Kept", "Farm", 3, "Kept"},
        {"version 0: nothing read", 0, "", "", -1, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto out = NewWriter();
        // The same three values are passed for all rows and the version decides which reach the
        // stream: at version 1 "Hotel" is dropped, at version 0 all three are.
        WriteEntryChunk(*out, c.version, "Farm", 3, "Hotel");
        auto in = ReaderOf(*out);
        splConditionEntry entry;
        // Set before reading, so that a Name2 left alone ("Kept") can be told from one that the
        // read emptied.
        entry.m_Name2 = oxFixedString(c.name2Before);
        EXPECT_TRUE(entry.Serialize(*in));
        // The reader must end exactly at the end of the stream, so no bytes of an older version
        // are left unread.
        EXPECT_EQ(in->Tell(), in->GetSize());
        EXPECT_STREQ(c.name, entry.m_Name.c_str());
        EXPECT_EQ(c.number, entry.m_iNumber);
        EXPECT_STREQ(c.name2, entry.m_Name2.c_str());
    }
}

TEST_F(UnlockSection, ConditionEntryCountMustFitTheBytesLeft)
{
    const struct
    {
        const char* label;
        u32 count; // of the first entry list (more-than-this relock)
        bool read;
    } cases[] = {
        {"a count the stream holds", 2, true},
        {"a count far beyond the bytes left", 0x08000000u, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto out = NewWriter();
        if (c.read)
        {
            splCondition source;
            for (u32 i = 0; i < c.count; ++i)
            {
                splConditionEntry entry;
                entry.m_Name = oxFixedString("Farm");
                entry.m_iNumber = (s32)i;
                source.m_aEntries[splCondition::E_MORE_THAN_THIS_RELOCK].push_back(entry);
            }
            ASSERT_TRUE(source.Serialize(*out));
        }
        else
        {
            // Written by hand because a real list could not claim 0x08000000 entries (134,217,728)
            // while holding one. The block closes the tag before the reader is made.
            cbSerializeTag tag(*out, splCondition::E_CHUNK_VERSION);
            s32 alwaysFalse = -1;
            // This value stands ahead of the first entry count in the chunk; without it the reader
            // would take the count for this field.
            out->SerializeS32(alwaysFalse);
            u32 count = c.count;
            out->SerializeU32(count);
            WriteEntryChunk(*out, 2, "Farm", 0, "");
        }
        auto in = ReaderOf(*out);
        // Emptied after writing, so that the error count below covers the read alone and nothing
        // from the previous row.
        m_pLog->Clear();
        splCondition list;
        EXPECT_EQ(c.read, list.Serialize(*in));
        // A refused count is named with the bytes left.
        EXPECT_EQ(!c.read, m_pLog->Count(oxLogType_ERROR) >= 1u);
        if (c.read)
        {
            EXPECT_EQ(c.count, list.m_aEntries[splCondition::E_MORE_THAN_THIS_RELOCK].size());
        }
    }
}

TEST_F(UnlockSection, ModeIndexOfAName)
{
    // The index counts from zero while the tags count from one: mode B in ConditionSet2 is found
    // at 1.
    const std::string twoSets = "<ConditionSet1><ModeName>A</ModeName></ConditionSet1>"
                                "<ConditionSet2><ModeName>B</ModeName></ConditionSet2>";
    const struct
    {
        const char* label;
        const char* mode;
        s32 index;
    } cases[] = {
        {"the first set", "A", 0},
        {"the second set", "B", 1},
        {"a mode no set carries", "C", -1},
        {"the empty mode", "", -1},
    };
    splPsMenuCondition* section = Section(Prototype("modes", nullptr, twoSets));
    ASSERT_NE(section, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.index, section->FindModeIndex(oxFixedString(c.mode)));
    }
    // A section without condition sets finds nothing.
    splPsMenuCondition bare;
    // Confirms that the list is empty, so the -1 results below come from having no sets rather
    // than from names that failed to match.
    EXPECT_TRUE(bare.GetModeEntries().empty());
    EXPECT_EQ(-1, bare.FindModeIndex(oxFixedString("A")));
    EXPECT_EQ(-1, bare.FindModeIndex(oxFixedString("player_lock_all")));
}
