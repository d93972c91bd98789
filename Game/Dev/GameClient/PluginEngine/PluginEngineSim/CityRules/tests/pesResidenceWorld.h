#pragma once
// The citizen rules' city grown by zones: the building rules and the main manager,
// the zone and residence tags, per richness id an empty residential zone prototype
// (tags "Zone" and the richness) and a residence prototype of four places (tags
// "GemCity", "Residence" and the richness) with the citizen manager bound to their
// components, two service layers and an environment layer of settable values, and
// firms with budget agents. Every prototype is made before the first tag search,
// whose results the entity manager keeps.
#include <memory>
#include <string>
#include <vector>

#include "cmNameRegistry.h"
#include "ctTagSearch.h"
#include "pesCitizenRulesWorld.h"
#include "pesManager.h"
#include "pesManagerBuilding.h"
#include "sbCoBasePosition.h"
#include "scPsBudgetAgent.h"
#include "scnPsConstruction.h"
#include "sltCoLayouts.h"

// A layer answering one settable value everywhere.
class pesValueLayer : public slaLayerBase
{
public:
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_SHAPE; }
    slaELayerType& GetClassType(slaELayerType& out) const override
    {
        out = slaELayerType_SHAPE;
        return out;
    }
    f32 GetValueAt(const P3f&) override { return m_fValue; }
    f32 m_fValue = 0.0f;
};

class pesResidenceWorld : public pesCitizenRulesWorld
{
protected:
    void SetUp() override
    {
        pesCitizenRulesWorld::SetUp();
        for (const char* name : {"Zone", "Residence", "GemCity", "Hotel", "Company", "CivicService", "Gem", "Package",
                                 "Culture", "State", "Version", "NOZAC", "Tower", "TownHall", "MKT"})
            DeclareTopTag(name);
        m_pMain = std::make_unique<pesManager>();
        m_pBuilding = std::make_unique<pesManagerBuilding>();
        m_pBuilding->Init();
        m_pWorld->AddPool<sltCoLayouts>("SLTCOLAYOUTS", sltCoLayouts::E_COMPONENT_TYPE);
        // Positions that are also base positions, so that data layers are read at them.
        ceComponentPool* base = m_pWorld->AddPool<sbCoBasePosition>("SBCOBASEPOSITION", 26);
        if (cmComponentPoolRegistry* registry = cmComponentPoolRegistry::s_GetInstance())
            if (ceComponentPool* positions = registry->Find(oxFixedString("SBCOENTITYPOSITION")))
                positions->SetParentPool(base);
        InitSection(m_oConstructionSections, "CONSTRUCTION", "Construction", scnPsConstruction::E_SECTION_TYPE);
        InitSection(m_oBudgetSections, "BUDGETAGENT", "BudgetAgent", 5);
        const std::vector<std::string> place = {"SCZCOSATISFACTION", "SBCOENTITYPOSITION", "SCNCOCONSTRUCTIONSTATE",
                                                "SLTCOLAYOUTS"};
        std::vector<std::string> residence = place;
        residence.push_back("SCZCOCITIZENHOME");
        residence.push_back("VINCOSIMINFO");
        m_pEntities->AddEntityPattern(m_pWorld->AddPattern("ZONEPLOT", place));
        m_pEntities->AddEntityPattern(m_pWorld->AddPattern("RESIDENCE", residence));
        m_pEntities->AddEntityPattern(m_pWorld->AddPattern(
            "BUILDINGSITE", {"SBCOENTITYPOSITION", "SCCOBUDGETAGENT", "SCNCOCONSTRUCTIONSTATE", "SCZCOJOBPROVIDER"}));
        for (const char* name : {"Health", "Schools"})
        {
            auto* layer = new pesValueLayer();
            m_pLayers->AdoptLayer(layer, name);
            m_vServiceLayers.push_back(layer);
        }
        m_pEnvironment = new pesValueLayer();
        m_pLayers->AdoptLayer(m_pEnvironment, "Environment");
        m_pParams->m_fCitizenSatisfactionWeightServices = 1.0f;
        m_pParams->m_fCitizenSatisfactionWeightLifeEnvironment = 1.0f;
        for (u32 r = 1; r <= 4; ++r)
        {
            ZonePrototype(r);
            ResidencePrototype(r, 4);
        }
        // The arrivals and departures are logged as Info.
        m_pLog->SetModuleMask(m_pLog->GetModuleId("ANTICHEAT"), ~0);
        m_pLog->Clear();
    }
    void TearDown() override
    {
        m_pBuilding->Stop();
        m_pEntities->DestroyAllEntities();
        m_pBuilding->Exit();
        m_pBuilding.reset();
        m_pMain.reset();
        m_oConstructionSections.Exit();
        m_oBudgetSections.Exit();
        pesCitizenRulesWorld::TearDown();
    }

    // The services "Health" and "Schools" (read from the two layers), the category
    // "Care" of both, per richness the objectives given and the environment objective.
    void SetObjectives(u32 health, u32 schools, u32 environment)
    {
        sczCitizenParams& params = m_pManager->GetParams();
        params.ServiceList.resize(2);
        const char* names[] = {"Health", "Schools"};
        params.Objectives.Services.Objectives.resize(2);
        for (u32 i = 0; i < 2; ++i)
        {
            params.ServiceList[i].ServiceName = names[i];
            params.ServiceList[i].Layer = m_vServiceLayers[i];
            sczServiceObjective& objective = params.Objectives.Services.Objectives[i];
            objective.Service = &params.ServiceList[i];
            objective.Values.RiValues.assign(4, i == 0 ? health : schools);
        }
        params.Objectives.Environment.ScoreLayer.RiValues.assign(4, environment);
        params.ServiceGroups.clear();
        params.ServiceGroups[oxString("Care")] = {oxFixedString("Health"), oxFixedString("Schools")};
    }

    ceEntityPrototype* ZonePrototype(u32 richness)
    {
        return ZonePrototype("zone_" + std::to_string(richness),
                             std::string("Zone ") + pesManagerBuilding::RichnessName(richness));
    }
    // A zone plot prototype with those tags.
    ceEntityPrototype* ZonePrototype(const std::string& key, const std::string& tags)
    {
        return Named(key, "<X><Entity><Type>ZONEPLOT</Type></Entity><Tag>" + tags +
                              "</Tag><Construction><IsZoneConstruction>1</IsZoneConstruction></Construction></X>");
    }
    // A residence prototype of the richness id; extra tags are added to its own.
    ceEntityPrototype* ResidencePrototype(u32 richness, u32 places, const std::string& extra = "")
    {
        return Named("residence_" + std::to_string(richness) + "_" + std::to_string(places) + extra,
                     std::string("<X><Entity><Type>RESIDENCE</Type></Entity><Tag>GemCity Residence ") +
                         pesManagerBuilding::RichnessName(richness) + (extra.empty() ? "" : " " + extra) +
                         "</Tag><CitizenHome><MaxCitizen>" + std::to_string(places) + "</MaxCitizen><Richness>" +
                         std::to_string(richness) + "</Richness></CitizenHome></X>");
    }
    ceEntity* NewZone(u32 richness, f32 x = 1.0f)
    {
        ceEntity* zone = Place(ZonePrototype(richness));
        Position(zone)->SetPosition(P3f{x, 0.0f, 0.0f});
        return zone;
    }
    // A residence placed in service (NORMAL), not grown on a zone.
    sczCoCitizenHome* NewResidence(u32 richness, u32 places = 4)
    {
        ceEntity* entity = Place(ResidencePrototype(richness, places));
        State(entity)->SetState(scnEConstructionState_NORMAL);
        return Home(entity);
    }
    // A building with a budget agent listed by the budget manager; public or not.
    scCoBudgetAgent* NewAgent(bool isPublic, s32 state = scnEConstructionState_NORMAL)
    {
        ceEntity* entity =
            Place(Named(std::string("site_") + (isPublic ? "public" : "private"),
                        std::string("<X><Entity><Type>BUILDINGSITE</Type></Entity><BudgetAgent><IsPublicBuilding>") +
                            (isPublic ? "true" : "false") +
                            "</IsPublicBuilding></BudgetAgent><JobProvider><MaxJobPerCulture><Harbour>2</Harbour>"
                            "</MaxJobPerCulture></JobProvider></X>"));
        State(entity)->SetState(state);
        auto* agent = static_cast<scCoBudgetAgent*>(entity->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE));
        m_pBudget->OnComponentAdded(entity, agent);
        return agent;
    }
    // A prototype made from the text, named "#" and its key as a design file would be.
    ceEntityPrototype* Named(const std::string& key, const std::string& text)
    {
        ceEntityPrototype* prototype = Prototype(key, text);
        if (prototype)
            prototype->SetFilename(("#" + key).c_str());
        return prototype;
    }
    static scnCoConstructionState* State(ceEntity* entity)
    {
        return entity ? static_cast<scnCoConstructionState*>(
                            entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE))
                      : nullptr;
    }
    static sczCoCitizenHome* Home(ceEntity* entity)
    {
        return entity ? static_cast<sczCoCitizenHome*>(entity->GetComponent(sczCoCitizenHome::E_COMPONENT_TYPE))
                      : nullptr;
    }
    static sczCoSatisfaction* Satisfaction(ceEntity* entity)
    {
        return entity ? static_cast<sczCoSatisfaction*>(entity->GetComponent(sczCoSatisfaction::E_COMPONENT_TYPE))
                      : nullptr;
    }
    static sbCoEntityPosition* Position(ceEntity* entity)
    {
        return static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
    }
    static std::string PrototypeName(ceEntity* entity)
    {
        return entity && entity->GetPrototype() ? entity->GetPrototype()->GetFilename().c_str() : "";
    }

    std::unique_ptr<pesManager> m_pMain;
    std::unique_ptr<pesManagerBuilding> m_pBuilding;
    std::vector<pesValueLayer*> m_vServiceLayers;
    pesValueLayer* m_pEnvironment = nullptr;
    ceTypedPrototypeSectionPool<scnPsConstruction> m_oConstructionSections;
    ceTypedPrototypeSectionPool<scPsBudgetAgent> m_oBudgetSections;

private:
    void DeclareTopTag(const char* name)
    {
        oxXML document;
        ASSERT_TRUE(document.Parse((std::string("<") + name + "/>").c_str()));
        if (ctTag* tag = m_pTags->DeclareTag(name))
            tag->Load(*document.GetFirstChild(), nullptr, m_uFamily);
        m_uFamily >>= 1;
    }
    // The next family bit: the citizen world's two families hold the highest ones.
    u32 m_uFamily = 0x20000000u;
    template <class Pool>
    void InitSection(Pool& pool, const char* name, const char* element, s32 type)
    {
        pool.SetName(name);
        pool.SetElementName(element);
        pool.SetTypeId(type);
        pool.Init();
        m_pEntities->AddPrototypeSectionPool(&pool);
    }
};
