#pragma once
// The frame of the report and mission manager tests: a working folder of their own where the
// tests write their ".report" and ".mission" files, the XML bank, the property manager, the
// manager name registry, a script manager with its Lua state, the view state the live links
// answer (PLAY unless a test changes it), a process signal the tests fire, and a log that
// records.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbXMLBank.h"
#include "cglTimeDesc.h"
#include "cglTimerSignal.h"
#include "cmBaseManager.h"
#include "cmNameRegistry.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "lbLiveLinks.h"
#include "mpPropertyManager.h"

class lsmLiveSimulationWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_Home = std::filesystem::current_path();
        m_Folder =
            std::filesystem::temp_directory_path() / ("tf_livesim_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder / "data/design/report");
        std::filesystem::create_directories(m_Folder / "data/design/mission");
        // File names are paths below the install tree: the test runs from its folder.
        std::filesystem::current_path(m_Folder);
        m_bMadeBank = cbXMLBank::Create();
        m_bMadeProperties = !mpPropertyManager::s_GetInstance();
        if (m_bMadeProperties)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_pScripts = csScriptManager::s_CreateInstance();
        ASSERT_NE(nullptr, m_pScripts);
        m_Saved = lbLiveLinks::s_Get();
        ms_iViewState = 0;
        lbLiveLinks::s_Get().m_pfnViewState = [] { return ms_iViewState; };
        m_Log.Clear();
    }
    void TearDown() override
    {
        lbLiveLinks::s_Get() = m_Saved;
        if (m_pScripts)
            csScriptManager::s_DestroyInstance();
        m_pRegistry.reset();
        if (m_bMadeProperties)
            mpPropertyManager::Destroy();
        if (m_bMadeBank)
            cbXMLBank::Destroy();
        std::filesystem::current_path(m_Home);
        std::filesystem::remove_all(m_Folder);
    }

    static void Write(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // The manager initialised and ignited on the test's process signal.
    void Start(cmBaseManager& manager)
    {
        ASSERT_TRUE(manager.Init());
        cmIgniteContext context;
        context.m_pFirstSignal = &m_Process;
        ASSERT_TRUE(manager.Ignite(context));
    }
    void Frame()
    {
        cglTimeDesc time;
        m_Process.GetSignal()(time);
    }
    bool Lua(const char* text) { return m_pScripts->GetLuaState()->DoString(text); }

    static inline s32 ms_iViewState = 0;
    tfRecordingLog m_Log;
    std::filesystem::path m_Home;
    std::filesystem::path m_Folder;
    bool m_bMadeBank = false;
    bool m_bMadeProperties = false;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    csScriptManager* m_pScripts = nullptr;
    lbLiveLinks m_Saved;
    cglTimerSignal m_Process;
};
