/*
 * Checks that a vbActionMapManager finds no map before Init and one for each vbEActionMap value
 * after it, and that pushes and pops by name work on that manager's own stack.
 */
#include <gtest/gtest.h>

#include "TestSupport/tfStringTable.h"
#include "vbActionMapManager.h"

namespace
{
TEST(VbActionMapManager, InitMakesTheScreensMaps)
{
    tfStringTableLog log;
    vbActionMapManager manager;
    EXPECT_EQ(std::string(manager.GetName().c_str()), "vbActionMapManager");
    EXPECT_EQ(vbActionMapManager::s_FindInstance(), &manager);
    EXPECT_EQ(manager.FindMap("GAME"), nullptr);
    EXPECT_TRUE(manager.Init());
    for (int map = 0; map < vbEActionMap_COUNT; ++map)
    {
        const char* name = vbActionMapManager::s_GetMapName((vbEActionMap)map);
        ASSERT_NE(name, nullptr);
        EXPECT_NE(manager.FindMap(name), nullptr) << name;
    }
    EXPECT_EQ(vbActionMapManager::s_GetMapName(vbEActionMap_COUNT), nullptr);
    EXPECT_EQ(std::string(vbActionMapManager::s_GetMapName(vbEActionMap_SCREENGENERIC)), "SCREENGENERIC");
    // The maps stack as the mapper's own.
    manager.PushMap("SCREENGENERIC");
    manager.PushMap("PROFILER");
    // PROFILER is on top here, so this pop names the wrong map: it logs one error and still
    // removes the top, which leaves SCREENGENERIC.
    manager.PopMap("SCREENGENERIC");
    ASSERT_EQ(manager.GetStack().size(), 1u);
    EXPECT_EQ(manager.GetStack()[0], manager.FindMap("SCREENGENERIC"));
    EXPECT_EQ(log.Count(oxLogType_ERROR), 1u);
    manager.Exit();
}
} // namespace
