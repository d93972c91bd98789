/*
 * Writes property trees to the registry with mpIteratorSerializeRegistry, reads them back, and
 * checks both the resulting tree and the raw keys. The last argument picks the mode: 3 writes
 * values with their descriptions, 2 writes values, 1 reads and creates variables, 0 reads into
 * variables that already exist. A test opens a RegistryKey, passes its handle to the serializer,
 * and uses Value, HasKey and Write with paths relative to that handle to inspect or prepare keys.
 * The key object has to stay alive until the last such call. The fallback creator and its list of
 * paths are shared state, so the test that uses them clears the list before each pass and removes
 * the creator at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mpGenre.h"
#include "mpIterator.h"
#include "mpPropertySet.h"
#include "mpRegistrySerializer.h"
#include "mpRestriction.h"
#include "mpTreeTestSupport.h"
#include "shlwapiRegistry.h"

namespace
{
// Each test uses its own key below the store's root.
class RegistryKey
{
public:
    explicit RegistryKey(const std::string& path)
    {
        // A constructor cannot use the ASSERT macros, because they return from the function. A
        // failure is therefore recorded here and the test carries on.
        EXPECT_EQ(tfRegResult_SUCCESS,
                  SHRegCreateUSKeyA(path.c_str(), tfRegAccess_ALL, nullptr, &m_pKey, tfRegSet_FORCE_HKCU));
    }
    ~RegistryKey()
    {
        if (m_pKey)
            SHRegCloseUSKey(m_pKey);
    }
    // Lends the handle. The object still closes it, so callers must neither close it nor use it
    // after the object's scope ends.
    tfUSKey* Get() const { return m_pKey; }

private:
    // Starts as null so that the destructor has nothing to close when creation hands back no key.
    tfUSKey* m_pKey = nullptr;
};

// Opens the key and closes it at once. Whatever makes the open fail counts as "not there".
bool HasKey(tfUSKey* root, const char* path)
{
    tfUSKey* key = nullptr;
    if (SHRegOpenUSKeyA(path, tfRegAccess_ALL, root, &key, false) != tfRegResult_SUCCESS)
        return false;
    SHRegCloseUSKey(key);
    return true;
}

// The text of a value, or "<missing>".
std::string Value(tfUSKey* root, const char* path, const char* name)
{
    tfUSKey* key = nullptr;
    // A missing key gives "<no key>" while a key without the asked value gives "<missing>". Tests
    // depend on the difference to tell a branch that was written from one that was skipped.
    if (SHRegOpenUSKeyA(path, tfRegAccess_ALL, root, &key, false) != tfRegResult_SUCCESS)
        return "<no key>";
    std::vector<char> buffer(4096, '\0');
    // Offers 4095 of the 4096 zeroed bytes, so a zero always follows the data and the buffer can
    // be read as a C string.
    u32 size = (u32)buffer.size() - 1, type = 0;
    // A null name asks for the key's default value. No fallback data is passed (null, 0), so an
    // absent value comes back as an error instead of as some substitute text.
    const s32 result = SHRegQueryUSValueA(key, name, &type, buffer.data(), &size, false, nullptr, 0);
    SHRegCloseUSKey(key);
    return result == tfRegResult_SUCCESS ? std::string(buffer.data()) : "<missing>";
}

// Creates the key if needed and stores one string in it; a null name sets the default value. It
// must return void because ASSERT_EQ returns from it, and such a return ends only this helper, not
// the calling test.
void Write(tfUSKey* root, const char* path, const char* name, const char* text)
{
    tfUSKey* key = nullptr;
    ASSERT_EQ(tfRegResult_SUCCESS, SHRegCreateUSKeyA(path, tfRegAccess_ALL, root, &key, tfRegSet_FORCE_HKCU));
    const std::string value = text;
    // The size includes the terminating zero: "5" is stored as 2 bytes.
    EXPECT_EQ(tfRegResult_SUCCESS,
              SHRegWriteUSValueA(key, name, tfReg_SZ, value.c_str(), (u32)value.size() + 1, tfRegSet_FORCE_HKCU));
    SHRegCloseUSKey(key);
}
} // namespace

class mpRegistryTest : public mpTreeTest
{};

TEST_F(mpRegistryTest, TreeRoundTripsThroughTheRegistry)
{
    const std::string longText(2000, 'x');
    // Each write mode is paired with the read mode that can use its result: 3 with 1, which
    // creates variables from the description, and 2 with 0, which fills existing ones. Separate
    // keys keep the descriptions of the first case out of the second.
    const struct
    {
        s32 m_iWrite;
        s32 m_iRead;
        const char* m_pKey;
    } cases[] = {{3, 1, "Software\\Test\\Described"}, {2, 0, "Software\\Test\\Values"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_pKey);
        mpPropertyTree source;
        source.AddVariable("A/F", (f32*)nullptr, mpEFlag_SAVABLE, "a float");
        source.AddVariable("A/S", (s32*)nullptr, 0);
        source.AddVariable("Long", (oxString*)nullptr, 0);
        // Gets no text below, so it is written as an empty default value. The two read modes treat
        // that differently, as the checks at the end show.
        source.AddVariable("Empty", (oxString*)nullptr, 0);
        source.AddVariable("Odd/../Name", (oxString*)nullptr, 0);
        Variable(source, "A/F")->FromString(oxString("2.5"));
        Variable(source, "A/S")->FromString(oxString("-9"));
        Variable(source, "Long")->FromString(oxString(longText.c_str()));
        Variable(source, "Odd/../Name")->FromString(oxString("kept"));
        RegistryKey key(c.m_pKey);
        mpIterator it;
        source.GetIterator(it);
        ASSERT_TRUE(mpIteratorSerializeRegistry(it, key.Get(), c.m_iWrite));

        mpPropertyTree target;
        // Mode 0 needs its variables in place beforehand. "Odd/../Name" is left out so that the
        // test can see that reading does not add it.
        if (c.m_iRead == 0)
        {
            target.AddVariable("A/F", (f32*)nullptr, 0);
            target.AddVariable("A/S", (s32*)nullptr, 0);
            target.AddVariable("Long", (oxString*)nullptr, 0);
            target.AddVariable("Empty", (oxString*)nullptr, 0);
            // With another text in place first, an empty result proves that the read stored it and
            // did not merely skip the variable.
            Variable(target, "Empty")->FromString(oxString("before"));
        }
        mpIterator in;
        target.GetIterator(in);
        ASSERT_TRUE(mpIteratorSerializeRegistry(in, key.Get(), c.m_iRead));
        EXPECT_EQ("2.5", Text(target, "A/F"));
        EXPECT_EQ("-9", Text(target, "A/S"));
        EXPECT_EQ(longText, Text(target, "Long"));
        // The default value is there and empty. Had it not been written, Value would return
        // "<missing>".
        EXPECT_EQ("", Value(key.Get(), "Empty", nullptr));
        if (c.m_iRead == 1)
        {
            // Types, flags and help come back; names with separators stay names.
            EXPECT_STREQ(Variable(source, "A/F")->GetTypeName(), Variable(target, "A/F")->GetTypeName());
            EXPECT_STREQ(Variable(source, "A/S")->GetTypeName(), Variable(target, "A/S")->GetTypeName());
            EXPECT_TRUE(Variable(target, "A/F")->HasFlag(mpEFlag_SAVABLE));
            EXPECT_STREQ("a float", target.FindByPath("A/F")->GetHelp().c_str());
            EXPECT_EQ("kept", Text(target, "Odd/../Name"));
            // Empty default value: a branch, even though "Type" and "Flag" are there.
            EXPECT_EQ(nullptr, Variable(target, "Empty")) << "written empty in mode 3 reads as a branch";
        }
        else
        {
            // Mode 0 creates nothing; the empty string reads back empty.
            EXPECT_EQ(nullptr, target.FindByPath("Odd"));
            ASSERT_NE(nullptr, Variable(target, "Empty"));
            EXPECT_EQ("", Text(target, "Empty"));
            // Compares only the first 8 characters, the length of "oxString", so a longer type
            // name with that beginning also passes.
            EXPECT_EQ("oxString", std::string(Variable(target, "Empty")->GetTypeName()).substr(0, 8));
        }
    }
}

// Shows which keys a write creates when most values are inherited. X/Y/Z is the one value of its
// own, and it opens the way down through X and X/Y.
TEST_F(mpRegistryTest, WritingGoesDownEveryPathToAnOwnValue)
{
    mpPropertyTree tree;
    tree.AddVariable("X/Y/Z", (s32*)nullptr, 0);
    tree.AddVariable("X/W", (s32*)nullptr, mpEFlag_INHERITED);
    tree.AddVariable("X/Y/V", (s32*)nullptr, mpEFlag_INHERITED);
    tree.AddVariable("Other/Q", (s32*)nullptr, mpEFlag_INHERITED);
    // "Other" becomes a variable that also has a son, Q, and both are inherited.
    tree.AddVariable("Other", (s32*)nullptr, mpEFlag_INHERITED);
    Variable(tree, "X/Y/Z")->FromString(oxString("7"));
    // Sets the flag explicitly, so it is on at the time of writing whatever AddVariable did with
    // it.
    for (const char* path : {"X/W", "X/Y/V", "Other/Q", "Other"})
        Variable(tree, path)->SetFlag(mpEFlag_INHERITED);
    RegistryKey key("Software\\Test\\Inherited");
    mpIterator it;
    tree.GetIterator(it);
    ASSERT_TRUE(mpIteratorSerializeRegistry(it, key.Get(), 2));

    // X and X\Y have no variable, so their keys exist without a default value. Because Z below
    // them has its own 7, the walk enters both, and there the inherited V and W are written too,
    // with 0. Other gets its key and 0, but nothing below it is its own, so the walk does not
    // enter it and Q has no key.
    const struct
    {
        const char* m_pPath;
        bool m_bKey;
        const char* m_pDefault;
    } expected[] = {{"X", true, "<missing>"},       {"X\\Y", true, "<missing>"}, {"X\\Y\\Z", true, "7"},
                    {"X\\Y\\V", true, "0"},         {"X\\W", true, "0"},         {"Other", true, "0"},
                    {"Other\\Q", false, "<no key>"}};
    for (const auto& e : expected)
    {
        EXPECT_EQ(e.m_bKey, HasKey(key.Get(), e.m_pPath)) << e.m_pPath;
        EXPECT_EQ(e.m_pDefault, Value(key.Get(), e.m_pPath, nullptr)) << e.m_pPath;
    }
}

TEST_F(mpRegistryTest, RestrictionsInDescriptions)
{
    mpRestrictionManager* restrictions = mpRestrictionManager::s_GetInstance();
    ASSERT_NE(nullptr, restrictions);
    mpPropertyTree tree;
    tree.AddVariable("Level", (s32*)nullptr, 0);
    tree.AddVariable("Mode", (oxString*)nullptr, 0);
    mpRestrictionPtr limit = restrictions->CreateRestriction("Limit_s32");
    // The cast is unchecked and relies on the name "Limit_s32" giving an mpLimitS32Restriction.
    // The same holds for "Enum" below.
    static_cast<mpLimitS32Restriction*>(limit.get())->SetBounds(0, 10);
    Variable(tree, "Level")->SetRestriction(limit);
    mpRestrictionPtr choice = restrictions->CreateRestriction("Enum");
    static_cast<mpEnumRestriction*>(choice.get())->SetValsText("Fast|Slow");
    Variable(tree, "Mode")->SetRestriction(choice);
    // These values are set with the restrictions already attached, so they have to be acceptable:
    // 4 lies within 0 to 10, and Slow is one of the two listed words.
    Variable(tree, "Level")->FromString(oxString("4"));
    Variable(tree, "Mode")->FromString(oxString("Slow"));

    RegistryKey key("Software\\Test\\Restrictions");
    mpIterator it;
    tree.GetIterator(it);
    ASSERT_TRUE(mpIteratorSerializeRegistry(it, key.Get(), 3));
    // A Limit leaves no trace; the Enum writes its name and values.
    EXPECT_EQ(Variable(tree, "Level")->GetTypeName(), Value(key.Get(), "Level", "Type"));
    EXPECT_EQ("0", Value(key.Get(), "Level", "Flag"));
    EXPECT_EQ("<missing>", Value(key.Get(), "Level", "Restriction"));
    EXPECT_EQ("Enum", Value(key.Get(), "Mode", "Restriction"));
    EXPECT_EQ("Fast|Slow", Value(key.Get(), "Mode", "Vals"));

    // Read into an empty tree: the Enum is rebuilt and holds the new variable.
    mpPropertyTree target;
    mpIterator in;
    target.GetIterator(in);
    ASSERT_TRUE(mpIteratorSerializeRegistry(in, key.Get(), 1));
    mpBaseVariable* mode = Variable(target, "Mode");
    ASSERT_NE(nullptr, mode);
    EXPECT_EQ("Slow", Text(target, "Mode"));
    ASSERT_NE(nullptr, mode->GetRestriction());
    EXPECT_STREQ("Enum", mode->GetRestriction()->GetName());
    // "Medium" is neither Fast nor Slow. The refusal shows that the values came back and are
    // enforced, not just the restriction's name.
    EXPECT_FALSE(mode->FromString(oxString("Medium")));
    EXPECT_EQ("4", Text(target, "Level"));

    // An Enum without its values is not kept.
    Write(key.Get(), "Broken", "Restriction", "Enum");
    // The non-empty default value makes this key a variable and not a branch. It has no "Type"
    // either, and its text still comes back.
    Write(key.Get(), "Broken", nullptr, "free");
    mpPropertyTree third;
    mpIterator again;
    third.GetIterator(again);
    ASSERT_TRUE(mpIteratorSerializeRegistry(again, key.Get(), 1));
    ASSERT_NE(nullptr, Variable(third, "Broken"));
    EXPECT_EQ(nullptr, Variable(third, "Broken")->GetRestriction());
    EXPECT_EQ("free", Text(third, "Broken"));
}

TEST_F(mpRegistryTest, ReadingValuesIntoExistingVariables)
{
    RegistryKey key("Software\\Test\\Reading");
    Write(key.Get(), "Inherited", nullptr, "5");
    Write(key.Get(), "Locked", nullptr, "6");
    Write(key.Get(), "Limited", nullptr, "60");
    // Only "Type" is written, so the key exists but has no default value to read.
    Write(key.Get(), "NoValue", "Type", "s32");
    Write(key.Get(), "Later", nullptr, "8");

    mpPropertyTree tree;
    tree.AddVariable("Inherited", (s32*)nullptr, mpEFlag_INHERITED);
    tree.AddVariable("Locked", (s32*)nullptr, mpEFlag_READONLY);
    tree.AddVariable("Limited", (s32*)nullptr, 0);
    tree.AddVariable("NoValue", (s32*)nullptr, 0);
    tree.AddVariable("Later", (s32*)nullptr, 0);
    Variable(tree, "Inherited")->SetFlag(mpEFlag_INHERITED);
    // A value other than 0 makes it visible that the variable was left alone and not reset.
    Variable(tree, "NoValue")->FromString(oxString("3"));
    mpRestrictionPtr limit = mpRestrictionManager::s_GetInstance()->CreateRestriction("Limit_s32");
    static_cast<mpLimitS32Restriction*>(limit.get())->SetBounds(0, 10);
    // The bounds are 0 to 10 while the key holds 60, so the read below shows whether registry
    // values pass through the restriction.
    Variable(tree, "Limited")->SetRestriction(limit);

    mpIterator it;
    tree.GetIterator(it);
    ASSERT_TRUE(mpIteratorSerializeRegistry(it, key.Get(), 0));
    // Reading clears the inherited flag; read-only and the restriction are bypassed and kept.
    EXPECT_EQ("5", Text(tree, "Inherited"));
    EXPECT_FALSE(Variable(tree, "Inherited")->HasFlag(mpEFlag_INHERITED));
    EXPECT_EQ("6", Text(tree, "Locked"));
    EXPECT_TRUE(Variable(tree, "Locked")->HasFlag(mpEFlag_READONLY));
    EXPECT_EQ("60", Text(tree, "Limited"));
    // Compares pointers: it must be the same restriction object, not an equal one.
    EXPECT_EQ(limit, Variable(tree, "Limited")->GetRestriction());
    // A key without default value leaves the variable as it was; the walk goes on.
    EXPECT_EQ("3", Text(tree, "NoValue"));
    EXPECT_EQ("8", Text(tree, "Later"));

    // Mode 1: "Type" with an empty default value gives a son without variable.
    Write(key.Get(), "TypedBranch", "Type", "s32");
    Write(key.Get(), "TypedBranch", nullptr, "");
    Write(key.Get(), "Plain", nullptr, "text");
    mpPropertyTree created;
    mpIterator in;
    created.GetIterator(in);
    ASSERT_TRUE(mpIteratorSerializeRegistry(in, key.Get(), 1));
    ASSERT_NE(nullptr, created.FindByPath("TypedBranch"));
    // FindByPath finds the son while Variable gives null, which is how a branch differs from a
    // missing path.
    EXPECT_EQ(nullptr, Variable(created, "TypedBranch"));
    ASSERT_NE(nullptr, Variable(created, "Plain"));
    EXPECT_EQ("text", Text(created, "Plain"));
    ASSERT_NE(nullptr, Variable(created, "Later"));
    EXPECT_EQ("8", Text(created, "Later"));
}

namespace
{
// The creator is installed as a plain function with no context of its own, so it reports the paths
// it was asked for through this list.
std::vector<std::string> s_RegistryFallbackPaths;

// Joins the names with "/", so {"Group", "Odd"} is recorded as "Group/Odd", and answers with a
// string variable whatever the path.
mpBaseVariable* RegistryFallback(const oxVString& path)
{
    std::string joined;
    for (const oxString& name : path)
        joined += std::string(joined.empty() ? "" : "/") + name.c_str();
    s_RegistryFallbackPaths.push_back(joined);
    return mpPropertyManager::s_GetInstance()->CreateVariable("oxString");
}
} // namespace

TEST_F(mpRegistryTest, FolderRestrictionsAndUnregisteredNames)
{
    mpRestrictionManager* restrictions = mpRestrictionManager::s_GetInstance();
    const oxString folder("./Data");
    mpPropertyTree tree;
    tree.AddVariable("Model", (oxString*)nullptr, 0);
    tree.AddVariable("Where", (oxString*)nullptr, 0);
    // Values set first: the restrictions would refuse names that are not on disk.
    Variable(tree, "Model")->FromString(oxString("m"));
    Variable(tree, "Where")->FromString(oxString("w"));
    // An empty pattern list stands for every file. It is written as "*" in "Ext", as checked
    // below.
    Variable(tree, "Model")->SetRestriction(restrictions->GetFileRestriction(folder, oxVString()));
    Variable(tree, "Where")->SetRestriction(restrictions->GetDirectoryRestriction(folder));
    RegistryKey key("Software\\Test\\Folders");
    mpIterator it;
    tree.GetIterator(it);
    ASSERT_TRUE(mpIteratorSerializeRegistry(it, key.Get(), 3));
    EXPECT_EQ("File", Value(key.Get(), "Model", "Restriction"));
    EXPECT_EQ("./Data", Value(key.Get(), "Model", "Path"));
    EXPECT_EQ("*", Value(key.Get(), "Model", "Ext"));
    EXPECT_EQ("Directory", Value(key.Get(), "Where", "Restriction"));
    EXPECT_EQ("./Data", Value(key.Get(), "Where", "Path"));
    EXPECT_EQ("<missing>", Value(key.Get(), "Where", "Ext"));
    // Names nobody registered.
    Write(key.Get(), "Group\\Odd", "Type", "NoSuchType");
    Write(key.Get(), "Group\\Odd", "Restriction", "NoSuchKind");
    Write(key.Get(), "Group\\Odd", nullptr, "odd");

    for (const bool fallback : {false, true})
    {
        SCOPED_TRACE(fallback ? "with fallback creator" : "without fallback creator");
        // Drops the paths of the previous pass, as the check at the end compares the whole list.
        s_RegistryFallbackPaths.clear();
        mpPropertyManager::s_GetInstance()->SetFallbackCreator(fallback ? &RegistryFallback : nullptr);
        mpPropertyTree target;
        mpIterator in;
        target.GetIterator(in);
        ASSERT_TRUE(mpIteratorSerializeRegistry(in, key.Get(), 1));
        // "*" reads back as the pattern of every file, sharing the record of the folder.
        ASSERT_NE(nullptr, Variable(target, "Model"));
        ASSERT_NE(nullptr, Variable(target, "Where"));
        // The dynamic cast gives null for another kind of restriction, which the next check
        // catches before the pointer is used.
        auto* model = dynamic_cast<mpFileRestriction*>(Variable(target, "Model")->GetRestriction().get());
        ASSERT_NE(nullptr, model);
        ASSERT_EQ(1u, model->GetPatterns().size());
        EXPECT_STREQ("*.*", model->GetPatterns()[0].c_str());
        mpRestrictionPtr same = restrictions->GetFileRestriction(folder, "*.*");
        EXPECT_EQ(model->GetData(), static_cast<mpFileRestriction*>(same.get())->GetData());
        auto* where = dynamic_cast<mpDirectoryRestriction*>(Variable(target, "Where")->GetRestriction().get());
        ASSERT_NE(nullptr, where);
        EXPECT_STREQ("./Data", where->GetFolder().c_str());
        EXPECT_EQ("m", Text(target, "Model"));
        // An unknown type gives a string (from the fallback when there is one), an unknown kind nothing.
        ASSERT_NE(nullptr, Variable(target, "Group/Odd"));
        // The type is the same in both passes, so only the recorded paths tell whether the
        // fallback was used.
        EXPECT_STREQ("oxString", Variable(target, "Group/Odd")->GetTypeName());
        EXPECT_EQ("odd", Text(target, "Group/Odd"));
        EXPECT_EQ(nullptr, Variable(target, "Group/Odd")->GetRestriction());
        const std::vector<std::string> asked =
            fallback ? std::vector<std::string>{"Group/Odd"} : std::vector<std::string>{};
        // Exactly one request is expected with the fallback. Model and Where have known types and
        // must not reach it.
        EXPECT_EQ(asked, s_RegistryFallbackPaths);
    }
    // The manager is shared, so a creator left installed would also answer for trees built after
    // this test.
    mpPropertyManager::s_GetInstance()->SetFallbackCreator(nullptr);
}
