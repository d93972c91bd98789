#pragma once
// A left press or release on the interface, recorded so that a replay shows
// the movies the same click at the same point of the command stream.
#include "mmPnt.h"
#include "oxEnumText.h"
#include "vcmCommandBase.h"
#include "vcmECommandType.h"

class vcmCommandUIMouseClick : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandUIMouseClick)

public:
    explicit vcmCommandUIMouseClick(ccmCommandDesc* desc);
    ~vcmCommandUIMouseClick() override;
    // Feeds the click to the interface during a replay; nothing otherwise.
    bool Execute() override;
    ccmCommand* Clone() override;
    // The interface's text form: "x" and "y", both offset by 100000 for a release.
    bool Init(const oxString* first, const oxString* second) override;

    const oxEnum<vcmECommandEventType>& GetCommandType() const { return m_eCommandType; }
    bool IsPress() const { return m_eCommandType == vcmECommandEventType_MOUSEDOWNLEFT; }
    // Recorded as x then y.
    P2s32 GetMousePos() const { return m_vMousePos; }
    void SetMousePos(P2s32 position) { m_vMousePos = position; }

private:
    oxEnum<vcmECommandEventType> m_eCommandType;
    P2s32 m_vMousePos = P2s32(0, 0);
};
