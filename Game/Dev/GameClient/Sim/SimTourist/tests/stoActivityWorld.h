/*
 * Builds tourist activities inside real entities, so that a test calls the component as the game
 * would. SetUp registers the section pool, the component pools and one pattern; NewActivity then
 * adds a prototype with its own section, starts an entity from it and hands back the activity.
 * NewMember joins two such activities as domain parent and member. The fixture owns world,
 * sections and entities, and the component pointers it returns stay valid until TearDown destroys
 * the entities.
 */
#pragma once
// The frame of the activity tests: an entity world with activities built on a
// TOURISTACTIVITY section of given slots, domains, company agents and job providers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "sgmCoCompanyAgent.h"
#include "stoCoGemDomain.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoTouristActivity.h"
#include "stoPsTouristActivity.h"
#include "stoRecordTestSupport.h"

inline stTimeSlot stoActivityHours(u32 start, u32 end)
{
    stTimeSlot slot;
    slot.m_uStartTime = start;
    slot.m_uEndTime = end;
    return slot;
}

class stoActivityWorld : public stoRecordTest
{
protected:
    void SetUp() override
    {
        stoRecordTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pSections = std::make_unique<ceTypedPrototypeSectionPool<stoPsTouristActivity>>();
        ceTestWorld::InitSections(*m_pSections, "TOURISTACTIVITY", "TouristActivity",
                                  stoPsTouristActivity::E_SECTION_TYPE);
        m_pWorld->AddPool<stoCoTouristActivity>("STOCOTOURISTACTIVITY", stoCoTouristActivity::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoGemDomain>("STOCOGEMDOMAIN", stoCoGemDomain::E_COMPONENT_TYPE);
        m_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoGemTourismJobProvider>("STOCOGEMTOURISMJOBPROVIDER",
                                                      stoCoGemTourismJobProvider::E_COMPONENT_TYPE);
        m_pPattern = m_pWorld->AddPattern("ACTIVITY", {"STOCOTOURISTACTIVITY"},
                                          {"STOCOGEMDOMAIN", "SGMCOCOMPANYAGENT", "STOCOGEMTOURISMJOBPROVIDER"});
    }
    void TearDown() override
    {
        // Entities go first, because their components and prototypes belong to the world that is
        // reset below; the base fixture, set up first, is torn down last.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pSections->Exit();
        m_pSections.reset();
        m_pWorld.reset();
        stoRecordTest::TearDown();
    }

    // An activity whose section has these slots (open unless told), capacity and
    // prices (1 to 50), with the optional components named.
    stoCoTouristActivity* NewActivity(const std::vector<stTimeSlot>& slots, u32 capacity = 20, f32 price = 12.5f,
                                      bool domainEnabled = false, const std::vector<std::string>& optional = {})
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pPattern, optional);
        auto* section = new stoPsTouristActivity();
        section->m_vTimeSlots.assign(slots.begin(), slots.end());
        section->m_uCustomerCapacity = capacity;
        section->m_fCustomerPrice = price;
        section->m_fCustomerMinPrice = 1.0f;
        section->m_fCustomerMaxPrice = 50.0f;
        section->m_bDomainEnabled = domainEnabled;
        // The section has to be on the prototype before Init, which builds the entity from it.
        prototype->AddSection(section);
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        // EXPECT and not ASSERT: a fatal gtest assertion needs a function that returns void.
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return static_cast<stoCoTouristActivity*>(entity->GetComponent(stoCoTouristActivity::E_COMPONENT_TYPE));
    }
    // Served by both services, with max clients per slot.
    static void Serve(stoCoTouristActivity* activity, u32 max)
    {
        activity->SetElecCoverage(100.0f);
        activity->SetWasteCoverage(100.0f);
        activity->SetNbMaxClients(max);
    }
    // A member of a domain whose own activity has the given slots.
    stoCoTouristActivity* NewMember(const std::vector<stTimeSlot>& parentSlots, const stTimeSlot& own)
    {
        // The parent needs STOCOGEMDOMAIN among its optional parts, or there would be no domain
        // component to hand to the member below.
        stoCoTouristActivity* parent = NewActivity(parentSlots, 20, 12.5f, false, {"STOCOGEMDOMAIN"});
        Serve(parent, 20);
        stoCoTouristActivity* member = NewActivity({own}, 20, 12.5f, true);
        member->SetParentDomain(
            static_cast<stoCoGemDomain*>(parent->GetEntity()->GetComponent(stoCoGemDomain::E_COMPONENT_TYPE)));
        // The member takes 10 clients against the parent's 20, so a test can tell whose limit
        // applied.
        Serve(member, 10);
        return member;
    }

    template <class Component>
    static Component* Of(const ceComponent* component)
    {
        // The cast is unchecked: Component must be the class whose pool was registered under that
        // E_COMPONENT_TYPE.
        return static_cast<Component*>(component->GetEntity()->GetComponent(Component::E_COMPONENT_TYPE));
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsTouristActivity>> m_pSections;
    ceEntityPattern* m_pPattern = nullptr;
    // Held by pointer, so an entity keeps its address when the vector grows.
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};

inline stTimeSlot stoClosedHours(u32 start, u32 end)
{
    stTimeSlot slot = stoActivityHours(start, end);
    slot.m_bClosed = true;
    return slot;
}
