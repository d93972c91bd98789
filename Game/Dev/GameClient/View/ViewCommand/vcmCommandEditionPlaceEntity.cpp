/*
 * Init resolves the action text into two entity lists, one to switch on and one to switch off, and
 * Do and Undo flip these captured lists in opposite directions. For a replacement Init also
 * creates the new elements and records which neighbours must list them; SetBackLinks makes or
 * withdraws those links once the lists are switched. m_bCaptured becomes true only when Init
 * reaches its end, and while it is false Do and Undo warn, change nothing and report success.
 * Entities are held as plain pointers, so code that dereferences them after Init first asks
 * whether they are still alive.
 */
#include "vcmCommandEditionPlaceEntity.h"

#include <algorithm>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "mmMatrix44.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "sbCoEditorPosition.h"
#include "sltCoEditableData.h"
#include "sltLayoutEntryBinding.h"
#include "vcmCommandText.h"
#include "vcmEditionAccess.h"
#include "vplPlacementEditorElement.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandEditionPlaceEntity, vcmCommandEdition)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandEditionPlaceEntity)

namespace
{
constexpr const char* kPlaceModule = "COMMAND";
// The component type of the edited prototype (the building editor's, outside this library).
constexpr s32 kEditedPrototypeComponent = 20;

// A null entity gives null, so Init can pass in the result of a creation that failed and test only
// the returned data.
sltCoEditableData* vcmPlaceDataOf(const ceEntity* entity)
{
    return entity ? static_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE))
                  : nullptr;
}

bool vcmPlaceListed(const oxVector<ceEntity*>& list, const ceEntity* entity)
{
    return std::find(list.begin(), list.end(), entity) != list.end();
}

// The entities of the element's sub-elements, each once and never the element itself; with
// enabledOnly, only those in the world now (a removal leaves the ones already gone alone, so
// that undoing it never brings back an element an earlier edition took away).
void vcmPlaceAppendSubElements(const ceEntity* entity, oxVector<ceEntity*>& out, bool enabledOnly)
{
    sltCoEditableData* data = vcmPlaceDataOf(entity);
    if (!data)
        return;
    // The walk runs over its own copy of the list, so it stays valid whatever happens to the
    // element's list meanwhile. Only direct sub-elements are gathered; theirs are not followed.
    for (sltCoEditableData* sub : oxVector<sltCoEditableData*>(data->GetSubElements()))
    {
        ceEntity* held = sub ? sub->GetEntity() : nullptr;
        // The duplicate test covers everything already in the output, not just this element's
        // share: if A and B both list C, C is appended once. With enabledOnly, a disabled C is
        // skipped altogether.
        if (!held || held == entity || vcmPlaceListed(out, held) || (enabledOnly && !held->IsEnabled()))
            continue;
        out.push_back(held);
    }
}

// Tests one direction only: that data lists sub does not mean that sub lists data. data must not
// be null.
bool vcmPlaceHolds(sltCoEditableData* data, const sltCoEditableData* sub)
{
    const oxVector<sltCoEditableData*>& subs = data->GetSubElements();
    return std::find(subs.begin(), subs.end(), sub) != subs.end();
}
} // namespace

// No property is registered here, neither the action nor the entity lists, which is why a command
// that did not go through a successful Init has nothing to act on.
void vcmCommandEditionPlaceEntity::s_FillPropertySet(mpPropertySet<vcmCommandEditionPlaceEntity>&) {}

vcmCommandEditionPlaceEntity::vcmCommandEditionPlaceEntity(ccmCommandDesc* desc, bool record)
    : vcmCommandEdition(desc, record)
{}

vcmCommandEditionPlaceEntity::~vcmCommandEditionPlaceEntity() = default;

// Makes a blank command from the descriptor alone; Duplicate is the one that carries the captured
// edition over.
ccmCommand* vcmCommandEditionPlaceEntity::Clone() { return OX_NEW(E_POOL) vcmCommandEditionPlaceEntity(m_pDesc, true); }

bool vcmCommandEditionPlaceEntity::Init(const oxString* first, const oxString* second)
{
    (void)second;
    vcmCommandEdition::Init(first, second);
    // The flag drops before anything can fail, so a command whose Init is refused does nothing
    // when done or undone, even if an earlier Init had succeeded. The lists are emptied because
    // the cases below append to them.
    m_bCaptured = false;
    m_vAdded.clear();
    m_vRemoved.clear();
    m_vBackLinks.clear();
    // Taken for every action: REMOVE draws its elements from it, and undoing PLACE selects it
    // again.
    m_vPreviousSelection = vcmEditionSelection();
    s32 action = vcmECommandEditionPlaceEntityType_PLACE;
    if (first)
    {
        oxString name = *first;
        // "replace" becomes "REPLACE" and reads as 2. The range test after the reading matters
        // because the switch below handles REPLACE in its default branch: without it a value such
        // as 3 would run as a replacement.
        name.MakeUpper();
        if (!vcmReadEnumText(*oxEnumText<vcmECommandEditionPlaceEntityType>::s_GetInstance(), name.c_str(), action) ||
            action < vcmECommandEditionPlaceEntityType_PLACE || action > vcmECommandEditionPlaceEntityType_REPLACE)
        {
            OX_ERROR(kPlaceModule,
                     "[vcmCommandEditionPlaceEntity] : <%s> names no edition action (PLACE, REMOVE, REPLACE)",
                     first->c_str());
            return false;
        }
    }
    m_eAction = action;
    switch (action)
    {
    case vcmECommandEditionPlaceEntityType_PLACE:
    {
        m_strLabel = "Place Entity";
        ceEntity* placed = vcmEntityUnderPlacement();
        if (!placed)
        {
            OX_ERROR(kPlaceModule, "[vcmCommandEditionPlaceEntity] : no entity under placement to place");
            return false;
        }
        // The placed entity goes in first, so the duplicate test also covers it. Sub-elements are
        // taken whether or not they are enabled yet, since Do is what switches them on.
        m_vAdded.push_back(placed);
        vcmPlaceAppendSubElements(placed, m_vAdded, false);
        break;
    }
    case vcmECommandEditionPlaceEntityType_REMOVE:
    {
        m_strLabel = "Remove Entity";
        // An element may be reached both through the selection and as a sub-element of another
        // one. With A and B selected and B an enabled sub-element of A, handling A lists A and B,
        // and B's own turn is then skipped, so it is listed once.
        for (ceEntity* entity : oxVector<ceEntity*>(m_vPreviousSelection))
        {
            // The edited prototype itself is never removed.
            if (!entity || entity->GetComponent(kEditedPrototypeComponent) || vcmPlaceListed(m_vRemoved, entity))
                continue;
            m_vRemoved.push_back(entity);
            const auto* pCoEdData =
                static_cast<const sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE));
            OX_ASSERT(pCoEdData, kPlaceModule, "NULL pointer!");
            if (pCoEdData)
                vcmPlaceAppendSubElements(entity, m_vRemoved, true);
        }
        if (m_vRemoved.empty())
        {
            OX_ERROR(kPlaceModule, "[vcmCommandEditionPlaceEntity] : nothing removable is selected");
            return false;
        }
        break;
    }
    default:
    {
        m_strLabel = "Replace Entity";
        ceEntity* dropped = vcmEntityUnderPlacement();
        const vplPlacementEditorElement* tool = vcmEditorElementTool();
        ceEntity* replaced = tool ? tool->GetTarget() : nullptr;
        if (!dropped || !replaced || replaced == dropped)
        {
            OX_ERROR(kPlaceModule, "[vcmCommandEditionPlaceEntity] : a replacement needs the dropped element and the "
                                   "one it is dropped onto");
            return false;
        }
        // The dropped element goes with its sub-elements; each sub-element comes again as a
        // new element bound to its own layout entry, whose sub-elements are those of the one it
        // replaces with the target in the dropped element's place.
        m_vRemoved.push_back(dropped);
        // Both sides need editable data before any link can be rewired. If either has none, the
        // edition consists of removing the dropped element alone, and Init still succeeds.
        sltCoEditableData* droppedData = vcmPlaceDataOf(dropped);
        sltCoEditableData* targetData = vcmPlaceDataOf(replaced);
        ceEntityManager* entities = ceEntityManager::s_FindInstance();
        if (!droppedData || !targetData)
            break;
        // Say D is dropped onto R, and D's sub-element T lists D and X. T joins the removed list
        // and a copy T2 is created. T2 first receives D and X, then D is exchanged for R, so it
        // lists R and X. If neither lists T2 yet, the back links (R, T2) and (X, T2) are recorded,
        // and T2 joins the added list.
        for (sltCoEditableData* sub : oxVector<sltCoEditableData*>(droppedData->GetSubElements()))
        {
            ceEntity* part = sub ? sub->GetEntity() : nullptr;
            // The target itself stays; a sub-element already tied to the target (a track
            // between the two merged elements) goes without a copy, which would tie the target
            // to itself.
            if (!part || part == dropped || part == replaced || vcmPlaceListed(m_vRemoved, part))
                continue;
            m_vRemoved.push_back(part);
            if (vcmPlaceHolds(sub, targetData))
                continue;
            // By now the part is already on the removed list, so a missing manager or prototype
            // means it goes without a successor.
            ceEntity* copy =
                entities && part->GetPrototype() ? entities->CreateEntity(part->GetPrototype(), true) : nullptr;
            sltCoEditableData* copyData = vcmPlaceDataOf(copy);
            if (!copyData)
            {
                // A created entity without editable data cannot be linked; it is released here
                // because no list would keep track of it.
                if (copy)
                    entities->ReleaseEntity(copy);
                continue;
            }
            sltLayoutEntryBinding* binding = copyData->GetLayoutData();
            copyData->SetLayoutEntry(binding ? binding->GetEntry() : nullptr);
            for (sltCoEditableData* held : oxVector<sltCoEditableData*>(sub->GetSubElements()))
                copyData->AddSubElement(held);
            copyData->ReplaceSubElement(droppedData, targetData);
            // The copy stands where the element it replaces stood.
            const auto* partPosition =
                static_cast<const sbCoEditorPosition*>(part->GetComponent(sbCoEditorPosition::E_COMPONENT_TYPE));
            auto* copyPosition =
                static_cast<sbCoEditorPosition*>(copy->GetComponent(sbCoEditorPosition::E_COMPONENT_TYPE));
            if (partPosition && copyPosition)
            {
                mmMatrix44 world;
                partPosition->GetMatrix(world, false);
                copyPosition->SetMatrix(world, false);
            }
            // Each sub-element of the copy lists the copy while the replacement stands.
            for (sltCoEditableData* held : oxVector<sltCoEditableData*>(copyData->GetSubElements()))
                if (held && held->GetEntity() && held != copyData && !vcmPlaceHolds(held, copyData))
                    m_vBackLinks.push_back(BackLink{held->GetEntity(), copy});
            m_vAdded.push_back(copy);
        }
        break;
    }
    }
    // Set last, after every path that can refuse the edition.
    m_bCaptured = true;
    return true;
}

vcmCommandEdition* vcmCommandEditionPlaceEntity::Duplicate()
{
    // The duplicate refers to the same entities; no new elements are created for it. A field added
    // to this class has to be copied here too, or the duplicate would do or undo something
    // different.
    auto* copy = OX_NEW(E_POOL) vcmCommandEditionPlaceEntity(m_pDesc, true);
    copy->CopyEditionFields(*this);
    copy->m_vAdded = m_vAdded;
    copy->m_vRemoved = m_vRemoved;
    copy->m_vPreviousSelection = m_vPreviousSelection;
    copy->m_vBackLinks = m_vBackLinks;
    copy->m_eAction = m_eAction;
    copy->m_strLabel = m_strLabel;
    copy->m_bCaptured = m_bCaptured;
    return copy;
}

bool vcmCommandEditionPlaceEntity::Do()
{
    if (!m_bCaptured)
    {
        // A command read from a record carries no entities: nothing to redo.
        OX_WARNING(kPlaceModule,
                   "[vcmCommandEditionPlaceEntity] : a replayed edition has no entities; nothing changes");
        return true;
    }
    // The two calls together give the number of entities that could not be switched, reported in a
    // single warning at the end. Undo uses the same calls with the flags reversed.
    u32 gone = vcmSwitchEditionEntities(m_vRemoved, false);
    gone += vcmSwitchEditionEntities(m_vAdded, true);
    SetBackLinks(true);
    // After a removal the selected elements are out of the world, so the selection is emptied.
    // After a replacement it holds the new copies, which may be none.
    if (m_eAction == vcmECommandEditionPlaceEntityType_REMOVE)
        vcmSetEditionSelection(oxVector<ceEntity*>());
    else
        vcmSetEditionSelection(m_vAdded);
    // Only a placement validates positions. The alive test comes before the component is fetched
    // because an entity may have gone since Init.
    if (m_eAction == vcmECommandEditionPlaceEntityType_PLACE)
        for (ceEntity* entity : m_vAdded)
            if (vcmIsEntityAlive(entity))
                if (auto* position =
                        static_cast<sbCoEditorPosition*>(entity->GetComponent(sbCoEditorPosition::E_COMPONENT_TYPE)))
                    position->Validate();
    vcmWarnGoneEntities(kPlaceModule, m_strLabel.c_str(), gone);
    return true;
}

bool vcmCommandEditionPlaceEntity::Undo()
{
    if (!m_bCaptured)
    {
        OX_WARNING(kPlaceModule,
                   "[vcmCommandEditionPlaceEntity] : a replayed edition has no entities; nothing changes");
        return true;
    }
    u32 gone = vcmSwitchEditionEntities(m_vAdded, false);
    gone += vcmSwitchEditionEntities(m_vRemoved, true);
    SetBackLinks(false);
    // Undoing a removal or a replacement selects everything that was brought back, including
    // sub-elements the user had not selected.
    vcmSetEditionSelection(m_eAction == vcmECommandEditionPlaceEntityType_PLACE ? m_vPreviousSelection : m_vRemoved);
    vcmWarnGoneEntities(kPlaceModule, m_strLabel.c_str(), gone);
    return true;
}

// Init records a holder only if it did not list the copy already, so withdrawing the links leaves
// older ones untouched.
void vcmCommandEditionPlaceEntity::SetBackLinks(bool on) const
{
    for (const BackLink& link : m_vBackLinks)
    {
        if (!vcmIsEntityAlive(link.m_pHolder) || !vcmIsEntityAlive(link.m_pCopy))
            continue;
        sltCoEditableData* holder = vcmPlaceDataOf(link.m_pHolder);
        sltCoEditableData* copy = vcmPlaceDataOf(link.m_pCopy);
        // Skips a link already in the wanted state, so repeated calls neither add a copy twice nor
        // remove one that is not listed. With on true and the copy listed, true == true and the
        // link is passed over.
        if (!holder || !copy || vcmPlaceHolds(holder, copy) == on)
            continue;
        on ? holder->AddSubElement(copy) : holder->RemoveSubElement(copy);
    }
}
