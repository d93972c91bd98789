#pragma once
// The frame of the track configuration tests: interned names, the property
// and tag managers, the track manager read from a given file, and, for layout
// patterns, the layout and entity managers with the LAYOUTENTRY section pool.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfStringTable.h"
#include "ceEntityManager.h"
#include "ceEntityPattern.h"
#include "cePrototypeSection.h"
#include "cePsEntity.h"
#include "cmBaseManager.h"
#include "cmNameRegistry.h"
#include "ctTagManager.h"
#include "mpPropertyManager.h"
#include "oxXML.h"
#include "sltLayoutManager.h"
#include "sltPsLayoutEntry.h"
#include "strTrackManager.h"

class strTrackTestWorld : public ::testing::Test
{
protected:
    static constexpr const char* kVehicleTags = "<Tags><Vehicle><Car/><Bus/><Pedestrian/></Vehicle><Truck2/>"
                                                "<RoadSection><RoadSectionNormal/></RoadSection><Building/></Tags>";

    void SetUp() override
    {
        // The test program may already run one for every test.
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Create(false);
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
    }
    void TearDown() override
    {
        m_pEntities.reset();
        m_pLayoutEntrySections.reset();
        m_pEntitySections.reset();
        m_pEditorPatterns[0].reset();
        m_pEditorPatterns[1].reset();
        m_pEditorPatterns[2].reset();
        m_pLayouts.reset();
        m_pTracks.reset();
        m_pTags.reset();
        m_pRegistry.reset();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
    }
    bool m_bOwnsPropertyManager = false;

    // Declares every top-level element of the text as a root tag with its tree.
    void LoadTags(const char* text)
    {
        oxXML document;
        ASSERT_TRUE(document.Parse(text));
        u32 family = 0x80000000u;
        for (oxXMLElement* root = document.GetFirstChild()->GetFirstChild(); root; root = root->GetNextSibling())
        {
            m_pTags->DeclareTag(root->GetName())->Load(*root, nullptr, family);
            family >>= 1;
        }
    }
    // The shipped file lists its root tags at the top level, one family each.
    void LoadTagFile(const char* path)
    {
        oxXML document;
        ASSERT_TRUE(document.LoadFromFile(path));
        u32 family = 0x80000000u;
        for (oxXMLElement* root = document.GetFirstChild(); root; root = root->GetNextSibling())
        {
            m_pTags->DeclareTag(root->GetName())->Load(*root, nullptr, family);
            family >>= 1;
        }
    }

    static std::string DataFile(const char* name) { return tfGoldenPath("SimTrack", name); }

    // The track manager ignited on a configuration file ("" for none).
    strTrackManager& StartTracks(const std::string& config)
    {
        m_pTracks.reset();
        m_pTracks = std::make_unique<strTrackManager>();
        m_pTracks->SetConfigFile(config.c_str());
        m_pTracks->Init();
        cmIgniteContext context;
        m_pTracks->Ignite(context);
        return *m_pTracks;
    }

    // Layout and entity managers that read the editor class files of Data/Design/Editor.
    void StartLayouts()
    {
        m_pLayouts = std::make_unique<sltLayoutManager>();
        m_pLayouts->Init();
        m_pEntities = std::make_unique<ceEntityManager>();
        m_pEntitySections = std::make_unique<ceTypedPrototypeSectionPool<cePsEntity>>();
        m_pEntitySections->SetName("ENTITY");
        m_pEntitySections->SetElementName("Entity");
        m_pEntitySections->SetTypeId(0);
        m_pEntitySections->Init();
        m_pLayoutEntrySections = std::make_unique<ceTypedPrototypeSectionPool<sltPsLayoutEntry>>();
        m_pLayoutEntrySections->SetName("LAYOUTENTRY");
        m_pLayoutEntrySections->SetElementName("LayoutEntry");
        m_pLayoutEntrySections->SetTypeId(12);
        m_pLayoutEntrySections->Init();
        m_pEntities->AddPrototypeSectionPool(m_pEntitySections.get());
        m_pEntities->AddPrototypeSectionPool(m_pLayoutEntrySections.get());
        const char* names[3] = {"EDITORJUNCTION", "EDITORTRACK", "EDITORELEMENT"};
        for (u32 i = 0; i < 3; ++i)
        {
            m_pEditorPatterns[i] = std::make_unique<ceEntityPattern>();
            m_pEditorPatterns[i]->SetName(names[i]);
            m_pEditorPatterns[i]->SetScene(2);
            m_pEditorPatterns[i]->SetId((s32)i);
            m_pEditorPatterns[i]->Build({}, {});
            m_pEditorPatterns[i]->Register();
            m_pEntities->AddEntityPattern(m_pEditorPatterns[i].get());
        }
    }

    tfStringTableLog m_Log;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    std::unique_ptr<ctTagManager> m_pTags;
    std::unique_ptr<strTrackManager> m_pTracks;
    std::unique_ptr<sltLayoutManager> m_pLayouts;
    std::unique_ptr<ceEntityManager> m_pEntities;
    std::unique_ptr<ceTypedPrototypeSectionPool<cePsEntity>> m_pEntitySections;
    std::unique_ptr<ceTypedPrototypeSectionPool<sltPsLayoutEntry>> m_pLayoutEntrySections;
    std::unique_ptr<ceEntityPattern> m_pEditorPatterns[3];
};
