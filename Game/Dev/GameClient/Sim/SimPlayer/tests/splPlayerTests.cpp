// Local player profiles and the player manager's tags and players.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbGlobalSettings.h"
#include "cmBaseManager.h"
#include "ctTagManager.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxFileUtils.h"
#include "oxHDFile.h"
#include "oxPath.h"
#include "splPlayer.h"
#include "splPlayerManager.h"

namespace
{
// The helpers and the fixture clean-up all use this path type, so every "live/PlayerProfile" path
// in the tests lies below the same root as the files that the player code reads and writes.
constexpr oxEPathType kPlayerTestType = oxPathTypeValues::E_LOCAL_APPDATA;

// The result of the read is not checked here. A failed read shows only when the caller compares
// the returned bytes with what it expects.
std::string PlayerTestRead(const std::string& path)
{
    std::string bytes;
    oxFileFunc::ReadWholeFile(path.c_str(), kPlayerTestType, bytes);
    return bytes;
}
// SetUp removes the whole profile tree, so the parent folder is created before the file is opened.
// The ASSERT ends only this helper, not the calling test, which would then go on without the file.
void PlayerTestWrite(const std::string& path, const std::string& bytes)
{
    oxFileFunc::CreateParentDirectory(path.c_str(), kPlayerTestType);
    oxHDFile file;
    ASSERT_TRUE(file.Open(path.c_str(), "wb", kPlayerTestType));
    // An empty string leaves a file of zero length instead of passing a zero count to Write.
    if (!bytes.empty())
        file.Write(bytes.data(), 1, (u32)bytes.size());
    file.Close();
}
std::vector<unsigned char> PlayerTestBytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}
std::string PlayerTestGolden(const char* file) { return tfGoldenPath("SimPlayer", file); }

// Each test starts with no profiles on disk. That matters because the manager builds its player
// list from the folders it finds: a leftover Player0 would change the player counts and the
// indices checked below. The tree is deleted in SetUp as well as in TearDown, so a run that was
// cut short cannot affect the next one.
class splPlayerTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        oxUniFileFunc::StoreDirName("Kestrel Softworks/Townforge");
        oxFileFunc::DeleteDirectoryTree("live/PlayerProfile", kPlayerTestType);
    }
    // The profile tree is removed while the base fixture is still set up, the reverse of the order
    // in SetUp.
    void TearDown() override
    {
        oxFileFunc::DeleteDirectoryTree("live/PlayerProfile", kPlayerTestType);
        sbSimTest::TearDown();
    }
};
} // namespace

TEST_F(splPlayerTest, NameFileReadsEitherByteOrder)
{
    struct Case
    {
        const char* label;
        std::string bytes;
        std::u16string expected;
    };
    // Lengths are given because the texts hold zero bytes, at which a plain C string would end.
    // "A" stands in its own literal after \xFE because a hex escape takes in every hex digit that
    // follows it, and A and b are such digits. In the odd case, FF FE 41 00 62 has one whole unit
    // after the mark, so the lone 62 is dropped and "A" remains. The bytes 01 00 give U+0100 only
    // if the high byte is taken first.
    const std::vector<Case> cases = {
        {"little-endian mark",
         std::string("\xFF\xFE"
                     "A\0b\0",
                     6),
         u"Ab"},
        {"big-endian mark",
         std::string("\xFE\xFF"
                     "\0A\0b",
                     6),
         u"Ab"},
        {"no mark", std::string("A\0b\0", 4), u"Ab"},
        {"wide character big-endian", std::string("\xFE\xFF\x01\x00", 4), u"\u0100"},
        {"odd trailing byte",
         std::string("\xFF\xFE"
                     "A\0b",
                     5),
         u"A"},
        {"mark only", std::string("\xFF\xFE", 2), u""},
    };
    for (const Case& c : cases)
    {
        oxUniString out;
        // Decoding works on a plain byte range, so these cases need no file. The length is passed
        // explicitly and covers the mark.
        splPlayer::s_DecodeName(reinterpret_cast<const u8*>(c.bytes.data()), (u32)c.bytes.size(), out);
        EXPECT_EQ(std::u16string(out.c_str()), c.expected) << c.label;
    }
}

// Loading from a folder that does not exist is no error: the player is named "Default", and Save
// then creates both files. The bytes are compared with the goldens before a second player reads
// them, so a mistake made alike by writer and reader would still show.
TEST_F(splPlayerTest, MissingNameFileGivesDefaultWrittenAtSave)
{
    splPlayer player;
    player.SetFolderAndLoad("live/PlayerProfile/Player7");
    EXPECT_EQ(std::u16string(player.GetName().c_str()), u"Default");
    EXPECT_EQ(std::string(player.GetNameA().c_str()), "Default");
    player.AddProfileConditionTag("Medal");
    player.AddProfileConditionTag("Cup");
    player.Save();
    const std::string name = PlayerTestRead("live/PlayerProfile/Player7/PlayerName.txt");
    tfExpectGolden(PlayerTestGolden("PlayerName.txt"), PlayerTestBytes(name));
    tfExpectGolden(PlayerTestGolden("Player.xml"),
                   PlayerTestBytes(PlayerTestRead("live/PlayerProfile/Player7/Player.xml")));

    splPlayer again;
    again.SetFolderAndLoad("live/PlayerProfile/Player7");
    EXPECT_EQ(std::u16string(again.GetName().c_str()), u"Default");
    // ASSERT stops the test here on a wrong count, because the next two lines index the list. They
    // also fix the order: tags come back in the order in which they were added.
    ASSERT_EQ(again.GetProfileConditionTags().size(), 2u);
    EXPECT_TRUE(again.GetProfileConditionTags()[0] == "Medal");
    EXPECT_TRUE(again.GetProfileConditionTags()[1] == "Cup");
}

// The same name is stored once in each byte order, 00 4A 00 6F and 4A 00 6F 00, and must give
// equal strings after loading. The literals need no split here, since J is not a hex digit and
// ends the escape before it.
TEST_F(splPlayerTest, BigEndianFileLoadsLikeLittleEndian)
{
    PlayerTestWrite("live/PlayerProfile/Player0/PlayerName.txt", std::string("\xFE\xFF\0J\0o", 6));
    PlayerTestWrite("live/PlayerProfile/Player1/PlayerName.txt", std::string("\xFF\xFEJ\0o\0", 6));
    splPlayer big, little;
    big.SetFolderAndLoad("live/PlayerProfile/Player0");
    little.SetFolderAndLoad("live/PlayerProfile/Player1");
    EXPECT_EQ(std::u16string(big.GetName().c_str()), u"Jo");
    EXPECT_TRUE(big.GetName() == little.GetName());
}

// Only Player.xml is written, so the name file is absent in these cases. Loading keeps a repeated
// tag twice, skips an empty ConditionTag and passes over elements of another name.
TEST_F(splPlayerTest, AchievementEntries)
{
    struct Case
    {
        const char* label;
        const char* xml;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"repeated",
         "<Profile><Achievements><ConditionTag>Gold</ConditionTag><ConditionTag>Gold</ConditionTag>"
         "</Achievements></Profile>",
         {"Gold", "Gold"}},
        {"empty", "<Profile><Achievements><ConditionTag></ConditionTag></Achievements></Profile>", {}},
        {"other element",
         "<Profile><Achievements><Tag>X</Tag><ConditionTag>Y</ConditionTag></Achievements></Profile>",
         {"Y"}},
    };
    for (const Case& c : cases)
    {
        PlayerTestWrite("live/PlayerProfile/Player0/Player.xml", c.xml);
        // A new player is made for each case, so the tags of the case before cannot count in this
        // one.
        splPlayer player;
        player.SetFolderAndLoad("live/PlayerProfile/Player0");
        std::vector<std::string> got;
        for (const oxFixedString& tag : player.GetProfileConditionTags())
            got.push_back(tag.c_str());
        EXPECT_EQ(got, c.expected) << c.label;
    }
}

// With no profile on disk, Init makes the folder Player0, names the player "Default", selects it
// and writes CurrentInfo.xml. The file is compared as exact text, so the encoding line, the blank
// line and the final line break are part of the check.
TEST_F(splPlayerTest, EmptyProfileFolderCreatesDefaultPlayer)
{
    splPlayerManager manager;
    ASSERT_TRUE(manager.Init());
    ASSERT_EQ(manager.GetPlayerCount(), 1u);
    EXPECT_EQ(manager.GetCurrentPlayerIndex(), 0u);
    EXPECT_EQ(std::u16string(manager.GetCurrentPlayerName().c_str()), u"Default");
    EXPECT_EQ(std::string(manager.GetPlayer(0)->GetFolder().c_str()), "live/PlayerProfile/Player0");
    EXPECT_TRUE(oxFileFunc::IsDirectory("live/PlayerProfile/Player0", kPlayerTestType));
    EXPECT_EQ(PlayerTestRead("live/PlayerProfile/CurrentInfo.xml"),
              "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n\n<CurrentPlayer>0</CurrentPlayer>\n");
    EXPECT_EQ(std::string(manager.GetCurLockBuildingConditionMode().c_str()), "player_lock_all");
    manager.Exit();
}

// A folder number and a player index are different things. Player1 exists as an empty folder, so
// the new player goes to Player2, yet it is the second player in the list and has index 1. That
// index is what CurrentInfo.xml stores, and a newly created player becomes the current one at
// once.
TEST_F(splPlayerTest, CreatePlayerTakesFirstFreeFolder)
{
    {
        splPlayerManager manager;
        ASSERT_TRUE(manager.Init()); // Player0
        oxFileFunc::CreateDirectory("live/PlayerProfile/Player1", kPlayerTestType);
        manager.CreatePlayer(u"Second");
        ASSERT_EQ(manager.GetPlayerCount(), 2u);
        EXPECT_EQ(std::string(manager.GetPlayer(1)->GetFolder().c_str()), "live/PlayerProfile/Player2");
        EXPECT_EQ(manager.GetCurrentPlayerIndex(), 1u);
        EXPECT_EQ(PlayerTestRead("live/PlayerProfile/CurrentInfo.xml"),
                  "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n\n<CurrentPlayer>1</CurrentPlayer>\n");
        manager.SelectPlayer(u"Default");
        EXPECT_EQ(manager.GetCurrentPlayerIndex(), 0u);
        // A name that no player has leaves the selection as it was.
        manager.SelectPlayer(u"Nobody");
        EXPECT_EQ(manager.GetCurrentPlayerIndex(), 0u);
        manager.Exit();
    }

    // A second start finds both players and the saved current one.
    splPlayerManager reloaded;
    // The first manager has gone out of scope by now, so this one knows only what is on disk.
    ASSERT_TRUE(reloaded.Init());
    EXPECT_EQ(reloaded.GetPlayerCount(), 3u); // Player1 was an empty folder: a "Default" profile
    // CreatePlayer had stored index 1, so reading 0 here shows that the later
    // SelectPlayer("Default") was stored too.
    EXPECT_EQ(reloaded.GetCurrentPlayerIndex(), 0u);
    reloaded.Exit();
}

// The stored index 9 is out of range for a single player. The manager falls back to index 0 and
// logs exactly one error, and the player's own name "Z" shows that the existing profile was loaded
// and not replaced by a default one.
TEST_F(splPlayerTest, CurrentInfoNamingNoPlayerTakesPlayerZero)
{
    PlayerTestWrite("live/PlayerProfile/Player0/PlayerName.txt", std::string("\xFF\xFEZ\0", 4));
    PlayerTestWrite("live/PlayerProfile/CurrentInfo.xml", "<CurrentPlayer>9</CurrentPlayer>");
    // The recorder has to exist before Init, because the error is logged while the manager starts.
    tfRecordingLog log;
    splPlayerManager manager;
    ASSERT_TRUE(manager.Init());
    EXPECT_EQ(manager.GetPlayerCount(), 1u);
    EXPECT_EQ(manager.GetCurrentPlayerIndex(), 0u);
    EXPECT_EQ(std::u16string(manager.GetCurrentPlayerName().c_str()), u"Z");
    EXPECT_EQ(log.CountIf([](const tfRecordingLog::Record& r) { return r.m_iType == oxLogType_ERROR; }), 1u);
    manager.Exit();
}

// One tag name is put in the level, temporary, profile and server lists, each of which holds it on
// its own. RemoveConditionTag has to clear all four, so each list is checked separately:
// CheckConditionTag alone would not tell which list still held the tag.
TEST_F(splPlayerTest, TagsAtEveryLevel)
{
    splPlayerManager manager;
    ASSERT_TRUE(manager.Init());
    manager.AddLevelConditionTag("Port");
    manager.AddLevelConditionTag("Port");
    // The level list takes a tag once, however often it is added.
    EXPECT_EQ(manager.GetLevelConditionTags().size(), 1u);
    manager.AddTempConditionTag("Port");
    manager.AddProfileConditionTag("Port");
    manager.AddServerConditionTag("Port");
    EXPECT_TRUE(manager.CheckConditionTag("Port"));
    EXPECT_TRUE(manager.CheckServerConditionTag("Port"));
    splPlayerManager::TagList all;
    manager.GetAllConditionTags(all);
    EXPECT_EQ(all.size(), 3u); // level, profile, server; temporary tags are not listed
    manager.RemoveConditionTag("Port");
    EXPECT_FALSE(manager.CheckConditionTag("Port"));
    EXPECT_TRUE(manager.GetLevelConditionTags().empty());
    EXPECT_TRUE(manager.GetTempConditionTags().empty());
    EXPECT_TRUE(manager.GetProfileConditionTags().empty());
    EXPECT_TRUE(manager.GetServerConditionTags().empty());

    // A temporary tag counts until the level is reset.
    manager.AddTempConditionTag("Festival");
    EXPECT_TRUE(manager.CheckConditionTag("Festival"));
    manager.ResetLevelConditions();
    EXPECT_FALSE(manager.CheckConditionTag("Festival"));

    // Tags match exactly, case included.
    manager.AddLevelConditionTag("Harbour");
    EXPECT_FALSE(manager.CheckConditionTag("harbour"));
    manager.Exit();
}

// Before Init the current index is an unsigned -1, which fails the test against a player count of
// 0. Adding then does nothing, checks answer false and the current player is null.
TEST_F(splPlayerTest, InvalidCurrentPlayerChangesNothing)
{
    splPlayerManager manager; // not started: no player
    tfRecordingLog log;
    manager.AddProfileConditionTag("X");
    manager.AddServerConditionTag("X");
    EXPECT_FALSE(manager.CheckConditionTag("X"));
    EXPECT_FALSE(manager.CheckServerConditionTag("X"));
    EXPECT_TRUE(manager.GetProfileConditionTags().empty());
    EXPECT_EQ(manager.GetCurrentPlayer(), nullptr);
    const tfRecordingLog::Record* report =
        log.FindIf([](const tfRecordingLog::Record& r) { return r.m_iType == oxLogType_ASSERT; });
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->m_sCondition, "m_uCurrentPlayer<m_vPlayer.size()");
    EXPECT_EQ(report->m_sText,
              "splPlayerManager::AddProfileConditionTag: invalid Current player <-1> or invalid player array size <0>");
}

// Modes are separated by semicolons, and blanks and tabs around each one are removed: "\tone
// ;two\t" gives "one" and "two". A text without a semicolon is a single mode.
TEST_F(splPlayerTest, LockModeListsAreTrimmed)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a; b", {"a", "b"}},
        {"\tone ;two\t", {"one", "two"}},
        {"single", {"single"}},
    };
    for (const Case& c : cases)
    {
        splPlayerManager::TagList modes;
        splPlayerManager::s_SplitModes(c.text, modes);
        std::vector<std::string> got;
        for (const oxFixedString& mode : modes)
            got.push_back(mode.c_str());
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

namespace
{
// Settings of the player manager, read from a file as the application does.
void PlayerTestSettings(const char* body)
{
    // The body is only the root element, since the XML declaration is added here. Each call
    // creates the global settings, so a test that calls this more than once has to destroy them in
    // between.
    const std::string path = std::string(std::getenv("HOME")) + "/PlayerSettings.cfg";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string text = std::string("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n") + body;
    std::fwrite(text.data(), 1, text.size(), f);
    // Closing the file flushes it, so SerializeFile below reads the complete text.
    std::fclose(f);
    ASSERT_TRUE(cbGlobalSettings::Create());
    ASSERT_TRUE(cbGlobalSettings::s_GetInstance()->SerializeFile(path.c_str(), true));
}

// The three locale tags are declared before a test starts its manager, because Ignite looks up
// LocaleChoice_Default among the declared tags. A test that needs settings loads them itself
// before Init.
class splLocaleTest : public splPlayerTest
{
protected:
    void SetUp() override
    {
        splPlayerTest::SetUp();
        m_pTags = std::make_unique<ctTagManager>();
        for (const char* name : {"LocaleChoice_Default", "LocaleChoice_UK", "LocaleChoice_JP"})
            m_pTags->DeclareTag(name);
    }
    void TearDown() override
    {
        // This also runs after tests that loaded no settings or have already destroyed them.
        cbGlobalSettings::Destroy();
        // The test's own manager is a local variable and is gone by now, so no manager is left
        // that points to these tags.
        m_pTags.reset();
        splPlayerTest::TearDown();
    }
    // Held by pointer so that a test can replace the tag manager with an empty one.
    std::unique_ptr<ctTagManager> m_pTags;
};
} // namespace

// The settings list the left-hand locales, separated by blanks, and every other choice drives on
// the right. The last case goes back to the default locale, which shows that the side follows the
// present choice and does not stay left once it has been left.
TEST_F(splLocaleTest, DriveSideFollowsLocaleChoice)
{
    PlayerTestSettings("<Sim><DriveOnLeftTags>LocaleChoice_UK LocaleChoice_JP</DriveOnLeftTags></Sim>\n");
    splPlayerManager manager;
    ASSERT_TRUE(manager.Init());
    ASSERT_TRUE(manager.Ignite(cmIgniteContext()));
    ASSERT_NE(manager.GetLocaleChoiceTag(), nullptr);
    EXPECT_STREQ(manager.GetLocaleChoiceTag()->GetName().c_str(), "LocaleChoice_Default");
    EXPECT_EQ(manager.GetDriveOnLeftTags().GetTags().size(), 2u);
    struct Case
    {
        const char* tag;
        bool right;
    };
    for (const Case& c :
         {Case{"LocaleChoice_UK", false}, Case{"LocaleChoice_JP", false}, Case{"LocaleChoice_Default", true}})
    {
        manager.SetLocaleChoiceTag(m_pTags->GetTag(c.tag), true);
        EXPECT_EQ(manager.IsDriveOnRight(), c.right) << c.tag;
    }
    manager.Exit();
}

// The second argument of SetLocaleChoiceTag decides when the choice counts. With false it is only
// kept as pending and the current tag stays. With true it is taken at once and clears what was
// pending, so an older pending choice cannot replace it later.
TEST_F(splLocaleTest, PendingChoiceWaitsForTheNextCity)
{
    splPlayerManager manager;
    ASSERT_TRUE(manager.Init());
    ASSERT_TRUE(manager.Ignite(cmIgniteContext()));
    ctTag* uk = m_pTags->GetTag("LocaleChoice_UK");
    ctTag* jp = m_pTags->GetTag("LocaleChoice_JP");
    manager.SetLocaleChoiceTag(uk, false);
    EXPECT_STREQ(manager.GetLocaleChoiceTag()->GetName().c_str(), "LocaleChoice_Default");
    EXPECT_EQ(manager.GetPendingLocaleChoiceTag(), uk);
    manager.SetLocaleChoiceTag(jp, true); // taken now: the pending one is dropped
    EXPECT_EQ(manager.GetLocaleChoiceTag(), jp);
    EXPECT_EQ(manager.GetPendingLocaleChoiceTag(), nullptr);
    manager.SetLocaleChoiceTag(uk, false);
    // Applying moves the pending tag to the current one and empties the pending slot.
    manager.ApplyPendingLocaleChoice();
    EXPECT_EQ(manager.GetLocaleChoiceTag(), uk);
    EXPECT_EQ(manager.GetPendingLocaleChoiceTag(), nullptr);
    manager.Exit();
}

TEST_F(splLocaleTest, MissingDefaultLocaleIsReportedAndDrivesRight)
{
    // The old tag manager is destroyed before the new one is made. A plain assignment from
    // make_unique would build the second while the first still existed.
    m_pTags.reset();
    m_pTags = std::make_unique<ctTagManager>();
    tfRecordingLog log;
    splPlayerManager manager;
    ASSERT_TRUE(manager.Init());
    // Ignite still succeeds without the default tag. The choice stays null, an error is logged,
    // and driving on the right is the answer for a null choice.
    ASSERT_TRUE(manager.Ignite(cmIgniteContext()));
    EXPECT_EQ(manager.GetLocaleChoiceTag(), nullptr);
    EXPECT_TRUE(manager.IsDriveOnRight());
    const tfRecordingLog::Record* report = log.FindIf([](const tfRecordingLog::Record& r) {
        return r.m_sText == "Cannot find localechoice tag <LocaleChoice_Default>, check tags.cfg";
    });
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->m_iType, oxLogType_ERROR);
    manager.Exit();
}

// The default mode is taken even when it is not among the possible ones: "c" with "a;b" stays "c"
// and costs one error. With nothing set, "player_lock_all" is both the current mode and the only
// possible one.
TEST_F(splLocaleTest, LockModesFromSettings)
{
    struct Case
    {
        const char* label;
        const char* body;
        const char* current;
        size_t possible;
        size_t errors;
    };
    const std::vector<Case> cases = {
        {"default among possible",
         "<Sim><DefaultLockBuildingConditionMode>b</DefaultLockBuildingConditionMode>"
         "<PossibleLockBuildingConditionMode>a; b</PossibleLockBuildingConditionMode></Sim>\n",
         "b", 2, 0},
        {"default not among possible",
         "<Sim><DefaultLockBuildingConditionMode>c</DefaultLockBuildingConditionMode>"
         "<PossibleLockBuildingConditionMode>a;b</PossibleLockBuildingConditionMode></Sim>\n",
         "c", 2, 1},
        {"nothing set", "<Sim></Sim>\n", "player_lock_all", 1, 0},
    };
    for (const Case& c : cases)
    {
        PlayerTestSettings(c.body);
        // The recorder starts after the settings are loaded, so only errors from the manager are
        // counted.
        tfRecordingLog log;
        splPlayerManager manager;
        ASSERT_TRUE(manager.Init());
        EXPECT_STREQ(manager.GetCurLockBuildingConditionMode().c_str(), c.current) << c.label;
        EXPECT_EQ(manager.GetPossibleLockBuildingConditionModes().size(), c.possible) << c.label;
        EXPECT_EQ(log.CountIf([](const tfRecordingLog::Record& r) { return r.m_iType == oxLogType_ERROR; }), c.errors)
            << c.label;
        manager.Exit();
        // Destroyed for each case, because the next one creates the settings again.
        cbGlobalSettings::Destroy();
    }
}

// SceneDestroy ends the life of level and temporary tags, while profile tags belong to the player
// and stay.
TEST_F(splLocaleTest, LeavingASceneDropsLevelAndTemporaryTags)
{
    splPlayerManager manager;
    ASSERT_TRUE(manager.Init());
    manager.AddLevelConditionTag("L");
    manager.AddTempConditionTag("T");
    manager.AddProfileConditionTag("P");
    EXPECT_TRUE(manager.SceneDestroy(0));
    EXPECT_FALSE(manager.CheckConditionTag("L"));
    EXPECT_FALSE(manager.CheckConditionTag("T"));
    EXPECT_TRUE(manager.CheckConditionTag("P"));
    manager.Exit();
}

namespace
{
// A path leads to a property node, and the node gives a variable bound to this manager. The two
// fallback texts keep the failures apart: an unknown path gives "<no node>", while a known path
// with nothing behind it gives "<no value>", as for Player01 when there is one player.
std::string PlayerPropertyText(splPlayerManager& manager, const char* path)
{
    mpProperty* node = manager.GetProperty(path);
    if (!node)
        return "<no node>";
    mpBaseVariable* variable = node->GetVariable(&manager);
    oxString text;
    if (!variable || !variable->ToString(text))
        return "<no value>";
    return text.c_str();
}
// False when the path, the variable or the conversion from text fails.
bool PlayerPropertySet(splPlayerManager& manager, const char* path, const char* value)
{
    mpProperty* node = manager.GetProperty(path);
    mpBaseVariable* variable = node ? node->GetVariable(&manager) : nullptr;
    return variable && variable->FromString(oxString(value));
}
} // namespace

TEST_F(splLocaleTest, PropertyPaths)
{
    splPlayerManager manager;
    ASSERT_TRUE(manager.Init());
    ASSERT_TRUE(manager.Ignite(cmIgniteContext()));
    manager.AddLevelConditionTag("Harbour");
    manager.AddProfileConditionTag("Medal");

    struct Case
    {
        const char* path;
        std::string value;
    };
    const std::vector<Case> cases = {
        {"CurrentPlayer", "0"},
        {"Player00/Name", "Default"},
        {"LocaleChoiceTag", "LocaleChoice_Default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerPropertyText(manager, c.path), c.value) << c.path;
    // Only the tag's presence is checked, so the way the list is written as text is left open.
    EXPECT_NE(PlayerPropertyText(manager, "LevelConditionsTags").find("Harbour"), std::string::npos);
    EXPECT_NE(PlayerPropertyText(manager, "Player00/Achievement/ConditionTags").find("Medal"), std::string::npos);
    // A player the vector does not hold has no value.
    EXPECT_EQ(PlayerPropertyText(manager, "Player01/Name"), "<no value>");

    // Writes: a known tag is taken, an unknown one leaves the choice; the name keeps both forms.
    EXPECT_TRUE(PlayerPropertySet(manager, "LocaleChoiceTag", "LocaleChoice_UK"));
    EXPECT_EQ(PlayerPropertyText(manager, "LocaleChoiceTag"), "LocaleChoice_UK");
    // The result is left unchecked on purpose: what counts is that the choice is still
    // LocaleChoice_UK afterwards.
    PlayerPropertySet(manager, "LocaleChoiceTag", "NoSuchTag");
    EXPECT_EQ(PlayerPropertyText(manager, "LocaleChoiceTag"), "LocaleChoice_UK");
    EXPECT_TRUE(PlayerPropertySet(manager, "Player00/Name", "Ann"));
    EXPECT_EQ(std::u16string(manager.GetCurrentPlayerName().c_str()), u"Ann");
    EXPECT_FALSE(manager.IsHackAllPaid());
    EXPECT_TRUE(PlayerPropertySet(manager, "HackAllPaid", "1"));
    EXPECT_TRUE(manager.IsHackAllPaid());
    EXPECT_FALSE(manager.IsHackAllVisible());
    manager.Exit();
}
