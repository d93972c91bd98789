// The avatar display's node from an avatar archive or a plain avatar file: the names that leave
// their folder, the archives without the avatar entry or with damaged data and the damaged plain
// files, all reported by name and refused; a valid archive builds the
// avatar node, which the avatar collection links again.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "dlActorTestWorld.h"
#include "ggAvatarHeadLight.h"
#include "ggAvatarHeadManager.h"
#include "ggManager.h"
#include "oxFilePack.h"
#include "oxStreamBin.h"

namespace
{
// Adds to the actor world the means to write avatar files, packed or plain, into the test folder
// and to load them into an avatar that already exists.
class ActorKindsAvatar : public dlActorWorld
{
protected:
    std::vector<u8> ValidAvatar() const
    {
        // The path starts from m_Home because the working folder is the temporary one by now. A
        // file that does not open gives an empty vector and no exception, so the caller has to
        // check for that.
        std::ifstream in(m_Home / "Game/Dev/GameGraphics/Avatar/tests/data/avatar_v3.avatar", std::ios::binary);
        return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // An archive holding the bytes under the entry name.
    void WriteArchive(const std::string& file, const char* entry, const std::vector<u8>& bytes, bool store = true)
    {
        std::filesystem::create_directories((m_Dir / file).parent_path());
        oxFilePack pack;
        // The pack is opened by its relative name while the folder above was made by its full
        // path; the two meet only because the working folder is m_Dir.
        ASSERT_TRUE(pack.Open(oxString(file.c_str()), oxString("wb")));
        oxStreamBin block;
        block.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        block.Write(bytes.data(), 1, (u32)bytes.size());
        // Writing leaves the stream at its end, so it is rewound for AddFile to find the bytes
        // from the start.
        block.Seek(0, oxStream::E_SEEK_BEGIN);
        ASSERT_TRUE(pack.AddFile(oxString(entry), &block, (u32)bytes.size(), store));
        ASSERT_TRUE(pack.Close());
    }
    void WriteFile(const std::string& file, const std::vector<u8>& bytes)
    {
        std::filesystem::create_directories((m_Dir / file).parent_path());
        std::ofstream out(m_Dir / file, std::ios::binary);
        out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    }
    // Calls LoadAvatar directly, as Make alone gives an avatar no node. The callback may run after
    // this function has returned, so the flag behind the pointer must live until then; a null
    // pointer means the caller does not want to know.
    bool Load(dlAvatar& avatar, const std::string& file, bool* called = nullptr)
    {
        doObjectDesc desc;
        desc.m_strResourceFile = file.c_str();
        return avatar.LoadAvatar(desc, [called] {
            if (called)
                *called = true;
        });
    }
    size_t Errors(const std::string& text) const { return m_Log.Count(oxLogType_ERROR, text.c_str()); }
};
} // namespace

TEST_F(ActorKindsAvatar, BadNamesAndDamagedArchivesAreReportedByNameAndRefused)
{
    // Three kinds of damage: a sound archive without the wanted entry, an archive whose entry is
    // junk, and the same junk as a plain file. The last two must give different messages, one
    // naming an archive and the other a file.
    WriteArchive("players/empty_defaut.avatar", "other.entry", {1, 2, 3});
    WriteArchive("players/junk_defaut.avatar", "avatar.avatar", std::vector<u8>(64, 0xEE));
    WriteFile("players/plain_defaut.avatar", std::vector<u8>(64, 0xEE));
    struct Row
    {
        const char* m_szFile;
        const char* m_szError; // null: refused without a report
    };
    // The first two names are refused for where they lead, one climbing out of the folder and one
    // absolute. A missing file and an empty name are refused as well, but must log no error.
    const Row rows[] = {
        {"../outside_defaut.avatar", "[dlAvatar] the avatar file \"../outside_defaut.avatar\" is not a relative path "
                                     "below its folder."},
        {"/etc/passwd_defaut.avatar", "[dlAvatar] the avatar file \"/etc/passwd_defaut.avatar\" is not a relative path "
                                      "below its folder."},
        {"players/empty_defaut.avatar",
         "[dlAvatar] unable to extract file \"avatar.avatar\" from archive \"players/empty_defaut.avatar\"."},
        {"players/junk_defaut.avatar",
         "[dlAvatar] unable to serialize avatar data from archive \"players/junk_defaut.avatar\"."},
        {"players/plain_defaut.avatar",
         "[dlAvatar] unable to serialize avatar data from file \"players/plain_defaut.avatar\"."},
        {"players/missing_defaut.avatar", nullptr},
        {"", nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szFile);
        // Cleared for each row, so the count of exactly one below belongs to this file alone.
        m_Log.Clear();
        // No file of this name is written, and the creation succeeds all the same.
        dlAvatar* avatar = Make<dlAvatar>("players/me.ava");
        ASSERT_NE(nullptr, avatar);
        EXPECT_FALSE(Load(*avatar, row.m_szFile));
        EXPECT_FALSE(avatar->GetNodePtr());
        if (row.m_szError)
            EXPECT_EQ(1u, Errors(row.m_szError));
        else
            EXPECT_EQ(0u, Reports());
        // A refused load leaves the avatar registered, so it can still be removed in the normal
        // way.
        EXPECT_TRUE(Collection<dlAvatar>().Remove(avatar));
    }
}

TEST_F(ActorKindsAvatar, AValidArchiveBuildsTheAvatarNodeWhichIsLinkedUnderTheGameRoot)
{
    const std::vector<u8> bytes = ValidAvatar();
    ASSERT_FALSE(bytes.empty());
    WriteArchive("players/me_defaut.avatar", "avatar.avatar", bytes);
    WriteFile("players/plain_defaut.avatar", bytes);
    // The same bytes go through both ways in, packed and plain, and must lead to the same kind of
    // node.
    for (const char* file : {"players/me_defaut.avatar", "players/plain_defaut.avatar"})
    {
        SCOPED_TRACE(file);
        dlAvatar* avatar = Make<dlAvatar>("players/me.ava");
        ASSERT_NE(nullptr, avatar);
        bool called = false;
        ASSERT_TRUE(Load(*avatar, file, &called));
        const sgNodePtr node = avatar->GetNodePtr();
        ASSERT_TRUE(node);
        EXPECT_NE(nullptr, dynamic_cast<ggAvatarHeadLight*>(node.Get()));
        EXPECT_EQ(Collection<dlAvatar>().GetSceneNode(sbESceneType_GAME).Get(), node->GetParent());
        ggAvatarHeadManager* heads = ggManager::s_GetInstance()->GetAvatarHeadManager();
        // The callback is expected only after the head manager's pending work has finished and one
        // Update has followed; checking the flag before these two calls could come too early.
        heads->WaitIdle();
        heads->Update();
        EXPECT_TRUE(called);
        EXPECT_TRUE(Collection<dlAvatar>().Remove(avatar));
        // The local reference keeps the node alive after the avatar is removed, so its missing
        // parent can be seen.
        EXPECT_EQ(nullptr, node->GetParent());
    }
}
