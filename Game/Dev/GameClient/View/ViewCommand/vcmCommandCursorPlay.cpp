/*
 * Runs the play cursor's events against the view receivers. Init turns the event name into a type
 * and captures the second text and the mouse ray; Execute asks GetCursor which cursor to work on
 * and acts on that cursor's selection or on the ticket. Clicks go through SelectUnderMouse, and
 * changes of selection are announced through NotifySelection as well as stored in the cursor.
 */
#include "vcmCommandCursorPlay.h"

#include <cstdlib>
#include <vector>

#include "cmNotification.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "vcmCommandText.h"
#include "vcmViewReceivers.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandCursorPlay, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandCursorPlay)

void vcmCommandCursorPlay::s_FillPropertySet(mpPropertySet<vcmCommandCursorPlay>& set)
{
    set.AddVariable("MouseRayP0", &vcmCommandCursorPlay::m_vRayOrigin, 0, "");
    set.AddVariable("MouseRayVec", &vcmCommandCursorPlay::m_vRayDirection, 0, "");
    set.AddVariable("CommandType", &vcmCommandCursorPlay::m_eCommandType, 0, "");
    set.AddVariable("Param1", &vcmCommandCursorPlay::m_strParam1, 0, "");
}

vcmCommandCursorPlay::vcmCommandCursorPlay(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

ccmCommand* vcmCommandCursorPlay::Clone() { return OX_NEW(E_POOL) vcmCommandCursorPlay(m_pDesc); }

// Execute takes its cursor from here, so a derived command can run the same logic on another
// cursor's selection.
s32 vcmCommandCursorPlay::GetCursor() { return vcmECursorKind_PLAY; }

bool vcmCommandCursorPlay::Init(const oxString* first, const oxString* second)
{
    if (!first)
        return false;
    static const struct
    {
        const char* text;
        vcmECommandEventType type;
    } s_Events[] = {
        {"MouseDownLeft", vcmECommandEventType_MOUSEDOWNLEFT},
        {"MouseUpLeft", vcmECommandEventType_MOUSEUPLEFT},
        {"MouseDownRight", vcmECommandEventType_MOUSEDOWNRIGHT},
        {"Suppr", vcmECommandEventType_SUPPR},
        {"SupprWithTicket", vcmECommandEventType_SUPPRWITHTICKET},
        {"Upgrade", vcmECommandEventType_UPGRADE},
        {"Deselect", vcmECommandEventType_DESELECT},
    };
    bool known = false;
    for (const auto& e : s_Events)
        if (vcmEqualsNoCase(first->c_str(), e.text))
        {
            m_eCommandType = e.type;
            known = true;
            break;
        }
    if (!known)
        return false;
    // atoi gives 0 for text without leading digits, and Execute treats ticket 0 as no ticket, so
    // such a text demolishes nothing.
    if (m_eCommandType == vcmECommandEventType_SUPPRWITHTICKET)
        m_uTicket = second ? (u32)std::atoi(second->c_str()) : 0;
    m_strParam1 = second ? second->c_str() : "";
    GetReceivers().GetCursorRay(m_vRayOrigin, m_vRayDirection);
    return true;
}

// param tells what data points to: 0 goes with null when nothing is selected, 1 with an entity, 2
// with a picked object.
void vcmCommandCursorPlay::NotifySelection(s32 param, void* data)
{
    cmNotification::SendAll(255, E_NOTIFY_SELECTION, param, data);
}

void vcmCommandCursorPlay::ClearSelection(s32 cursor)
{
    vcmViewReceivers& receivers = GetReceivers();
    if (receivers.GetFirstSelected(cursor))
        receivers.SetSelection(cursor, nullptr);
}

// Walks the hits in order until one decides. A continue looks further behind the hit; a break,
// like running out of hits, falls through to the end, where the selection is cleared and listeners
// are told so. Only a successful pick returns from inside the loop.
void vcmCommandCursorPlay::SelectUnderMouse(s32 cursor)
{
    vcmViewReceivers& receivers = GetReceivers();
    const bool gameScene = receivers.IsGameSceneCurrent();
    // In the game scene the instanced buildings and the actor zones' vehicles and characters
    // answer this pick only.
    if (gameScene)
    {
        receivers.SetInstancePicking(true);
        receivers.SetActorPicking(true);
    }
    std::vector<vcmPickHit> hits;
    receivers.Pick(m_vRayOrigin, m_vRayDirection, hits);
    // Switched off straight after the pick and ahead of the loop's returns; left on, these kinds
    // would also answer later picks.
    if (gameScene)
    {
        receivers.SetActorPicking(false);
        receivers.SetInstancePicking(false);
    }
    const bool metro = receivers.IsMetroRendering();

    for (const vcmPickHit& hit : hits)
    {
        ceEntity* candidate = nullptr;
        if (hit.m_iKind == vcmPickHit::E_KIND_COMPONENT)
        {
            if (hit.m_iComponentType == E_COMPONENT_LANDSCAPE || hit.m_iComponentType == E_COMPONENT_JUNCTION)
            {
                // While the metro is rendered the ground does not block the pick, so hits behind
                // it are still considered.
                if (metro)
                    continue;
                break; // the ground or a junction is in front: nothing is selected
            }
            candidate = hit.m_pEntity;
        }
        else if (hit.m_iKind == vcmPickHit::E_KIND_ENTITY)
            candidate = hit.m_pEntity;
        else if (hit.m_iKind == vcmPickHit::E_KIND_OBJECT)
        {
            if (m_bAcceptObjectPicks && hit.m_bOwnerAlive)
            {
                if (!m_bSelectOnClick)
                    break;
                NotifySelection(2, hit.m_pObject);
                return;
            }
            continue;
        }
        if (!candidate)
            continue;
        if (metro && !receivers.IsMetroPickable(candidate))
            continue;
        if (!m_bSelectOnClick)
            break;
        // The building found for the candidate is preferred; when there is none, the picked entity
        // itself is selected.
        ceEntity* selected = receivers.GetCompanyBuilding(candidate);
        if (!selected)
            selected = candidate;
        receivers.SetSelection(cursor, selected);
        NotifySelection(1, selected);
        return;
    }
    ClearSelection(cursor);
    NotifySelection(0, nullptr);
}

bool vcmCommandCursorPlay::Execute()
{
    vcmViewReceivers& receivers = GetReceivers();
    const s32 cursor = GetCursor();
    if (!receivers.HasCursor(cursor) || !m_eCommandType.IsValid())
        return false;
    switch (m_eCommandType.GetValue())
    {
    case vcmECommandEventType_MOUSEDOWNLEFT:
        SelectUnderMouse(cursor);
        return true;
    case vcmECommandEventType_MOUSEUPLEFT:
        return true;
    case vcmECommandEventType_MOUSEDOWNRIGHT:
    case vcmECommandEventType_DESELECT:
        ClearSelection(cursor);
        NotifySelection(0, nullptr);
        return true;
    case vcmECommandEventType_SUPPR:
    {
        ceEntity* entity = receivers.GetFirstSelected(cursor);
        if (!entity || !receivers.IsEnabled(entity))
            return true;
        // The entity is not demolished in this branch. At most the question is asked, with the
        // entity's handle instead of its pointer, and without a hook name it is not asked at all.
        if (receivers.NeedsDestroyConfirmation(entity))
        {
            const char* hook = receivers.GetDestroyConfirmationHook();
            if (hook && *hook)
                receivers.AskDestroyConfirmation(receivers.GetEntityHandle(entity));
            return true;
        }
        // The selection is dropped and listeners are told before the entity is destroyed, so the
        // cursor does not keep a pointer to it. The entity was read beforehand because clearing
        // loses it.
        ClearSelection(cursor);
        NotifySelection(0, nullptr);
        receivers.DestroyEntity(entity, true);
        return true;
    }
    case vcmECommandEventType_SUPPRWITHTICKET:
        // The entity may have disappeared since the ticket was given out, so its existence is
        // checked before it is fetched.
        if (m_uTicket != 0 && receivers.HasEntity(m_uTicket))
        {
            NotifySelection(0, nullptr);
            receivers.DestroyEntity(receivers.GetEntity(m_uTicket), true);
        }
        return true;
    case vcmECommandEventType_UPGRADE:
    {
        ceEntity* entity = receivers.GetFirstSelected(cursor);
        if (entity && receivers.IsEnabled(entity))
            receivers.UpgradeEntity(entity, m_strParam1);
        return true;
    }
    default:
        return false;
    }
}
