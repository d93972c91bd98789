#pragma once
// A trade or project result brought into the city: a blueprint made available to
// the player (a server condition tag of the current player), or a big-project
// building moved to its next construction step.
#include "oxEnumText.h"
#include "oxFixedString.h"
#include "vcmCommandBase.h"

OX_ENUM(vcmECommandBlueprintType, vcmECommandBlueprintType_UNKNOWNCOMMAND = 0,
        vcmECommandBlueprintType_BLUEPRINTAVAILABLE, vcmECommandBlueprintType_BIGPROJECTIDSTEP)

class vcmCommandBlueprint : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandBlueprint)

public:
    explicit vcmCommandBlueprint(ccmCommandDesc* desc);
    ~vcmCommandBlueprint() override;
    // Always false; the command manager does not use the result.
    bool Execute() override;
    ccmCommand* Clone() override;
    // first: BLUEPRINTAVAILABLE or BIGPROJECTIDSTEP (any case) or their number;
    // second, as words: the blueprint name (case kept), or the project id, the
    // blueprint name (lowered) and the step. Negative or too large numbers, too few
    // words and other sub-commands are reported and refused.
    bool Init(const oxString* first, const oxString* second) override;

    const oxEnum<vcmECommandBlueprintType>& GetCommandType() const { return m_eCommandType; }
    const oxFixedString& GetBlueprint() const { return m_BluePrint; }
    u32 GetBigProjectId() const { return m_uBigProjectId; }
    u32 GetStep() const { return m_uStep; }

private:
    void MoveToNextStep() const;

    oxFixedString m_BluePrint;
    u32 m_uBigProjectId = 0;
    u32 m_uStep = 0;
    // Recorded too ("CommandType"), so that a replayed record does what the city did.
    oxEnum<vcmECommandBlueprintType> m_eCommandType = vcmECommandBlueprintType_UNKNOWNCOMMAND;
};
