/*
 * Stores a left press or release with its position and hands it back to the interface on
 * execution. Init and Execute both go through ciMouseClickText, which parses the text form in one
 * and carries the click to the interface manager in the other.
 */
#include "vcmCommandUIMouseClick.h"

#include "ccmGameCommandLink.h"
#include "ciMouseClickText.h"
#include "ciScaleformManager.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandUIMouseClick, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandUIMouseClick)

void vcmCommandUIMouseClick::s_FillPropertySet(mpPropertySet<vcmCommandUIMouseClick>& set)
{
    set.AddVariable("CommandType", &vcmCommandUIMouseClick::m_eCommandType, 0, "");
    set.AddVariable("MousePos", &vcmCommandUIMouseClick::GetMousePos, &vcmCommandUIMouseClick::SetMousePos, 0, "");
}

vcmCommandUIMouseClick::vcmCommandUIMouseClick(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

vcmCommandUIMouseClick::~vcmCommandUIMouseClick() = default;

ccmCommand* vcmCommandUIMouseClick::Clone() { return OX_NEW(E_POOL) vcmCommandUIMouseClick(m_pDesc); }

bool vcmCommandUIMouseClick::Init(const oxString* first, const oxString* second)
{
    ciMouseClickText click;
    // Absent arguments are passed on as null for Parse to judge. The fields are written after it
    // succeeds, so a failed Init changes nothing.
    if (!click.Parse(first ? first->c_str() : nullptr, second ? second->c_str() : nullptr))
        return false;
    m_eCommandType = click.m_bPressed ? vcmECommandEventType_MOUSEDOWNLEFT : vcmECommandEventType_MOUSEUPLEFT;
    m_vMousePos = P2s32(click.m_iX, click.m_iY);
    return true;
}

bool vcmCommandUIMouseClick::Execute()
{
    ciScaleformManager* interfaceManager = ciScaleformManager::s_FindInstance();
    // Without an interface there is nothing to click, and the command reports success.
    if (!interfaceManager)
        return true;
    ciMouseClickText click;
    // Any stored type other than MOUSEDOWNLEFT is sent as a release.
    click.m_bPressed = IsPress();
    click.m_iX = m_vMousePos.x;
    click.m_iY = m_vMousePos.y;
    // The manager itself checks the replay state, so a live run changes nothing.
    return interfaceManager->ExecuteRecordedClick(click);
}
