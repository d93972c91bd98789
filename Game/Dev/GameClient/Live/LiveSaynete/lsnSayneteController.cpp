/*
 * Starts scenes for the SAYNETE entries of a city object's layout and steps them until they die.
 * TryBind finds the entity's current layout, lets StartableEntry pick the entries, creates a scene
 * for each and hands its reference to a new binding, which keeps the scene alive from then on.
 * FrameUpdate steps the always-visible bindings whatever the camera shows and the free ones while
 * scenes are visible. Once a dead scene's binding is deleted, the entry's weak hold lapses and a
 * later TryBind can start a scene there again.
 */
#include "lsnSayneteController.h"

#include <vector>

#include "ceEntity.h"
#include "lbLiveLinks.h"
#include "lsnBEQDefinition.h"
#include "lsnBinding.h"
#include "lsnCoContext.h"
#include "lsnLayoutEntryHold.h"
#include "lsnLayoutEntrySaynete.h"
#include "lsnSaynete.h"
#include "lsnSayneteBinding.h"
#include "sltCoLayouts.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutInstance.h"

namespace
{
// One step of a scene binding's scene (every binding of this controller is one).
bool lsnStepIsDead(lsnBinding* binding, const cglTimeDesc& time)
{
    return static_cast<lsnSayneteBinding*>(binding)->StepIsDead(time);
}
} // namespace

lsnSayneteController::~lsnSayneteController() = default;

bool lsnSayneteController::s_IsSayneteVisible()
{
    const lbLiveLinks& links = lbLiveLinks::s_Get();
    lbLiveCameraData camera;
    // The callback is tested before the call and the flag read after it succeeded, so an unfilled
    // camera record never decides.
    return links.m_pfnCameraData && links.m_pfnCameraData(camera) && camera.m_LiveData.m_bSayneteVisible;
}

sltLayoutInstance* lsnSayneteController::s_GetLayout(lsnCoContext* context)
{
    ceEntity* entity = context ? context->GetEntity() : nullptr;
    ceComponent* component = entity ? entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE) : nullptr;
    if (!component || !component->IsKindOf(sltCoLayouts::E_COMPONENT_TYPE))
        return nullptr;
    return static_cast<sltCoLayouts*>(component)->GetLayoutInstance();
}

bool lsnSayneteController::s_GetPlacement(const sltLayoutEntryBinding& entry, ceEntity* entity, mmTransform& out)
{
    if (!entry.GetEntry() || !entity)
        return false;
    bool valid = false;
    out = entry.GetPRS(entity, &valid, nullptr, nullptr, 0);
    return valid;
}

const lsnLayoutEntrySaynete* lsnSayneteController::StartableEntry(sltLayoutEntryBinding& entry, ceEntity* entity,
                                                                  mmTransform& placement)
{
    const sltLayoutEntry* definition = entry.GetEntry();
    // The type test must come before the cast at the end, which turns the entry into a
    // lsnLayoutEntrySaynete without a check of its own.
    if (!definition || definition->GetType() != sltELayoutEntryType_SAYNETE)
        return nullptr;
    if (lsnEntryHoldsObject(entry))
        return nullptr;
    if (!s_GetPlacement(entry, entity, placement))
        return nullptr;
    if (const lsnBEQDefinition* filter = lsnBEQDefinition::s_GetPlaybackFilter())
        if (!filter->Contains(definition->GetID()))
            return nullptr;
    return static_cast<const lsnLayoutEntrySaynete*>(definition);
}

bool lsnSayneteController::TryBind(lsnCoContext* context, bool force)
{
    if (!force && !s_IsSayneteVisible())
        return true;
    sltLayoutInstance* layout = s_GetLayout(context);
    if (!layout)
        return false;
    ceEntity* entity = context->GetEntity();
    for (sltLayoutEntryBinding* entry : layout->GetBindings())
    {
        if (!entry)
            continue;
        mmTransform placement;
        const lsnLayoutEntrySaynete* definition = StartableEntry(*entry, entity, placement);
        if (!definition)
            continue;
        // An entry whose scene cannot be created stays unheld, so the next TryBind tries it again.
        lsnSaynetePtr scene =
            lsnSayneteBinding::s_MakeReference(lsnSaynete::s_Create(definition->GetPrototype().c_str(), nullptr));
        if (!scene)
            continue;
        lsnSayneteBinding* binding = new lsnSayneteBinding(scene);
        binding->SetAlwaysVisible(definition->IsAlwaysVisible());
        AddBinding(context, binding);
        // s_Create has already run Start, so the slots that ReMap fills exist. Entity, references
        // and placement must be set before the first FrameUpdate, where the scene begins to bind
        // its actors.
        scene->SetEntity(entity);
        scene->ReMap(&definition->GetReMap(), layout, entry);
        scene->SetTransform(placement);
        lsnHoldInEntry(*entry, scene);
    }
    // True comes from the hidden-camera exit alone; false does not tell whether a scene was
    // started.
    return false;
}

bool lsnSayneteController::HasStartableAlwaysVisibleSaynete(lsnCoContext* context)
{
    sltLayoutInstance* layout = s_GetLayout(context);
    if (!layout)
        return false;
    for (sltLayoutEntryBinding* entry : layout->GetBindings())
    {
        mmTransform placement;
        const lsnLayoutEntrySaynete* definition =
            entry ? StartableEntry(*entry, context->GetEntity(), placement) : nullptr;
        if (definition && definition->IsAlwaysVisible())
            return true;
    }
    return false;
}

void lsnSayneteController::ActivateBinding(lsnBinding*) {}

void lsnSayneteController::FrameUpdate(const cglTimeDesc& time)
{
    if (!HasLists())
        return;
    // With scenes A, B, C and B dead at i = 1, the erase moves C to index 1 and the next pass
    // steps it; advancing i here would skip C for a frame.
    for (size_t i = 0; i < m_pAlwaysVisibleBindings->size();)
    {
        lsnBinding* binding = (*m_pAlwaysVisibleBindings)[i];
        if (!lsnStepIsDead(binding, time))
        {
            ++i;
            continue;
        }
        // Removed at once: let go, unlinked, out of the list (the walk stays at i), deleted.
        binding->m_pController = nullptr;
        if (lsnCoContext* context = binding->m_pContext)
            context->RemoveBinding(binding);
        m_pAlwaysVisibleBindings->erase(m_pAlwaysVisibleBindings->begin() + (std::ptrdiff_t)i);
        // The binding may also wait in the removal queue; left there, the base update would meet a
        // deleted pointer.
        std::erase(*m_pPendingRemovals, binding);
        delete binding;
    }
    if (!s_IsSayneteVisible())
        return;
    // Dead free bindings are queued here and removed by the base update below. While scenes are
    // hidden, neither the steps nor those removals run.
    for (size_t i = 0; i < m_pFreeBindings->size(); ++i)
    {
        lsnBinding* binding = (*m_pFreeBindings)[i];
        if (binding->IsActivated() && lsnStepIsDead(binding, time))
            QueueRemoval(binding);
    }
    lsnContextController::FrameUpdate(time);
}
