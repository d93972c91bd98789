#pragma once
// The building-editor cursor's placement requests, queued like every command:
// open the placement of an element from a design file or a layout entry, start
// dragging or turning the element under the pointer, validate or cancel. The
// cursor does the placement work when the command runs; the command chooses the
// element under the pointer.
#include "mmPnt.h"
#include "oxEnumText.h"
#include "oxString.h"
#include "vcmCommandBase.h"

OX_ENUM(vcmECommandCursorBEPlacementType, vcmECommandCursorBEPlacementType_OPENPROTOTYPE = 0,
        vcmECommandCursorBEPlacementType_OPENDRAGENTITY, vcmECommandCursorBEPlacementType_OPENROTATEENTITY,
        vcmECommandCursorBEPlacementType_OPENDRAGENTRY, vcmECommandCursorBEPlacementType_VALID,
        vcmECommandCursorBEPlacementType_CANCEL)

class ceEntity;
class v3CursorBuildingEditor;

class vcmCommandCursorBEPlacement : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandCursorBEPlacement)

public:
    explicit vcmCommandCursorBEPlacement(ccmCommandDesc* desc);
    ~vcmCommandCursorBEPlacement() override;
    // The request's work on the building-editor cursor; false when it did nothing.
    bool Execute() override;
    ccmCommand* Clone() override;
    // first: the request (a value name without the prefix, any case, or its number).
    // OPENPROTOTYPE: second is a design file relative to "Data/Design/" (a name
    // climbing out of it is refused); OPENDRAGENTRY: second is a layout entry name;
    // the drags and VALID take the display cursor's pick ray now. False, with an
    // Error, for a request it cannot read or a missing or refused name.
    bool Init(const oxString* first, const oxString* second) override;
    bool IsBlocking() override { return false; }
    // A record's design file must lie inside the design folder and a request must be
    // one of the six; reason says what is wrong otherwise.
    bool CanReplay(oxString& reason) override;

    const oxString& GetParameter() const { return m_strParameter; }
    s32 GetRequest() const { return m_eCommandType.IsValid() ? m_eCommandType.GetValue() : -1; }

private:
    // The element a drag acts on: the top group of the first picked element that is
    // selected or whose top group is (any when nothing is selected), else for a turn
    // the last selected one. Null when it has no editable data.
    ceEntity* ChooseElement(v3CursorBuildingEditor& cursor, bool rotate) const;

public:
    // Up the element's parents to the group just under the edited prototype's root.
    static ceEntity* TopElement(ceEntity* entity);

    oxString m_strParameter;
    P3f m_vRayOrigin = P3f(0.0f, 0.0f, 0.0f);    // not recorded
    P3f m_vRayDirection = P3f(0.0f, 0.0f, 0.0f); // not recorded
    bool m_bPointer = false;                     // the ray was taken at Init
    oxEnum<vcmECommandCursorBEPlacementType> m_eCommandType;
};
