#include "vcmCommandEditionClipboard.h"

#include <algorithm>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "mmMatrix44.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "sbCoEditorPosition.h"
#include "sltCoEditableData.h"
#include "sltCoEditableLayout.h"
#include "sltLayoutManager.h"
#include "vcmCommandText.h"
#include "vcmEditionAccess.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandEditionClipboard, vcmCommandEdition)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandEditionClipboard)

namespace
{
constexpr const char* kClipboardModule = "COMMAND";
constexpr const char* kClipboardCommand = "vcmCommandEditionClipboard";
// How far every copy is moved from its source, on each axis of its parent's frame.
constexpr f32 kCopyOffset = 4.f;

sltCoEditableData* vcmClipboardDataOf(const ceEntity* entity)
{
    return entity ? static_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE))
                  : nullptr;
}

sltCoEditableLayout* vcmClipboardLayoutOf(const ceEntity* entity)
{
    return entity ? static_cast<sltCoEditableLayout*>(entity->GetComponent(sltCoEditableLayout::E_COMPONENT_TYPE))
                  : nullptr;
}

sbCoEditorPosition* vcmClipboardPositionOf(const ceEntity* entity)
{
    return entity ? static_cast<sbCoEditorPosition*>(entity->GetComponent(sbCoEditorPosition::E_COMPONENT_TYPE))
                  : nullptr;
}

// The index of the entity in the list; -1 when absent.
s32 vcmClipboardIndexOf(const oxVector<ceEntity*>& list, const ceEntity* entity)
{
    const auto it = std::find(list.begin(), list.end(), entity);
    return it == list.end() ? -1 : (s32)(it - list.begin());
}
} // namespace

void vcmCommandEditionClipboard::s_FillPropertySet(mpPropertySet<vcmCommandEditionClipboard>&) {}

vcmCommandEditionClipboard::vcmCommandEditionClipboard(ccmCommandDesc* desc, bool record)
    : vcmCommandEdition(desc, record)
{}

vcmCommandEditionClipboard::~vcmCommandEditionClipboard() = default;

ccmCommand* vcmCommandEditionClipboard::Clone() { return OX_NEW(E_POOL) vcmCommandEditionClipboard(m_pDesc, true); }

bool vcmCommandEditionClipboard::Init(const oxString* first, const oxString* second)
{
    vcmCommandEdition::Init(first, second);
    m_bCaptured = false;
    m_vSources.clear();
    m_vCopies.clear();
    s32 action = -1;
    oxString name = first ? *first : oxString();
    name.MakeUpper();
    if (!first ||
        !vcmReadEnumText(*oxEnumText<vcmECommandEditionClipboardType>::s_GetInstance(), name.c_str(), action) ||
        action < vcmECommandEditionClipboardType_COPY || action > vcmECommandEditionClipboardType_PASTE)
    {
        OX_ERROR(kClipboardModule, "[%s] : <%s> names no clipboard action (COPY, CUT, PASTE)", kClipboardCommand,
                 first ? first->c_str() : "");
        return false;
    }
    m_eAction = action;
    static const char* const s_aLabels[] = {"Copy", "Cut", "Paste"};
    m_strLabel = s_aLabels[action];
    // A copy is not an edition of the layout: it leaves no copy in the history.
    SetRecord(action != vcmECommandEditionClipboardType_COPY);

    m_vSources = vcmEditionSelection();
    // The elements the sources hold, and the ones those hold, each once.
    for (size_t i = 0; i < m_vSources.size(); ++i)
    {
        const ceEntity* source = m_vSources[i];
        sltCoEditableLayout* layout = vcmClipboardDataOf(source) ? vcmClipboardLayoutOf(source) : nullptr;
        if (!layout)
            continue;
        for (const sltCoEditableData* item : oxVector<sltCoEditableData*>(layout->GetItems()))
        {
            ceEntity* held = item ? item->GetEntity() : nullptr;
            if (held && held != source && vcmClipboardIndexOf(m_vSources, held) < 0)
                m_vSources.push_back(held);
        }
    }
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    for (ceEntity* source : m_vSources)
    {
        ceEntity* copy = entities && source && source->GetPrototype()
                             ? entities->CreateEntity(source->GetPrototype(), true)
                             : nullptr;
        if (!copy)
            OX_ERROR(kClipboardModule, "[%s] : a selected element cannot be copied", kClipboardCommand);
        m_vCopies.push_back(copy);
    }
    LinkCopies();
    m_bCaptured = true;
    return true;
}

void vcmCommandEditionClipboard::LinkCopies()
{
    const sltLayoutManager* layouts = sltLayoutManager::s_FindInstance();
    for (size_t i = 0; i < m_vSources.size(); ++i)
    {
        const ceEntity* source = m_vSources[i];
        ceEntity* copy = m_vCopies[i];
        const sltCoEditableData* sourceData = vcmClipboardDataOf(source);
        sltCoEditableData* copyData = vcmClipboardDataOf(copy);
        if (!sourceData || !copyData)
            continue;
        // The copy's entry carries every value of the source's.
        if (sltLayoutEntry* entry = layouts ? layouts->CloneEntry(sourceData->GetEntry()) : nullptr)
            copyData->SetEntry(entry);
        // The copy hangs where the source hangs, unless the source's parent is copied
        // too: then it hangs under that copy (below).
        sltCoEditableLayout* owner = sourceData->GetOwnerLayout();
        if (owner && vcmClipboardIndexOf(m_vSources, owner->GetEntity()) < 0)
            owner->AddItem(copyData);
        if (sltCoEditableLayout* sourceLayout = vcmClipboardLayoutOf(source))
            if (sltCoEditableLayout* copyLayout = vcmClipboardLayoutOf(copy))
                for (const sltCoEditableData* item : oxVector<sltCoEditableData*>(sourceLayout->GetItems()))
                {
                    const s32 j = item ? vcmClipboardIndexOf(m_vSources, item->GetEntity()) : -1;
                    if (j >= 0 && (size_t)j != i)
                        if (sltCoEditableData* held = vcmClipboardDataOf(m_vCopies[(size_t)j]))
                            copyLayout->AddItem(held);
                }
        copyData->PlaceEntity();
    }
    for (size_t i = 0; i < m_vSources.size(); ++i)
    {
        const sbCoEditorPosition* from = vcmClipboardPositionOf(m_vSources[i]);
        sbCoEditorPosition* to = vcmClipboardPositionOf(m_vCopies[i]);
        if (!from || !to)
            continue;
        mmMatrix44 local;
        from->GetMatrix(local, true);
        const P3f at = local.GetTranslation();
        local.SetTranslation(P3f(at.x + kCopyOffset, at.y + kCopyOffset, at.z + kCopyOffset));
        to->SetMatrix(local, true);
    }
}

vcmCommandEdition* vcmCommandEditionClipboard::Duplicate()
{
    auto* copy = OX_NEW(E_POOL) vcmCommandEditionClipboard(m_pDesc, true);
    copy->CopyEditionFields(*this);
    copy->m_strLabel = m_strLabel;
    copy->m_eAction = m_eAction;
    copy->m_bCaptured = m_bCaptured;
    copy->m_vSources = m_vSources;
    copy->m_vCopies = m_vCopies;
    return copy;
}

bool vcmCommandEditionClipboard::Do()
{
    if (!m_bCaptured)
    {
        OX_WARNING(kClipboardModule, "[%s] : a replayed edition has no entities; nothing changes", kClipboardCommand);
        return true;
    }
    const u32 gone = vcmSwitchEditionEntities(m_vCopies, true);
    vcmSetEditionSelection(m_vCopies);
    vcmWarnGoneEntities(kClipboardModule, kClipboardCommand, gone);
    return true;
}

bool vcmCommandEditionClipboard::Undo()
{
    if (!m_bCaptured)
    {
        OX_WARNING(kClipboardModule, "[%s] : a replayed edition has no entities; nothing changes", kClipboardCommand);
        return true;
    }
    const u32 gone = vcmSwitchEditionEntities(m_vCopies, false);
    vcmSetEditionSelection(m_vSources);
    vcmWarnGoneEntities(kClipboardModule, kClipboardCommand, gone);
    return true;
}
