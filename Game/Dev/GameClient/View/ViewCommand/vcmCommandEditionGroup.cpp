#include "vcmCommandEditionGroup.h"

#include <string>
#include <string_view>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxPath.h"
#include "sltCoEditableData.h"
#include "sltCoEditableLayout.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntrySubLayout.h"
#include "sltLayoutManager.h"
#include "vcmCommandText.h"
#include "vcmEditionAccess.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandEditionGroup, vcmCommandEdition)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandEditionGroup)

namespace
{
constexpr const char* kGroupModule = "COMMAND";
constexpr const char* kGroupCommand = "vcmCommandEditionGroup";
constexpr const char* kGroupDesignFolder = "data/design/";
// The component type of the edited prototype (the building editor's, outside this library).
constexpr s32 kGroupEditedPrototypeComponent = 20;

sltCoEditableData* vcmGroupDataOf(const ceEntity* entity)
{
    return entity ? static_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE))
                  : nullptr;
}

sltCoEditableLayout* vcmGroupLayoutOf(const ceEntity* entity)
{
    return entity ? static_cast<sltCoEditableLayout*>(entity->GetComponent(sltCoEditableLayout::E_COMPONENT_TYPE))
                  : nullptr;
}

// A class file named by a script or a command file: a relative path below the
// design folder, without "..", drive or stream names.
bool vcmIsGroupClassFile(const oxString& path)
{
    std::string text(path.c_str());
    for (char& c : text)
        c = c == '\\' ? '/' : (char)(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const std::string folder(kGroupDesignFolder);
    return text.size() > folder.size() && text.compare(0, folder.size(), folder) == 0 &&
           oxIsConfinedPath(std::string_view(text));
}

// The layout the group's copies go into: the group element's editable layout,
// else the definition its sub-layout entry includes; null when its editable data
// holds no sub-layout entry.
sltLayoutDefinition* vcmGroupTargetDefinition(const ceEntity* group)
{
    const sltCoEditableData* data = vcmGroupDataOf(group);
    sltLayoutEntry* entry = data ? data->GetEntry() : nullptr;
    if (!entry || !entry->IsType(sltELayoutEntryType_SUBLAYOUT))
        return nullptr;
    if (const sltCoEditableLayout* layout = vcmGroupLayoutOf(group))
        if (layout->GetDefinition())
            return layout->GetDefinition();
    auto* subLayout = dynamic_cast<sltLayoutEntrySubLayout*>(entry);
    return subLayout ? subLayout->GetDefinition(false) : nullptr;
}
} // namespace

void vcmCommandEditionGroup::s_FillPropertySet(mpPropertySet<vcmCommandEditionGroup>&) {}

vcmCommandEditionGroup::vcmCommandEditionGroup(ccmCommandDesc* desc, bool record) : vcmCommandEdition(desc, record) {}

vcmCommandEditionGroup::~vcmCommandEditionGroup() = default;

ccmCommand* vcmCommandEditionGroup::Clone() { return OX_NEW(E_POOL) vcmCommandEditionGroup(m_pDesc, true); }

bool vcmCommandEditionGroup::Init(const oxString* first, const oxString* second)
{
    vcmCommandEdition::Init(first, second);
    m_bCaptured = false;
    m_vAdded.clear();
    m_vRemoved.clear();
    const oxVector<ceEntity*> selection = vcmEditionSelection();
    s32 action = vcmECommandEditionGroupType_GROUP;
    if (first)
    {
        oxString name = *first;
        name.MakeUpper();
        if (!vcmReadEnumText(*oxEnumText<vcmECommandEditionGroupType>::s_GetInstance(), name.c_str(), action))
            action = vcmECommandEditionGroupType_GROUP;
    }
    m_eAction = action;
    m_strPrototype = second && !second->IsEmpty() ? *second : oxString(s_szDefaultPrototype);
    bool made = true;
    switch (action)
    {
    case vcmECommandEditionGroupType_GROUP:
        made = InitGroup(selection);
        break;
    case vcmECommandEditionGroupType_UNGROUP:
        InitUngroup(selection);
        break;
    default:
        break; // MERGE, and any other number: nothing to do
    }
    m_bCaptured = made;
    return made;
}

bool vcmCommandEditionGroup::InitGroup(const oxVector<ceEntity*>& selection)
{
    // The class file comes from scripts and command files: it stays inside the design folder.
    if (!vcmIsGroupClassFile(m_strPrototype))
    {
        OX_ERROR(kGroupModule, "[%s] : group class file <%s> refused: a path below %s without \"..\" is needed",
                 kGroupCommand, m_strPrototype.c_str(), kGroupDesignFolder);
        return false;
    }
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    ceEntity* group = entities ? entities->CreateEntity(m_strPrototype.c_str(), true) : nullptr;
    if (!group)
    {
        OX_ERROR(kGroupModule, "[%s] : no group element can be made from <%s>", kGroupCommand, m_strPrototype.c_str());
        return false;
    }
    if (selection.empty())
    {
        // The group was made first: it goes again, so a refused group leaves nothing behind.
        OX_ERROR(kGroupModule, "[%s] : nothing is selected to group", kGroupCommand);
        entities->ReleaseEntity(group);
        return false;
    }
    m_vAdded.push_back(group);
    sltLayoutDefinition* target = vcmGroupTargetDefinition(group);
    const sltLayoutManager* layouts = sltLayoutManager::s_FindInstance();
    if (!target)
        return true;
    for (ceEntity* entity : selection)
    {
        const sltCoEditableData* data = vcmGroupDataOf(entity);
        if (!data || entity == group || entity->GetComponent(kGroupEditedPrototypeComponent))
            continue;
        sltLayoutEntry* copy = layouts ? layouts->CloneEntry(data->GetEntry()) : nullptr;
        if (!copy)
        {
            OX_ERROR(kGroupModule,
                     "[%s] : the layout entry of a selected element cannot be copied; it stays out of "
                     "the group",
                     kGroupCommand);
            continue;
        }
        // Ungrouping makes the element again from the class file its entry names.
        if (copy->GetPrototypeFile().IsEmpty())
            copy->SetPrototypeFile(data->GetEntry()->GetPrototypeFile());
        target->AddEntry(copy);
        m_vRemoved.push_back(entity);
    }
    return true;
}

void vcmCommandEditionGroup::InitUngroup(const oxVector<ceEntity*>& selection)
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    const sltLayoutManager* layouts = sltLayoutManager::s_FindInstance();
    for (ceEntity* group : selection)
    {
        const sltCoEditableLayout* layout = vcmGroupLayoutOf(group);
        if (!layout || !layout->GetDefinition() || !entities)
            continue;
        const oxVector<sltLayoutEntry*> entries = layout->GetDefinition()->GetEntries();
        for (const sltLayoutEntry* entry : entries)
        {
            if (!entry)
                continue;
            ceEntity* element = entities->CreateEntity(entry->GetPrototypeFile().c_str(), true);
            if (!element)
            {
                OX_ERROR(kGroupModule, "[%s] : no element can be made from <%s>; it stays in the group", kGroupCommand,
                         entry->GetPrototypeFile().c_str());
                continue;
            }
            if (sltCoEditableData* data = vcmGroupDataOf(element))
            {
                if (sltLayoutEntry* copy = layouts ? layouts->CloneEntry(entry) : nullptr)
                    data->SetEntry(copy);
                data->PlaceEntity();
                m_vAdded.push_back(element);
            }
            else
                entities->ReleaseEntity(element);
        }
        m_vRemoved.push_back(group);
    }
}

vcmCommandEdition* vcmCommandEditionGroup::Duplicate()
{
    auto* copy = OX_NEW(E_POOL) vcmCommandEditionGroup(m_pDesc, true);
    copy->CopyEditionFields(*this);
    copy->m_eAction = m_eAction;
    copy->m_strPrototype = m_strPrototype;
    copy->m_bCaptured = m_bCaptured;
    copy->m_vAdded = m_vAdded;
    copy->m_vRemoved = m_vRemoved;
    return copy;
}

bool vcmCommandEditionGroup::Do()
{
    if (!m_bCaptured)
    {
        OX_WARNING(kGroupModule, "[%s] : a replayed edition has no entities; nothing changes", kGroupCommand);
        return true;
    }
    u32 gone = vcmSwitchEditionEntities(m_vRemoved, false);
    gone += vcmSwitchEditionEntities(m_vAdded, true);
    vcmSetEditionSelection(m_vAdded);
    vcmWarnGoneEntities(kGroupModule, kGroupCommand, gone);
    return true;
}

bool vcmCommandEditionGroup::Undo()
{
    if (!m_bCaptured)
    {
        OX_WARNING(kGroupModule, "[%s] : a replayed edition has no entities; nothing changes", kGroupCommand);
        return true;
    }
    u32 gone = vcmSwitchEditionEntities(m_vAdded, false);
    gone += vcmSwitchEditionEntities(m_vRemoved, true);
    vcmSetEditionSelection(m_vRemoved);
    vcmWarnGoneEntities(kGroupModule, kGroupCommand, gone);
    return true;
}
