/*
 * Exercises the registry calls against real files under the folder that tfRegistryRootFolder
 * derives from the environment. The helpers wrap the calls with fixed access and flags, and each
 * test works below its own key of "Software" so that the tests do not disturb one another. The
 * store has to start out empty: some tests expect a new key to have no subkeys, and one expects
 * nothing but the store in the folder around it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shlwapiRegistry.h"

namespace
{
namespace fs = std::filesystem;

// Uses EXPECT because a gtest ASSERT cannot leave a function that returns a value. On failure the
// result is null, which callers test with ASSERT_NE before going on.
tfHUSKEY Create(const char* path, tfHUSKEY parent = nullptr)
{
    tfHUSKEY key = nullptr;
    EXPECT_EQ(tfRegResult_SUCCESS, SHRegCreateUSKeyA(path, tfRegAccess_ALL, parent, &key, tfRegSet_FORCE_HKCU)) << path;
    return key;
}

// Hands back the result code unchecked, so that tests can also expect an open to fail.
s32 Open(const char* path, tfHUSKEY* key, tfHUSKEY parent = nullptr)
{
    return SHRegOpenUSKeyA(path, tfRegAccess_ALL, parent, key, false);
}

// Stores the terminator as part of the data, so "f32" takes four bytes and an empty text takes
// one.
s32 WriteText(tfHUSKEY key, const char* name, const std::string& text)
{
    return SHRegWriteUSValueA(key, name, tfReg_SZ, text.c_str(), (u32)text.size() + 1, tfRegSet_FORCE_HKCU);
}

// Reads a text of any length (asks for the size first).
bool ReadText(tfHUSKEY key, const char* name, std::string& out)
{
    u32 size = 0, type = 0;
    if (SHRegQueryUSValueA(key, name, &type, nullptr, &size, false, nullptr, 0) != tfRegResult_SUCCESS)
        return false;
    // One zero byte more than the value needs, so that the text ends inside the buffer even if the
    // stored bytes carry no terminator.
    std::vector<char> buffer(size + 1, 0);
    if (SHRegQueryUSValueA(key, name, &type, buffer.data(), &size, false, nullptr, 0) != tfRegResult_SUCCESS)
        return false;
    EXPECT_EQ((u32)tfReg_SZ, type);
    out.assign(buffer.data());
    return true;
}

std::vector<std::string> Enumerate(tfHUSKEY key)
{
    std::vector<std::string> names;
    char name[256];
    for (u32 i = 0;; ++i)
    {
        // Reset for each name, because the call overwrites it with the length of the name it
        // returned.
        u32 size = sizeof(name);
        if (SHRegEnumUSKeyA(key, i, name, &size, tfRegEnum_DEFAULT) != tfRegResult_SUCCESS)
            break;
        // On success the reported size must leave out the terminator.
        EXPECT_EQ(strlen(name), size);
        names.push_back(name);
    }
    return names;
}

// Every file below folder, relative paths.
std::vector<std::string> FilesBelow(const std::string& folder)
{
    std::vector<std::string> out;
    // Folders are listed as well as files, so checks on the result also cover the names of keys.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        out.push_back(fs::relative(entry.path(), folder).string());
    return out;
}
} // namespace

// Covers the default value, a text longer than common buffers, an empty text, and binary data,
// each read back through a second handle.
TEST(RegistryStore, ValuesRoundTripThroughReopenedKeys)
{
    const std::string longText(2000, 'q');
    const struct
    {
        const char* m_pName;
        std::string m_Text;
    } cases[] = {
        {nullptr, "default text"}, {"Type", "oxString"}, {"Long", longText}, {"Empty", ""}, {"Help", "a b\tc"}};
    tfHUSKEY key = Create("Software\\RoundTrip\\Node");
    ASSERT_NE(nullptr, key);
    for (const auto& c : cases)
        EXPECT_EQ(tfRegResult_SUCCESS, WriteText(key, c.m_pName, c.m_Text));
    // Binary data keeps embedded zeros.
    const char bytes[] = {1, 0, 2, 0, 3};
    EXPECT_EQ(tfRegResult_SUCCESS, SHRegWriteUSValueA(key, "Bin", tfReg_BINARY, bytes, 5, tfRegSet_FORCE_HKCU));
    SHRegCloseUSKey(key);

    // The first handle is closed by now, so what follows can come from the files alone.
    tfHUSKEY reopened = nullptr;
    ASSERT_EQ(tfRegResult_SUCCESS, Open("Software\\RoundTrip\\Node", &reopened));
    for (const auto& c : cases)
    {
        std::string text;
        ASSERT_TRUE(ReadText(reopened, c.m_pName, text)) << (c.m_pName ? c.m_pName : "(default)");
        EXPECT_EQ(c.m_Text, text);
    }
    // "" names the default value too.
    std::string text;
    ASSERT_TRUE(ReadText(reopened, "", text));
    EXPECT_EQ("default text", text);

    char buffer[8] = {};
    u32 size = sizeof(buffer), type = 0;
    ASSERT_EQ(tfRegResult_SUCCESS, SHRegQueryUSValueA(reopened, "Bin", &type, buffer, &size, false, nullptr, 0));
    EXPECT_EQ((u32)tfReg_BINARY, type);
    ASSERT_EQ(5u, size);
    EXPECT_EQ(0, memcmp(bytes, buffer, 5));

    // A short buffer gives the size needed and leaves the value.
    size = 100;
    std::vector<char> small(100);
    // 100 bytes are offered for a value of 2001, which is the 2000 letters and the terminator.
    EXPECT_EQ(tfRegResult_MORE_DATA,
              SHRegQueryUSValueA(reopened, "Long", &type, small.data(), &size, false, nullptr, 0));
    EXPECT_EQ(2001u, size);

    // Overwriting replaces the value; no temporary file is left behind.
    EXPECT_EQ(tfRegResult_SUCCESS, WriteText(reopened, "Type", "f32"));
    ASSERT_TRUE(ReadText(reopened, "Type", text));
    EXPECT_EQ("f32", text);
    SHRegCloseUSKey(reopened);
    // Walks the whole store and not just this key, so a temporary left by any earlier write is
    // found too.
    for (const std::string& file : FilesBelow(tfRegistryRootFolder()))
        EXPECT_EQ(std::string::npos, file.find(".tmp")) << file;
}

TEST(RegistryStore, NamesCompareWithoutCase)
{
    tfHUSKEY key = Create("Software\\CaseTest\\MixedKey");
    ASSERT_NE(nullptr, key);
    EXPECT_EQ(tfRegResult_SUCCESS, WriteText(key, "ValueName", "one"));
    // Must replace the value written one line above instead of adding a second one; the reads
    // below expect "two".
    EXPECT_EQ(tfRegResult_SUCCESS, WriteText(key, "VALUENAME", "two"));
    SHRegCloseUSKey(key);

    const char* spellings[] = {"software\\casetest\\mixedkey", "SOFTWARE\\CASETEST\\MIXEDKEY",
                               "Software\\caseTEST\\mixedKey"};
    for (const char* path : spellings)
    {
        tfHUSKEY other = nullptr;
        ASSERT_EQ(tfRegResult_SUCCESS, Open(path, &other)) << path;
        std::string text;
        ASSERT_TRUE(ReadText(other, "valuename", text));
        EXPECT_EQ("two", text);
        SHRegCloseUSKey(other);
    }
    // Creating with another case opens the same key, which keeps its first spelling.
    tfHUSKEY again = Create("SOFTWARE\\casetest\\MIXEDKEY");
    std::string text;
    ASSERT_TRUE(ReadText(again, "ValueName", text));
    EXPECT_EQ("two", text);
    SHRegCloseUSKey(again);
    tfHUSKEY parent = Create("Software\\CaseTest");
    // The folder name is all lower case, so "MixedKey" can come only from the name record saved
    // when the key was created.
    EXPECT_EQ(std::vector<std::string>{"MixedKey"}, Enumerate(parent));
    SHRegCloseUSKey(parent);
}

TEST(RegistryStore, EnumerationIsSortedWithoutCase)
{
    tfHUSKEY parent = Create("Software\\EnumTest");
    ASSERT_NE(nullptr, parent);
    EXPECT_TRUE(Enumerate(parent).empty());
    // Created out of order and in mixed case, so neither creation order nor a plain byte sort
    // gives the expected list; a byte sort would put "Beta" and "Delta" first.
    for (const char* name : {"gamma", "Beta", "alpha", "Delta", "b"})
        SHRegCloseUSKey(Create(name, parent));
    const std::vector<std::string> expected = {"alpha", "b", "Beta", "Delta", "gamma"};
    EXPECT_EQ(expected, Enumerate(parent));

    char name[4];
    u32 size = sizeof(name);
    // Index 4 is "gamma": five letters and a terminator need 6 bytes, and the buffer has 4.
    EXPECT_EQ(tfRegResult_MORE_DATA, SHRegEnumUSKeyA(parent, 4, name, &size, tfRegEnum_DEFAULT));
    EXPECT_EQ(6u, size);
    size = sizeof(name);
    // Five subkeys end at index 4, so 5 is the first index past the end.
    EXPECT_EQ(tfRegResult_NO_MORE_ITEMS, SHRegEnumUSKeyA(parent, 5, name, &size, tfRegEnum_DEFAULT));
    SHRegCloseUSKey(parent);
}

TEST(RegistryStore, NamesNeverLeaveTheStore)
{
    const std::string root = tfRegistryRootFolder();
    tfHUSKEY parent = Create("Software\\Escape");
    ASSERT_NE(nullptr, parent);
    // Names that would do harm if used as folder names directly. "%2e%2e" is the encoded form of
    // ".." and must stay a key of its own; "k" and "values" come close to the folder prefix and
    // the value file but become "kk" and "kvalues".
    const char* names[] = {"..", "../../outside", "a/b", ".hidden", "%2e%2e", "k", "values"};
    for (const char* name : names)
    {
        tfHUSKEY key = Create(name, parent);
        ASSERT_NE(nullptr, key) << name;
        EXPECT_EQ(tfRegResult_SUCCESS, WriteText(key, name, name)) << name;
        EXPECT_EQ(tfRegResult_SUCCESS, WriteText(key, nullptr, std::string("default of ") + name));
        SHRegCloseUSKey(key);
    }
    std::vector<std::string> expected(std::begin(names), std::end(names));
    // Enumeration sorts by the lower-case names, so the expected list is sorted without case as
    // well.
    std::sort(expected.begin(), expected.end(),
              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    EXPECT_EQ(expected, Enumerate(parent));
    for (const char* name : names)
    {
        tfHUSKEY key = nullptr;
        ASSERT_EQ(tfRegResult_SUCCESS, Open(name, &key, parent)) << name;
        std::string text;
        // Each key holds its own name as a value, so two names sharing one folder would show up as
        // a wrong text here.
        ASSERT_TRUE(ReadText(key, name, text));
        EXPECT_EQ(name, text);
        SHRegCloseUSKey(key);
    }
    SHRegCloseUSKey(parent);
    // Nothing but the store beside it, and no ".." anywhere inside.
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(fs::path(root).parent_path()))
        beside.push_back(entry.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"registry"}, beside);
    for (const std::string& file : FilesBelow(root))
        for (const auto& part : fs::path(file))
            EXPECT_NE("..", part.string()) << file;
}

TEST(RegistryStore, MissingKeysAndValues)
{
    // A junk pointer that is not null, to prove that a failed open clears the handle. It is never
    // followed.
    tfHUSKEY key = reinterpret_cast<tfHUSKEY>(1);
    EXPECT_EQ(tfRegResult_NOT_FOUND, Open("Software\\NoSuchKey\\Below", &key));
    EXPECT_EQ(nullptr, key);

    tfHUSKEY parent = Create("Software\\Missing");
    ASSERT_NE(nullptr, parent);
    EXPECT_EQ(tfRegResult_NOT_FOUND, Open("Child", &key, parent));
    // Opening alone creates nothing.
    EXPECT_TRUE(Enumerate(parent).empty());

    char buffer[16];
    u32 size = sizeof(buffer), type = 0;
    EXPECT_EQ(tfRegResult_NOT_FOUND, SHRegQueryUSValueA(parent, nullptr, &type, buffer, &size, false, nullptr, 0));
    EXPECT_EQ(tfRegResult_NOT_FOUND, SHRegQueryUSValueA(parent, "Type", &type, buffer, &size, false, nullptr, 0));
    // A default stands in for a missing value.
    size = sizeof(buffer);
    // The default is one byte long, just the terminator, so the size comes back as 1 and the
    // buffer holds an empty text.
    EXPECT_EQ(tfRegResult_SUCCESS, SHRegQueryUSValueA(parent, "Type", &type, buffer, &size, false, "", 1));
    EXPECT_EQ(1u, size);
    EXPECT_EQ('\0', buffer[0]);
    // Invalid handles and names.
    EXPECT_NE(tfRegResult_SUCCESS, SHRegQueryUSValueA(nullptr, "Type", &type, buffer, &size, false, nullptr, 0));
    EXPECT_NE(tfRegResult_SUCCESS, WriteText(nullptr, "Type", "x"));
    // 300 letters pass the limit for one encoded folder name.
    EXPECT_NE(tfRegResult_SUCCESS,
              SHRegCreateUSKeyA(std::string(300, 'n').c_str(), tfRegAccess_ALL, parent, &key, tfRegSet_FORCE_HKCU));
    EXPECT_NE(tfRegResult_SUCCESS, SHRegCloseUSKey(nullptr));
    SHRegCloseUSKey(parent);
}

// The handle stays open while its file is damaged. Each call reads the file again, so the damage
// shows in the next read and the next write replaces the file.
TEST(RegistryStore, BrokenValueFileReadsAsEmpty)
{
    tfHUSKEY key = Create("Software\\Broken");
    ASSERT_NE(nullptr, key);
    ASSERT_EQ(tfRegResult_SUCCESS, WriteText(key, "Name", "value"));
    {
        // Spells out the path the store uses on disk: each name in lower case behind a 'k'. A
        // change to the encoding has to be made here too.
        std::ofstream file(tfRegistryRootFolder() + "/ksoftware/kbroken/values", std::ios::binary | std::ios::trunc);
        file << "TFRG\x01\x00\x00\x00garbage";
    }
    std::string text;
    EXPECT_FALSE(ReadText(key, "Name", text));
    // Writing again gives a sound file.
    ASSERT_EQ(tfRegResult_SUCCESS, WriteText(key, "Name", "again"));
    ASSERT_TRUE(ReadText(key, "Name", text));
    EXPECT_EQ("again", text);
    SHRegCloseUSKey(key);
}
