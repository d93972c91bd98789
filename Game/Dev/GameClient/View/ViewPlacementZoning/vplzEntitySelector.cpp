#include "vplzEntitySelector.h"

#include <algorithm>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "vplzZoningManager.h"

void vplzEntitySelector::AddRoad(s32 id)
{
    if (!HasRoad(id))
        m_viRoads.push_back(id);
}

void vplzEntitySelector::RemoveRoad(s32 id)
{
    auto found = std::find(m_viRoads.begin(), m_viRoads.end(), id);
    if (found != m_viRoads.end())
        m_viRoads.erase(found);
}

bool vplzEntitySelector::HasRoad(s32 id) const
{
    return std::find(m_viRoads.begin(), m_viRoads.end(), id) != m_viRoads.end();
}

void vplzEntitySelector::AddZoneEntity(ceEntity* entity)
{
    if (entity && std::find(m_vpZoneEntities.begin(), m_vpZoneEntities.end(), entity) == m_vpZoneEntities.end())
        m_vpZoneEntities.push_back(entity);
}

void vplzEntitySelector::AddEntity(ceEntity* entity)
{
    if (!entity)
        return;
    AddZoneEntity(entity);
    m_vpCreatedEntities.push_back(entity);
    ceEntityPrototype* prototype = entity->GetPrototype();
    for (vplzCoZonePrototypeResult& category : m_Results.GetCategories())
    {
        const oxVector<ceEntityPrototype*>& listed = category.m_vpPrototypes;
        if (!category.IsFull() && std::find(listed.begin(), listed.end(), prototype) != listed.end())
        {
            category.CountPlaced();
            return;
        }
    }
}

ceEntity* vplzEntitySelector::GetCompany()
{
    if (m_pCompany)
        return m_pCompany;
    const s32 index = m_Results.FindCategory("Company");
    if (index == -1 || m_Results[(u32)index].GetPrototypes().empty())
        return nullptr;
    if (vplzZoningManager* zoning = vplzZoningManager::s_FindInstance())
        m_pCompany = zoning->TakeEntity(m_Results[(u32)index].GetPrototypes()[0]);
    return m_pCompany;
}

void vplzEntitySelector::AssignCompany()
{
    if (!m_pCompany)
        return;
    if (!m_pCompany->IsEnabled())
        if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
            entities->EnableEntity(m_pCompany);
    const auto* owner = dynamic_cast<const sgmCoCompany*>(m_pCompany->GetComponent(sgmCoCompany::E_COMPONENT_TYPE));
    if (!owner)
        return;
    for (const oxVector<ceEntity*>* list : {&m_vpCreatedEntities, &m_vpZoneEntities})
        for (ceEntity* entity : *list)
            if (auto* agent =
                    entity ? dynamic_cast<sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE))
                           : nullptr)
                agent->SetCompany(owner->GetCompany());
}

bool vplzEntitySelector::IsComplete() const
{
    if (m_Results.GetCount() == 0)
        return false;
    for (const vplzCoZonePrototypeResult& category : m_Results.GetCategories())
    {
        const u32 remaining = category.GetRemaining();
        if (remaining != 0 && remaining != vplzCoZonePrototypeResult::E_NONE)
            return false;
    }
    return true;
}

void vplzEntitySelector::GetCounts(u32& placed, u32& required) const
{
    placed = required = 0;
    for (const vplzCoZonePrototypeResult& category : m_Results.GetCategories())
    {
        if (!category.HasMin() || category.m_uMin == 0)
            continue;
        required += category.m_uMin;
        placed += std::min(category.m_uMin, category.m_uCount);
    }
}

void vplzEntitySelector::ResetSelection()
{
    m_uMaxRemaining = k_uNoRemaining;
    m_vuEligible.clear();
    for (vplzCoZonePrototypeResult& category : m_Results.GetCategories())
        category.ClearCandidates();
}

ceEntityPrototype* vplzEntitySelector::PickPrototype(const P2f& plot, oxRandom* random)
{
    oxVector<vplzCoZonePrototypeResult>& categories = m_Results.GetCategories();
    const u32 count = (u32)categories.size();
    if (m_vuEligible.size() != count)
    {
        m_uMaxRemaining = k_uNoRemaining;
        m_vuEligible.assign(count, 1u);
        for (u32 i = 0; i < count; ++i)
        {
            const vplzCoZonePrototypeResult& category = categories[i];
            if (category.IsFull())
                m_vuEligible[i] = 0;
            if (m_vuEligible[i])
            {
                const u32 remaining = category.GetRemaining();
                if (remaining != vplzCoZonePrototypeResult::E_NONE &&
                    (m_uMaxRemaining == k_uNoRemaining || remaining > m_uMaxRemaining))
                    m_uMaxRemaining = remaining;
            }
            if (category.m_vpPrototypes.empty())
                m_vuEligible[i] = 0;
        }
    }
    s32 best = -1;
    u32 bestPriority = vplzCoZonePrototypeResult::E_NONE;
    for (u32 i = 0; i < count; ++i)
    {
        const vplzCoZonePrototypeResult& category = categories[i];
        // Only while some category still misses buildings: a met minimum blocks nothing.
        const bool missing = m_uMaxRemaining != k_uNoRemaining && m_uMaxRemaining > 0;
        if (m_vuEligible[i] && missing && category.GetRemaining() == vplzCoZonePrototypeResult::E_NONE)
            m_vuEligible[i] = 0;
        const u32 priority = category.m_uPriority;
        if (m_vuEligible[i] && priority != vplzCoZonePrototypeResult::E_NONE &&
            (bestPriority == vplzCoZonePrototypeResult::E_NONE || priority > bestPriority))
        {
            best = (s32)i;
            bestPriority = priority;
        }
    }
    if (best == -1)
        return nullptr;
    vplzCoZonePrototypeResult& chosen = categories[(u32)best];
    ceEntityPrototype* prototype = chosen.PickPrototype(plot, random);
    if (chosen.IsExhausted())
        m_vuEligible[(u32)best] = 0;
    return prototype;
}
