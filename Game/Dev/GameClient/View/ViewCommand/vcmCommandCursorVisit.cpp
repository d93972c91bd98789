/*
 * Narrows the play cursor command to the two button presses and redirects it to the visit cursor;
 * Init and Execute filter first, then hand over to the base class.
 */
#include "vcmCommandCursorVisit.h"

#include "vcmCommandText.h"
#include "vcmViewReceivers.h"

vcmCommandCursorVisit::vcmCommandCursorVisit(ccmCommandDesc* desc) : vcmCommandCursorPlay(desc)
{
    m_bSelectOnClick = true;
    m_bAcceptObjectPicks = true;
}

vcmCommandCursorVisit::~vcmCommandCursorVisit() = default;

ccmCommand* vcmCommandCursorVisit::Clone() { return OX_NEW(E_POOL) vcmCommandCursorVisit(m_pDesc); }

s32 vcmCommandCursorVisit::GetCursor() { return vcmECursorKind_VISIT; }

bool vcmCommandCursorVisit::Init(const oxString* first, const oxString* second)
{
    if (first && !second && vcmEqualsNoCase(first->c_str(), "SupprWithTicket"))
        return false;
    return vcmCommandCursorPlay::Init(first, second);
}

bool vcmCommandCursorVisit::Execute()
{
    if (!m_eCommandType.IsValid())
        return false;
    const s32 event = m_eCommandType.GetValue();
    if (event != vcmECommandEventType_MOUSEDOWNLEFT && event != vcmECommandEventType_MOUSEDOWNRIGHT)
        return false;
    // The base obtains its cursor through the virtual GetCursor, so the selection it changes is
    // the visit cursor's.
    return vcmCommandCursorPlay::Execute();
}
