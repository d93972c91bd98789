/*
 * Builds a small editor world for each test and records what the editor manager posts about it.
 * SetUp goes from the ground up: folder, registries, component pools and patterns, messenger, and
 * at last the editor manager, which is then hooked into the entity manager. From there an entity
 * enabled or disabled through ebTestEntities is passed to the editor manager, whose messages land
 * in m_vPosted for Posted to count. TearDown cuts that hook before it destroys the entities, and
 * lets the pools go after them.
 */
#pragma once
// The building editor's world for the editor manager tests: a working folder with
// the editor class files, the property, tag and layout managers, the entity manager
// with the editor patterns (element, edited prototype, layout), the view messenger
// whose messages are recorded, and the editor manager told of every entity that
// comes and goes, as the domain controller tells it in the game.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "TestSupport/sltEditorClassWorld.h"
#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPattern.h"
#include "cePrototypeSection.h"
#include "cePsEntity.h"
#include "ceTypedComponentPool.h"
#include "cmNameRegistry.h"
#include "cmeMessage.h"
#include "ctTagManager.h"
#include "ebCoEditedPrototype.h"
#include "ebEditableDataManager.h"
#include "ebEditorManager.h"
#include "mpPropertyManager.h"
#include "oxXML.h"
#include "sbCoEditorPosition.h"
#include "sbScene.h"
#include "sltCoEditableData.h"
#include "sltCoEditableLayout.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutManager.h"
#include "sltPsLayoutEntry.h"
#include "vbViewMessenger.h"

// Tells the editor manager of entities entering and leaving the world.
class ebTestEntities : public ceEntityManager
{
public:
    // The entity is enabled before the editor manager hears of it, so OnEntityAdded sees it in its
    // final state. One that is already enabled is skipped, or it would be reported twice.
    void EnableEntity(ceEntity* entity) override
    {
        if (!entity || entity->IsEnabled())
            return;
        entity->Enable();
        if (m_pEditor)
            m_pEditor->OnEntityAdded(entity);
    }
    void DisableEntity(ceEntity* entity) override
    {
        if (!entity)
            return;
        // Told first and disabled after, the mirror of EnableEntity: the editor manager handles
        // the removal while the entity is still enabled.
        if (m_pEditor)
            m_pEditor->OnEntityRemoved(entity);
        entity->Disable();
    }
    // Not owned. Null before SetUp has initialised the editor manager and again from TearDown on,
    // and while it is null entities come and go unreported.
    ebEditorManager* m_pEditor = nullptr;
};

class ebEditorTestWorld : public ::testing::Test
{
protected:
    static constexpr const char* kTags = "<Tags><Building><Residence/></Building></Tags>";

    void SetUp() override
    {
        MakeFolder();
        // The property manager is one instance for the whole process and may already exist, so the
        // fixture notes whether it made it and destroys it just in that case.
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
        oxXML tags;
        ASSERT_TRUE(tags.Parse(kTags));
        sltEditorClassWorld::DeclareTagTree(*m_pTags, tags.GetFirstChild()->GetFirstChild());
        m_pLayouts = std::make_unique<sltLayoutManager>();
        m_pLayouts->Init();
        MakeEntities();
        m_pMessenger = std::make_unique<vbViewMessenger>();
        // Connected before the editor manager exists, so nothing it posts from Init onwards is
        // missed. The message data is stored as an entity pointer that the helpers compare but do
        // not follow, so it may outlast its entity.
        m_Connection = m_pMessenger->Connect([this](const cmeMessage& message) {
            m_vPosted.emplace_back(message.GetType(), static_cast<ceEntity*>(message.GetData()));
        });
        m_pEditor = std::make_unique<ebEditorManager>();
        ASSERT_TRUE(m_pEditor->Init());
        m_pEntities->m_pEditor = m_pEditor.get();
        m_pData = m_pEditor->GetEditableDataManager();
        ASSERT_NE(nullptr, m_pData);
    }
    void TearDown() override
    {
        m_pEditor->Exit();
        // Without this, DestroyAllEntities could report removals to a manager that has already
        // exited.
        m_pEntities->m_pEditor = nullptr;
        m_pEntities->DestroyAllEntities();
        m_pEditor.reset();
        // The callback captures this fixture, so it is cut off before the messenger and the record
        // go.
        m_Connection.disconnect();
        m_pMessenger.reset();
        m_pEntities.reset();
        // The pools hold the components of the entities, so they are shut down after the entities
        // and their manager are gone.
        for (ceComponentPool* pool : Pools())
            pool->Exit();
        m_pLayouts.reset();
        m_pTags.reset();
        m_pRegistry.reset();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
        // The process must leave the folder before it is deleted, and the next test's MakeFolder
        // looks for the class files relative to the restored one.
        std::filesystem::current_path(m_Old);
        std::filesystem::remove_all(m_Root);
    }

    // The editor class files under lower-case names (the entity manager asks for
    // normalised paths) in a working folder of the test's own.
    void MakeFolder()
    {
        m_Old = std::filesystem::current_path();
        // The process id keeps test programs that run side by side out of each other's folders.
        m_Root = std::filesystem::path(tfTestTempRoot()) / ("editor_world_" + std::to_string(::getpid()));
        // Clears what a run that ended early under the same id may have left; copy_file would fail
        // on a file that already exists.
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root / "data/design/editor");
        std::filesystem::create_directories(m_Root / "data/design/layout");
        for (const auto& file : std::filesystem::directory_iterator(m_Old / "Data/Design/Editor"))
        {
            std::string name = file.path().filename().string();
            for (char& c : name)
                c = (char)std::tolower((unsigned char)c);
            std::filesystem::copy_file(file.path(), m_Root / "data/design/editor" / name);
        }
        // From here on relative paths such as "Data/Design/Layout/house.layout" refer to the
        // test's folder. m_Old is absolute and still leads back.
        std::filesystem::current_path(m_Root);
    }
    // The order matters: MakeEntities pairs these by index with its list of type ids, so a new
    // pool goes at the same place in both.
    std::vector<ceComponentPool*> Pools() { return {&m_Positions, &m_Items, &m_Layouts, &m_Edited}; }
    void MakeEntities()
    {
        m_Positions.SetName("SBCOEDITORPOSITION");
        m_Items.SetName("SLTCOEDITABLEDATA");
        m_Layouts.SetName("SLTCOEDITABLELAYOUT");
        m_Edited.SetName("EBCOEDITEDPROTOTYPE");
        const s32 types[4] = {sbCoEditorPosition::E_COMPONENT_TYPE, sltCoEditableData::E_COMPONENT_TYPE,
                              sltCoEditableLayout::E_COMPONENT_TYPE, ebCoEditedPrototype::E_COMPONENT_TYPE};
        std::vector<ceComponentPool*> pools = Pools();
        for (u32 i = 0; i < pools.size(); ++i)
        {
            // Type id and scene are set before Init. Index 2, for example, gives m_Layouts the
            // type id of sltCoEditableLayout.
            pools[i]->SetTypeId(types[i]);
            pools[i]->SetScene(2);
            pools[i]->Init();
        }
        m_EntitySections.SetName("ENTITY");
        m_EntitySections.SetElementName("Entity");
        m_EntitySections.SetTypeId(0);
        m_EntitySections.Init();
        m_LayoutEntrySections.SetName("LAYOUTENTRY");
        m_LayoutEntrySections.SetElementName("LayoutEntry");
        m_LayoutEntrySections.SetTypeId(12);
        m_LayoutEntrySections.Init();
        m_pEntities = std::make_unique<ebTestEntities>();
        m_pEntities->AddPrototypeSectionPool(&m_EntitySections);
        m_pEntities->AddPrototypeSectionPool(&m_LayoutEntrySections);
        // Each pattern has the position component plus one of its own, and that second component
        // is what tells the three kinds apart. The component names must match those given to the
        // pools above.
        const std::pair<const char*, const char*> patterns[3] = {{"EDITORELEMENT", "SLTCOEDITABLEDATA"},
                                                                 {"EDITEDPROTOTYPE", "EBCOEDITEDPROTOTYPE"},
                                                                 {"EDITORLAYOUT", "SLTCOEDITABLELAYOUT"}};
        for (u32 i = 0; i < 3; ++i)
        {
            m_aPatterns[i].SetName(patterns[i].first);
            m_aPatterns[i].SetScene(2);
            m_aPatterns[i].SetId((s32)i);
            ceEntityPattern::NameList mandatory;
            mandatory.push_back(oxFixedString("SBCOEDITORPOSITION"));
            mandatory.push_back(oxFixedString(patterns[i].second));
            m_aPatterns[i].Build(mandatory, {});
            m_aPatterns[i].Register();
            m_pEntities->AddEntityPattern(&m_aPatterns[i]);
        }
    }

    // An element of a class file, its entry named id, taken into the world.
    ceEntity* AddElement(const char* id, const char* classFile = "Data/Design/Editor/Tree.class")
    {
        // A non-fatal check, since a fatal one returns without a value and cannot be used in this
        // function. A null entity passes through Data and EnableEntity without effect.
        ceEntity* entity = m_pEntities->CreateEntity(classFile, true);
        EXPECT_NE(nullptr, entity) << classFile;
        sltCoEditableData* data = Data(entity);
        // The name is set before the entity is enabled because it is made unique on entering the
        // layout: a second "Oak" goes in as asked and comes out as "Oak001".
        if (data && data->GetEntry())
            data->GetEntry()->SetID(oxString(id));
        m_pEntities->EnableEntity(entity);
        return entity;
    }
    static sltCoEditableData* Data(const ceEntity* entity)
    {
        return entity ? static_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE))
                      : nullptr;
    }
    static std::string Name(const ceEntity* entity)
    {
        const sltCoEditableData* data = Data(entity);
        // The text is returned as a copy, so it stays valid after the entry is renamed or removed.
        return data && data->GetEntry() ? data->GetEntry()->GetID().c_str() : std::string("<none>");
    }
    // The entry names of a layout, in its definition's order.
    static std::vector<std::string> Names(const sltCoEditableLayout* layout)
    {
        std::vector<std::string> names;
        if (layout && layout->GetDefinition())
            for (const sltLayoutEntry* entry : layout->GetDefinition()->GetEntries())
                names.push_back(entry->GetID().c_str());
        return names;
    }
    // Counts since m_vPosted was last cleared. A null entity matches any, so Posted(type) counts
    // all messages of that type.
    u32 Posted(s32 type, const ceEntity* entity = nullptr) const
    {
        u32 count = 0;
        for (const auto& [posted, target] : m_vPosted)
            count += posted == type && (!entity || entity == target) ? 1u : 0u;
        return count;
    }
    std::string ReadFile(const std::filesystem::path& path) const
    {
        // Opened as binary so that comparisons are byte for byte. A file that cannot be opened
        // gives an empty string, not an error.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The enabled entities of the editor patterns.
    u32 EnabledEditorEntities() const
    {
        u32 count = 0;
        // Scene 2 is the one MakeEntities gives to the patterns. Disabled entities are left out,
        // so comparing this with the full list reveals leftovers.
        for (const ceEntity* entity : m_pEntities->GetListedEntities())
            count += entity->IsEnabled() && entity->GetScene() == 2 ? 1u : 0u;
        return count;
    }

    tfStringTableLog m_Log;
    std::filesystem::path m_Old;
    std::filesystem::path m_Root;
    bool m_bOwnsPropertyManager = false;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    std::unique_ptr<ctTagManager> m_pTags;
    std::unique_ptr<sltLayoutManager> m_pLayouts;
    // The pools, section pools and patterns are handed to the entity manager by address. They are
    // declared before it and so outlive it even without TearDown's explicit resets.
    ceTypedComponentPool<sbCoEditorPosition> m_Positions;
    ceTypedComponentPool<sltCoEditableData> m_Items;
    ceTypedComponentPool<sltCoEditableLayout> m_Layouts;
    ceTypedComponentPool<ebCoEditedPrototype> m_Edited;
    ceTypedPrototypeSectionPool<cePsEntity> m_EntitySections;
    ceTypedPrototypeSectionPool<sltPsLayoutEntry> m_LayoutEntrySections;
    ceEntityPattern m_aPatterns[3];
    std::unique_ptr<ebTestEntities> m_pEntities;
    std::unique_ptr<vbViewMessenger> m_pMessenger;
    boost::signals2::connection m_Connection;
    std::vector<std::pair<s32, ceEntity*>> m_vPosted;
    std::unique_ptr<ebEditorManager> m_pEditor;
    // Borrowed from m_pEditor, so it is not valid once that has been reset.
    ebEditableDataManager* m_pData = nullptr;
};
