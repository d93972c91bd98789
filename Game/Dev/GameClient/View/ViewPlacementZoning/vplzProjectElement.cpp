/*
 * Drives one element through the shared tool of its placement type, with the element's own state
 * passed to each call. The tool is looked up anew each time, so every operation copes with having
 * none. Refresh and Check bring the state up to date, Commit hands a complete state to the tool,
 * and Close ends it.
 */
#include "vplzProjectElement.h"

#include "vplPSPlacement.h"
#include "vplPlacement.h"
#include "vplPlacementBuilding.h"
#include "vplPlacementManager.h"

vplzProjectElement::vplzProjectElement(s32 kind, void* owner) : vplzPlacementSurface(owner), m_iKind(kind) {}

vplzProjectElement::~vplzProjectElement() { GetState().m_pEntity = nullptr; }

s32 vplzProjectElement::s_PlacementTypeOf(s32 kind)
{
    switch (kind)
    {
    case E_KIND_BUILDING:
        return vplEPlacementType_BUILDING;
    case E_KIND_ROAD:
        return vplEPlacementType_ROAD;
    case E_KIND_SURFACE:
        return vplEPlacementType_SURFACE;
    case E_KIND_ROUTE:
        return vplEPlacementType_ROUTE;
    default:
        return -1;
    }
}

vplPlacement* vplzProjectElement::GetTool()
{
    vplPlacementManager* manager = vplPlacement::s_GetContext().m_pManager;
    const s32 type = GetPlacementType();
    // The sign is tested before the cast, since -1 would become a huge unsigned index.
    return manager && type >= 0 ? manager->GetPlacement((u32)type) : nullptr;
}

void vplzProjectElement::Refresh()
{
    vplPlacement* tool = GetTool();
    if (!tool || !GetState().GetEntity())
        return;
    if (tool->UpdateFromRay(&GetState()))
        tool->Validate(&GetState());
}

bool vplzProjectElement::Check()
{
    vplPlacement* tool = GetTool();
    // Validity is dropped before the early return, so an element without tool or entity cannot
    // keep an earlier positive result.
    GetState().SetValid(false);
    if (!tool || !GetState().GetEntity())
        return false;
    if (tool->Update(&GetState()) && GetState().IsValid() && tool->HasCost(&GetState()))
        tool->ComputeCost(&GetState());
    return GetState().IsValid();
}

void vplzProjectElement::ShowPreview()
{
    if (auto* building = dynamic_cast<vplPlacementBuilding*>(GetTool()))
        building->Highlight(&GetState(), true, false, false);
}

bool vplzProjectElement::Commit()
{
    vplPlacement* tool = GetTool();
    if (!tool || !GetState().IsComplete())
        return false;
    return tool->OnPointAdded(&GetState());
}

void vplzProjectElement::Close()
{
    // The tool closes first, while the state still holds its entity.
    if (vplPlacement* tool = GetTool())
        tool->Close(&GetState());
    GetState().Reset();
}
