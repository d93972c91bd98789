#include "vplzCoProjectZone.h"

#include <algorithm>

#include "ceEntity.h"
#include "cbPools.h"
#include "oxMem.h"
#include "sbEPrototypeSection.h"
#include "vplPlacementState.h"
#include "vplzProjectElement.h"
#include "vplzPsProject.h"

vplzCoProjectZone::vplzCoProjectZone() : vplzCoZone("VPLZCOPROJECT") {}

vplzCoProjectZone::~vplzCoProjectZone()
{
    // The tools and the entities may be gone already: the elements are only freed.
    for (vplzProjectElement* element : m_vpElements)
        OX_DELETE(element);
}

vplzPsProject* vplzCoProjectZone::GetProjectSection() const
{
    ceEntity* entity = GetEntity();
    return entity ? dynamic_cast<vplzPsProject*>(entity->GetPrototypeSection(sbEPrototypeSection_PROJECT, true))
                  : nullptr;
}

bool vplzCoProjectZone::OpenElement(vplzProjectElement* element)
{
    if (!element)
        return false;
    if (vplzPsProject* section = GetProjectSection())
        section->OnElementOpen(element->GetState().GetEntity());
    if (std::find(m_vpElements.begin(), m_vpElements.end(), element) == m_vpElements.end())
        m_vpElements.push_back(element);
    m_pOpenElement = element;
    return true;
}

bool vplzCoProjectZone::CloseElement()
{
    if (!m_pOpenElement)
        return false;
    if (vplzPsProject* section = GetProjectSection())
        section->OnElementClose(m_ProjectState, true);
    vplzProjectElement* element = m_pOpenElement;
    m_pOpenElement = nullptr;
    m_vpElements.erase(std::remove(m_vpElements.begin(), m_vpElements.end(), element), m_vpElements.end());
    element->Close();
    OX_DELETE(element);
    return true;
}

void vplzCoProjectZone::CancelElement()
{
    if (!m_pOpenElement)
        return;
    if (vplzPsProject* section = GetProjectSection())
        section->OnElementClose(m_ProjectState, false);
    m_pOpenElement = nullptr;
}

bool vplzCoProjectZone::Validate(vplPlacementState& state)
{
    m_ProjectState.Reset();
    m_ProjectState.m_pProjectEntity = state.GetEntity();
    bool elementsValid = true;
    for (vplzProjectElement* element : m_vpElements)
    {
        elementsValid = element->Check() && elementsValid;
        if (ceEntity* entity = element->GetState().GetEntity())
            (element == m_pOpenElement ? m_ProjectState.m_vCurrentEntities : m_ProjectState.m_vPlacedEntities)
                .push_back(entity);
    }
    if (vplzPsProject* section = GetProjectSection())
        section->OnProjectValidation(m_ProjectState);
    if (!elementsValid)
        m_ProjectState.m_bValid = false;
    return m_ProjectState.m_bValid;
}

void vplzCoProjectZone::ComputeCost(vplPlacementState& state) const
{
    state.m_fBuildCost = 0.f;
    state.m_fDestroyCost = 0.f;
    for (const vplzProjectElement* element : m_vpElements)
    {
        state.m_fBuildCost += element->GetState().m_fBuildCost;
        state.m_fDestroyCost += element->GetState().m_fDestroyCost;
    }
}

bool vplzCoProjectZone::FinishProject()
{
    bool all = true;
    for (vplzProjectElement* element : m_vpElements)
        all = element->Commit() && all;
    ResetElements();
    return all;
}

void vplzCoProjectZone::ResetElements()
{
    m_pOpenElement = nullptr;
    // A copy: closing an element may reach back into the project.
    const oxVector<vplzProjectElement*> elements = m_vpElements;
    m_vpElements.clear();
    for (vplzProjectElement* element : elements)
    {
        element->Close();
        OX_DELETE(element);
    }
}
