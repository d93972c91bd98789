#pragma once
// The bus panel's actions on the lines of the bus gem ("GemBus"): destroy a
// line, or change its type.
#include "oxEnumText.h"
#include "oxString.h"
#include "vcmCommandBase.h"

OX_ENUM(vcmECommandBusType, vcmECommandBusType_UNKNOWNCOMMAND = 0, vcmECommandBusType_BUSLINEDESTROY,
        vcmECommandBusType_BUSLINECHANGETYPE)

class vcmCommandBus : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandBus)

public:
    explicit vcmCommandBus(ccmCommandDesc* desc);
    ~vcmCommandBus() override;
    // Acts on the line; always false (no error: the manager does not read it).
    bool Execute() override;
    ccmCommand* Clone() override;
    // first: the action (a name of vcmECommandBusType without case, or its number);
    // second: the line number, then for a change of type the type's name, as words.
    // False discards the command.
    bool Init(const oxString* first, const oxString* second) override;

    const oxEnum<vcmECommandBusType>& GetAction() const { return m_eAction; }
    const oxString& GetLineName() const { return m_strBusLineName; }
    const oxString& GetLineType() const { return m_strLineType; }

private:
    oxEnum<vcmECommandBusType> m_eAction;
    oxString m_strBusLineName;
    oxString m_strLineType;
};
