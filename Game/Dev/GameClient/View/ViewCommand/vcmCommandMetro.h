#pragma once
// The metro panel's actions on the lines of the metro gem ("GemMetro"): destroy a
// line, or change its type.
#include "oxEnumText.h"
#include "oxString.h"
#include "vcmCommandBase.h"

OX_ENUM(vcmECommandMetroType, vcmECommandMetroType_UNKNOWNCOMMAND = 0, vcmECommandMetroType_METROLINEDESTROY,
        vcmECommandMetroType_METROLINECHANGETYPE)

class vcmCommandMetro : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandMetro)

public:
    explicit vcmCommandMetro(ccmCommandDesc* desc);
    ~vcmCommandMetro() override;
    // Acts on the line; always false (no error: the manager does not read it).
    bool Execute() override;
    ccmCommand* Clone() override;
    // first: the action (a name of vcmECommandMetroType without case, or its number);
    // second: the line number, then for a change of type the type's name, as words.
    // False discards the command.
    bool Init(const oxString* first, const oxString* second) override;

    const oxEnum<vcmECommandMetroType>& GetAction() const { return m_eAction; }
    const oxString& GetLineName() const { return m_strMetroLineName; }
    const oxString& GetLineType() const { return m_strLineType; }

private:
    oxEnum<vcmECommandMetroType> m_eAction;
    oxString m_strMetroLineName;
    oxString m_strLineType;
};
