#pragma once
// The frame of the saynete file tests: a working folder of their own holding the editor class
// files (lower case) and the scene files a test writes, the XML bank, the property, tag, entity
// and layout managers that read layout entries, the live entry handlers registered for the
// ACTOR, SAYNETE and BEACON kinds, global settings and a log that records.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "TestSupport/sltEditorClassWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "ceEntityPattern.h"
#include "cbGlobalSettings.h"
#include "cbXMLBank.h"
#include "cmNameRegistry.h"
#include "ctTagManager.h"
#include "lsnLayoutEntryHandlers.h"
#include "lsnLiveLayoutsFixture.h"
#include "mpPropertyManager.h"
#include "sltLayoutManager.h"

class lsnSayneteTestWorld : public ::testing::Test, protected tfLiveLayouts
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_Home = std::filesystem::current_path();
        m_Folder =
            std::filesystem::temp_directory_path() / ("tf_saynete_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder / "data/design/editor");
        std::filesystem::create_directories(m_Folder / "data/design/saynete/avatar");
        for (const auto& file : std::filesystem::directory_iterator(m_Home / "Data/Design/Editor"))
        {
            std::string name = file.path().filename().string();
            for (char& c : name)
                c = (char)std::tolower((unsigned char)c);
            std::filesystem::copy_file(file.path(), m_Folder / "data/design/editor" / name);
        }
        // Scene names are paths below the install tree: the test runs from its folder.
        std::filesystem::current_path(m_Folder);
        m_bMadeBank = cbXMLBank::Create();
        m_bMadeProperties = !mpPropertyManager::s_GetInstance();
        if (m_bMadeProperties)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        m_bMadeSettings = !cbGlobalSettings::s_GetInstanceIfAny();
        if (m_bMadeSettings)
            cbGlobalSettings::Create();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        StartLiveLayouts();
    }
    void TearDown() override
    {
        StopLiveLayouts();
        m_pRegistry.reset();
        if (m_bMadeSettings)
            cbGlobalSettings::Destroy();
        if (m_bMadeProperties)
            mpPropertyManager::Destroy();
        if (m_bMadeBank)
            cbXMLBank::Destroy();
        std::filesystem::current_path(m_Home);
        std::filesystem::remove_all(m_Folder);
    }

    // Writes a file below the working folder.
    static void Write(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    std::filesystem::path m_Home;
    std::filesystem::path m_Folder;
    bool m_bMadeBank = false;
    bool m_bMadeProperties = false;
    bool m_bMadeSettings = false;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    tfRecordingLog m_Log;
};
