/*
 * Answers the view commands by handing their requests to the placement, layer and state managers.
 * The placement and layer managers are looked up again on each call, so one made or destroyed
 * between two commands is noticed; the state manager is reached through the pointer this object
 * holds. When a manager, layer or state is not there, a question gets a neutral answer (0, -1,
 * false or an empty text) and an order does nothing.
 */
#include "vbViewReceivers.h"

#include "dlaLayerDisplayFactory.h"
#include "dlaLayerDisplayManager.h"
#include "ggActorZone.h"
#include "oxString.h"
#include "slaLayerArray.h"
#include "slaLayerBitmap.h"
#include "slaLayerManager.h"
#include "sltCoEditableData.h"
#include "vbState.h"
#include "vbStateManager.h"
#include "vplPlacement.h"
#include "vplPlacementLua.h"
#include "vplPlacementManager.h"

vplPlacementManager* vbViewReceivers::Placement() { return vplPlacementManager::s_FindInstance(); }

namespace
{
slaLayerBase* vbFindLayer(const char* name)
{
    // A missing layer manager, a null name and an unknown name all end as null, so callers have
    // one case to test.
    const slaLayerManager* layers = slaLayerManager::s_FindInstance();
    return layers && name ? layers->FindLayerByName(name) : nullptr;
}
} // namespace

bool vbViewReceivers::FindLayer(const char* name, vcmLayerInfo& out) const
{
    slaLayerBase* layer = vbFindLayer(name);
    if (!layer)
        return false;
    // The record is written only when the layer is found; otherwise the caller's values stay, such
    // as the type -1 a fresh vcmLayerInfo starts with.
    out.m_iType = (s32)layer->GetClassType();
    out.m_fGradient = layer->GetGradient();
    return true;
}

void vbViewReceivers::PrepareLayerTexture(const char* name)
{
    dlaLayerDisplayManager* display = dlaLayerDisplayManager::s_FindInstance();
    slaLayerBase* layer = vbFindLayer(name);
    if (!display || !display->GetFactory() || !layer)
        return;
    // Only array and bitmap layers hand over a texture here. Any other kind leaves the factory
    // with the texture it had.
    if (const auto* grid = dynamic_cast<const slaLayerArray*>(layer))
        display->GetFactory()->SetTexture(grid->GetTexture());
    else if (const auto* picture = dynamic_cast<const slaLayerBitmap*>(layer))
        display->GetFactory()->SetTexture(picture->GetTexture());
}

void vbViewReceivers::HideLayer()
{
    if (dlaLayerDisplayManager* display = dlaLayerDisplayManager::s_FindInstance())
        display->ClearDisplays();
}

void vbViewReceivers::ShowLayer(const char* name, const char* mode, bool visible)
{
    dlaLayerDisplayManager* display = dlaLayerDisplayManager::s_FindInstance();
    // Without a display manager the layer is not even searched. A null mode becomes an empty text
    // before the oxString is built.
    if (slaLayerBase* layer = display ? vbFindLayer(name) : nullptr)
        display->SetLayerDisplay(layer, oxString(mode ? mode : ""), visible);
}

void vbViewReceivers::SetLayerGradient(f32 gradient)
{
    if (dlaLayerDisplayManager* display = dlaLayerDisplayManager::s_FindInstance())
        display->SetGradient(&gradient);
}

void vbViewReceivers::SetLayerRichness(s32 richness)
{
    if (dlaLayerDisplayManager* display = dlaLayerDisplayManager::s_FindInstance())
        display->SetRichness(&richness);
}

void vbViewReceivers::SetActorPicking(bool on) { ggActorZone::SetPickingEnabled(on); }

s32 vbViewReceivers::FindState(const char* name) const
{
    // The number returned is the state's id, which the two methods below take to name their
    // target; -1 stands for no state manager or no such name.
    const vbState* state = m_pStates ? m_pStates->FindState(name) : nullptr;
    return state ? state->GetId() : -1;
}

void vbViewReceivers::SetStateScreen(s32 state, const char* screen)
{
    // A number for which GetStateAt gives null drops the request without a report.
    if (vbState* target = m_pStates ? m_pStates->GetStateAt(state) : nullptr)
        target->SetScreen(screen);
}

void vbViewReceivers::SendStateMessage(s32 state, s32 index, const char* text)
{
    if (vbState* target = m_pStates ? m_pStates->GetStateAt(state) : nullptr)
        target->OnMessage(index, text);
}

f32 vbViewReceivers::GetHeightOffset() const
{
    const vplPlacementManager* placement = Placement();
    return placement ? placement->GetHeightOffset() : 0.f;
}

f32 vbViewReceivers::GetRotationAngle() const
{
    const vplPlacementManager* placement = Placement();
    return placement ? placement->GetRotationAngle() : 0.f;
}

void vbViewReceivers::SetHeightOffset(f32 value)
{
    if (vplPlacementManager* placement = Placement())
        placement->SetHeightOffset(value);
}

void vbViewReceivers::SetRotationAngle(f32 value)
{
    if (vplPlacementManager* placement = Placement())
        placement->SetRotationAngle(value);
}

void vbViewReceivers::PlacementMouseDownLeft(const P3f& origin, const P3f& direction)
{
    // Of the three mouse calls only this one passes the ray on; the left release and the right
    // press ignore theirs.
    if (vplPlacementManager* placement = Placement())
        placement->OnMouseDownLeft(vplPlacementRay{origin, direction});
}

void vbViewReceivers::PlacementMouseUpLeft(const P3f&, const P3f&)
{
    if (vplPlacementManager* placement = Placement())
        placement->OnMouseUp();
}

void vbViewReceivers::PlacementMouseDownRight(const P3f&, const P3f&)
{
    if (vplPlacementManager* placement = Placement())
        placement->OnMouseDownRight();
}

bool vbViewReceivers::IsPlacementActive() const
{
    const vplPlacementManager* placement = Placement();
    return placement && placement->IsActive();
}

bool vbViewReceivers::SetPlacementMode(s32 tool, const oxString& mode)
{
    vplPlacementManager* placement = Placement();
    // With three tools the indices 0 to 2 pass, while -1 and 3 are refused before GetPlacement is
    // called.
    if (!placement || tool < 0 || (u32)tool >= placement->GetPlacementCount())
        return false;
    vplPlacement* target = placement->GetPlacement((u32)tool);
    // The tool changes mode against the manager's own placement state, and its answer is the
    // result. An empty slot counts as a refusal.
    return target && target->SetMode(&placement->GetState(), mode);
}

void vbViewReceivers::SetPlacementOptions(const oxString& options)
{
    if (vplPlacementManager* placement = Placement())
        placement->ApplyOptions(options.c_str());
}

void vbViewReceivers::DestroyEntity(ceEntity* entity, bool charge)
{
    if (vplPlacementManager* placement = Placement())
        placement->DestroyEntity(entity, charge);
}

void vbViewReceivers::UpgradeEntity(ceEntity* entity, const oxString& prototype)
{
    if (vplPlacementManager* placement = Placement())
        placement->UpgradeEntity(entity, prototype);
}

const char* vbViewReceivers::GetDestroyConfirmationHook() const
{
    const vplPlacementManager* placement = Placement();
    // Having no placement manager and having no Lua placement look the same to the caller: both
    // give the empty name that means no hook.
    const vplPlacementLua* lua = placement ? placement->GetPlacementLua() : nullptr;
    return lua ? lua->GetSupprFunction() : "";
}

void vbViewReceivers::SetReplayFlag(bool guarded)
{
    // The value is passed on as it is, so the click guard is off while a command file replays and
    // on again afterwards.
    if (vplPlacementManager* placement = Placement())
        placement->SetClickGuardEnabled(guarded);
}

ceEntity* vbViewReceivers::GetParentElement(ceEntity* element) const
{
    return sltCoEditableData::s_GetParentElementOf(element);
}
