#include "vcmCommandEditionPlaceEntity.h"

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "mmMatrix44.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "sbCoEditorPosition.h"
#include "sltCoEditableData.h"
#include "sltCoEditableLayout.h"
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

// The entities of the elements an element's layout holds (none without a layout).
void vcmPlaceAppendSubElements(const ceEntity* entity, oxVector<ceEntity*>& out)
{
    auto* layout = entity
                       ? static_cast<sltCoEditableLayout*>(entity->GetComponent(sltCoEditableLayout::E_COMPONENT_TYPE))
                       : nullptr;
    if (!layout)
        return;
    for (const sltCoEditableData* item : layout->GetItems())
        if (item && item->GetEntity() && item->GetEntity() != entity)
            out.push_back(item->GetEntity());
}

sltCoEditableData* vcmPlaceDataOf(const ceEntity* entity)
{
    return entity ? static_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE))
                  : nullptr;
}

sltCoEditableLayout* vcmPlaceLayoutOf(const ceEntity* entity)
{
    return entity ? static_cast<sltCoEditableLayout*>(entity->GetComponent(sltCoEditableLayout::E_COMPONENT_TYPE))
                  : nullptr;
}

// Enables (or disables) the living listed entities not already so; counts the gone ones.
u32 vcmPlaceSwitch(const oxVector<ceEntity*>& list, bool enable)
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    u32 gone = 0;
    for (ceEntity* entity : list)
    {
        if (!vcmIsEntityAlive(entity))
        {
            ++gone;
            continue;
        }
        if (entity->IsEnabled() == enable)
            continue;
        if (entities)
            enable ? entities->EnableEntity(entity) : entities->DisableEntity(entity);
        else
            enable ? entity->Enable() : entity->Disable();
    }
    return gone;
}

void vcmPlaceWarnGone(const char* label, u32 gone)
{
    if (gone)
        OX_WARNING(kPlaceModule, "[%s] : %u entit%s of the edition no longer exist and are skipped", label, gone,
                   gone == 1 ? "y" : "ies");
}
} // namespace

void vcmCommandEditionPlaceEntity::s_FillPropertySet(mpPropertySet<vcmCommandEditionPlaceEntity>&) {}

vcmCommandEditionPlaceEntity::vcmCommandEditionPlaceEntity(ccmCommandDesc* desc, bool record)
    : vcmCommandEdition(desc, record)
{}

vcmCommandEditionPlaceEntity::~vcmCommandEditionPlaceEntity() = default;

ccmCommand* vcmCommandEditionPlaceEntity::Clone() { return OX_NEW(E_POOL) vcmCommandEditionPlaceEntity(m_pDesc, true); }

bool vcmCommandEditionPlaceEntity::Init(const oxString* first, const oxString* second)
{
    (void)second;
    vcmCommandEdition::Init(first, second);
    m_bCaptured = false;
    m_vAdded.clear();
    m_vRemoved.clear();
    m_vPreviousSelection = vcmEditionSelection();
    s32 action = vcmECommandEditionPlaceEntityType_PLACE;
    if (first)
    {
        oxString name = *first;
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
        m_vAdded.push_back(placed);
        vcmPlaceAppendSubElements(placed, m_vAdded);
        break;
    }
    case vcmECommandEditionPlaceEntityType_REMOVE:
    {
        m_strLabel = "Remove Entity";
        for (ceEntity* entity : oxVector<ceEntity*>(m_vPreviousSelection))
        {
            // The edited prototype itself is never removed.
            if (!entity || entity->GetComponent(kEditedPrototypeComponent))
                continue;
            m_vRemoved.push_back(entity);
            const auto* pCoEdData =
                static_cast<const sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE));
            OX_ASSERT(pCoEdData, kPlaceModule, "NULL pointer!");
            if (pCoEdData)
                vcmPlaceAppendSubElements(entity, m_vRemoved);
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
        // The dropped element goes; its sub-elements come again, as new elements,
        // under the element it was dropped onto.
        m_vRemoved.push_back(dropped);
        if (!vcmPlaceDataOf(dropped) || !vcmPlaceDataOf(replaced))
            break;
        sltCoEditableLayout* from = vcmPlaceLayoutOf(dropped);
        sltCoEditableLayout* into = vcmPlaceLayoutOf(replaced);
        ceEntityManager* entities = ceEntityManager::s_FindInstance();
        if (!from)
            break;
        for (const sltCoEditableData* item : oxVector<sltCoEditableData*>(from->GetItems()))
        {
            ceEntity* part = item ? item->GetEntity() : nullptr;
            if (!part || part == dropped)
                continue;
            m_vRemoved.push_back(part);
            if (!into || !entities || !part->GetPrototype())
                continue;
            ceEntity* copy = entities->CreateEntity(part->GetPrototype(), true);
            if (!copy)
                continue;
            sltCoEditableData* copyData = vcmPlaceDataOf(copy);
            if (!copyData)
            {
                entities->ReleaseEntity(copy);
                continue;
            }
            into->AddItem(copyData);
            const auto* partPosition =
                static_cast<const sbCoEditorPosition*>(part->GetComponent(sbCoEditorPosition::E_COMPONENT_TYPE));
            auto* copyPosition =
                static_cast<sbCoEditorPosition*>(copy->GetComponent(sbCoEditorPosition::E_COMPONENT_TYPE));
            if (partPosition && copyPosition)
            {
                mmMatrix44 local;
                partPosition->GetMatrix(local, true);
                copyPosition->SetMatrix(local, true);
            }
            m_vAdded.push_back(copy);
        }
        break;
    }
    }
    m_bCaptured = true;
    return true;
}

vcmCommandEdition* vcmCommandEditionPlaceEntity::Duplicate()
{
    auto* copy = OX_NEW(E_POOL) vcmCommandEditionPlaceEntity(m_pDesc, true);
    copy->CopyEditionFields(*this);
    copy->m_vAdded = m_vAdded;
    copy->m_vRemoved = m_vRemoved;
    copy->m_vPreviousSelection = m_vPreviousSelection;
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
    u32 gone = vcmPlaceSwitch(m_vRemoved, false);
    gone += vcmPlaceSwitch(m_vAdded, true);
    if (m_eAction == vcmECommandEditionPlaceEntityType_REMOVE)
        vcmSetEditionSelection(oxVector<ceEntity*>());
    else
        vcmSetEditionSelection(m_vAdded);
    if (m_eAction == vcmECommandEditionPlaceEntityType_PLACE)
        for (ceEntity* entity : m_vAdded)
            if (vcmIsEntityAlive(entity))
                if (auto* position =
                        static_cast<sbCoEditorPosition*>(entity->GetComponent(sbCoEditorPosition::E_COMPONENT_TYPE)))
                    position->Validate();
    vcmPlaceWarnGone(m_strLabel.c_str(), gone);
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
    u32 gone = vcmPlaceSwitch(m_vAdded, false);
    gone += vcmPlaceSwitch(m_vRemoved, true);
    vcmSetEditionSelection(m_eAction == vcmECommandEditionPlaceEntityType_PLACE ? m_vPreviousSelection : m_vRemoved);
    vcmPlaceWarnGone(m_strLabel.c_str(), gone);
    return true;
}
