/*
 * Populates a context's layout with pooled actors and drops them when the context leaves range.
 * TryBind walks the layout's entries, and for each free ACTOR entry it acquires an actor, wraps it
 * in a binding, places it and finally records it in the entry. That record is what a later TryBind
 * tests, so repeated passes fill only the gaps. UpdateBinding handles the way out and leaves the
 * in-range case to the base controller.
 */
#include "lsnDecorationController.h"

#include "ceEntity.h"
#include "dlActor.h"
#include "ggNodeKinds.h"
#include "ggVehicle.h"
#include "lsnActor.h"
#include "lsnBinding.h"
#include "lsnCoContext.h"
#include "lsnFactory.h"
#include "lsnLayoutEntryActor.h"
#include "lsnLayoutEntryHold.h"
#include "lsnSayneteBinding.h"
#include "lsnSayneteController.h"
#include "mmTransform.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutInstance.h"

lsnDecorationController::~lsnDecorationController() = default;

void lsnDecorationController::UpdateBinding(lsnBinding* binding)
{
    // A binding without a context counts as out of range and is removed; a null binding goes on to
    // the base method.
    if (binding && !(binding->m_pContext && binding->m_pContext->IsInRange()))
        RemoveBinding(binding);
    else
        lsnContextController::UpdateBinding(binding);
}

namespace
{
// A vehicle decoration's node handed to the handler attached to it (its display object).
void RefreshVehicleDisplay(const lsnActor& actor)
{
    const dlActor* display = actor.GetDisplayObject();
    if (!display || !display->IsActorClass(dlActor::E_CLASS_VEHICLE))
        return;
    const sgNodePtr node = display->GetNodePtr();
    if (node && node->IsClassCompatible(ggEClassID_VEHICLE))
        ggVehiclePtr(static_cast<ggVehicle*>(node.Get()))->CallHandler();
}
} // namespace

bool lsnDecorationController::TryBind(lsnCoContext* context, bool)
{
    sltLayoutInstance* layout = lsnSayneteController::s_GetLayout(context);
    if (!layout)
        return false;
    ceEntity* entity = context->GetEntity();
    lsnFactory* factory = lsnFactory::s_HasInstance() ? lsnFactory::s_GetInstance() : nullptr;
    for (sltLayoutEntryBinding* entry : layout->GetBindings())
    {
        if (!entry || !entry->GetEntry() || entry->GetEntry()->GetType() != sltELayoutEntryType_ACTOR)
            continue;
        // An entry whose actor is still out is passed over, otherwise each pass would spawn a
        // duplicate.
        if (lsnEntryHoldsObject(*entry))
            continue;
        mmTransform placement;
        if (!lsnSayneteController::s_GetPlacement(*entry, entity, placement) || !factory)
            continue;
        // The type test above makes this cast valid.
        const lsnLayoutEntryActor* definition = static_cast<const lsnLayoutEntryActor*>(entry->GetEntry());
        lsnActorPtr actor = factory->AcquireForScene(definition->GetPrototype().c_str(), placement.m_Position);
        if (!actor)
            continue;
        lsnDecorationBinding* binding = new lsnDecorationBinding(actor);
        binding->SetAlwaysVisible(definition->IsAlwaysVisible());
        AddBinding(context, binding);
        actor->SetTransform(placement, false);
        actor->SetOpacity(1.0f);
        actor->SetVisible(definition->IsDefaultVisible());
        if (actor->IsKindOf(lsnEActorClass_VEHICLE))
            RefreshVehicleDisplay(*actor);
        // Only an entry that got its actor is marked. When AcquireForScene returned nothing, the
        // entry stays free and the next TryBind asks again.
        lsnHoldInEntry(*entry, actor);
    }
    // The result is false even when actors were bound, so a caller cannot read success from it.
    return false;
}

void lsnDecorationController::ActivateBinding(lsnBinding*) {}
