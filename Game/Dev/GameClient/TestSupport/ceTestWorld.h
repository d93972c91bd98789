#pragma once
// A small entity world for tests: live registries, the ENTITY section pool,
// component pools of test classes, patterns and prototypes, torn down in order.
#include <memory>
#include <string>
#include <vector>

#include "ceComponentPool.h"
#include "ceEntity.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "cePrototypeSection.h"
#include "cePsEntity.h"
#include "ceTypedComponentPool.h"
#include "cmNameRegistry.h"
#include "mpPropertyManager.h"
#include "oxGlobals.h"
#include "oxMem.h"

// Names are interned: the fixed-string table must exist before any member. Section
// and tag classes keep their values in class property sets, which need the property
// manager (made here when the test has none, and removed with the world).
struct ceTestStringTable
{
    ceTestStringTable()
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(false);
            mpPropertyManager::s_GetInstance()->RegisterTypes();
            m_bOwnsPropertyManager = true;
        }
    }
    ~ceTestStringTable()
    {
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
    }
    bool m_bOwnsPropertyManager = false;
};

class ceTestWorld : private ceTestStringTable
{
public:
    ceTestWorld()
    {
        m_oEntitySections.SetName("ENTITY");
        m_oEntitySections.SetElementName("Entity");
        m_oEntitySections.SetTypeId(0);
        m_oEntitySections.Init();
    }
    ~ceTestWorld()
    {
        m_vPrototypes.clear();
        m_vPatterns.clear();
        for (auto& pool : m_vPools)
            pool->Exit();
        m_vPools.clear();
        m_oEntitySections.Exit();
    }

    template <class T>
    ceComponentPool* AddPool(const char* name, s32 typeId, s32 scene = 0, ceComponentPool* parent = nullptr,
                             ceComponentManager* manager = nullptr)
    {
        auto pool = std::make_unique<ceTypedComponentPool<T>>();
        pool->SetName(name);
        pool->SetTypeId(typeId);
        pool->SetScene(scene);
        pool->SetParentPool(parent);
        pool->SetManager(manager);
        pool->Init();
        m_vPools.push_back(std::move(pool));
        return m_vPools.back().get();
    }

    static ceEntityPattern::NameList Names(const std::vector<std::string>& names)
    {
        ceEntityPattern::NameList list;
        for (const std::string& name : names)
            list.push_back(oxFixedString(name.c_str()));
        return list;
    }

    ceEntityPattern* AddPattern(const char* name, const std::vector<std::string>& mandatory,
                                const std::vector<std::string>& optional = {}, s32 scene = 0)
    {
        auto pattern = std::make_unique<ceEntityPattern>();
        pattern->SetName(name);
        pattern->SetScene(scene);
        pattern->SetId((s32)m_vPatterns.size());
        pattern->Build(Names(mandatory), Names(optional));
        pattern->Register();
        m_vPatterns.push_back(std::move(pattern));
        return m_vPatterns.back().get();
    }

    // A prototype of that pattern whose ENTITY section asks for the optional names.
    ceEntityPrototype* AddPrototype(ceEntityPattern* pattern, const std::vector<std::string>& optional = {},
                                    bool withEntitySection = true)
    {
        auto prototype = std::make_unique<ceEntityPrototype>();
        if (withEntitySection)
        {
            auto* section = new cePsEntity();
            if (pattern)
                section->m_EntityType = pattern->GetName();
            section->m_vOptionalComponent = Names(optional);
            prototype->AddSection(section);
        }
        prototype->SetPattern(pattern);
        prototype->SetFilename(("test" + std::to_string(m_vPrototypes.size()) + ".class").c_str());
        m_vPrototypes.push_back(std::move(prototype));
        return m_vPrototypes.back().get();
    }

    // A section pool of a test: named, bound to its element and type id, registered.
    template <class Pool>
    static void InitSections(Pool& pool, const char* name, const char* element, s32 type)
    {
        pool.SetName(name);
        pool.SetElementName(element);
        pool.SetTypeId(type);
        pool.Init();
    }
    // Disables and destroys the entities still valid, then empties the list.
    static void DestroyEntities(std::vector<std::unique_ptr<ceEntity>>& entities)
    {
        for (auto& entity : entities)
            if (entity->IsValid())
            {
                entity->Disable();
                entity->Destroy();
            }
        entities.clear();
    }

    cmRegistrySet& GetRegistries() { return m_oRegistries; }
    cePrototypeSectionPool* GetEntitySectionPool() { return &m_oEntitySections; }

private:
    cmRegistrySet m_oRegistries;
    ceTypedPrototypeSectionPool<cePsEntity> m_oEntitySections;
    std::vector<std::unique_ptr<ceComponentPool>> m_vPools;
    std::vector<std::unique_ptr<ceEntityPattern>> m_vPatterns;
    std::vector<std::unique_ptr<ceEntityPrototype>> m_vPrototypes;
};
