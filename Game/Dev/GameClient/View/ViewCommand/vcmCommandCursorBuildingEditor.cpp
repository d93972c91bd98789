/*
 * Turns a selection request made with the building editor's cursor into view messages. Init reads
 * the request and, for SELECTELEMENT, keeps the option text and the cursor's ray. Execute later
 * reads the option, picks along the kept ray and sends ONSELECT, ONDESELECT or ONDESELECTALL. The
 * selection itself is only queried here; changes to it go out as messages.
 */
#include "vcmCommandCursorBuildingEditor.h"

#include <vector>

#include "cmeMessage.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "vbViewMessenger.h"
#include "vcmCommandText.h"
#include "vcmViewReceivers.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandCursorBuildingEditor, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandCursorBuildingEditor)

void vcmCommandCursorBuildingEditor::s_FillPropertySet(mpPropertySet<vcmCommandCursorBuildingEditor>& set)
{
    set.AddVariable("Parameter", &vcmCommandCursorBuildingEditor::m_strParameter, 0, "");
    set.AddVariable("CommandType", &vcmCommandCursorBuildingEditor::m_eCommandType, 0, "");
}

vcmCommandCursorBuildingEditor::vcmCommandCursorBuildingEditor(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

// The copy receives the descriptor only; request, option and ray start from their defaults.
ccmCommand* vcmCommandCursorBuildingEditor::Clone() { return OX_NEW(E_POOL) vcmCommandCursorBuildingEditor(m_pDesc); }

bool vcmCommandCursorBuildingEditor::Init(const oxString* first, const oxString* second)
{
    s32 type = 0;
    if (!first || !vcmReadEnumText(*oxEnumText<vcmECommandCursorBEType>::s_GetInstance(), first->c_str(), type))
        return false;
    m_eCommandType.SetValue(type);
    if (type != vcmECommandCursorBEType_SELECTELEMENT)
        return true;
    m_strParameter = second ? second->c_str() : "";
    // The ray is taken now because the mouse may have moved by the time Execute runs.
    GetReceivers().GetCursorRay(m_vRayOrigin, m_vRayDirection);
    return true;
}

// The first component or entity hit that carries an entity decides, and other hits are passed
// over. Without such a hit the edited root is the answer, so a click beside all elements can still
// select the root.
ceEntity* vcmCommandCursorBuildingEditor::FindElementUnderMouse()
{
    vcmViewReceivers& receivers = GetReceivers();
    std::vector<vcmPickHit> hits;
    receivers.Pick(m_vRayOrigin, m_vRayDirection, hits);
    for (const vcmPickHit& hit : hits)
    {
        if ((hit.m_iKind == vcmPickHit::E_KIND_COMPONENT || hit.m_iKind == vcmPickHit::E_KIND_ENTITY) && hit.m_pEntity)
        {
            ceEntity* entity = hit.m_pEntity;
            // Up to the top element below the edited prototype's root; the
            // bound guards against a parent chain that loops.
            for (u32 guard = 0; guard < 4096; ++guard)
            {
                ceEntity* parent = receivers.GetParentElement(entity);
                if (!parent)
                    break;
                entity = parent;
            }
            return entity;
        }
    }
    return receivers.GetEditedRoot();
}

bool vcmCommandCursorBuildingEditor::Execute()
{
    if (!m_eCommandType.IsValid() || m_eCommandType != vcmECommandCursorBEType_SELECTELEMENT)
        return true;
    s32 option = 0;
    // An option text that cannot be read leaves the selection as it is and still counts as done.
    if (!vcmReadEnumText(*oxEnumText<vcmECommandCursorBESelectOption>::s_GetInstance(), m_strParameter.c_str(), option))
        return true;
    if (option == vcmECommandCursorBESelectOption_DESELECTALL)
    {
        cmeMessage message(vbEMessageType_ONDESELECTALL);
        message.SetParam<s32>(0, vcmECursorKind_BUILDINGEDITOR);
        SendViewMessage(message);
        return true;
    }
    vcmViewReceivers& receivers = GetReceivers();
    ceEntity* entity = FindElementUnderMouse();
    if (!entity || !receivers.IsEnabled(entity))
        return true;
    if (option == vcmECommandCursorBESelectOption_SELECTAPPEND)
    {
        // Append works as a toggle: an element that is already selected is deselected, and the
        // others are left alone.
        const bool selected = receivers.IsSelected(vcmECursorKind_BUILDINGEDITOR, entity);
        SendViewMessage(cmeMessage(selected ? vbEMessageType_ONDESELECT : vbEMessageType_ONSELECT, entity));
    }
    else if (option == vcmECommandCursorBESelectOption_SELECTTHISONE)
    {
        // The clear has to go out before the select, or it would also drop the element just
        // chosen.
        cmeMessage clear(vbEMessageType_ONDESELECTALL);
        clear.SetParam<s32>(0, vcmECursorKind_BUILDINGEDITOR);
        SendViewMessage(clear);
        SendViewMessage(cmeMessage(vbEMessageType_ONSELECT, entity));
    }
    return true;
}
