// The pack file system: registration order, patches, modes, look-ups through
// oxFile, mapped stored entries, listing and pack registration.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "oxDate.h"
#include "oxFile.h"
#include "oxFileSystem.h"
#include "oxFileUtils.h"
#include "oxPack.h"
#include "oxPackTestSupport.h"
#include "oxPath.h"
#include "oxStreamBin.h"
#include "oxStringMap.h"

namespace
{
using namespace oxPackTest;

// Fixture that holds at most one oxFileSystem of its own, next to a temp folder and a log that
// records messages. Tests either build the file system with MakeFs or let oxPackApi::RegisterPack
// create one; both kinds are gone after TearDown.
class FileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oxUniFileFunc::StoreDirName(oxString("Kestrel Softworks/Townforge"));
        m_Folder = MakeTempFolder("filesystem");
    }
    void TearDown() override
    {
        // The fixture's own instance goes first, then one the library may have made for itself. An
        // instance left behind would break the ASSERT_FALSE on HasInstance() in
        // RegisterPackTakesPacksThenPatches when that test runs later in the same process.
        m_pFs.reset();
        oxFileSystem::DestroyOwnedInstance();
    }

    oxFileSystem& MakeFs(u32 mode)
    {
        // Destroys the old instance before the new one is constructed; a plain assignment would
        // build the new one while the old still lives. The returned reference is valid until the
        // next MakeFs or TearDown.
        m_pFs.reset();
        m_pFs = std::make_unique<oxFileSystem>(mode);
        return *m_pFs;
    }

    std::string PathOf(const std::string& name) const { return m_Folder + "/" + name; }

    // A pack written through oxPack from entries given in memory.
    std::string WritePack(const std::string& name, const std::vector<RawEntry>& entries, u32 version = 3)
    {
        const std::string path = PathOf(name);
        tfWriteBytes(path, BuildPack(entries, version));
        return path;
    }

    // Reads an entry through the file system itself, without oxFile. A failure gives "<failed>",
    // so it can't be mistaken for an empty entry, which gives "" as in
    // CheckFilesReportsEntriesWithoutBytes.
    static std::string Extract(oxFileSystem& fs, const std::string& key)
    {
        oxStreamBin out;
        if (!fs.ExtractFile(oxString(key.c_str()), &out, true))
            return "<failed>";
        return std::string((const char*)out.GetBuffer(), out.GetSize());
    }

    // Reads a whole file through oxFile, which is handed no file system and finds the current one
    // itself. "<failed>" means the open was refused and "<short>" that it opened but did not
    // deliver all its bytes. mapped is written only after a successful open.
    static std::string ReadThroughFile(const std::string& path, oxEPathType type = 0, bool diskAllowed = false,
                                       bool* mapped = nullptr)
    {
        oxFile file;
        file.SetDiskAllowed(diskAllowed);
        if (!file.Open(oxString(path.c_str()), oxString("rb"), type))
            return "<failed>";
        if (mapped)
            *mapped = file.IsMapped();
        std::string out(file.GetSize(), '\0');
        // The file is read as one element of its full size, so a result of 1 means that all bytes
        // came; an empty file skips the read.
        if (!out.empty() && file.Read(out.data(), (u32)out.size(), 1) != 1)
            return "<short>";
        return out;
    }

    RecordingLog m_Log;
    std::string m_Folder;
    std::unique_ptr<oxFileSystem> m_pFs;
};

TEST_F(FileSystemTest, PatchesReplaceAndHidePackEntries)
{
    oxFileSystem& fs = MakeFs(oxEFileSystemMode_DISKFIRST);
    // In these entries the third field asks for deflated content and the fourth, used in the patch
    // below, marks the name as removed. In the pack z.cfg is deflated, while y.cfg and w.cfg are
    // stored.
    const std::string pak =
        WritePack("a.pak", {{"packtest/x/y.cfg", "y1"}, {"packtest/x/z.cfg", "z1", true}, {"packtest/x/w.cfg", "w1"}});
    const std::string patch = WritePack(
        "a_2.patch", {{"packtest/x/y.cfg", "", false, true}, {"packtest/x/z.cfg", "z2 from the patch", true}});
    ASSERT_TRUE(fs.AddPack(oxString(pak.c_str()), 0, oxString(), true));
    EXPECT_EQ("z1", Extract(fs, "packtest/x/z.cfg"));
    ASSERT_TRUE(fs.AddPack(oxString(patch.c_str()), 0, oxString(), true));
    EXPECT_TRUE(fs.IsPackRegistered(oxString(pak.c_str()), oxString()));
    // The patch counts beside the pack and does not take its place.
    EXPECT_EQ(2u, fs.GetPackCount());

    EXPECT_FALSE(fs.HasFile(oxString("packtest/x/y.cfg")));
    EXPECT_EQ("<failed>", Extract(fs, "packtest/x/y.cfg"));
    EXPECT_EQ("z2 from the patch", Extract(fs, "PackTest\\X\\Z.cfg"));
    // The size is that of the unpacked text, 17 characters, though the entry is deflated.
    EXPECT_EQ(17u, fs.GetFileSize(oxString("packtest/x/z.cfg")));
    EXPECT_EQ("w1", Extract(fs, "packtest/x/w.cfg"));
    // Starts from a real date, so the comparison below proves that GetFileDate overwrote it. The
    // packed w.cfg yields a default date, yet the call returns true.
    oxDate date(2020, 1, 2, 3, 4, 5);
    EXPECT_TRUE(fs.GetFileDate(oxString("packtest/x/w.cfg"), date));
    EXPECT_EQ(oxDate(), date);

    // Removing the pack removes its keys, also those the patch replaced.
    EXPECT_TRUE(fs.RemovePack(oxString(pak.c_str()), oxString()));
    EXPECT_FALSE(fs.HasFile(oxString("packtest/x/z.cfg")));
    EXPECT_FALSE(fs.HasFile(oxString("packtest/x/w.cfg")));
    EXPECT_FALSE(fs.RemovePack(oxString(pak.c_str()), oxString()));
    // The refused extraction and the second RemovePack above are ordinary answers and log no
    // error.
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(FileSystemTest, LaterRegistrationWins)
{
    oxFileSystem& fs = MakeFs(oxEFileSystemMode_DISKFIRST);
    const std::string first = WritePack("one.pak", {{"packtest/k.txt", "first"}});
    const std::string second = WritePack("two.pak", {{"packtest/k.txt", "second", true}});
    ASSERT_TRUE(fs.AddPack(oxString(first.c_str()), 0, oxString(), true));
    ASSERT_TRUE(fs.AddPack(oxString(second.c_str()), 0, oxString(), true));
    EXPECT_EQ("second", Extract(fs, "packtest/k.txt"));
    // Adding a registered pack again succeeds and puts its entries back on top, so "first" wins
    // over "second".
    ASSERT_TRUE(fs.AddPack(oxString(first.c_str()), 0, oxString(), true));
    EXPECT_EQ("first", Extract(fs, "packtest/k.txt"));
}

TEST_F(FileSystemTest, DamagedPacksAndPatchesAreNotRegistered)
{
    oxFileSystem& fs = MakeFs(oxEFileSystemMode_DISKFIRST);
    const std::string pak = WritePack("base.pak", {{"packtest/a.txt", "base"}});
    ASSERT_TRUE(fs.AddPack(oxString(pak.c_str()), 0, oxString(), true));

    // A patch whose content does not match its digest.
    std::string bytes = BuildPack({{"packtest/a.txt", "patched"}, {"packtest/b.txt", "new"}});
    // Entry data starts at offset 48, as the view test below relies on, so byte 50 is the 't' of
    // "patched", turned into '4'. The length stays the same and the digest has to tell.
    bytes[50] ^= 0x40;
    tfWriteBytes(PathOf("base_1.patch"), bytes);
    EXPECT_FALSE(fs.AddPack(oxString(PathOf("base_1.patch").c_str()), 0, oxString(), true));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "does not match its digest"));

    // A pack that does not open at all.
    std::string broken = BuildPack({{"packtest/c.txt", "c"}});
    SetU32(broken, 4, 4);
    tfWriteBytes(PathOf("broken.pak"), broken);
    EXPECT_FALSE(fs.AddPack(oxString(PathOf("broken.pak").c_str()), 0, oxString(), true));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "failed to open pack archive <"));
    EXPECT_FALSE(fs.AddPack(oxString(PathOf("missing.pak").c_str()), 0, oxString(), true));

    // After three refusals the base pack answers as before. b.txt was intact inside the damaged
    // patch, so its absence shows that a patch is taken whole or not at all.
    EXPECT_EQ("base", Extract(fs, "packtest/a.txt"));
    EXPECT_FALSE(fs.HasFile(oxString("packtest/b.txt")));
    EXPECT_FALSE(fs.HasFile(oxString("packtest/c.txt")));
    EXPECT_EQ(1u, fs.GetPackCount());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
}

// ---------------------------------------------------------------------------
// Where oxFile takes a name from, by mode. Names are absolute temp paths; the
// pack entries carry their keys.
struct LookupCase
{
    u32 mode;
    const char* name; // both, packonly, diskonly, none, inner.pak
    // Matters in PAKFIRST mode: without it diskonly.txt is refused, with it the same name opens
    // from disk.
    bool diskAllowed;
    const char* expected;
    const char* error; // a message that must be logged, or null for none at all
};

// both.txt shows which source wins, since its text is "disk" or "pack" by origin. inner.pak lies
// in the pack and not on disk, and in PAKFIRST mode it fails with the disk message instead of
// "from pak": a .pak name goes to the disk even when diskAllowed is false.
const LookupCase s_LookupCases[] = {
    {oxEFileSystemMode_DISKFIRST, "both.txt", false, "disk", nullptr},
    {oxEFileSystemMode_DISKFIRST, "packonly.txt", false, "pack", nullptr},
    {oxEFileSystemMode_DISKFIRST, "diskonly.txt", false, "disk", nullptr},
    {oxEFileSystemMode_DISKFIRST, "none.txt", false, "<failed>", "can't open file"},
    {oxEFileSystemMode_PAKFIRST, "both.txt", false, "pack", nullptr},
    {oxEFileSystemMode_PAKFIRST, "packonly.txt", false, "pack", nullptr},
    {oxEFileSystemMode_PAKFIRST, "diskonly.txt", false, "<failed>", "from pak"},
    {oxEFileSystemMode_PAKFIRST, "diskonly.txt", true, "disk", nullptr},
    {oxEFileSystemMode_PAKFIRST, "none.txt", true, "<failed>", "can't open file"},
    {oxEFileSystemMode_PAKFIRST, "inner.pak", false, "<failed>", "can't open file"}, // never from packs
    {oxEFileSystemMode_DISKONLY, "both.txt", false, "disk", nullptr},
    {oxEFileSystemMode_DISKONLY, "packonly.txt", false, "<failed>", "can't open file"},
};

class LookupTest : public FileSystemTest, public ::testing::WithParamInterface<size_t>
{};

TEST_P(LookupTest, FileOpensFromTheSourceTheModeGives)
{
    const LookupCase& c = s_LookupCases[GetParam()];
    tfWriteBytes(PathOf("both.txt"), "disk");
    tfWriteBytes(PathOf("diskonly.txt"), "disk");
    std::vector<RawEntry> entries;
    for (const char* name : {"both.txt", "packonly.txt", "inner.pak"})
    {
        // The names are absolute temp paths, so their keys can't be written down in advance and
        // are derived with the library's own helper.
        const oxString key = oxFileFunc::MakeKeyPath(oxString(PathOf(name).c_str()));
        entries.push_back(RawEntry{key.c_str(), "pack", std::string(name) == "packonly.txt"});
    }
    const std::string pak = WritePack("lookup.pak", entries);
    oxFileSystem& fs = MakeFs(c.mode);
    EXPECT_EQ(c.mode != oxEFileSystemMode_DISKONLY, fs.AddPack(oxString(pak.c_str()), 0, oxString(), true));
    // Registration may have logged something, and cases with a null error demand that no record of
    // any type is left.
    m_Log.Clear();

    EXPECT_EQ(c.expected, ReadThroughFile(PathOf(c.name), 0, c.diskAllowed)) << c.mode << " " << c.name;
    if (c.error)
        EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, c.error)) << c.mode << " " << c.name;
    else
        EXPECT_EQ(0u, m_Log.m_Records.size()) << c.mode << " " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, LookupTest, ::testing::Range<size_t>(0, std::size(s_LookupCases)));

TEST_F(FileSystemTest, DiskFirstSkipsKeysPresentOnDisk)
{
    oxFileSystem& fs = MakeFs(oxEFileSystemMode_DISKFIRST);
    // Per-user keys resolve under the test's own folders.
    tfWriteBytes(oxUniFileFunc::GetFolderUtf8(3, "mods/a.txt"), "disk a");
    const std::string pak = WritePack("mods.pak", {{"mods/a.txt", "pack a"}, {"mods/b.txt", "pack b", true}});
    // The type 3 says that the keys belong to the per-user folder, so mods/a.txt meets the disk
    // file written above. HasFile is then false for it although the pack holds an entry of that
    // name.
    ASSERT_TRUE(fs.AddPack(oxString(pak.c_str()), 3, oxString(), true));
    EXPECT_FALSE(fs.HasFile(oxString("mods/a.txt")));
    EXPECT_TRUE(fs.HasFile(oxString("mods/b.txt")));
    EXPECT_EQ("disk a", ReadThroughFile("mods/a.txt", 3));
    EXPECT_EQ("pack b", ReadThroughFile("mods/b.txt", 3));
}

TEST_F(FileSystemTest, StoredEntriesAreReadInPlaceThroughAView)
{
    oxFileSystem& fs = MakeFs(oxEFileSystemMode_DISKFIRST);
    // The second entry starts at pack offset 48 + 69952 = 70000.
    const std::string first = MakeContent(69952, 31), second = MakeContent(5000, 32);
    const std::string pak = WritePack("view.pak", {{"packtest/first.bin", first},
                                                   {"packtest/second.bin", second},
                                                   {"packtest/deflated.bin", second, true},
                                                   {"packtest/third.bin", second}});
    ASSERT_TRUE(fs.AddPack(oxString(pak.c_str()), 0, oxString(), true));
    oxPackedFileRef ref;
    ASSERT_TRUE(fs.GetFileRef(oxString("packtest/second.bin"), ref));
    // 70000 is no multiple of the mapping granularity of 65536, so the view has to start at 65536
    // and skip 4464 bytes. GetData() must still point at the entry's own first byte.
    EXPECT_EQ(70000u, ref.m_FileInfo.m_Info.m_OffsetInPak);

    oxFile file;
    ASSERT_TRUE(file.Open(oxString("packtest/second.bin"), oxString("rb")));
    EXPECT_TRUE(file.IsMapped());
    EXPECT_FALSE(file.IsFromDisk());
    ASSERT_NE(nullptr, file.GetData());
    EXPECT_EQ(second, std::string((const char*)file.GetData(), file.GetSize()));
    // Closed here so that this file holds no view of the pack when the pack is rewritten and cut
    // below.
    file.Close();

    bool mapped = true;
    EXPECT_EQ(second, ReadThroughFile("packtest/deflated.bin", 0, false, &mapped));
    EXPECT_FALSE(mapped);

    // A stored entry changed on disk after registration is caught by its digest when
    // it is first read.
    oxPackedFileRef third;
    // third.bin must not have been read before this point, because the digest check comes with the
    // first read. The reference is fetched just for the entry's offset in the pack.
    ASSERT_TRUE(fs.GetFileRef(oxString("packtest/third.bin"), third));
    std::string bytes = tfReadBytes(pak);
    bytes[third.m_FileInfo.m_Info.m_OffsetInPak + 17] ^= 0x01;
    tfWriteBytes(pak, bytes);
    EXPECT_EQ("<failed>", ReadThroughFile("packtest/third.bin"));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "does not match its digest"));
    // And a pack cut short after registration is never read past its end.
    std::filesystem::resize_file(pak, 60000);
    // second.bin already passed its digest, and it starts at 70000, beyond the new end at 60000.
    // The failure therefore comes from the range check when mapping.
    EXPECT_EQ("<failed>", ReadThroughFile("packtest/second.bin"));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "Can't map a view"));
}

TEST_F(FileSystemTest, ListsPackedFilesUnderAFolder)
{
    oxFileSystem& fs = MakeFs(oxEFileSystemMode_DISKFIRST);
    const std::string pak = WritePack(
        "list.pak",
        {{"packtest/a.xml", "a"}, {"packtest/sub/b.xml", "b"}, {"packtest/c.txt", "c"}, {"other/d.xml", "d"}});
    ASSERT_TRUE(fs.AddPack(oxString(pak.c_str()), 0, oxString(), true));

    auto list = [&](const char* folder, const char* pattern, bool recursive) {
        oxStringList out;
        fs.ListFiles(out, oxString(folder), oxString(pattern), recursive, false);
        std::vector<std::string> names;
        for (const oxString& s : out)
            names.push_back(s.c_str());
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ((std::vector<std::string>{"packtest\\a.xml"}), list("packtest", "*.xml", false));
    // The folder may differ in case and end in a slash. Results carry the folder part and use
    // backslashes.
    EXPECT_EQ((std::vector<std::string>{"packtest\\a.xml", "packtest\\sub\\b.xml"}), list("PackTest/", "*.xml", true));
    EXPECT_EQ((std::vector<std::string>{"packtest\\a.xml", "packtest\\c.txt"}), list("packtest", "*.*", false));
    EXPECT_TRUE(list("nothing", "*.*", true).empty());

    // The file helpers see packed files as files.
    EXPECT_TRUE(oxFileFunc::FileExist(oxString("packtest/c.txt")));
    EXPECT_EQ(1u, oxFileFunc::GetFileSize(oxString("packtest/c.txt")));
}

TEST_F(FileSystemTest, DiskOnlyModeAnswersNothing)
{
    oxFileSystem& fs = MakeFs(oxEFileSystemMode_DISKONLY);
    const std::string pak = WritePack("d.pak", {{"packtest/a.txt", "a"}});
    EXPECT_FALSE(fs.AddPack(oxString(pak.c_str()), 0, oxString(), true));
    EXPECT_FALSE(fs.HasFile(oxString("packtest/a.txt")));
    EXPECT_EQ(0u, fs.GetFileSize(oxString("packtest/a.txt")));
    EXPECT_FALSE(fs.RemovePack(oxString(pak.c_str()), oxString()));
    EXPECT_FALSE(fs.IsPackRegistered(oxString(pak.c_str()), oxString()));
    oxStringList out;
    fs.ListFiles(out, oxString("packtest"), oxString("*.*"), true, false);
    EXPECT_TRUE(out.empty());
}

TEST_F(FileSystemTest, PatchBaseNames)
{
    struct NameCase
    {
        const char* path;
        const char* base;
        bool error;
    };
    // For a .patch the last underscore and what follows it are cut, so big_world_3 gives
    // big_world; a .pak keeps its full title. world.patch has no number: it still yields a base
    // name, but with an error logged.
    const NameCase cases[] = {
        {"Paks/world_12.patch", "world", false},
        {"Paks/world.pak", "world", false},
        {"Paks/big_world_3.patch", "big_world", false},
        {"Paks/world.patch", "world", true},
    };
    for (const NameCase& c : cases)
    {
        m_Log.Clear();
        oxString out;
        oxFileSystem::GetPatchBaseName(out, oxString(c.path));
        EXPECT_EQ(std::string(c.base), out.c_str()) << c.path;
        EXPECT_EQ(c.error, m_Log.Contains(oxLogType_ERROR, "Trying to open a .patch file with a wrong name")) << c.path;
    }
}

TEST_F(FileSystemTest, CheckFilesReportsEntriesWithoutBytes)
{
    oxFileSystem& fs = MakeFs(oxEFileSystemMode_DISKFIRST);
    const std::string pak =
        WritePack("check.pak", {{"packtest/ok.txt", "ok"}, {"packtest/bad.txt", "", false, false, false, 0}});
    ASSERT_TRUE(fs.AddPack(oxString(pak.c_str()), 0, oxString(), true));
    fs.CheckFiles();
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "Bad file packtest/bad.txt"));
    // The entry is reported as bad yet still extracts, as an empty result and not as "<failed>".
    EXPECT_EQ("", Extract(fs, "packtest/bad.txt"));
}

TEST_F(FileSystemTest, ExtractionsFromManyThreads)
{
    oxFileSystem& fs = MakeFs(oxEFileSystemMode_DISKFIRST);
    std::vector<RawEntry> entries;
    // Sizes run from 20000 to 20007, so mixed-up entries would show. Even indices are deflated and
    // odd ones stored, so both ways of reading run side by side.
    for (int i = 0; i < 8; ++i)
        entries.push_back(RawEntry{"packtest/t" + std::to_string(i), MakeContent(20000 + i, 40 + i), i % 2 == 0});
    ASSERT_TRUE(fs.AddPack(oxString(WritePack("threads.pak", entries).c_str()), 0, oxString(), true));
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round)
            {
                // Each thread starts one entry further and walks round all eight: in round 0 the
                // threads read entries 0 to 3, in round 1 entries 1 to 4. Twenty rounds take each
                // thread over each entry at least twice.
                const RawEntry& e = entries[(t + round) % entries.size()];
                if (ReadThroughFile(e.name) != e.content)
                    ++failures;
            }
        });
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(0, failures.load());
}

// ---------------------------------------------------------------------------
TEST_F(FileSystemTest, RegisterPackTakesPacksThenPatches)
{
    // MakeFs is not called here: RegisterPack has to create the instance itself.
    ASSERT_FALSE(oxFileSystem::HasInstance());
    WritePack("paks/world.pak", {{"packtest/r/a.txt", "pak a"}, {"packtest/r/b.txt", "pak b"}});
    WritePack("paks/sub/world_data.pak", {{"packtest/r/c.txt", "pak c"}});
    // Sorted first by name, the patch would come before the packs; it must be registered last.
    WritePack("paks/a_world_1.patch", {{"packtest/r/a.txt", "other patch"}});
    // Later registration wins, so if this patch went in before world.pak, the pack's a.txt would
    // be read instead of the patched one.
    WritePack("paks/world_1.patch", {{"packtest/r/a.txt", "patched a", true}, {"packtest/r/b.txt", "", false, true}});
    WritePack("paks/other.pak", {{"packtest/r/d.txt", "other"}});

    EXPECT_TRUE(oxPackApi::RegisterPack(oxString(PathOf("paks/world").c_str())));
    ASSERT_TRUE(oxFileSystem::HasInstance());
    oxFileSystem* fs = oxFileSystem::GetInstance();
    EXPECT_EQ((u32)oxEFileSystemMode_DISKFIRST, fs->GetMode());
    // These are world.pak, sub/world_data.pak and world_1.patch: names must begin with world, and
    // subfolders are searched. other.pak and a_world_1.patch do not qualify.
    EXPECT_EQ(3u, fs->GetPackCount());
    EXPECT_EQ("patched a", ReadThroughFile("packtest/r/a.txt"));
    EXPECT_FALSE(fs->HasFile(oxString("packtest/r/b.txt")));
    EXPECT_EQ("pak c", ReadThroughFile("packtest/r/c.txt"));
    EXPECT_FALSE(fs->HasFile(oxString("packtest/r/d.txt")));

    // A bad pack among them fails the whole call but not the others.
    tfWriteBytes(PathOf("paks/world_bad.pak"), "not a pack");
    EXPECT_FALSE(oxPackApi::RegisterPack(oxString(PathOf("paks/world").c_str())));
    // The second call met world.pak again as well, and the patch still wins over it.
    EXPECT_EQ("patched a", ReadThroughFile("packtest/r/a.txt"));
}
} // namespace
