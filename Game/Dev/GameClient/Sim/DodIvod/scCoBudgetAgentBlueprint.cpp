// The upgrade of a blueprint project to its next step.
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "oxLog.h"
#include "sbEPrototypeSection.h"
#include "scCoBudgetAgent.h"
#include "scPsBudgetAgent.h"

// Finds the prototype a blueprint building may be upgraded to, without performing the upgrade. The
// checks run from the agent's own section to the prototype named by its next-step file, and the
// first one that fails logs its own error and returns null. The look-up through the entity manager
// therefore happens only for a blueprint with a later step requested and a next file named.
ceEntityPrototype* scCoBudgetAgent::UpgradeBlueprintProject(u32 step) const
{
    const ceEntity* entity = GetEntity();
    const ceEntityPrototype* own = entity ? entity->GetPrototype() : nullptr;
    // Used only in the error texts; an agent without an entity or prototype is reported with an
    // empty name.
    const char* name = own ? own->GetFilename().c_str() : "";
    const scPsBudgetAgent* section = m_pProto;
    if (!section || !section->IsBlueprint())
    {
        OX_ERROR("SIM",
                 "scCoBudgetAgent::UpgradeBlueprintProject: invalid upgrade : entity not a blueprintproject, "
                 "proto <%s>",
                 name);
        return nullptr;
    }
    const u32 current = section->GetBlueprintStep();
    // Refuses the same step and any earlier one. A step too far ahead passes here and is caught by
    // the last check.
    if (step <= current)
    {
        OX_ERROR("SIM",
                 "scCoBudgetAgent::UpgradeBlueprintProject: invalid upgrade : entity, proto <%s>, step <%d>, request "
                 "step <%d>",
                 name, (s32)current, (s32)step);
        return nullptr;
    }
    const char* path = section->GetBlueprintFileNextStep().c_str();
    if (section->GetBlueprintFileNextStep().IsEmpty())
    {
        OX_ERROR("SIM",
                 "scCoBudgetAgent::UpgradeBlueprintProject: invalid upgrade : no next step for entity, proto <%s>, "
                 "request step <%d>",
                 name, (s32)step);
        return nullptr;
    }
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    ceEntityPrototype* next = entities ? entities->GetPrototype(path) : nullptr;
    if (!next)
    {
        OX_ERROR("SIM",
                 "scCoBudgetAgent::UpgradeBlueprintProject: invalid upgrade : no next step for entity, proto <%s>, "
                 "next proto does not exist <%s>",
                 name, path);
        return nullptr;
    }
    // The cast gives null both for an absent section and for one of another type, so the two share
    // one error.
    const auto* nextSection =
        dynamic_cast<const scPsBudgetAgent*>(next->GetSection(sbEPrototypeSection_BUDGETAGENT, false));
    if (!nextSection)
    {
        OX_ERROR("SIM",
                 "scCoBudgetAgent::UpgradeBlueprintProject: invalid upgrade : next step for entity has invalid "
                 "blueprint info, proto <%s>, next proto <%s>",
                 name, path);
        return nullptr;
    }
    if (!nextSection->IsBlueprint())
    {
        OX_ERROR("SIM",
                 "scCoBudgetAgent::UpgradeBlueprintProject: invalid upgrade : next step for entity is not a blueprint, "
                 "proto <%s>, next proto<%s>",
                 name, path);
        return nullptr;
    }
    const u32 nextStep = nextSection->GetBlueprintStep();
    // Both tests are needed. At step 2, a request for 4 with a file that holds step 4 meets the
    // first but fails the second, as 4 is not 2 + 1; a request for 4 with a file that holds step 3
    // fails the first.
    if (step == nextStep && nextStep == current + 1)
        return next;
    OX_ERROR("SIM",
             "scCoBudgetAgent::UpgradeBlueprintProject: invalid upgrade : next step for entity has invalid step, proto "
             "<%s> step <%d>, next proto <%s> step <%d>",
             name, (s32)current, path, (s32)nextStep);
    return nullptr;
}
