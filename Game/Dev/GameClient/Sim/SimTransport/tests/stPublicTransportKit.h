#pragma once
// Shared frame of the public-transport tests: interned names, a tag manager
// with the vehicle tags, a track manager that knows them, and save helpers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "ctTagManager.h"
#include "mpPropertyManager.h"
#include "oxXML.h"
#include "stPsTransportRoute.h"
#include "strTrackManager.h"

class stPublicTransportTest : public sbSimTest
{
protected:
    static constexpr const char* kTransportTags =
        "<Tags><Vehicle><Car/><Bus/><Metro/><Pedestrian/></Vehicle><BusLine/><RoadSection/></Tags>";

    void SetUp() override
    {
        sbSimTest::SetUp();
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Create(false);
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
        oxXML document;
        ASSERT_TRUE(document.Parse(kTransportTags));
        u32 family = 0x80000000u;
        for (oxXMLElement* root = document.GetFirstChild()->GetFirstChild(); root; root = root->GetNextSibling())
        {
            m_pTags->DeclareTag(root->GetName())->Load(*root, nullptr, family);
            family >>= 1;
        }
        m_pTracks = std::make_unique<strTrackManager>();
        m_pTracks->SetConfigFile("");
        m_pTracks->Init();
        cmIgniteContext context;
        m_pTracks->Ignite(context);
    }
    void TearDown() override
    {
        m_pTracks.reset();
        m_pTags.reset();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
        sbSimTest::TearDown();
    }

    static std::string Golden(const char* file) { return tfGoldenPath("SimTransport", file); }
    static std::vector<u8> ReadGolden(const char* file)
    {
        std::vector<u8> bytes;
        EXPECT_TRUE(tfReadGolden(Golden(file), bytes)) << file;
        return bytes;
    }

    // A TRANSPORTROUTE section read from the children in text (the section's
    // element, such as "<TransportRoute>...</TransportRoute>").
    void ReadSection(stPsTransportRoute& section, const char* text)
    {
        oxXML document;
        ASSERT_TRUE(document.Parse(text));
        section.ReadChildren(document.GetFirstChild(), "test.class");
    }

    // Registers objects on a stream of their own, so that a chunk's bytes
    // stand alone; reading registers them again from the kept bytes.
    void RegisterAside(cbSave& save, bool reading, const std::vector<const void*>& objects, u32 tag)
    {
        auto side = reading ? ReaderOf(m_vAside.data(), (u32)m_vAside.size()) : NewWriter();
        save.SetStream(side);
        for (const void* object : objects)
            save.RegisterObject(object, tag);
        if (!reading)
            m_vAside = BytesOf(*side);
    }

    u32 Vehicle(const char* name) const { return m_pTracks->GetVehicleTypeId(name, false); }

    bool m_bOwnsPropertyManager = false;
    std::vector<u8> m_vAside;
    std::unique_ptr<ctTagManager> m_pTags;
    std::unique_ptr<strTrackManager> m_pTracks;
    tfRecordingLog m_Log;
};
