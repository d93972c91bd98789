/*
 * Sets up a small world in which a building gets its layouts the way the game code gives them.
 * Layout registers a definition under a path, Building puts such paths into the prototype's
 * section, and enabling the entity triggers the build, so a definition belongs in place before the
 * building that names it. CountKind then reads the built instance, while m_vMessages gathers the
 * entities whose layout changed.
 */
#pragma once
// The frame of the layouts component and controller tests: the binding world
// with a tag tree, buildings carrying a layouts component (bound to the layout
// manager) and optionally a construction state, and layout definitions made in
// code and registered under a path.
#include <memory>
#include <string>
#include <vector>

#include "ctTagManager.h"
#include "mpPropertyManager.h"
#include "oxXML.h"
#include "sbSimLinks.h"
#include "sbSimMessenger.h"
#include "scnCoConstructionState.h"
#include "sltCoLayouts.h"
#include "sltLayoutBindingWorld.h"
#include "sltLayoutController.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutInstance.h"

class sltLayoutComponentWorld : public sltLayoutBindingWorld
{
protected:
    void SetUp() override
    {
        sltLayoutBindingWorld::SetUp();
        // The property manager is a process-wide singleton. It is created only when none exists,
        // and the flag makes TearDown destroy only what this SetUp created.
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
        oxXML document;
        ASSERT_TRUE(document.Parse("<Tags><Zone><Res><ResLow/></Res><Com/></Zone><Style><Old/><New/></Style></Tags>"));
        // Each root element gets one bit, halved per step: Zone 0x80000000, Style 0x40000000.
        u32 family = 0x80000000u;
        for (oxXMLElement* root = document.GetFirstChild()->GetFirstChild(); root;
             root = root->GetNextSibling(), family >>= 1)
            m_pTags->DeclareTag(root->GetName())->Load(*root, nullptr, family);
        m_pWorld->AddPool<sltCoLayouts>("SLTCOLAYOUTS", sltCoLayouts::E_COMPONENT_TYPE, 0, nullptr, m_pLayouts.get());
        m_pWorld->AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE", scnCoConstructionState::E_COMPONENT_TYPE);
        m_pLayoutsPattern =
            m_pWorld->AddPattern("LAYOUTSBUILDING", {"SBCOENTITYPOSITION", "SLTCOLAYOUTS"}, {"SCNCOCONSTRUCTIONSTATE"});
        m_pEntities->AddEntityPattern(m_pLayoutsPattern);
        m_pMessenger = std::make_unique<sbSimMessenger>();
        m_pMessenger->Init();
        // The callback captures this and writes to m_vMessages, so TearDown disconnects it before
        // the entities are destroyed. Other message types are dropped.
        m_Connection = m_pMessenger->Connect([this](const cmeMessage& message) {
            if (message.GetType() == sltCoLayouts::E_LAYOUT_CHANGED)
                m_vMessages.push_back(static_cast<ceEntity*>(message.GetData()));
        });
        SetTerrain(0.0f);
        // The entry-type lists of the builds are read at the ignition.
        cmIgniteContext context;
        ASSERT_TRUE(m_pLayouts->Ignite(context));
    }
    void TearDown() override
    {
        // The link object is reached through a static accessor and outlives the fixture, so a hook
        // set by a test is cleared here to keep it out of the next one.
        sbSimLinks::s_Get().m_pfnViewState = nullptr;
        m_Connection.disconnect();
        m_pEntities->DestroyAllEntities();
        m_pMessenger->Exit();
        m_pMessenger.reset();
        // The tag manager goes after the base world, because definitions and components there may
        // still refer to its tags.
        sltLayoutBindingWorld::TearDown();
        m_pTags->Stop();
        m_pTags.reset();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
    }

    // A definition at that path with the tags and one entry of each kind listed.
    sltLayoutDefinition* Layout(const char* path, const char* tags, const std::vector<sltELayoutEntryType>& kinds)
    {
        auto* definition = new sltLayoutDefinition();
        definition->SetTagText(tags);
        // Entries stand one unit apart along x: three kinds give x = 1, 2 and 3. A kind listed
        // twice gives two entries.
        f32 x = 1.0f;
        for (sltELayoutEntryType kind : kinds)
        {
            sltLayoutEntry* entry = m_pLayouts->CreateEntry(kind);
            entry->SetPosition(P3f(x, 0.0f, 0.0f));
            entry->SetPositionType(sltELayoutEntryPositionType_KEEP_HEIGHT);
            definition->AddEntry(entry);
            x += 1.0f;
        }
        // The fixture keeps no owning pointer to the definition; the returned one is for the test
        // to look at.
        m_pLayouts->AddLayout(definition, path);
        return definition;
    }
    // A building whose prototype names those layout files; with a construction
    // state when asked.
    ceEntity* Building(const std::vector<std::string>& paths, bool construction = false)
    {
        ceEntityPrototype* prototype =
            m_pWorld->AddPrototype(m_pLayoutsPattern, construction ? std::vector<std::string>{"SCNCOCONSTRUCTIONSTATE"}
                                                                   : std::vector<std::string>{});
        auto* section = new sltPsLayouts();
        for (const std::string& path : paths)
            section->m_vLayoutFiles.push_back(oxString(path.c_str()));
        prototype->AddSection(section);
        // The entity is placed at (10, 0, 10) facing +x before it is enabled, so the build finds
        // its final position.
        ceEntity* entity = m_pEntities->CreateEntity(prototype, true);
        static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
            ->SetPositionAndDirection(P3f(10.0f, 0.0f, 10.0f), P2f(1.0f, 0.0f));
        // Enabling tells the layout manager: it lists the component and builds it.
        entity->Enable();
        return entity;
    }
    static sltCoLayouts* LayoutsOf(ceEntity* entity)
    {
        return static_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
    }
    static u32 CountKind(const sltCoLayouts* layouts, sltELayoutEntryType kind)
    {
        // Without a built instance the count is 0. Null bindings and bindings without an entry are
        // passed over.
        u32 n = 0;
        if (const sltLayoutInstance* instance = layouts->GetLayoutInstance())
            for (const sltLayoutEntryBinding* binding : instance->GetBindings())
                n += binding && binding->GetEntry() && binding->GetEntry()->GetType() == kind ? 1 : 0;
        return n;
    }
    ctTagContainer TagsOf(const std::vector<const char*>& names) const
    {
        ctTagContainer tags;
        oxVector<ctTag*> list;
        for (const char* name : names)
            list.push_back(m_pTags->GetTag(name));
        tags.SetTags(list);
        return tags;
    }
    sltLayoutController& Controller() { return *m_pLayouts->GetController(); }

    bool m_bOwnsPropertyManager = false;
    std::unique_ptr<ctTagManager> m_pTags;
    ceEntityPattern* m_pLayoutsPattern = nullptr;
    std::unique_ptr<sbSimMessenger> m_pMessenger;
    boost::signals2::connection m_Connection;
    // Entities in the order their messages arrived, repeats included. Nothing here empties the
    // list, so a test that counts later changes must allow for earlier ones.
    std::vector<ceEntity*> m_vMessages;
};
