#include "vplzProjectElement.h"

#include "vplPSPlacement.h"
#include "vplPlacement.h"
#include "vplPlacementBuilding.h"
#include "vplPlacementManager.h"

vplzProjectElement::vplzProjectElement(s32 kind) : m_iKind(kind) {}

vplzProjectElement::~vplzProjectElement() = default;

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

vplPlacement* vplzProjectElement::GetTool() const
{
    vplPlacementManager* manager = vplPlacement::s_GetContext().m_pManager;
    const s32 type = GetPlacementType();
    return manager && type >= 0 ? manager->GetPlacement((u32)type) : nullptr;
}

void vplzProjectElement::Refresh()
{
    vplPlacement* tool = GetTool();
    if (!tool || !m_State.GetEntity())
        return;
    if (tool->UpdateFromRay(&m_State))
        tool->Validate(&m_State);
}

bool vplzProjectElement::Check()
{
    vplPlacement* tool = GetTool();
    m_State.SetValid(false);
    if (!tool || !m_State.GetEntity())
        return false;
    if (tool->Update(&m_State) && m_State.IsValid() && tool->HasCost(&m_State))
        tool->ComputeCost(&m_State);
    return m_State.IsValid();
}

void vplzProjectElement::ShowPreview()
{
    if (auto* building = dynamic_cast<vplPlacementBuilding*>(GetTool()))
        building->Highlight(&m_State, true, false, false);
}

bool vplzProjectElement::Commit()
{
    vplPlacement* tool = GetTool();
    if (!tool || !m_State.IsComplete())
        return false;
    return tool->OnPointAdded(&m_State);
}

void vplzProjectElement::Close()
{
    if (vplPlacement* tool = GetTool())
        tool->Close(&m_State);
    m_State.Reset();
}
