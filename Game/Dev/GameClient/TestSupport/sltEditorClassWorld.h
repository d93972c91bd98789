#pragma once
// The entity manager that reads the editor class files of layout entries
// ("Data/Design/Editor/<Kind>.class"): the ENTITY and LAYOUTENTRY section pools
// and the three editor patterns, and a tag tree declared from XML. The layout
// manager must exist whenever a class file is first read, since the LAYOUTENTRY
// section asks it for the template entry.
#include <memory>
#include <string>
#include <vector>

#include "ceEntityManager.h"
#include "ceEntityPattern.h"
#include "cePrototypeSection.h"
#include "cePsEntity.h"
#include "ctTagManager.h"
#include "oxXML.h"
#include "sltPsLayoutEntry.h"

struct sltEditorClassWorld
{
    // components: the component pools each of the three patterns is made of
    // (junction, track, element), all of scene 2; none by default.
    explicit sltEditorClassWorld(const std::vector<std::vector<std::string>>& components = {})
    {
        m_EntitySections.SetName("ENTITY");
        m_EntitySections.SetElementName("Entity");
        m_EntitySections.SetTypeId(0);
        m_EntitySections.Init();
        m_LayoutEntrySections.SetName("LAYOUTENTRY");
        m_LayoutEntrySections.SetElementName("LayoutEntry");
        m_LayoutEntrySections.SetTypeId(12);
        m_LayoutEntrySections.Init();
        m_pEntities = std::make_unique<ceEntityManager>();
        m_pEntities->AddPrototypeSectionPool(&m_EntitySections);
        m_pEntities->AddPrototypeSectionPool(&m_LayoutEntrySections);
        const char* names[3] = {"EDITORJUNCTION", "EDITORTRACK", "EDITORELEMENT"};
        for (u32 i = 0; i < 3; ++i)
        {
            m_aPatterns[i].SetName(names[i]);
            m_aPatterns[i].SetScene(2);
            m_aPatterns[i].SetId((s32)i);
            ceEntityPattern::NameList mandatory;
            if (i < components.size())
                for (const std::string& name : components[i])
                    mandatory.push_back(oxFixedString(name.c_str()));
            m_aPatterns[i].Build(mandatory, {});
            m_aPatterns[i].Register();
            m_pEntities->AddEntityPattern(&m_aPatterns[i]);
        }
    }
    ~sltEditorClassWorld() { m_pEntities.reset(); }

    // Declares every element from first on, with its children, as a root tag of a family of its own.
    static void DeclareTagTree(ctTagManager& tags, oxXMLElement* first)
    {
        u32 family = 0x80000000u;
        for (oxXMLElement* root = first; root; root = root->GetNextSibling(), family >>= 1)
            tags.DeclareTag(root->GetName())->Load(*root, nullptr, family);
    }

    ceTypedPrototypeSectionPool<cePsEntity> m_EntitySections;
    ceTypedPrototypeSectionPool<sltPsLayoutEntry> m_LayoutEntrySections;
    ceEntityPattern m_aPatterns[3];
    std::unique_ptr<ceEntityManager> m_pEntities;
};
