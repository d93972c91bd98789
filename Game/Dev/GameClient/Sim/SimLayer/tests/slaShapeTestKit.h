/*
 * Turns a few plain values into a live building whose layer component a test can question. SetUp
 * registers the section pools, component pools and building pattern before the entity manager that
 * draws on them. Prototype copies Record values into a LAYER section, Building makes an entity
 * from that prototype, places it and enables it, and CoLayerOf fetches the component that holds
 * the shapes. TearDown takes the world apart from the entities down, so a test need not destroy
 * the buildings it made.
 */
#pragma once
// A small entity world for the shape tests: buildings made of a position double and a
// layer component, with optional budget agent, home and gem tourism employer, built
// from prototypes whose LAYER section holds the given records.
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "sbCoBasePosition.h"
#include "scCoBudgetAgent.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczPsCitizenHome.h"
#include "slaCoLayer.h"
#include "slaLayerManager.h"
#include "slaLayerTestKit.h"
#include "slaPsLayer.h"
#include "stoCoGemTourismJobProvider.h"

// A base position at a set point, with the connector a test gives it.
class slaPositionDouble : public sbCoBasePosition
{
public:
    // The name has to match the pool registered in SetUp and the entry in the building pattern.
    slaPositionDouble() { BindPool("SBCOBASEPOSITION"); }
    void CopyPosition(P3f& out) const override { out = m_oAt; }
    stConnectorBase* GetConnector() override { return m_pConnector; }
    P3f m_oAt{0.0f, 0.0f, 0.0f};
    // Null until a test sets it, and not freed here.
    stConnectorBase* m_pConnector = nullptr;
};

class slaShapeTest : public slaLayerTest
{
protected:
    // An aggregate filled by position: {1, "circle", "A"} sets the first three fields and leaves
    // the rest at their defaults, so reordering fields changes the tests' records without a
    // compile error where types agree.
    struct Record
    {
        u32 index;
        const char* type;
        const char* layer;
        f32 radius = 0.0f;
        f32 influenceMin = 0.0f;
        f32 influenceMax = 0.0f;
        // Unset is its own value because 0 is a valid constant influence.
        f32 influenceConst = slaPsLayerSection::s_fUnset;
    };

    void SetUp() override
    {
        slaLayerTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pLayers = std::make_unique<slaLayerManager>(nullptr);
        m_pLayers->Init();
        m_oSections.SetName("LAYER");
        m_oSections.SetElementName("Layer");
        m_oSections.SetTypeId(slaPsLayer::E_SECTION_TYPE);
        m_oSections.Init();
        m_oHomeSections.SetName("CITIZENHOME");
        m_oHomeSections.SetElementName("CitizenHome");
        m_oHomeSections.SetTypeId(sczPsCitizenHome::E_SECTION_TYPE);
        m_oHomeSections.Init();
        // Building passes the same 26 to GetComponent and casts the result to slaPositionDouble,
        // so the two numbers must change together.
        m_pWorld->AddPool<slaPositionDouble>("SBCOBASEPOSITION", 26);
        // The pool is given the layer manager's raw pointer, so m_pLayers has to be created before
        // this line.
        m_pWorld->AddPool<slaCoLayer>("SLACOLAYER", slaCoLayer::E_COMPONENT_TYPE, 0, nullptr, m_pLayers.get());
        m_pWorld->AddPool<scCoBudgetAgent>("SCCOBUDGETAGENT", scCoBudgetAgent::E_COMPONENT_TYPE);
        m_pWorld->AddPool<sczCoCitizenHome>("SCZCOCITIZENHOME", sczCoCitizenHome::E_COMPONENT_TYPE);
        // The residents a test puts in a home.
        m_pWorld->AddPool<sczCoCitizen>("SCZCOCITIZEN", sczCoCitizen::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoGemTourismJobProvider>("STOCOGEMTOURISMJOBPROVIDER",
                                                      stoCoGemTourismJobProvider::E_COMPONENT_TYPE);
        // The first list is in every building of this pattern; names from the second are added
        // only when passed to Prototype as optional.
        m_pPattern = m_pWorld->AddPattern("BUILDING", {"SBCOBASEPOSITION", "SLACOLAYER"},
                                          {"SCCOBUDGETAGENT", "SCZCOCITIZENHOME", "STOCOGEMTOURISMJOBPROVIDER"});
        m_pEntities = std::make_unique<ceEntityManager>();
        m_pEntities->AddEntityPattern(m_pPattern);
        m_pEntities->AddPrototypeSectionPool(m_pWorld->GetEntitySectionPool());
        m_pEntities->AddPrototypeSectionPool(&m_oSections);
        m_pEntities->AddPrototypeSectionPool(&m_oHomeSections);
    }
    void TearDown() override
    {
        // Entities go first, while the layer manager, the component pools and the section pools
        // they were built from still exist.
        m_pEntities->DestroyAllEntities();
        m_pEntities->Stop();
        m_pEntities.reset();
        m_pLayers->Stop();
        m_pLayers->Exit();
        m_pLayers.reset();
        m_pWorld.reset();
        m_oSections.Exit();
        m_oHomeSections.Exit();
        slaLayerTest::TearDown();
    }

    // A prototype with those records (null: no LAYER section) and optional components,
    // of the buildings' pattern unless another is given.
    ceEntityPrototype* Prototype(const std::vector<Record>* records, const std::vector<std::string>& optional = {},
                                 ceEntityPattern* pattern = nullptr)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(pattern ? pattern : m_pPattern, optional);
        // An empty vector differs from null: it still adds a LAYER section, with its records at
        // their defaults.
        if (records)
        {
            auto* section = new slaPsLayer();
            for (const Record& r : *records)
            {
                // GetSection returns null for an index out of range, such as 9, and the result is
                // written to at once, so r.index must name an existing record.
                slaPsLayerSection* s = section->GetSection(r.index);
                s->m_Type = oxFixedString(r.type);
                s->m_LayerName = oxFixedString(r.layer);
                s->m_fRadius = r.radius;
                s->m_fInfluenceMin = r.influenceMin;
                s->m_fInfluenceMax = r.influenceMax;
                s->m_fInfluenceConst = r.influenceConst;
            }
            prototype->AddSection(section);
        }
        return prototype;
    }
    ceEntity* Building(ceEntityPrototype* prototype, f32 x, f32 y)
    {
        // The entity belongs to m_pEntities; callers get a plain pointer that is good until it is
        // destroyed there, at the latest in TearDown.
        ceEntity* entity = m_pEntities->CreateEntity(prototype, true);
        if (!entity)
            return nullptr;
        // The position is written between creation and enabling, so it is already in place when
        // the managers hear of the building.
        static_cast<slaPositionDouble*>(entity->GetComponent(26))->m_oAt = P3f(x, y, 0.0f);
        m_pEntities->EnableEntity(entity); // the managers are told of its components
        return entity;
    }
    static slaCoLayer* CoLayerOf(ceEntity* entity)
    {
        return static_cast<slaCoLayer*>(entity->GetComponent(slaCoLayer::E_COMPONENT_TYPE));
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<slaLayerManager> m_pLayers;
    ceTypedPrototypeSectionPool<slaPsLayer> m_oSections;
    ceTypedPrototypeSectionPool<sczPsCitizenHome> m_oHomeSections;
    ceEntityPattern* m_pPattern = nullptr;
    std::unique_ptr<ceEntityManager> m_pEntities;
    // Prototype reads the records only during its call, so passing the address of back() is fine
    // even though a later push_back may move the elements.
    std::vector<std::vector<Record>> m_vRecords; // records of the prototypes made, kept alive
};
