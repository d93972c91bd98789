/*
 * Declares the command that carries one building-editor selection request from Init, where the
 * mouse is read, to Execute, where the element is looked up and the messages are sent.
 */
#pragma once
// Selects and deselects the elements of the building editor under the mouse.
#include "mmPnt.h"
#include "oxEnumText.h"
#include "oxString.h"
#include "vcmCommandBase.h"

OX_ENUM(vcmECommandCursorBEType, vcmECommandCursorBEType_SELECTELEMENT = 0, vcmECommandCursorBEType_DESTROYSELECTED)

OX_ENUM(vcmECommandCursorBESelectOption, vcmECommandCursorBESelectOption_SELECTTHISONE = 0,
        vcmECommandCursorBESelectOption_SELECTAPPEND, vcmECommandCursorBESelectOption_DESELECTALL)

class ceEntity;

class vcmCommandCursorBuildingEditor : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandCursorBuildingEditor)

public:
    explicit vcmCommandCursorBuildingEditor(ccmCommandDesc* desc);
    bool Execute() override;
    ccmCommand* Clone() override;
    bool Init(const oxString* first, const oxString* second) override;
    bool IsBlocking() override { return true; }

    const oxString& GetParameter() const { return m_strParameter; }
    const oxEnum<vcmECommandCursorBEType>& GetCommandType() const { return m_eCommandType; }
    const P3f& GetRayOrigin() const { return m_vRayOrigin; }

private:
    ceEntity* FindElementUnderMouse();

    // The select option's text, set only for SELECTELEMENT and turned into a
    // vcmECommandCursorBESelectOption when the command runs.
    oxString m_strParameter;
    // Init fills both ray vectors for a SELECTELEMENT request only; otherwise they stay zero.
    P3f m_vRayOrigin = P3f(0.0f, 0.0f, 0.0f);    // not recorded
    P3f m_vRayDirection = P3f(0.0f, 0.0f, 0.0f); // not recorded
    oxEnum<vcmECommandCursorBEType> m_eCommandType;
};
