// Reading binary property trees into trees that differ from the writer's: sons the
// tree lacks, type names nobody registered, old records, inherited subtrees.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mpPropertySet.h"
#include "mpSerializeBinary.h"
#include "mpTestRestriction.h"
#include "mpTreeTestSupport.h"
#include "oxStreamBin.h"

namespace
{
// The bytes are copied out because the buffer belongs to the local stream. EXPECT_TRUE reports a
// failed write without stopping the caller, which then goes on with whatever was written.
std::vector<u8> WriteTree(mpPropertyTree& tree)
{
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    EXPECT_TRUE(mpSerializePropertySet(tree, stream, 3));
    const u8* data = stream.GetBuffer();
    return std::vector<u8>(data, data + stream.GetSize());
}

// Reads bytes into tree; reports in consumed how far the reader got.
bool ReadTree(mpPropertyTree& tree, const std::vector<u8>& bytes, s32 mode, u32* consumed = nullptr,
              const mpSerializeCallback& callback = mpSerializeCallback())
{
    oxStreamBin stream;
    stream.CopyFromBuffer(bytes.data(), (u32)bytes.size());
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    // Tests add sons before they call this and mode 0 still finds them, so CreateRoot has to leave
    // a root that is already there, and its sons, alone.
    tree.CreateRoot();
    const bool result = mpSerializePropertySet(tree, stream, mode, callback);
    // Filled in even when the read failed. When it equals the size of the bytes, skipped records
    // were stepped over exactly and the root's closing marker was taken too.
    if (consumed)
        *consumed = stream.Tell();
    return result;
}

// Replaces the first stored string "from" (u32 count, characters, zero) by "to" of the same length.
bool PatchString(std::vector<u8>& bytes, const char* from, const char* to)
{
    const u32 length = (u32)strlen(from);
    // The new text goes over the old one in place. Another length would shift what follows, and
    // the end positions stored in the son entries would no longer fit.
    if (strlen(to) != length)
        return false;
    // Strings are not aligned in the stream, so each byte offset is tried. The bound leaves room
    // for count, characters and zero, for "f64" 4 + 3 + 1 = 8 bytes, which keeps memcpy and memcmp
    // inside the vector.
    for (size_t i = 0; i + 4 + length + 1 <= bytes.size(); ++i)
    {
        u32 count = 0;
        memcpy(&count, &bytes[i], 4);
        // The stored count includes the closing zero, so "f64" is found as the count 4 followed by
        // 'f', '6', '4', 0. Comparing count and zero as well prevents a match inside a longer
        // string.
        if (count == length + 1 && memcmp(&bytes[i + 4], from, length + 1) == 0)
        {
            memcpy(&bytes[i + 4], to, length);
            return true;
        }
    }
    return false;
}

// ASSERT macros return from the function they stand in, so this has to be void, and a failure here
// ends SetText but not the test that called it.
void SetText(mpPropertyTree& tree, const char* path, const char* text)
{
    ASSERT_NE(nullptr, Variable(tree, path)) << path;
    ASSERT_TRUE(Variable(tree, path)->FromString(oxString(text))) << path;
}

// userData must be the vector of strings the test put in m_pUserData. The son's own name is
// stored, not its path, so "Extra/Deep" is recorded as "Deep".
void RecordSon(mpProperty* son, void*, void* userData)
{
    static_cast<std::vector<std::string>*>(userData)->push_back(son->GetName().c_str());
}

std::vector<oxVString> s_FallbackPaths;

// Called for a type name the manager does not know. It notes the path and offers an f64, which is
// what the stored value really is in the test that renames the type.
mpBaseVariable* FallbackToF64(const oxVString& path)
{
    s_FallbackPaths.push_back(path);
    return mpPropertyManager::s_GetInstance()->CreateVariable("f64");
}
} // namespace

class mpBinaryReadModeTest : public mpTreeTest
{
protected:
    void TearDown() override
    {
        s_FallbackPaths.clear();
        mpTreeTest::TearDown();
    }
};

TEST_F(mpBinaryReadModeTest, SonsTheTreeLacksAreSkippedOrCreatedByMode)
{
    mpPropertyTree source;
    source.AddVariable("Known", (s32*)nullptr, 0);
    // Extra has both a value and a son, so mode 0 has to step over its whole subtree and mode 1
    // has to bring back both.
    source.AddVariable("Extra", (s32*)nullptr, mpEFlag_SAVABLE | mpEFlag_CDATA, "extra help");
    source.AddVariable("Extra/Deep", (f32*)nullptr, 0);
    source.AddVariable("Group/Leaf", (oxString*)nullptr, 0);
    source.FindByPath("Group")->SetHelp("group help");
    // Last follows the sons the target lacks, so its value arrives only if they were skipped by
    // the right number of bytes. Its flags and help differ from the target's, which shows whose
    // description is kept.
    source.AddVariable("Last", (s32*)nullptr, mpEFlag_SAVABLE, "stored help");
    SetText(source, "Known", "5");
    SetText(source, "Extra", "7");
    SetText(source, "Extra/Deep", "2.5");
    SetText(source, "Group/Leaf", "x");
    SetText(source, "Last", "9");
    const std::vector<u8> bytes = WriteTree(source);

    const struct
    {
        s32 m_iMode;
        // Names in the order the callback ran. A son is reported after its own sons, hence "Deep"
        // before "Extra" and "Leaf" before "Group"; sons skipped in mode 0 are not reported.
        std::vector<std::string> m_Called;
    } cases[] = {
        {0, {"Known", "Last"}},
        {1, {"Known", "Deep", "Extra", "Leaf", "Group", "Last"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_iMode);
        m_Log.Clear();
        mpPropertyTree target;
        target.AddVariable("Known", (s32*)nullptr, 0);
        target.AddVariable("Last", (s32*)nullptr, mpEFlag_READONLY, "own help");
        std::vector<std::string> called;
        mpSerializeCallback callback;
        callback.m_pFunction = &RecordSon;
        callback.m_pUserData = &called;
        u32 consumed = 0;
        EXPECT_TRUE(ReadTree(target, bytes, c.m_iMode, &consumed, callback));
        EXPECT_EQ(bytes.size(), consumed);
        EXPECT_TRUE(m_Log.m_Records.empty()) << m_Log.m_Records.front().m_sText;
        EXPECT_EQ(c.m_Called, called);

        EXPECT_EQ("5", Text(target, "Known"));
        EXPECT_EQ("9", Text(target, "Last"));
        // An existing son keeps its own description.
        EXPECT_EQ((u8)mpEFlag_READONLY, Variable(target, "Last")->GetFlags());
        EXPECT_STREQ("own help", target.FindByPath("Last")->GetHelp().c_str());
        if (c.m_iMode == 0)
        {
            EXPECT_EQ(nullptr, target.FindByPath("Extra"));
            EXPECT_EQ(nullptr, target.FindByPath("Group"));
            continue;
        }
        ASSERT_NE(nullptr, Variable(target, "Extra"));
        EXPECT_STREQ("s32", Variable(target, "Extra")->GetTypeName());
        EXPECT_EQ((u8)(mpEFlag_SAVABLE | mpEFlag_CDATA), Variable(target, "Extra")->GetFlags());
        EXPECT_STREQ("extra help", target.FindByPath("Extra")->GetHelp().c_str());
        EXPECT_EQ("7", Text(target, "Extra"));
        ASSERT_NE(nullptr, Variable(target, "Extra/Deep"));
        EXPECT_STREQ("f32", Variable(target, "Extra/Deep")->GetTypeName());
        EXPECT_EQ("2.5", Text(target, "Extra/Deep"));
        ASSERT_NE(nullptr, target.FindByPath("Group"));
        EXPECT_EQ(nullptr, Variable(target, "Group"));
        EXPECT_STREQ("group help", target.FindByPath("Group")->GetHelp().c_str());
        EXPECT_EQ("x", Text(target, "Group/Leaf"));
    }
}

TEST_F(mpBinaryReadModeTest, UnregisteredTypeNameLeavesASonWithoutVariable)
{
    mpPropertyTree source;
    source.AddVariable("Odd", (f64*)nullptr, 0, "odd help");
    source.AddVariable("Odd/Inner", (s32*)nullptr, 0);
    source.AddVariable("After", (s32*)nullptr, 0);
    SetText(source, "Odd", "1.25");
    SetText(source, "Odd/Inner", "4");
    SetText(source, "After", "8");
    std::vector<u8> bytes = WriteTree(source);
    // Only the type name in Odd's entry changes; the value's own record still carries the number
    // of f64. That is why an f64 from the fallback creator can read 1.25 back although "q64" is
    // unknown.
    ASSERT_TRUE(PatchString(bytes, "f64", "q64"));

    for (const bool fallback : {false, true})
    {
        SCOPED_TRACE(fallback ? "with fallback creator" : "without fallback creator");
        m_Log.Clear();
        s_FallbackPaths.clear();
        mpPropertyManager::s_GetInstance()->SetFallbackCreator(fallback ? &FallbackToF64 : nullptr);
        mpPropertyTree target;
        u32 consumed = 0;
        EXPECT_TRUE(ReadTree(target, bytes, 1, &consumed));
        EXPECT_EQ(bytes.size(), consumed);
        EXPECT_EQ("8", Text(target, "After"));
        ASSERT_NE(nullptr, target.FindByPath("Odd"));
        if (!fallback)
        {
            // The son stays, without variable and without what was stored below it.
            EXPECT_EQ(nullptr, Variable(target, "Odd"));
            EXPECT_EQ(nullptr, target.FindByPath("Odd/Inner"));
            // One report and no more: Odd/Inner is skipped together with its parent, so no attempt
            // is made to create it.
            ASSERT_EQ(1u, m_Log.CountAsserts());
            const mpTreeTestLog::Record* report = m_Log.FindAssert("Failed to create variable of type q64");
            ASSERT_NE(nullptr, report);
            EXPECT_EQ("CORE", report->m_sModule);
            EXPECT_EQ("Assert", report->m_sCondition);
            continue;
        }
        EXPECT_EQ(0u, m_Log.CountAsserts());
        // The path arrives as a list of components, a single one for a son of the root. Odd/Inner
        // has a registered type and so does not reach the fallback creator.
        ASSERT_EQ(1u, s_FallbackPaths.size());
        ASSERT_EQ(1u, s_FallbackPaths[0].size());
        EXPECT_STREQ("Odd", s_FallbackPaths[0][0].c_str());
        ASSERT_NE(nullptr, Variable(target, "Odd"));
        EXPECT_EQ("1.25", Text(target, "Odd"));
        EXPECT_STREQ("odd help", target.FindByPath("Odd")->GetHelp().c_str());
        EXPECT_EQ("4", Text(target, "Odd/Inner"));
    }
    // The manager is a singleton, so a creator left in place would also answer for unknown types
    // in the tests that follow.
    mpPropertyManager::s_GetInstance()->SetFallbackCreator(nullptr);
}

// Version 0 trees stored the SAVABLE bit inverted; a newer version is reported and the read fails.
TEST_F(mpBinaryReadModeTest, RecordVersionDecidesTheMeaningOfSavable)
{
    const struct
    {
        const char* m_pPath;
        u32 m_uStored;
    } sons[] = {{"Saved", mpEFlag_SAVABLE},
                {"Plain", 0},
                {"Locked", mpEFlag_SAVABLE | mpEFlag_READONLY},
                {"Text", mpEFlag_CDATA}};
    mpPropertyTree source;
    for (const auto& son : sons)
        source.AddVariable(son.m_pPath, (s32*)nullptr, son.m_uStored);
    SetText(source, "Saved", "11");
    const std::vector<u8> written = WriteTree(source);
    // The version byte follows the four marker bytes. Checking that it holds 1 makes sure that the
    // assignments to bytes[4] below hit the version and nothing else.
    ASSERT_EQ(1, written[4]) << "root record version";

    for (const u8 version : {(u8)0, (u8)1, (u8)2})
    {
        SCOPED_TRACE(version);
        m_Log.Clear();
        std::vector<u8> bytes = written;
        // Only the root's version is altered, yet the flags of its sons come out differently: the
        // version at the top governs the sons' entries as well.
        bytes[4] = version;
        mpPropertyTree target;
        u32 consumed = 0;
        const bool read = ReadTree(target, bytes, 1, &consumed);
        if (version > 1)
        {
            EXPECT_FALSE(read);
            ASSERT_EQ(1u, m_Log.m_Records.size());
            EXPECT_EQ("Properties => Wrong file version", m_Log.m_Records[0].m_sText);
            EXPECT_EQ(oxLogType_ERROR, m_Log.m_Records[0].m_iType);
            EXPECT_EQ("PROPERTIES", m_Log.m_Records[0].m_sModule);
            EXPECT_EQ(nullptr, Variable(target, "Saved"));
            continue;
        }
        EXPECT_TRUE(read);
        EXPECT_EQ(bytes.size(), consumed);
        EXPECT_TRUE(m_Log.m_Records.empty());
        for (const auto& son : sons)
        {
            ASSERT_NE(nullptr, Variable(target, son.m_pPath)) << son.m_pPath;
            // Under version 0 just the SAVABLE bit is turned round. Plain, stored as 0, comes back
            // as SAVABLE; Locked, stored as SAVABLE and READONLY, comes back as READONLY alone.
            const u32 expected = version == 0 ? son.m_uStored ^ mpEFlag_SAVABLE : son.m_uStored;
            EXPECT_EQ(expected, Variable(target, son.m_pPath)->GetFlags()) << son.m_pPath;
        }
        EXPECT_EQ("11", Text(target, "Saved"));
    }
}

TEST_F(mpBinaryReadModeTest, SubtreesHoldingOnlyInheritedValuesCostNothing)
{
    mpPropertyTree source;
    source.AddVariable("A", (s32*)nullptr, 0);
    source.AddVariable("Inherited/X", (s32*)nullptr, 0);
    source.AddVariable("Inherited/Y/Z", (s32*)nullptr, 0);
    source.AddVariable("Mixed/Old", (s32*)nullptr, 0);
    source.AddVariable("Mixed/New", (s32*)nullptr, 0);
    source.AddVariable("B", (s32*)nullptr, 0);
    SetText(source, "A", "1");
    SetText(source, "Mixed/New", "2");
    SetText(source, "B", "3");
    for (const char* path : {"Inherited/X", "Inherited/Y/Z", "Mixed/Old"})
        Variable(source, path)->SetFlag(mpEFlag_INHERITED);
    const std::vector<u8> bytes = WriteTree(source);
    // Root record: marker, version, then the son count (the root has no variable).
    u32 count = 0;
    memcpy(&count, &bytes[5], 4);
    EXPECT_EQ(3u, count) << "A, Mixed and B of four sons";

    mpPropertyTree target;
    EXPECT_TRUE(ReadTree(target, bytes, 1));
    EXPECT_TRUE(m_Log.m_Records.empty());
    EXPECT_EQ(nullptr, target.FindByPath("Inherited"));
    EXPECT_EQ(nullptr, target.FindByPath("Mixed/Old"));
    EXPECT_EQ("1", Text(target, "A"));
    EXPECT_EQ("2", Text(target, "Mixed/New"));
    EXPECT_EQ("3", Text(target, "B"));
    ASSERT_NE(nullptr, target.FindByPath("Mixed"));
    EXPECT_EQ(1, target.FindByPath("Mixed")->GetChildCount());

    // Nothing to write at all: an empty root record.
    for (const char* path : {"A", "Mixed/New", "B"})
        Variable(source, path)->SetFlag(mpEFlag_INHERITED);
    // These three values got their text before the flag was set; the other way round, an accepted
    // FromString would have cleared INHERITED and they would be written. With no son left the
    // count is 0 and no son entry follows.
    const std::vector<u8> empty = WriteTree(source);
    const std::vector<u8> expected = {0xBE, 0xBE, 0xBE, 0xBE, 1, 0, 0, 0, 0, 0xED, 0xED, 0xED, 0xED};
    EXPECT_EQ(expected, empty);
}

// A son the reader creates gets the restriction registered for its path (names compare
// without case), as one attached through its path components does.
TEST_F(mpBinaryReadModeTest, CreatedSonsTakeTheRestrictionOfTheirPath)
{
    mpRestrictionManager* restrictions = mpRestrictionManager::s_GetInstance();
    ASSERT_NE(nullptr, restrictions);
    // Speed's limit is for s32 and Mass's for f32, while the sons made below are s32.
    // "Limits/Mass" therefore shows that a matching path is not enough: the value types must agree
    // too.
    const mpRestrictionPtr speed(new mpTestLimit<s32>(0, 10));
    const mpRestrictionPtr mass(new mpTestLimit<f32>(0.0f, 1.0f));
    restrictions->AddRestriction("Limits/Speed", speed);
    restrictions->AddRestriction("Limits/Mass", mass);

    struct Case
    {
        const char* path;
        const mpRestrictionPtr* expected; // null: none
    };
    // The whole path has to match. A longer path, a shorter one and one that merely ends in the
    // registered path get nothing.
    const Case cases[] = {
        {"Limits/Speed", &speed},        {"limits/SPEED", &speed}, {"Limits/Speed/Deeper", nullptr}, {"Speed", nullptr},
        {"Other/Limits/Speed", nullptr}, {"Limits/Mass", nullptr}, // a restriction of another value type
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        mpPropertyTree source;
        source.AddVariable(c.path, (s32*)nullptr, 0);
        SetText(source, c.path, "4");
        mpPropertyTree target;
        ASSERT_TRUE(ReadTree(target, WriteTree(source), 1));
        mpBaseVariable* variable = Variable(target, c.path);
        ASSERT_NE(nullptr, variable);
        if (c.expected)
            EXPECT_EQ(*c.expected, variable->GetRestriction());
        else
            EXPECT_FALSE(variable->GetRestriction());
    }
}

// Names and help texts of any length come back whole, on both sides of the length the
// reader keeps without a heap block.
TEST_F(mpBinaryReadModeTest, LongNamesAndHelpTextsReadBackWhole)
{
    // With the closing zero, 198, 199 and 200 characters take 199, 200 and 201 bytes, so a size
    // check that forgets the zero shows up here.
    for (const size_t length : {1u, 198u, 199u, 200u, 300u, 5000u})
    {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        const std::string help(length, 'h');
        mpPropertyTree source;
        source.AddVariable(name.c_str(), (s32*)nullptr, 0, help.c_str());
        // Tail's entry starts where the long one ends, so a name or help text read one byte short
        // or long would spoil it.
        source.AddVariable("Tail", (s32*)nullptr, 0, help.c_str());
        SetText(source, name.c_str(), "6");
        SetText(source, "Tail", "7");
        const std::vector<u8> bytes = WriteTree(source);
        mpPropertyTree target;
        u32 consumed = 0;
        ASSERT_TRUE(ReadTree(target, bytes, 1, &consumed));
        EXPECT_EQ(bytes.size(), consumed);
        ASSERT_NE(nullptr, target.FindByPath(name.c_str()));
        EXPECT_EQ(help, target.FindByPath(name.c_str())->GetHelp().c_str());
        EXPECT_EQ("6", Text(target, name.c_str()));
        EXPECT_EQ("7", Text(target, "Tail"));
        EXPECT_EQ(help, target.FindByPath("Tail")->GetHelp().c_str());
    }
}

// Values land by name whatever the order of the reading tree's sons (and their case).
TEST_F(mpBinaryReadModeTest, ValuesLandByNameWhateverTheOrderOfTheSons)
{
    mpPropertyTree source;
    for (const char* path : {"Alpha", "Beta", "Gamma"})
        source.AddVariable(path, (s32*)nullptr, 0);
    SetText(source, "Alpha", "1");
    SetText(source, "Beta", "2");
    SetText(source, "Gamma", "3");
    const std::vector<u8> bytes = WriteTree(source);

    // None of these is the writer's order Alpha, Beta, Gamma. The third agrees on the first son
    // only, so a reader that expects the next record to belong to the next son has to turn to a
    // search by name.
    const std::vector<std::vector<const char*>> orders = {
        {"gamma", "BETA", "alpha"}, {"Beta", "Alpha", "Gamma"}, {"Alpha", "Gamma", "Beta"}};
    for (const std::vector<const char*>& order : orders)
    {
        mpPropertyTree target;
        target.CreateRoot();
        for (const char* path : order)
            target.AddVariable(path, (s32*)nullptr, 0);
        oxStreamBin stream;
        stream.CopyFromBuffer(bytes.data(), (u32)bytes.size());
        stream.Seek(0, oxStream::E_SEEK_BEGIN);
        stream.SetSerializeMode(oxStreamIO::E_IO_READ);
        // Mode 0 creates nothing, so "gamma" and "BETA" can be filled only by matching without
        // case. The count of 3 at the end confirms that no son was added.
        EXPECT_TRUE(mpSerializePropertySet(target, stream, 0));
        EXPECT_EQ("1", Text(target, "Alpha"));
        EXPECT_EQ("2", Text(target, "Beta"));
        EXPECT_EQ("3", Text(target, "Gamma"));
        EXPECT_EQ(3, target.GetRoot()->GetChildCount());
    }
}

// A tree read from nothing makes each son once, with the type its record names, whether
// the stream reads its fields straight from its bytes or through its reader: a name met
// again (in other letters' case) lands in the son made first, and a run of sons of
// changing types gets each its own type.
TEST_F(mpBinaryReadModeTest, SonsMadeFromNothingTakeTheirOwnTypeAndANameOnce)
{
    // Neighbouring sons differ in type, so a reader that carried the type of one son over to the
    // next would be caught.
    const struct
    {
        const char* path;
        const char* type;
        const char* text;
    } sons[] = {{"Alpha", "s32", "1"},         {"Ratio", "f32", "0.5"},  {"Beta", "s32", "2"},
                {"Label", "oxString", "text"}, {"Scale", "f32", "4.25"}, {"Gamma", "s32", "3"}};
    mpPropertyTree source;
    for (const auto& son : sons)
    {
        if (strcmp(son.type, "s32") == 0)
            source.AddVariable(son.path, (s32*)nullptr, 0);
        else if (strcmp(son.type, "f32") == 0)
            source.AddVariable(son.path, (f32*)nullptr, 0);
        else
            source.AddVariable(son.path, (oxString*)nullptr, 0);
        SetText(source, son.path, son.text);
    }
    std::vector<u8> bytes = WriteTree(source);
    const std::vector<u8> distinct = bytes;
    // Both words have five letters, so the layout stays as it was. Gamma's record now carries a
    // name equal to Alpha but for case, and both are s32, so its value fits the first son.
    ASSERT_TRUE(PatchString(bytes, "Gamma", "ALPHA"));

    for (const bool direct : {false, true})
        for (const bool repeated : {false, true})
        {
            SCOPED_TRACE(std::string(direct ? "direct reads" : "through the reader") +
                         (repeated ? ", a name repeated" : ""));
            const std::vector<u8>& record = repeated ? bytes : distinct;
            mpPropertyTree target;
            target.CreateRoot();
            oxStreamBin stream;
            stream.CopyFromBuffer(record.data(), (u32)record.size());
            stream.Seek(0, oxStream::E_SEEK_BEGIN);
            stream.SetSerializeMode(oxStreamIO::E_IO_READ);
            stream.SetDirectReads(direct);
            EXPECT_TRUE(mpSerializePropertySet(target, stream, 1));
            EXPECT_EQ(record.size(), stream.Tell());
            // Six records with one name repeated leave five sons. Alpha first receives 1 and then
            // 3 from the renamed record, so the value read last stays.
            EXPECT_EQ(repeated ? 5 : 6, target.GetRoot()->GetChildCount());
            for (const auto& son : sons)
            {
                // Renamed, the last son's record lands in the first one.
                if (repeated && strcmp(son.path, "Gamma") == 0)
                {
                    EXPECT_EQ(nullptr, target.FindByPath(son.path));
                    continue;
                }
                const bool first = repeated && strcmp(son.path, "Alpha") == 0;
                ASSERT_NE(nullptr, Variable(target, son.path)) << son.path;
                EXPECT_STREQ(son.type, Variable(target, son.path)->GetTypeName()) << son.path;
                EXPECT_EQ(first ? "3" : son.text, Text(target, son.path)) << son.path;
            }
        }
}
