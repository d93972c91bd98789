/*
 * Runs a project made of several elements: they are children of one zone tool, which also
 * remembers the one being placed. An element is opened, then either closed, which gives it back,
 * or cancelled, which keeps it as a child; the PROJECT section's hook runs before the tool acts.
 * Validate refills the project record from the children, and the closing hooks later receive that
 * same record. FinishProject commits what is left and then empties the tool.
 */
#include "vplzCoProjectZone.h"

#include "ceEntity.h"
#include "cbPools.h"
#include "oxMem.h"
#include "sbEPrototypeSection.h"
#include "vplPlacementState.h"
#include "vplzProjectElement.h"
#include "vplzProjectZone.h"
#include "vplzPsProject.h"
#include "vplzZoningManager.h"

vplzCoProjectZone::vplzCoProjectZone() : vplzCoZone("VPLZCOPROJECT") {}

vplzCoProjectZone::~vplzCoProjectZone()
{
    // A component freed without OnDestroy still gives its zone tool back.
    if (vplzProjectZone* zone = GetProjectZone())
    {
        zone->Clear();
        SetZone(nullptr);
        OX_DELETE(zone);
    }
}

bool vplzCoProjectZone::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    const bool result = vplzCoZone::OnCreate(entity, prototype);
    // A zone already held is kept, since AdoptZone would overwrite its pointer without deleting
    // it.
    if (!GetZone())
        AdoptZone(OX_NEW(E_POOL_VIEW) vplzProjectZone(this));
    return result;
}

bool vplzCoProjectZone::Update(const oxVector<P3f>& points)
{
    SetFlag(false);
    SetSurfaceValid(false);
    vplzZoneTool* tool = GetZoneTool();
    if (!tool || !tool->Update(points))
        return false;
    SetSurfaceValid(true);
    // The flag was cleared above, so GetFlag is true here only if it was raised while the tool was
    // updating.
    SetFlag(GetFlag() || tool->HasError());
    return true;
}

vplzPsProject* vplzCoProjectZone::GetProjectSection() const
{
    ceEntity* entity = GetEntity();
    return entity ? dynamic_cast<vplzPsProject*>(entity->GetPrototypeSection(sbEPrototypeSection_PROJECT, true))
                  : nullptr;
}

vplzProjectZone* vplzCoProjectZone::GetProjectZone() const
{
    vplzZone* zone = GetZone();
    return zone && zone->IsKind(ssfESurfaceType_PROJECT) ? dynamic_cast<vplzProjectZone*>(zone) : nullptr;
}

vplzProjectElement* vplzCoProjectZone::GetOpenElement() const
{
    vplzProjectZone* zone = GetProjectZone();
    return zone ? dynamic_cast<vplzProjectElement*>(zone->GetOpenElement()) : nullptr;
}

oxVector<vplzProjectElement*> vplzCoProjectZone::GetElements() const
{
    // The pointers are copied into a new list, so a caller that closes elements while looping does
    // not walk the tool's own list. Children of another type are left out.
    oxVector<vplzProjectElement*> elements;
    if (vplzProjectZone* zone = GetProjectZone())
        for (vplzPlacementSurface* child : zone->GetSurfaces())
            if (auto* element = dynamic_cast<vplzProjectElement*>(child))
                elements.push_back(element);
    return elements;
}

bool vplzCoProjectZone::OpenElement(vplzProjectElement* element)
{
    vplzProjectZone* zone = GetProjectZone();
    if (!element || !zone)
        return false;
    // The hook runs before the tool opens the element, so it has run even when the tool then
    // answers false.
    if (vplzPsProject* section = GetProjectSection())
        section->OnElementOpen(element->GetState().GetEntity());
    return zone->OpenElement(element);
}

bool vplzCoProjectZone::CloseElement()
{
    vplzProjectZone* zone = GetProjectZone();
    vplzProjectElement* element = GetOpenElement();
    if (!zone || !element)
        return false;
    // The record is passed as the last Validate left it; it is not rebuilt here.
    if (vplzPsProject* section = GetProjectSection())
        section->OnElementClose(m_ProjectState, true);
    // The element's placement ends (its preview deleted) before the tool gives it back.
    element->Close();
    return zone->CloseElement();
}

void vplzCoProjectZone::CancelElement()
{
    vplzProjectZone* zone = GetProjectZone();
    if (!zone || !zone->GetOpenElement())
        return;
    if (vplzPsProject* section = GetProjectSection())
        section->OnElementClose(m_ProjectState, false);
    zone->ForgetElement();
}

bool vplzCoProjectZone::Validate(vplPlacementState& state)
{
    vplzProjectZone* zone = GetProjectZone();
    if (!zone)
        return false;
    // Starting from an empty record keeps entities of an earlier pass from being listed twice.
    m_ProjectState.Reset();
    m_ProjectState.m_pProjectEntity = state.GetEntity();
    const vplzProjectElement* open = GetOpenElement();
    bool elementsValid = true;
    for (vplzProjectElement* element : GetElements())
    {
        // Check stands left of the && so that it runs for every element, even after one has
        // failed.
        elementsValid = element->Check() && elementsValid;
        // An element without an entity appears in neither list, but its check still counts.
        if (ceEntity* entity = element->GetState().GetEntity())
            (element == open ? m_ProjectState.m_vCurrentEntities : m_ProjectState.m_vPlacedEntities).push_back(entity);
    }
    if (vplzZoningManager* zoning = vplzZoningManager::s_FindInstance())
        zoning->CheckZone(this, state);
    if (vplzPsProject* section = GetProjectSection())
        section->OnProjectValidation(m_ProjectState);
    // Applied after the hook, so a valid answer from the section cannot outweigh a failed element.
    if (!elementsValid)
        m_ProjectState.m_bValid = false;
    return m_ProjectState.m_bValid;
}

void vplzCoProjectZone::ComputeCost(vplPlacementState& state) const
{
    // Both sums restart at zero, so repeated calls do not pile up: build costs of 100 and 250 give
    // 350 each time.
    state.m_fBuildCost = 0.f;
    state.m_fDestroyCost = 0.f;
    for (vplzProjectElement* element : GetElements())
    {
        state.m_fBuildCost += element->GetState().m_fBuildCost;
        state.m_fDestroyCost += element->GetState().m_fDestroyCost;
    }
}

bool vplzCoProjectZone::FinishProject()
{
    bool all = true;
    // Commit stands left of the && so one failure does not stop the rest: if the second of three
    // fails, the third is still committed and the answer is false. The elements are reset in
    // either case.
    for (vplzProjectElement* element : GetElements())
        all = element->Commit() && all;
    ResetElements();
    return all;
}

void vplzCoProjectZone::ResetElements()
{
    vplzProjectZone* zone = GetProjectZone();
    if (!zone)
        return;
    // The order matters: the open element is forgotten before it is closed, so the tool does not
    // keep a closed element as its open one. Clear comes last because GetElements reads the
    // children it removes.
    zone->ForgetElement();
    for (vplzProjectElement* element : GetElements())
        element->Close();
    zone->Clear();
}
