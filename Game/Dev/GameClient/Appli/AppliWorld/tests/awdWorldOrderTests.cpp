#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "amaClassIdentificationManager.h"
#include "awdWorldManager.h"
#include "cbSave.h"
#include "mpPropertyManager.h"
#include "oxMem.h"
#include "oxStreamBin.h"

namespace
{
std::vector<std::string>* g_pWorldJournal = nullptr;

// One of the world's three managers: notes every call; its save parts are two words in a chunk.
class woOwned : public cmBaseManager
{
public:
    explicit woOwned(const char* label) : m_sLabel(label) {}
    bool Init() override { return Note("Init", cmBaseManager::Init()); }
    bool Exit() override { return Note("Exit", cmBaseManager::Exit()); }
    bool Ignite(const cmIgniteContext& context) override { return Note("Ignite", cmBaseManager::Ignite(context)); }
    bool Stop() override { return Note("Stop", cmBaseManager::Stop()); }
    bool Serialize(oxStreamIO& stream, cbSave&) override { return Note("Serialize", Words(stream)); }
    bool SceneSerialize(oxStreamIO& stream, cbSave&) override { return Note("SceneSerialize", Words(stream)); }
    bool CanSave(s32 sceneId) override { return Note("CreateScene " + std::to_string(sceneId), true); }
    bool Reset(s32 sceneId) override { return Note("DestroyScene " + std::to_string(sceneId), true); }

    bool m_bFail = false;
    u32 m_uWord = 0;

private:
    bool Words(oxStreamIO& stream)
    {
        cbSerializeTag tag(stream, 1);
        return stream.SerializeU32(m_uWord) == 1;
    }
    bool Note(const std::string& what, bool result)
    {
        if (g_pWorldJournal)
            g_pWorldJournal->push_back(m_sLabel + " " + what);
        return result && !m_bFail;
    }
    std::string m_sLabel;
};

class woListener : public cmBaseManager
{
public:
    woListener() { m_sName = "WorldOrderListener"; }
    void OnNotify(s32 type, s32 param, void* data) override
    {
        if (type >= 4 && type <= 6 && g_pWorldJournal)
            g_pWorldJournal->push_back("notify " + std::to_string(type) + " " + std::to_string(param) + " " +
                                       std::to_string(reinterpret_cast<uintptr_t>(data)));
    }
};

class awdWorldOrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(false);
            m_bOwnsProperties = true;
        }
        g_pWorldJournal = &m_vJournal;
        // The registry keeps names in the string table: made once it exists.
        m_pRegistry = std::make_unique<amaClassIdentificationManager>();
        m_pListener = std::make_unique<woListener>();
        m_pListener->Init();
        awdWorldFactory factory;
        factory.m_fnEntity = [this] { return m_pE = OX_NEW(1) woOwned("E"); };
        factory.m_fnDomain = [this] { return m_pD = OX_NEW(1) woOwned("D"); };
        factory.m_fnGame = [this] { return m_pG = OX_NEW(1) woOwned("G"); };
        awdWorldManager::s_SetFactory(factory);
    }
    void TearDown() override
    {
        awdWorldManager::s_ResetFactory();
        m_pListener->Exit();
        m_pListener.reset();
        m_pRegistry.reset();
        g_pWorldJournal = nullptr;
        if (m_bOwnsProperties && mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
    }

    // The bytes a save of that version gets from the world's scene parts.
    std::vector<u8> SceneBytes(awdWorldManager& world, s32 version)
    {
        oxStreamBin stream;
        stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        cbSave save(version, 0);
        cbSave::s_uCurrentVersion = (u32)version;
        world.SceneSerialize(stream, save);
        return std::vector<u8>(stream.GetBuffer(), stream.GetBuffer() + stream.Tell());
    }

    tfRecordingLog m_oLog;
    std::unique_ptr<amaClassIdentificationManager> m_pRegistry;
    std::unique_ptr<woListener> m_pListener;
    std::vector<std::string> m_vJournal;
    woOwned* m_pE = nullptr;
    woOwned* m_pD = nullptr;
    woOwned* m_pG = nullptr;
    bool m_bOwnsProperties = false;
};
} // namespace

TEST_F(awdWorldOrderTest, EveryStepReachesTheThreeManagersInItsOrder)
{
    awdWorldManager world;
    EXPECT_TRUE(world.Init());
    EXPECT_TRUE(world.Ignite(cmIgniteContext()));
    EXPECT_TRUE(world.Stop());
    EXPECT_TRUE(world.Exit());
    const std::vector<std::string> expected = {"E Init", "D Init", "G Init", "E Ignite", "D Ignite", "G Ignite",
                                               "G Stop", "E Stop", "D Stop", "G Exit",   "D Exit",   "E Exit"};
    EXPECT_EQ(expected, m_vJournal);
}

TEST_F(awdWorldOrderTest, SceneCreationAndDestructionAreAnnouncedAroundTheManagers)
{
    struct Case
    {
        const char* m_szFailing; // "", "E", "D" or "G"
        const char* m_szCreatedFlag;
        bool m_bDestroyed;
    };
    const Case cases[] = {{"", "1", true}, {"E", "0", false}, {"D", "0", false}, {"G", "0", false}};
    for (const Case& c : cases)
    {
        awdWorldManager world;
        ASSERT_TRUE(world.Init());
        for (woOwned* owned : {m_pE, m_pD, m_pG})
            owned->m_bFail = false;
        const std::string failing = c.m_szFailing;
        if (failing == "E")
            m_pE->m_bFail = true;
        if (failing == "D")
            m_pD->m_bFail = true;
        if (failing == "G")
            m_pG->m_bFail = true;
        m_vJournal.clear();
        // A reset: destruction, then creation with the same scene id.
        EXPECT_EQ(c.m_bDestroyed, world.DestroyScene(2)) << failing;
        EXPECT_TRUE(world.CreateScene(2)) << failing;
        const std::vector<std::string> expected = {
            "notify 5 2 0",     "D DestroyScene 2", "E DestroyScene 2",
            "G DestroyScene 2", "notify 6 2 0",     "G CreateScene 2",
            "D CreateScene 2",  "E CreateScene 2",  std::string("notify 4 2 ") + c.m_szCreatedFlag};
        EXPECT_EQ(expected, m_vJournal) << failing;
        for (woOwned* owned : {m_pE, m_pD, m_pG})
            owned->m_bFail = false;
        world.Exit();
    }
}

TEST_F(awdWorldOrderTest, SerializeChunkOfVersionZeroSkipsTheGameManager)
{
    awdWorldManager world;
    ASSERT_TRUE(world.Init());
    cbSave::s_SetChunkSizeState(nullptr, cbSave::PositionFunction());
    cbSave::s_uCurrentVersion = 37;
    cbSave save(37, 0);

    struct Case
    {
        u16 m_uChunkVersion;
        std::vector<std::string> m_vCalls;
    };
    const Case cases[] = {
        {0, {"D Serialize"}},
        {1, {"G Serialize", "D Serialize"}},
    };
    for (const Case& c : cases)
    {
        // A world chunk as a file of that chunk version holds it.
        oxStreamBin stream;
        stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        m_pG->m_uWord = 71;
        m_pD->m_uWord = 72;
        {
            cbSerializeTag tag(stream, c.m_uChunkVersion);
            if (c.m_uChunkVersion > 0)
                m_pG->Serialize(stream, save);
            m_pD->Serialize(stream, save);
        }
        const u32 size = stream.Tell();
        stream.Seek(0, oxStream::E_SEEK_BEGIN);
        stream.SetSerializeMode(oxStreamIO::E_IO_READ);
        m_pG->m_uWord = 0;
        m_pD->m_uWord = 0;
        m_vJournal.clear();
        EXPECT_TRUE(world.Serialize(stream, save)) << c.m_uChunkVersion;
        EXPECT_EQ(c.m_vCalls, m_vJournal) << c.m_uChunkVersion;
        EXPECT_EQ(size, stream.Tell());
        EXPECT_EQ(c.m_uChunkVersion > 0 ? 71u : 0u, m_pG->m_uWord);
        EXPECT_EQ(72u, m_pD->m_uWord);
    }
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD));
    world.Exit();
}

TEST_F(awdWorldOrderTest, SceneChunkAroundTheSceneUntilVersionTwenty)
{
    awdWorldManager world;
    ASSERT_TRUE(world.Init());
    cbSave::s_SetChunkSizeState(nullptr, cbSave::PositionFunction());
    m_pE->m_uWord = 0x01020304;
    m_pD->m_uWord = 0x05060708;
    // From 21 on: the entity part and the domain part, one after the other.
    const std::vector<u8> inline21 = {1, 0, 0, 7, 4, 3, 2, 1, 1, 0, 0, 7, 8, 7, 6, 5};
    EXPECT_EQ(inline21, SceneBytes(world, 21));
    // Up to 20: inside a world chunk of version 0 (legacy layout: tag, version, size).
    const std::vector<u8> legacy20 = {0xAA, 0xAA, 0, 0, 28,   0,    0, 0, 0xAA, 0xAA, 1, 0, 8, 0, 0, 0,
                                      4,    3,    2, 1, 0xAA, 0xAA, 1, 0, 8,    0,    0, 0, 8, 7, 6, 5};
    EXPECT_EQ(legacy20, SceneBytes(world, 20));
    world.Exit();
}
