#pragma once
// The frame of the culture tests: the simulation test frame, the property and tag
// managers with eight vehicle types, the track manager, the XML bank, a scratch
// folder of culture files and the culture manager that reads it.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "TestSupport/sbSimTestFixture.h"
#include "cbXMLBank.h"
#include "cmBaseManager.h"
#include "ctTagManager.h"
#include "mpPropertyManager.h"
#include "oxXML.h"
#include "scuConfigCulture.h"
#include "scuCultureManager.h"
#include "strTrackManager.h"

class scuCultureTestWorld : public sbSimTest
{
protected:
    // Vehicle type ids 0 to 7, in this order.
    static constexpr const char* kScuVehicleTags = "<Tags><Vehicle><Pedestrian/><Bicycle/><Car/><Bus/><Metro/><Tram/>"
                                                   "<Taxi/><Truck/></Vehicle><Building/></Tags>";

    void SetUp() override
    {
        sbSimTest::SetUp();
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
        {
            mpPropertyManager::Create(false);
            mpPropertyManager::s_GetInstance()->RegisterTypes();
        }
        m_bOwnsBank = cbXMLBank::Create();
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
        oxXML document;
        ASSERT_TRUE(document.Parse(kScuVehicleTags));
        u32 family = 0x80000000u;
        for (oxXMLElement* root = document.GetFirstChild()->GetFirstChild(); root; root = root->GetNextSibling())
        {
            m_pTags->DeclareTag(root->GetName())->Load(*root, nullptr, family);
            family >>= 1;
        }
        m_pTracks = std::make_unique<strTrackManager>();
        m_pTracks->SetConfigFile("");
        m_pTracks->Init();
        m_pTracks->Ignite(cmIgniteContext());
        static std::atomic<int> s_counter{0};
        m_Folder = std::filesystem::temp_directory_path() /
                   ("scu_cultures_" + std::to_string(getpid()) + "_" + std::to_string(s_counter++));
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        m_oLog.Clear();
    }
    void TearDown() override
    {
        StopCultures();
        m_pTracks.reset();
        m_pTags.reset();
        if (m_bOwnsBank)
            cbXMLBank::Destroy();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
        sbSimTest::TearDown();
    }

    // A file of the scratch folder (sub-folders made as needed).
    void WriteFile(const std::string& relative, const std::string& text)
    {
        const std::filesystem::path path = m_Folder / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A culture file's text: index, richness, then any more elements.
    static std::string CultureText(u32 index, u32 richness, const std::string& more = std::string())
    {
        return "<Culture><Index>" + std::to_string(index) + "</Index><Richness>" + std::to_string(richness) +
               "</Richness>" + more + "</Culture>";
    }
    void WriteCulture(const std::string& relative, u32 index, u32 richness, const std::string& more = std::string())
    {
        WriteFile(relative, CultureText(index, richness, more));
    }

    // A new culture manager reading the scratch folder (or folder), initialised and ignited.
    bool StartCultures(const std::string& folder = std::string())
    {
        StopCultures();
        m_pCultures = std::make_unique<scuCultureManager>();
        m_pCultures->SetCultureFolder(folder.empty() ? m_Folder.string().c_str() : folder.c_str());
        m_pCultures->Init();
        return m_pCultures->Ignite(cmIgniteContext());
    }
    void StopCultures()
    {
        if (!m_pCultures)
            return;
        m_pCultures->Stop();
        m_pCultures->Exit();
        m_pCultures.reset();
    }

    // A configuration read from a culture file's text.
    static scuConfigCulture ReadConfig(const std::string& text)
    {
        scuConfigCulture config;
        oxXML document;
        EXPECT_TRUE(document.Parse(text.c_str()));
        config.ReadXML(document.GetFirstChild(), "test.xml");
        return config;
    }

    tfRecordingLog m_oLog;
    bool m_bOwnsPropertyManager = false;
    bool m_bOwnsBank = false;
    std::unique_ptr<ctTagManager> m_pTags;
    std::unique_ptr<strTrackManager> m_pTracks;
    std::unique_ptr<scuCultureManager> m_pCultures;
    std::filesystem::path m_Folder;
};
