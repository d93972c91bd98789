/*
 * Turns the two texts of a posted command into a sub-command with its blueprint, project id and
 * step, and later carries it out. Init stores the members only after the whole input has passed,
 * so a refused command leaves them as they were. Execute works from those members alone, which are
 * also the registered properties, and so it checks the sub-command and the name again. One
 * sub-command goes to the player manager, the other through the budget manager to an agent whose
 * entity gets a new prototype.
 */
#include "vcmCommandBlueprint.h"

#include <vector>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxMem.h"
#include "scBudgetManager.h"
#include "scCoBudgetAgent.h"
#include "splPlayerManager.h"
#include "vcmCommandArguments.h"

namespace
{
const char* const kBlueprintModule = "COMMAND";

// The word's number, when it is one of 0 and more within 32 bits; else reported.
bool vcmReadCount(const oxString& word, const char* check, const char* what, const oxString& blueprint, u32& out)
{
    // A word that starts with no number reads as 0 and passes; "-1" and "3000000000" are refused,
    // and out is then left alone.
    s32 value = 0;
    const bool inRange = vcmReadWordNumber(word, value);
    OX_ASSERT_TEXT(inRange && value >= 0, kBlueprintModule, check,
                   "vcmCommandBlueprint: invalid value (negativ) for %s <%s>", what, blueprint.c_str());
    if (!inRange || value < 0)
        return false;
    out = (u32)value;
    return true;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandBlueprint, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandBlueprint)

void vcmCommandBlueprint::s_FillPropertySet(mpPropertySet<vcmCommandBlueprint>& set)
{
    set.AddVariable("BluePrint", &vcmCommandBlueprint::m_BluePrint, 0, "");
    set.AddVariable("BigProjectId", &vcmCommandBlueprint::m_uBigProjectId, 0, "");
    set.AddVariable("Step", &vcmCommandBlueprint::m_uStep, 0, "");
    set.AddVariable("CommandType", &vcmCommandBlueprint::m_eCommandType, 0, "");
}

vcmCommandBlueprint::vcmCommandBlueprint(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

vcmCommandBlueprint::~vcmCommandBlueprint() = default;

// The new command takes over the descriptor only; blueprint, project id, step and sub-command
// start at their defaults.
ccmCommand* vcmCommandBlueprint::Clone() { return OX_NEW(E_POOL) vcmCommandBlueprint(m_pDesc); }

bool vcmCommandBlueprint::Init(const oxString* first, const oxString* second)
{
    oxEnum<vcmECommandBlueprintType> type;
    const bool named = vcmReadSubCommand(first, type);
    // A failed read becomes 0, the unknown sub-command, which matches neither branch and ends in
    // the report below.
    const s32 value = named ? type.GetValue() : 0;
    const std::vector<oxString> words = vcmSplitWords(second);
    const char* text = second ? second->c_str() : "";
    if (value == vcmECommandBlueprintType_BLUEPRINTAVAILABLE)
    {
        if (words.empty())
        {
            OX_ERROR(kBlueprintModule, "vcmCommandBlueprint: BLUEPRINTAVAILABLE needs a blueprint; command refused");
            return false;
        }
        m_eCommandType = type;
        m_BluePrint = oxFixedString(words[0].c_str());
        return true;
    }
    if (value != vcmECommandBlueprintType_BIGPROJECTIDSTEP)
    {
        OX_ERROR(kBlueprintModule, "vcmCommandBlueprint: unknown sub-command <%s>, command refused",
                 first ? first->c_str() : "");
        return false;
    }
    if (words.size() < 3)
    {
        OX_ERROR(kBlueprintModule,
                 "vcmCommandBlueprint: BIGPROJECTIDSTEP needs a project id, a blueprint and a step, not <%s>; command "
                 "refused",
                 text);
        return false;
    }
    u32 projectId = 0, step = 0;
    // Project id and step are read into locals, and the first bad number ends the command before a
    // member changes. "12 Tower_A 3" gives project 12, blueprint "tower_a" and step 3.
    if (!vcmReadCount(words[0], "sProjectId>=0", "BlueprintProjectId", words[1], projectId) ||
        !vcmReadCount(words[2], "sStep>=0", "Step", words[1], step))
        return false;
    // The budget agents' sections keep their blueprint names in lower case.
    oxString blueprint = words[1];
    blueprint.MakeLower();
    m_eCommandType = type;
    m_uBigProjectId = projectId;
    m_BluePrint = oxFixedString(blueprint.c_str());
    m_uStep = step;
    return true;
}

void vcmCommandBlueprint::MoveToNextStep() const
{
    // Each lookup runs only when the one before it found something. The agent is asked for the
    // upgrade first; when it returns no prototype, the entity is left untouched.
    const scBudgetManager* budget = scBudgetManager::s_FindInstance();
    scCoBudgetAgent* agent = budget ? budget->FindBlueprintAgent(m_BluePrint, m_uBigProjectId) : nullptr;
    ceEntityPrototype* next = agent ? agent->UpgradeBlueprintProject(m_uStep) : nullptr;
    ceEntity* entity = next ? agent->GetEntity() : nullptr;
    if (!entity)
        return;
    // The entity manager makes the change when there is one; otherwise the prototype is set on the
    // entity directly.
    if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
        entities->ChangePrototype(entity, next);
    else
        entity->SetPrototype(next);
}

bool vcmCommandBlueprint::Execute()
{
    // Tested before GetValue, because reading an unset value is reported as an error.
    if (!m_eCommandType.IsValid())
        return false;
    switch (m_eCommandType.GetValue())
    {
    case vcmECommandBlueprintType_BLUEPRINTAVAILABLE:
        // A record may hold no name: no empty tag is made of it.
        if (m_BluePrint.IsEmpty())
        {
            OX_ERROR(kBlueprintModule, "vcmCommandBlueprint: BLUEPRINTAVAILABLE without a blueprint; nothing done");
            return false;
        }
        if (splPlayerManager* players = splPlayerManager::s_FindInstance())
            players->AddServerConditionTag(m_BluePrint);
        return false;
    case vcmECommandBlueprintType_BIGPROJECTIDSTEP:
        MoveToNextStep();
        return false;
    default:
        return false;
    }
}
