#pragma once
// What the player does with the play cursor: selects what lies under the
// mouse, deselects, demolishes the selection (or asks for confirmation),
// demolishes by ticket, and upgrades the selection to another prototype.
#include "mmPnt.h"
#include "oxEnumText.h"
#include "oxString.h"
#include "vcmCommandBase.h"
#include "vcmECommandType.h"

class ceEntity;

class vcmCommandCursorPlay : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandCursorPlay)

public:
    enum : s32
    {
        E_NOTIFY_SELECTION = 29,
        E_COMPONENT_LANDSCAPE = 16,
        E_COMPONENT_JUNCTION = 27,
    };

    explicit vcmCommandCursorPlay(ccmCommandDesc* desc);
    bool Execute() override;
    ccmCommand* Clone() override;
    bool Init(const oxString* first, const oxString* second) override;
    bool IsBlocking() override { return true; }
    // The cursor kind this command acts on.
    virtual s32 GetCursor();

    const P3f& GetRayOrigin() const { return m_vRayOrigin; }
    const P3f& GetRayDirection() const { return m_vRayDirection; }
    const oxEnum<vcmECommandEventType>& GetCommandType() const { return m_eCommandType; }
    const oxString& GetParam1() const { return m_strParam1; }
    u32 GetTicket() const { return m_uTicket; }

protected:
    void SelectUnderMouse(s32 cursor);
    void ClearSelection(s32 cursor);
    static void NotifySelection(s32 param, void* data);

    P3f m_vRayOrigin = P3f(0.0f, 0.0f, 0.0f);
    P3f m_vRayDirection = P3f(0.0f, 0.0f, 0.0f);
    oxEnum<vcmECommandEventType> m_eCommandType;
    bool m_bSelectOnClick = true;     // not recorded
    bool m_bAcceptObjectPicks = true; // not recorded
    oxString m_strParam1;
    u32 m_uTicket = 0; // not recorded
};
