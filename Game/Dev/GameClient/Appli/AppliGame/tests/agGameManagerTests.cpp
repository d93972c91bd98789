/*
 * Checks how the game manager drives its sub-managers, names and saves levels, finds the city's
 * save counter and reads old save chunks. The fixture installs a factory whose gmSub objects write
 * their calls into one shared journal, and a level saver that notes paths instead of writing
 * files. Tests make their own agGameManager after SetUp, then compare the journal, the saved paths
 * or the log. Factory and saver are static and capture the fixture, so TearDown has to take them
 * out again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "agGameCommandManager.h"
#include "agGameManager.h"
#include "cbSave.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "sbScene.h"
#include "sbSceneManager.h"
#include "splPlayerManager.h"

namespace
{
// Points at the running fixture's journal and is null between tests, so a gmSub destroyed after
// TearDown writes nothing.
std::vector<std::string>* g_pGameJournal = nullptr;

// A sub-manager that notes its calls; its Serialize part is one word in a chunk.
class gmSub : public cmBaseManager
{
public:
    explicit gmSub(const char* label) : m_sLabel(label) {}
    bool Init() override { return Note("Init"); }
    bool Exit() override { return Note("Exit"); }
    bool Ignite(const cmIgniteContext&) override { return Note("Ignite"); }
    bool Stop() override { return Note("Stop"); }
    bool Reset(s32 value) override { return Note("Reset " + std::to_string(value)); }
    // The tag is made before the word so that the word lies inside a version 1 chunk. If the word
    // does not pass through the stream, the && stops there: the call fails and leaves no journal
    // entry.
    bool Serialize(oxStreamIO& stream, cbSave&) override
    {
        cbSerializeTag tag(stream, 1);
        return stream.SerializeU32(m_uWord) == 1 && Note("Serialize");
    }
    ~gmSub() override
    {
        if (g_pGameJournal)
            g_pGameJournal->push_back(m_sLabel + " deleted");
    }

    // Makes the noted calls return false while they are still journalled, so a test can tell a
    // failed call from a skipped one.
    bool m_bFail = false;
    u32 m_uWord = 0;

private:
    bool Note(const std::string& what)
    {
        if (g_pGameJournal)
            g_pGameJournal->push_back(m_sLabel + " " + what);
        return !m_bFail;
    }
    std::string m_sLabel;
};

class agGameManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        // The property manager may already exist in the process. It is created if missing, and the
        // flag lets TearDown destroy just the one made here.
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(false);
            m_bOwnsProperties = true;
        }
        g_pGameJournal = &m_vJournal;
        agGameFactory factory;
        // The pointers are kept by index (0 plugin, 1 command, 2 edition, 3 tag, 4 commercial) so
        // tests can reach into a sub-manager. The game manager deletes the objects in Exit, after
        // which m_pSubs dangles.
        factory.m_fnPlugin = [this] { return m_pSubs[0] = OX_NEW(1) gmSub("plugin"); };
        factory.m_fnCommand = [this] { return m_pSubs[1] = OX_NEW(1) gmSub("command"); };
        factory.m_fnCommandEdition = [this] { return m_pSubs[2] = OX_NEW(1) gmSub("edition"); };
        factory.m_fnTag = [this] { return m_pSubs[3] = OX_NEW(1) gmSub("tag"); };
        factory.m_fnCommercial = [this] { return m_pSubs[4] = OX_NEW(1) gmSub("commercial"); };
        agGameManager::s_SetFactory(factory);
        agGameManager::s_SetLevelSaver([this](const char* path) {
            m_vSaved.push_back(path);
            return m_bSaveWorks;
        });
    }
    void TearDown() override
    {
        agGameManager::s_ResetFactory();
        agGameManager::s_SetLevelSaver(agGameManager::LevelSaver());
        g_pGameJournal = nullptr;
        if (m_bOwnsProperties && mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
    }

    static bool WriteProperty(agGameManager& game, const char* name, const char* text)
    {
        mpProperty* property = game.GetProperty(name);
        mpBaseVariable* variable = property ? property->GetVariable(&game) : nullptr;
        return variable && variable->FromString(oxString(text));
    }
    // "(none)" keeps a missing property apart from one whose text is empty, as LevelName is after
    // Init.
    static std::string ReadProperty(agGameManager& game, const char* name)
    {
        mpProperty* property = game.GetProperty(name);
        mpBaseVariable* variable = property ? property->GetVariable(&game) : nullptr;
        oxString out;
        if (!variable || !variable->ToString(out))
            return "(none)";
        return out.c_str();
    }

    tfRecordingLog m_oLog;
    std::vector<std::string> m_vJournal;
    gmSub* m_pSubs[5] = {};
    std::vector<std::string> m_vSaved;
    bool m_bSaveWorks = true;
    bool m_bOwnsProperties = false;
};
} // namespace

TEST_F(agGameManagerTest, SubManagersFollowTheirOrders)
{
    agGameManager game;
    EXPECT_EQ(&game, agGameManager::s_GetInstance());
    EXPECT_TRUE(game.Init());
    EXPECT_TRUE(game.Ignite(cmIgniteContext()));
    EXPECT_TRUE(game.Stop());
    EXPECT_TRUE(game.Exit());
    // Init and Ignite run from plugin to commercial, Stop and Exit in reverse. A sub-manager is
    // deleted straight after its own Exit, so the ones made before it are still alive at that
    // time.
    const std::vector<std::string> expected = {
        "plugin Init", "command Init", "edition Init", "tag Init", "commercial Init",
        // The tag manager is ignited by the main controller.
        "plugin Ignite", "command Ignite", "edition Ignite", "commercial Ignite", "commercial Stop", "tag Stop",
        "edition Stop", "command Stop", "plugin Stop", "commercial Exit", "commercial deleted", "tag Exit",
        "tag deleted", "edition Exit", "edition deleted", "command Exit", "command deleted", "plugin Exit",
        "plugin deleted"};
    EXPECT_EQ(expected, m_vJournal);
    EXPECT_EQ(nullptr, game.GetPluginManager());
}

// The command files it records name the city by the city scene's save counter.
TEST_F(agGameManagerTest, TheCommandManagerTakesItsSaveIdFromTheCityScene)
{
    // This factory leaves m_fnCommand unset so that the game manager comes up with a real
    // agGameCommandManager; a gmSub has no GetSaveId() to ask.
    agGameFactory factory;
    factory.m_fnPlugin = [this] { return m_pSubs[0] = OX_NEW(1) gmSub("plugin"); };
    factory.m_fnCommandEdition = [this] { return m_pSubs[2] = OX_NEW(1) gmSub("edition"); };
    factory.m_fnTag = [this] { return m_pSubs[3] = OX_NEW(1) gmSub("tag"); };
    factory.m_fnCommercial = [this] { return m_pSubs[4] = OX_NEW(1) gmSub("commercial"); };
    agGameManager::s_SetFactory(factory);
    agGameManager game;
    game.Init();
    agGameCommandManager* commands = game.GetCommandManager();
    ASSERT_NE(nullptr, commands);
    EXPECT_EQ(0, commands->GetSaveId()); // no scene manager
    {
        sbSceneManager scenes;
        ASSERT_TRUE(scenes.Init());
        EXPECT_EQ(0, commands->GetSaveId());
        scenes.SceneCreate(sbESceneType_EARTHVIEW);
        EXPECT_EQ(0, commands->GetSaveId()); // another scene's counter is not the city's
        scenes.SceneCreate(sbESceneType_GAME);
        // The id follows the scene at the time of the call: it becomes 1 with the GAME scene and
        // falls back to 0 once that scene is destroyed.
        EXPECT_EQ(1, commands->GetSaveId());
        scenes.SceneDestroy(sbESceneType_GAME);
        EXPECT_EQ(0, commands->GetSaveId());
        scenes.Exit();
    }
    EXPECT_EQ(0, commands->GetSaveId());
    game.Exit();
}

TEST_F(agGameManagerTest, OneFailingSubManagerFailsTheStepAndTheOthersStillRun)
{
    for (int failing = 0; failing < 5; ++failing)
    {
        agGameManager game;
        ASSERT_TRUE(game.Init());
        m_pSubs[failing]->m_bFail = true;
        // Dropping the Init entries leaves the Stop calls to count: 5 shows that the failing one
        // did not cut the round short.
        m_vJournal.clear();
        EXPECT_FALSE(game.Stop()) << failing;
        EXPECT_EQ(5u, m_vJournal.size()) << failing;
        EXPECT_EQ(failing == 3, game.Ignite(cmIgniteContext())) << failing; // the tag manager is not ignited here
        // Exit reports the failure but still lets go of the sub-managers, as the null getter after
        // it shows.
        EXPECT_FALSE(game.Exit()) << failing;
        EXPECT_EQ(nullptr, game.GetCommercialManager());
    }
}

TEST_F(agGameManagerTest, DestroySceneResetsTheEditionHistoryAndCreationNamesTheLevelDefault)
{
    agGameManager game;
    ASSERT_TRUE(game.Init());
    EXPECT_EQ("", ReadProperty(game, "LevelName"));
    ASSERT_TRUE(WriteProperty(game, "LevelName", "Harbour"));
    EXPECT_EQ("Harbour", std::string(game.GetLevelName().c_str()));
    m_vJournal.clear();
    EXPECT_TRUE(game.DestroyScene(0));
    EXPECT_EQ(std::vector<std::string>{"edition Reset 0"}, m_vJournal);
    EXPECT_TRUE(game.CreateScene(0));
    EXPECT_EQ("Default", std::string(game.GetLevelName().c_str()));
    game.Exit();
}

TEST_F(agGameManagerTest, LevelSaveNamesItsFileUnderTheLevelFolder)
{
    struct Case
    {
        const char* m_szName;
        const char* m_szValue;
        bool m_bSaveWorks;
        const char* m_szSaved; // "" when nothing is saved
        bool m_bAssert;
    };
    // A name without a .lvl ending, in upper or lower case, gets one: City becomes City.lvl and
    // Tree.lvx becomes Tree.lvx.lvl, while the three-letter abc stays as it is. An empty name
    // becomes Default. A slash, a backslash or two dots in a row refuse the name before the saver
    // is called. Both a refusal and a failed save log the assert.
    const Case cases[] = {
        {"", "0", true, "", false},
        {"", "1", true, "Data/Level/Default.lvl", false},
        {"City.LVL", "1", true, "Data/Level/City.LVL", false},
        {"City.lvl", "1", true, "Data/Level/City.lvl", false},
        {"City", "1", true, "Data/Level/City.lvl", false},
        {"abc", "1", true, "Data/Level/abc", false},
        {"Tree.lvx", "1", true, "Data/Level/Tree.lvx.lvl", false},
        {"City", "1", false, "Data/Level/City.lvl", true},
        {"sub/City", "1", true, "", true},
        {"\\City", "1", true, "", true},
        {"..", "1", true, "", true},
        {"a..b", "1", true, "", true},
    };
    for (const Case& c : cases)
    {
        agGameManager game;
        ASSERT_TRUE(game.Init());
        game.SetLevelName(oxString(c.m_szName));
        m_bSaveWorks = c.m_bSaveWorks;
        m_vSaved.clear();
        m_oLog.m_Records.clear();
        // The write itself succeeds even when the name is refused or the save fails; the outcome
        // shows in the noted paths and the log.
        EXPECT_TRUE(WriteProperty(game, "SaveAsLevelResetSim", c.m_szValue)) << c.m_szName;
        const std::vector<std::string> saved =
            *c.m_szSaved ? std::vector<std::string>{c.m_szSaved} : std::vector<std::string>{};
        EXPECT_EQ(saved, m_vSaved) << c.m_szName;
        EXPECT_EQ(c.m_bAssert, m_oLog.Has(oxLogType_ASSERT, "Level saving error", "bValid")) << c.m_szName;
        game.Exit();
    }
}

TEST_F(agGameManagerTest, ReadingTheLevelSavePropertyGivesFalseAndSavesNothing)
{
    agGameManager game;
    ASSERT_TRUE(game.Init());
    // The property works as a trigger: writing "1" saves, while reading must have no effect and
    // gives "0".
    const std::string value = ReadProperty(game, "SaveAsLevelResetSim");
    EXPECT_EQ("0", value);
    EXPECT_TRUE(m_vSaved.empty());
    game.Exit();
}

TEST_F(agGameManagerTest, ChunkOfVersionZeroHoldsTheCommandsOnlyAndLeavesTheTags)
{
    agGameManager game;
    ASSERT_TRUE(game.Init());
    cbSave::s_SetChunkSizeState(nullptr, cbSave::PositionFunction());
    cbSave::s_uCurrentVersion = 37;
    cbSave save(37, 0);
    gmSub& command = *m_pSubs[1];
    gmSub& tag = *m_pSubs[3];

    struct Case
    {
        u16 m_uChunkVersion;
        u32 m_uTagAfter;
    };
    // The tag word is set to 5 before reading. A version 0 chunk holds no tag part, so the 5
    // stays; version 1 brings back the written 302.
    const Case cases[] = {{0, 5}, {1, 302}};
    for (const Case& c : cases)
    {
        oxStreamBin stream;
        stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        command.m_uWord = 201;
        tag.m_uWord = 302;
        // The game manager writes version 1, so the older form is put together by hand: a version
        // 0 chunk around the command's part. The chunk object lives to the end of the block, with
        // that part inside it.
        if (c.m_uChunkVersion == 1)
            ASSERT_TRUE(game.Serialize(stream, save));
        else
        {
            cbSerializeTag chunk(stream, 0);
            command.Serialize(stream, save);
        }
        stream.Seek(0, oxStream::E_SEEK_BEGIN);
        stream.SetSerializeMode(oxStreamIO::E_IO_READ);
        command.m_uWord = 0;
        tag.m_uWord = 5;
        EXPECT_TRUE(game.Serialize(stream, save)) << c.m_uChunkVersion;
        EXPECT_EQ(201u, command.m_uWord) << c.m_uChunkVersion;
        EXPECT_EQ(c.m_uTagAfter, tag.m_uWord) << c.m_uChunkVersion;
    }
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD));
    game.Exit();
}

TEST_F(agGameManagerTest, LevelSaveResetsTheLevelConditionsFirstUnlessTheNameIsRefused)
{
    splPlayerManager players;
    agGameManager game;
    ASSERT_TRUE(game.Init());
    struct Case
    {
        const char* m_szName;
        size_t m_uTagsLeft;
    };
    // "Bay" is accepted, so the Port tag is gone (0 left). "../Bay" is refused before the reset,
    // so the tag added in its round stays; the 1 relies on the first round having emptied the
    // list.
    const Case cases[] = {{"Bay", 0}, {"../Bay", 1}};
    for (const Case& c : cases)
    {
        players.AddLevelConditionTag(oxFixedString("Port"));
        game.SetLevelName(oxString(c.m_szName));
        game.SaveAsLevelResetSim(true);
        EXPECT_EQ(c.m_uTagsLeft, players.GetLevelConditionTags().size()) << c.m_szName;
    }
    game.Exit();
}
