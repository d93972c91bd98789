// The TOURISTACTIVITY section: time slots read up to the first broken one, the
// price checks and repairs, attractiveness and its main value, gauges, the
// domain, its properties and its chunk of each version; the dynamic parameters.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbChunkBytes.h"
#include "oxXML.h"
#include "stoPsTouristActivity.h"
#include "stoRecordTestSupport.h"

namespace
{
// Three complete slots that differ in hours, flags and costs, so a value read from the wrong slot
// shows. Tests that need no special slots use this block, and its count of three goes into the
// expected capacity per day.
const char* const kFullSlots = "<Time>"
                               "<Slot1><Time>8-12</Time><Closed>0</Closed><Unlocked>1</Unlocked>"
                               "<AlwaysLocked>0</AlwaysLocked><UnlockCost>100</UnlockCost>"
                               "<UpkeepCost>5</UpkeepCost></Slot1>"
                               "<Slot2><Time>13-17</Time><Closed>1</Closed><Unlocked>1</Unlocked>"
                               "<AlwaysLocked>0</AlwaysLocked><UnlockCost>200</UnlockCost>"
                               "<UpkeepCost>6</UpkeepCost></Slot2>"
                               "<Slot3><Time>18-22</Time><Closed>0</Closed><Unlocked>0</Unlocked>"
                               "<AlwaysLocked>1</AlwaysLocked><UnlockCost>300</UnlockCost>"
                               "<UpkeepCost>7</UpkeepCost></Slot3>"
                               "</Time>";

// Gives a complete slot in which only the hours and the Closed text vary. A row can then break one
// key and leave the others readable, so the message expected is the one for that key.
std::string ActivitySlot(u32 n, const std::string& time, const std::string& closed = "0")
{
    const std::string tag = "Slot" + std::to_string(n);
    return "<" + tag + "><Time>" + time + "</Time><Closed>" + closed +
           "</Closed><Unlocked>1</Unlocked><AlwaysLocked>0</AlwaysLocked><UnlockCost>10</UnlockCost>"
           "<UpkeepCost>2</UpkeepCost></" +
           tag + ">";
}

const char* const kScalars = "<EntertainmentPoints>40</EntertainmentPoints><CustomerPrice>12.5</CustomerPrice>"
                             "<CustomerCapacity>20</CustomerCapacity><RedundancyMalus>3</RedundancyMalus>"
                             "<CustomerMinPrice>5</CustomerMinPrice><CustomerMaxPrice>25</CustomerMaxPrice>";
// Sociability has its 5 inside a V0 element and must still read as 5. It ties with Athletic, and
// Richness is the largest of all, so this block tests both the tie rule and the exclusion of
// Richness.
const char* const kAttractiveness = "<Attractiveness><Consumer>3</Consumer><Sociability><V0>5</V0></Sociability>"
                                    "<Athletic>5</Athletic><Gluttony>1</Gluttony><Richness>9</Richness>"
                                    "</Attractiveness>";
const char* const kDomain = "<DomainInfo><Enabled>1</Enabled><ParentDomain>SkiDomain</ParentDomain></DomainInfo>";

class ActivityProtoTest : public stoRecordTest
{
protected:
    void SetUp() override
    {
        // The base comes first here and last in TearDown, so the section pool exists only while
        // the log and the rest of the base fixture are up.
        stoRecordTest::SetUp();
        m_pPool = std::make_unique<ceTypedPrototypeSectionPool<stoPsTouristActivity>>();
        ceTestWorld::InitSections(*m_pPool, "TOURISTACTIVITY", "TouristActivity", stoPsTouristActivity::E_SECTION_TYPE);
    }
    void TearDown() override
    {
        // The pool is shut down with Exit before it is destroyed, and both happen before the base
        // goes away.
        m_pPool->Exit();
        m_pPool.reset();
        stoRecordTest::TearDown();
    }

    // A section read from a TouristActivity element of a file of that name.
    std::unique_ptr<stoPsTouristActivity> Read(const std::string& body, const char* file = "ski_activity.class")
    {
        oxXML document;
        EXPECT_TRUE(document.Parse(("<Class><TouristActivity>" + body + "</TouristActivity></Class>").c_str()));
        // The name must be set before Create: it appears in the messages, and it decides whether
        // DomainInfo may be missing.
        document.SetFileName(file);
        auto section = std::make_unique<stoPsTouristActivity>();
        // Create is expected to succeed for broken bodies too. Problems show only in the log and
        // in the values, which is why the tests count errors and do not look at the result.
        EXPECT_TRUE(section->Create(&document, document.GetFirstChild()->FindPath("TouristActivity")));
        return section;
    }
    std::unique_ptr<stoPsTouristActivity> ReadFull()
    {
        // The gauge block names only three of the six gauges, to show that the others read as 0.
        return Read(std::string(kFullSlots) + kAttractiveness + kScalars + kDomain +
                    "<Gauge><Fun>-1.5</Fun><WC>0.25</WC><Energy>-0.5</Energy></Gauge>");
    }
    // Two modules report on a section: AppliMain for keys that can't be found and SIMTOURIST for
    // attractiveness tags and chunks. Counting by module keeps the two kinds apart.
    size_t Errors(const char* module) const { return m_pLog->CountFrom(oxLogType_ERROR, module); }
    // Wants the text exactly once, so a message that is repeated fails as well.
    bool Logged(const std::string& text) const { return m_pLog->Count(oxLogType_ERROR, text) == 1; }

    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsTouristActivity>> m_pPool;
};

// A section property's text, "<no value>" without one.
std::string SectionText(stoPsTouristActivity& section, const char* path)
{
    // A path that names nothing gives null, for example a slot number past the last slot.
    mpBaseVariable* variable = section.GetProperty(path);
    oxString text;
    if (!variable || !variable->ToString(text))
        return "<no value>";
    return text.c_str();
}

// Sets it from a text; true when it then reads as that text.
bool SetSectionText(stoPsTouristActivity& section, const char* path, const char* text)
{
    mpBaseVariable* variable = section.GetProperty(path);
    if (!variable)
        return false;
    // Whether the write worked is judged by reading back. For a read-only property this gives
    // false only if the new text differs from the present value, so callers must pass a different
    // one.
    variable->FromString(oxString(text));
    return SectionText(section, path) == text;
}

// Flattens the slots to start and end in turn, so that one comparison covers the count, the order
// and the hours.
std::vector<u32> Hours(const stoPsTouristActivity& section)
{
    std::vector<u32> hours;
    for (const stTimeSlot& slot : section.GetTimeSlots())
    {
        hours.push_back(slot.m_uStartTime);
        hours.push_back(slot.m_uEndTime);
    }
    return hours;
}
} // namespace

TEST_F(ActivityProtoTest, FullSectionReadsEveryField)
{
    auto section = ReadFull();
    // Asserts and build errors count too: a complete section must read without any report.
    EXPECT_EQ(0u, m_pLog->CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
    ASSERT_EQ(3u, section->GetTimeSlotCount());
    EXPECT_EQ((std::vector<u32>{8, 12, 13, 17, 18, 22}), Hours(*section));
    // The third slot, whose flags are the reverse of the first slot's Unlocked and AlwaysLocked.
    const stTimeSlot& locked = section->GetTimeSlots()[2];
    EXPECT_TRUE(locked.m_bAlwaysLocked);
    EXPECT_FALSE(locked.m_bUnlocked);
    EXPECT_EQ(300.0, locked.m_dUnlockCost);
    EXPECT_EQ(7.0, locked.m_dUpkeepCost);
    EXPECT_TRUE(section->GetTimeSlots()[1].m_bClosed);
    EXPECT_EQ(40u, section->GetEntertainmentPoints());
    EXPECT_EQ(12.5f, section->GetCustomerPriceDefault());
    EXPECT_EQ(3u, section->GetRedundancyMalus());
    // Shows where the named gauges are stored: Fun at 0, WC at 2 and Energy at 5. Those not named
    // in the file are 0.
    EXPECT_EQ((std::vector<f32>{-1.5f, 0.0f, 0.25f, 0.0f, 0.0f, -0.5f}),
              std::vector<f32>(section->GetGauges().begin(), section->GetGauges().end()));
    EXPECT_TRUE(section->IsDomainEnabled());
    EXPECT_STREQ("SkiDomain", section->GetParentDomain().c_str());
}

// Each broken slot ends the list there with its key's message; earlier slots stay.
TEST_F(ActivityProtoTest, TimeSlotsStopAtTheFirstBrokenOne)
{
    struct Row
    {
        const char* name;
        std::string slots;
        std::vector<u32> hours;
        std::string message; // empty: no message
    };
    const std::string file = " in file <ski_activity.class>";
    // A missing number ends the list without a message, so Slot3 is not read after Slot1. A flag
    // must be a number: "true" counts as not found, and the good third slot is lost with it.
    // 4294967305 is 9 more than 2 to the power of 32, so with wrapping it would pass as the slot
    // 9-12; it has to be refused.
    const std::vector<Row> rows = {
        {"nodes 1 and 3", ActivitySlot(1, "8-12") + ActivitySlot(3, "13-17"), {8, 12}, ""},
        {"9-12", ActivitySlot(1, "9-12"), {9, 12}, ""},
        {"Closed true",
         ActivitySlot(1, "8-12") + ActivitySlot(2, "13-17", "true") + ActivitySlot(3, "18-20"),
         {8, 12},
         "stoPsTouristActivity::Create : Can't find Time/Slot2/Closed" + file},
        {"no Time",
         "<Slot1><Closed>0</Closed></Slot1>",
         {},
         "stoPsTouristActivity::Create : Can't find Time/Slot1/Time" + file},
        {"no UpkeepCost",
         ActivitySlot(1, "8-12") +
             "<Slot2><Time>9-10</Time><Closed>0</Closed><Unlocked>1</Unlocked><AlwaysLocked>0</AlwaysLocked>"
             "<UnlockCost>1</UnlockCost></Slot2>",
         {8, 12},
         "stoPsTouristActivity::Create : Can't find Time/Slot2/UpkeepCost" + file},
        // An hour past the day, or one whose digits overflow, never wraps into a slot.
        {"hour 25",
         ActivitySlot(1, "8-12") + ActivitySlot(2, "20-25"),
         {8, 12},
         "stoPsTouristActivity::Create : Can't find Time/Slot2/Time" + file},
        {"overflow",
         ActivitySlot(1, "4294967305-12"),
         {},
         "stoPsTouristActivity::Create : Can't find Time/Slot1/Time" + file},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_pLog->Clear();
        // The blocks after the slots are complete, so any error counted below comes from the
        // slots. It also shows that a broken slot does not stop the rest of the section from being
        // read.
        auto section = Read("<Time>" + row.slots + "</Time>" + kAttractiveness + kScalars + kDomain);
        EXPECT_EQ(row.hours, Hours(*section));
        // One message at most, since reading slots ends at the first broken one.
        EXPECT_EQ(row.message.empty() ? 0u : 1u, Errors("AppliMain"));
        if (!row.message.empty())
        {
            EXPECT_TRUE(Logged(row.message));
        }
    }
}

TEST_F(ActivityProtoTest, MainAttractivenessIsTheFirstLargestOfFour)
{
    struct Row
    {
        const char* name;
        const char* block;
        u32 main;
        std::vector<u32> values;
        size_t errors;
    };
    // The result is an index in the order Consumer, Sociability, Athletic, Gluttony. For 3, 5, 5,
    // 1 it is 1, the first of the two fives. A text such as "x" reads as 0 without a message,
    // while a missing tag also reads as 0 but is reported. A missing block gives one message, not
    // one per tag.
    const std::vector<Row> rows = {
        {"first of equal, Richness ignored", kAttractiveness, 1, {3, 5, 5, 1, 9}, 0},
        {"Gluttony",
         "<Attractiveness><Consumer>1</Consumer><Sociability>2</Sociability><Athletic>3</Athletic>"
         "<Gluttony>4</Gluttony><Richness>0</Richness></Attractiveness>",
         3,
         {1, 2, 3, 4, 0},
         0},
        {"all zero keeps Consumer",
         "<Attractiveness><Consumer>0</Consumer><Sociability>0</Sociability>"
         "<Athletic>0</Athletic><Gluttony>0</Gluttony><Richness>7</Richness></Attractiveness>",
         0,
         {0, 0, 0, 0, 7},
         0},
        {"missing tag and text",
         "<Attractiveness><Consumer>x</Consumer><Athletic>2</Athletic><Gluttony>1</Gluttony>"
         "<Richness>0</Richness></Attractiveness>",
         2,
         {0, 0, 2, 1, 0},
         1},
        {"no block", "", 0, {0, 0, 0, 0, 0}, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_pLog->Clear();
        auto section = Read(std::string(kFullSlots) + row.block + kScalars + kDomain);
        // Starts at a value that is no valid index, so that a result of 0 proves the call has
        // written it.
        u32 main = 99;
        section->GetMainAttractiveness(main);
        EXPECT_EQ(row.main, main);
        // Richness is the fifth value here although it does not count for the main one. The vector
        // has five entries even without a block.
        EXPECT_EQ(row.values, std::vector<u32>(section->GetAttractivenessVector().begin(),
                                               section->GetAttractivenessVector().end()));
        EXPECT_EQ(row.errors, Errors("SIMTOURIST"));
    }
    m_pLog->Clear();
    // Here the exact text matters: it must name the missing tag and the file.
    Read(std::string(kFullSlots) + "<Attractiveness><Consumer>1</Consumer></Attractiveness>" + kScalars + kDomain);
    EXPECT_TRUE(Logged("stoPsTouristActivity::Create Attractiveness tag [Sociability] not found in file "
                       "[ski_activity.class]"));
}

TEST_F(ActivityProtoTest, PricesAreCheckedThenRepaired)
{
    struct Row
    {
        const char* name;
        const char* min;
        const char* max;
        const char* price;
        f32 outMin, outMax, outPrice;
        std::vector<std::string> conditions;
    };
    // With 10, 5 and 7 the minimum comes down to the maximum of 5, and the price then has only 5
    // left to be. Negative bounds become 0, and a price outside the range moves to the nearer
    // bound. A maximum of -3 reports only its own condition, although the minimum of 0 is above it
    // too. A price above the maximum is lowered without an assert.
    const std::vector<Row> rows = {
        {"in range", "5", "25", "12", 5.0f, 25.0f, 12.0f, {}},
        {"min above max", "10", "5", "7", 5.0f, 5.0f, 5.0f, {"( m_fCustomerMinPrice <= m_fCustomerMaxPrice )"}},
        {"max below 0", "0", "-3", "0", 0.0f, 0.0f, 0.0f, {"( 0.0f <= m_fCustomerMaxPrice )"}},
        {"min below 0", "-1", "4", "2", 0.0f, 4.0f, 2.0f, {"( 0.0f <= m_fCustomerMinPrice )"}},
        {"price below 0", "1", "4", "-2", 1.0f, 4.0f, 1.0f, {"( 0.0f <= m_fCustomerPrice )"}},
        {"price above max", "1", "4", "9", 1.0f, 4.0f, 4.0f, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_pLog->Clear();
        auto section = Read(std::string(kFullSlots) + kAttractiveness + kDomain +
                            "<EntertainmentPoints>1</EntertainmentPoints><CustomerCapacity>2</CustomerCapacity>"
                            "<RedundancyMalus>0</RedundancyMalus><CustomerMinPrice>" +
                            row.min + "</CustomerMinPrice><CustomerMaxPrice>" + row.max +
                            "</CustomerMaxPrice><CustomerPrice>" + row.price + "</CustomerPrice>");
        EXPECT_EQ(row.outMin, section->GetCustomerMinPrice());
        EXPECT_EQ(row.outMax, section->GetCustomerMaxPrice());
        EXPECT_EQ(row.outPrice, section->GetCustomerPriceDefault());
        std::vector<std::string> conditions;
        // Used here only to walk through the log: the lambda collects the condition of each
        // assert, in log order, and returns false each time, so the count itself has no use.
        m_pLog->CountIf([&](const tfRecordingLog::Record& r) {
            if (r.m_iType == oxLogType_ASSERT)
                conditions.push_back(r.m_sCondition);
            return false;
        });
        EXPECT_EQ(row.conditions, conditions);
    }
}

TEST_F(ActivityProtoTest, MissingScalarsAreLoggedAndKept)
{
    // The price is present but is not a number, which leaves 0 without a message. The four keys
    // that are absent are the ones reported, and the capacity after the bad price is still read.
    auto section = Read(std::string(kFullSlots) + kAttractiveness + kDomain +
                        "<CustomerPrice>abc</CustomerPrice><CustomerCapacity>8</CustomerCapacity>");
    EXPECT_EQ(8u, section->GetCustomerCapacity());
    EXPECT_EQ(0.0f, section->GetCustomerPriceDefault());
    EXPECT_EQ(4u, Errors("AppliMain"));
    for (const char* key : {"EntertainmentPoints", "RedundancyMalus", "CustomerMinPrice", "CustomerMaxPrice"})
        EXPECT_TRUE(
            Logged(std::string("stoPsTouristActivity::Create : Can't find ") + key + " in file <ski_activity.class>"))
            << key;
}

TEST_F(ActivityProtoTest, DomainInfoIsOptionalOnlyForBeachFiles)
{
    struct Row
    {
        const char* file;
        const char* domain;
        size_t errors;
        bool enabled;
    };
    // The match depends on case: "beach" in the name excuses a missing block and "Beach" does not.
    // Enabled wants a number, so "true" reads as off without an error. A missing Enabled or
    // ParentDomain is one error each, and an Enabled of 1 holds even when the parent is missing.
    const std::vector<Row> rows = {
        {"Data/Design/beach_bar.class", "", 0, false},
        {"Data/Design/Beach_bar.class", "", 1, false},
        {"ski.class", "<DomainInfo><Enabled>true</Enabled><ParentDomain>D</ParentDomain></DomainInfo>", 0, false},
        {"ski.class", "<DomainInfo><ParentDomain>D</ParentDomain></DomainInfo>", 1, false},
        {"ski.class", "<DomainInfo><Enabled>1</Enabled></DomainInfo>", 1, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.file) + row.domain);
        m_pLog->Clear();
        auto section = Read(std::string(kFullSlots) + kAttractiveness + kScalars + row.domain, row.file);
        EXPECT_EQ(row.errors, Errors("AppliMain"));
        EXPECT_EQ(row.enabled, section->IsDomainEnabled());
    }
    m_pLog->Clear();
    // With no part of the block there, the message names DomainInfo itself and not one of its
    // keys.
    Read(std::string(kFullSlots) + kAttractiveness + kScalars, "Beach.class");
    EXPECT_TRUE(Logged("stoPsTouristActivity::Create : Can't find DomainInfo in file <Beach.class>"));
}

TEST_F(ActivityProtoTest, PropertiesShowTheSection)
{
    auto section = ReadFull();
    struct Row
    {
        const char* path;
        const char* text;
        bool writable;
    };
    // The capacity per day is slots times capacity, 3 x 20 = 60. Slots are numbered from 1 in the
    // paths, so TimeSlot2 starts at 13 and TimeSlot4 does not exist in a section with three.
    const std::vector<Row> rows = {
        {"ActivityProto/MaxCustomerCapacityPerDay", "60", false},
        {"ActivityProto/TimeSlotCount", "3", false},
        {"ActivityProto/CustomerCapacity", "20", true},
        {"ActivityProto/Attractiveness/Richness", "9", false},
        {"ActivityProto/Gauge/Fun", "-1.5", false},
        {"ActivityProto/Domain/Enabled", "1", false},
        {"ActivityProto/TimeSlot2/StartTime", "13", false},
        {"ActivityProto/TimeSlot4/StartTime", "<no value>", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(row.text, SectionText(*section, row.path));
    }
    EXPECT_TRUE(SetSectionText(*section, "ActivityProto/CustomerCapacity", "30"));
    // The day's capacity follows the new value at once, 3 x 30 = 90, so it is worked out from the
    // others and not stored beside them. That is also why it can't be set.
    EXPECT_EQ("90", SectionText(*section, "ActivityProto/MaxCustomerCapacityPerDay"));
    EXPECT_FALSE(SetSectionText(*section, "ActivityProto/MaxCustomerCapacityPerDay", "5"));
}

TEST_F(ActivityProtoTest, ApplyGaugesFloorsAtZero)
{
    auto section = ReadFull(); // Fun -1.5, WC 0.25, Energy -0.5
    struct Row
    {
        f32 factor;
        std::vector<f32> before;
        std::vector<f32> after;
    };
    // Each gauge becomes its old value plus the section's value times the factor, but at least 0.
    // Fun goes from 2 to 2 - 1.5 = 0.5 at factor 1, and at factor 2 it would be -1 and stops at 0.
    // Energy at factor 2 goes from 3 to 2. A list shorter than the section's six gauges is left
    // unchanged.
    const std::vector<Row> rows = {
        {1.0f, {2.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.2f}, {0.5f, 1.0f, 1.25f, 1.0f, 1.0f, 0.0f}},
        {2.0f, {2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 2.0f}},
        {1.0f, {1.0f, 1.0f}, {1.0f, 1.0f}},
    };
    for (const Row& row : rows)
    {
        oxVector<f32> gauges(row.before.begin(), row.before.end());
        section->ApplyGauges(gauges, row.factor);
        // Exact comparison works because the results are whole numbers, halves and quarters, which
        // a float holds exactly.
        EXPECT_EQ(row.after, std::vector<f32>(gauges.begin(), gauges.end()));
    }
}

TEST_F(ActivityProtoTest, GoldenSectionRoundTrip)
{
    auto section = ReadFull();
    const std::vector<u8> written = Written([&](oxStreamIO& out, cbSave&) { section->Serialize(out); });
    ExpectGolden("stoPsTouristActivity_v6.bin", written);
    stoPsTouristActivity read;
    EXPECT_TRUE(
        ReadBack(Golden("stoPsTouristActivity_v6.bin"), [&](oxStreamIO& in, cbSave&) { return read.Serialize(in); }));
    EXPECT_EQ(Hours(*section), Hours(read));
    // Compares every stored field at once: whatever the read lost or changed would alter the bytes
    // written again.
    EXPECT_EQ(written, Written([&](oxStreamIO& out, cbSave&) { read.Serialize(out); }));
    EXPECT_EQ(0u, Errors("SIMTOURIST"));
}

namespace
{
// The body of an older section chunk up to the given version.
void PutOldSection(oxStreamIO& out, u16 version)
{
    // Each version adds its fields after those of the one before, so the function writes on and
    // returns where the asked version ends. Lists begin with their count. The order has to stay as
    // it is, since the golden files hold the same bytes.
    sbPut<u32>(out, 2); // gauges
    sbPut<f32>(out, -1.0f);
    sbPut<f32>(out, 0.5f);
    sbPut<f32>(out, 9.0f); // price
    sbPut<u32>(out, 15);   // capacity
    if (version < 2)
        return;
    sbPut<u32>(out, 30); // entertainment
    sbPut<u32>(out, 2);  // redundancy
    // From version 2 on the gauges are stored a second time, here with seven values where the
    // section keeps six. Each value equals its index, so gauge 5 reading as 5 proves that this
    // list replaced the first and that the seventh value was passed over.
    sbPut<u32>(out, 7);  // the gauges again
    for (u32 i = 0; i < 7; ++i)
        sbPut<f32>(out, (f32)i);
    // Two entries, each with its own count: the first holds the single value 77, the second is
    // empty. The reader has to step through them to reach the slots.
    sbPut<u32>(out, 2); // the obsolete list
    sbPut<u32>(out, 1);
    sbPut<u32>(out, 77);
    sbPut<u32>(out, 0);
    sbPut<u32>(out, 1); // one slot
    stTimeSlot slot("10-14");
    // The slot writes a chunk of its own with its own version, independent of the version of the
    // section around it.
    slot.Serialize(out);
    if (version < 3)
        return;
    // The five attractiveness values. Athletic and Gluttony tie at 6, so the main one is 2, the
    // first of them.
    sbPut<u32>(out, 5);
    for (u32 v : {2u, 0u, 6u, 6u, 1u})
        sbPut<u32>(out, v);
    if (version < 4)
        return;
    // The minimum and maximum price; versions before 4 leave them at 0.
    sbPut<f32>(out, 1.0f);
    sbPut<f32>(out, 20.0f);
    if (version < 5)
        return;
    // The stored 0 is wrong on purpose. The test expects 2 for version 5, which only a new
    // calculation from the five values can give.
    sbPut<u32>(out, 0); // main attractiveness as stored: recomputed
}
} // namespace

TEST_F(ActivityProtoTest, OlderSectionChunksRead)
{
    struct Row
    {
        u16 version;
        const char* golden;
        u32 main;
        f32 maxPrice;
        size_t tooOld;
        u32 slots;
    };
    // Version 3 is the first with attractiveness, so versions 2 and 1 report once that the save is
    // too old and get main 0. The maximum price starts with version 4, and version 1 has no slots.
    const std::vector<Row> rows = {
        {5, "stoPsTouristActivity_v5.bin", 2, 20.0f, 0, 1}, {4, "stoPsTouristActivity_v4.bin", 2, 20.0f, 0, 1},
        {3, "stoPsTouristActivity_v3.bin", 2, 0.0f, 0, 1},  {2, "stoPsTouristActivity_v2.bin", 0, 0.0f, 1, 1},
        {1, "stoPsTouristActivity_v1.bin", 0, 0.0f, 1, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.golden);
        m_pLog->Clear();
        ExpectGolden(row.golden, sbChunkBytes(row.version, [&](oxStreamIO& out) { PutOldSection(out, row.version); }));
        stoPsTouristActivity read;
        EXPECT_TRUE(ReadBack(Golden(row.golden), [&](oxStreamIO& in, cbSave&) { return read.Serialize(in); }));
        // Holds for version 1 as well, which stores only two gauges: the list is always brought to
        // six, with 0 for those the chunk lacks.
        EXPECT_EQ(6u, read.GetGauges().size());
        EXPECT_EQ(row.version >= 2 ? 5.0f : 0.0f, read.GetGauge(5));
        EXPECT_EQ(15u, read.GetCustomerCapacity());
        EXPECT_EQ(row.slots, read.GetTimeSlotCount());
        // Five entries even where the chunk had none, so code that uses the vector by index does
        // not depend on the age of the save.
        EXPECT_EQ(5u, read.GetAttractivenessVector().size());
        EXPECT_EQ(row.main, read.GetMainAttractiveness());
        EXPECT_EQ(row.maxPrice, read.GetCustomerMaxPrice());
        EXPECT_EQ(row.tooOld, m_pLog->Count(oxLogType_ERROR,
                                            "stoPsTouristActivity::Serialize Attractiveness error : saved too old"));
    }
}

// Counts larger than the chunk are refused without reserving memory for them.
TEST_F(ActivityProtoTest, DamagedSectionChunksFail)
{
    // The first chunk claims 0x40000000 gauges and has none. At four bytes each that is 2 to the
    // power of 32, which becomes 0 in 32 bits, so a size check has to avoid that overflow.
    const std::vector<std::vector<u8>> chunks = {
        sbChunkBytes(6, [](oxStreamIO& out) { sbPut<u32>(out, 0x40000000u); }),
        sbChunkBytes(2,
                     [](oxStreamIO& out) {
                         sbPut<u32>(out, 0);
                         sbPut<f32>(out, 1.0f);
                         sbPut<u32>(out, 1);
                         sbPut<u32>(out, 0);
                         sbPut<u32>(out, 0);
                         sbPut<u32>(out, 0);
                         sbPut<u32>(out, 1); // one obsolete entry of many values
                         // A count this large with no bytes behind it must be checked against what
                         // is left of the chunk before anything is read or reserved.
                         sbPut<u32>(out, 0x7FFFFFFFu);
                     }),
        sbChunkBytes(2,
                     [](oxStreamIO& out) {
                         for (u32 i = 0; i < 6; ++i)
                             sbPut<u32>(out, 0);
                         sbPut<u32>(out, 1000000); // time slots
                     }),
    };
    for (const std::vector<u8>& bytes : chunks)
    {
        m_pLog->Clear();
        stoPsTouristActivity read;
        auto in = ReaderOfBytes(bytes);
        EXPECT_FALSE(read.Serialize(*in));
        // A refused section still leaves the reader at the end of its chunk.
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_LE(1u, Errors("SIMTOURIST"));
        // The failed read must not leave a gauge list of another size behind, since the gauges are
        // read by index.
        EXPECT_EQ(6u, read.GetGauges().size());
    }
}

TEST_F(ActivityProtoTest, DynamicParametersReadTheActivityBlock)
{
    struct Row
    {
        const char* name;
        std::string body;
        bool defined;
        f32 tourist;
        u32 t3;
        size_t errors;
    };
    const std::string workers = "<AdditionnalWorkers><T1>1</T1><T2>2</T2><T3>3</T3><T4>4</T4></AdditionnalWorkers>";
    // The block as a whole is optional and its absence is not an error. Once it is there, each
    // missing key is reported. Only a missing AdditionnalWorkers element leaves the parameters
    // undefined, though the percentages before it are still read, as the 4 shows. A missing worker
    // type or percentage just stays 0.
    const std::vector<Row> rows = {
        {"full",
         "<Activity><UpkeepIncreasePercentage>10</UpkeepIncreasePercentage><TouristPercentage>2.5"
         "</TouristPercentage><TrackPercentage>1</TrackPercentage>" +
             workers + "</Activity>",
         true, 2.5f, 3, 0},
        {"no block", "", false, 0.0f, 0, 0},
        {"no workers",
         "<Activity><UpkeepIncreasePercentage>1</UpkeepIncreasePercentage><TouristPercentage>4"
         "</TouristPercentage><TrackPercentage>1</TrackPercentage></Activity>",
         false, 4.0f, 0, 1},
        {"T3 and a float missing",
         "<Activity><UpkeepIncreasePercentage>1</UpkeepIncreasePercentage>"
         "<TrackPercentage>1</TrackPercentage><AdditionnalWorkers><T1>1</T1><T2>1</T2>"
         "<T4>1</T4></AdditionnalWorkers></Activity>",
         true, 0.0f, 0, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_pLog->Clear();
        oxXML document;
        ASSERT_TRUE(document.Parse(("<Class><GemDomain>" + row.body + "</GemDomain></Class>").c_str()));
        document.SetFileName("domain.class");
        stoPsDynamicActivityParameters parameters;
        EXPECT_TRUE(parameters.Create(&document, document.GetFirstChild()->FindPath("GemDomain")));
        EXPECT_EQ(row.defined, parameters.IsDefined());
        EXPECT_EQ(row.tourist, parameters.GetTouristPercentage());
        EXPECT_EQ(row.t3, parameters.GetAdditionalWorkers(3));
        // Worker types run from 1 to 4; a type past the last gives 0.
        EXPECT_EQ(0u, parameters.GetAdditionalWorkers(5));
        EXPECT_EQ(row.errors, Errors("AppliMain"));
    }
    m_pLog->Clear();
    oxXML document;
    // An empty block is not the same as no block: it is reported, and the message has to name the
    // workers element with the spelling the files use.
    ASSERT_TRUE(document.Parse("<Class><GemDomain><Activity/></GemDomain></Class>"));
    document.SetFileName("domain.class");
    stoPsDynamicActivityParameters parameters;
    parameters.Create(&document, document.GetFirstChild()->FindPath("GemDomain"));
    EXPECT_TRUE(
        Logged("stoPsDynamicActivityParameters::Create : Can't find AdditionnalWorkers in file <domain.class>"));
}

TEST_F(ActivityProtoTest, GoldenDynamicParameters)
{
    stoPsDynamicActivityParameters parameters;
    parameters.m_bDefined = true;
    parameters.m_fUpkeepIncreasePercentage = 12.5f;
    parameters.m_fTouristPercentage = 3.0f;
    parameters.m_fTrackPercentage = 0.5f;
    // Array index 0 is worker type 1, so the 9 at index 3 is read below as type 4.
    parameters.m_auAdditionalWorkers[0] = 1;
    parameters.m_auAdditionalWorkers[3] = 9;
    const std::vector<u8> written = Written([&](oxStreamIO& out, cbSave&) { parameters.Serialize(out); });
    ExpectGolden("stoPsDynamicActivityParameters_v1.bin", written);
    stoPsDynamicActivityParameters read;
    EXPECT_TRUE(ReadBack(Golden("stoPsDynamicActivityParameters_v1.bin"),
                         [&](oxStreamIO& in, cbSave&) { return read.Serialize(in); }));
    EXPECT_TRUE(read.IsDefined());
    EXPECT_EQ(0.5f, read.GetTrackPercentage());
    EXPECT_EQ(9u, read.GetAdditionalWorkers(4));
    // The entries in between were not set, and the same bytes on writing again show that they came
    // through too.
    EXPECT_EQ(written, Written([&](oxStreamIO& out, cbSave&) { read.Serialize(out); }));
}

// The game's own activity prototypes read without a report.
TEST_F(ActivityProtoTest, ShippedPrototypesRead)
{
    struct Row
    {
        const char* file;
        u32 slots;
        u32 perDay;
        bool defined;
        u32 main;
    };
    // The capacity per day covers all slots: 60 with three slots means 20 per slot, and 80 with
    // one slot means 80. The expected values follow the shipped files and must change with them.
    const std::vector<Row> rows = {
        {"GemActivity_beach_bar.class", 3, 60, false, 1},
        {"GemSkiDomainSlopes.class", 1, 80, true, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.file);
        m_pLog->Clear();
        // Climbs seven folders up from the golden files and then down into the game's data.
        // lexically_normal removes the ".." parts from the text alone, without looking at the
        // disk.
        const std::filesystem::path path = std::filesystem::path(GoldenPath("")) / ".." / ".." / ".." / ".." / ".." /
                                           ".." / ".." / "Data" / "Design" / "Gem" / "Activity" / row.file;
        oxXML document;
        ASSERT_TRUE(document.LoadFromFile(path.lexically_normal().string().c_str()));
        // Replaces the long path with the bare name, as the other tests use it, before Create
        // looks at the name.
        document.SetFileName(row.file);
        oxXMLElement* root = cePrototypeSectionPool::s_RootOf(&document);
        // Ends the test here, because root is used without a further check below.
        ASSERT_NE(nullptr, root);
        stoPsTouristActivity section;
        EXPECT_TRUE(section.Create(&document, root->FindPath("TouristActivity")));
        stoPsDynamicActivityParameters parameters;
        // Read from the same root as the section. The beach bar is expected to be undefined, and
        // that must not log anything either.
        EXPECT_TRUE(parameters.Create(&document, root->FindPath("GemDomain")));
        EXPECT_EQ(0u, m_pLog->CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
        EXPECT_EQ(row.slots, section.GetTimeSlotCount());
        EXPECT_EQ(row.perDay, section.GetMaxCustomerCapacityPerDay());
        EXPECT_EQ(row.defined, parameters.IsDefined());
        EXPECT_EQ(row.main, section.GetMainAttractiveness());
    }
}
