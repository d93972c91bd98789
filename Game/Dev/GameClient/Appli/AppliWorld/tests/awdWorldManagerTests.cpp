#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "amaClassIdentificationManager.h"
#include "awdWorldManager.h"
#include "mpPropertyManager.h"

namespace
{
struct Notice
{
    s32 type;
    s32 param;
    uintptr_t data;
    bool operator==(const Notice& o) const { return type == o.type && param == o.param && data == o.data; }
};

// A named manager that keeps the broadcasts it receives.
class Listener : public cmBaseManager
{
public:
    Listener() { m_sName = "WorldListener"; }
    void OnNotify(s32 type, s32 param, void* data) override
    {
        m_vNotices.push_back(Notice{type, param, reinterpret_cast<uintptr_t>(data)});
    }
    std::vector<Notice> m_vNotices;
};

// The world's managers register their class property sets with it; it frees them.
class WorldPropertyManagerScope
{
public:
    WorldPropertyManagerScope()
    {
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(false);
            m_bOwned = true;
        }
    }
    ~WorldPropertyManagerScope()
    {
        if (m_bOwned && mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
    }
    WorldPropertyManagerScope(const WorldPropertyManagerScope&) = delete;
    WorldPropertyManagerScope& operator=(const WorldPropertyManagerScope&) = delete;

private:
    bool m_bOwned = false;
};
} // namespace

TEST(awdWorldManager, ResetAnnouncesDestructionAroundAndCreationAfter)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    WorldPropertyManagerScope properties;
    amaClassIdentificationManager registry;
    Listener listener;
    ASSERT_TRUE(listener.Init());
    awdWorldManager world;
    ASSERT_TRUE(world.Init());
    EXPECT_EQ(&world, awdWorldManager::s_GetInstance());

    const s32 sceneIds[] = {0, 2};
    for (s32 id : sceneIds)
    {
        listener.m_vNotices.clear();
        EXPECT_TRUE(world.DestroyScene(id));
        EXPECT_TRUE(world.CreateScene(id));
        const std::vector<Notice> expected = {{5, id, 0}, {6, id, 0}, {4, id, 1}};
        EXPECT_EQ(expected, listener.m_vNotices) << id;
    }

    EXPECT_TRUE(world.Stop());
    EXPECT_TRUE(world.Exit());
    listener.Exit();
    EXPECT_TRUE(log.m_Records.empty());
}

TEST(awdWorldManager, InstanceFollowsTheObject)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    WorldPropertyManagerScope properties;
    {
        awdWorldManager world;
        EXPECT_TRUE(awdWorldManager::s_HasInstance());
    }
    EXPECT_FALSE(awdWorldManager::s_HasInstance());
    EXPECT_EQ(nullptr, awdWorldManager::s_GetInstance());
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "NULL pointer!", "ms_pInstance"));
}
