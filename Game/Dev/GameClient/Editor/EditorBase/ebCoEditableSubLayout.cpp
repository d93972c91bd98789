/*
 * Copies a sub-layout's definition between its entry and this component, with the entry's
 * edit-copied flag deciding the direction. While the flag is clear only LoadFromEntry copies, and
 * it sets the flag; from then on only StoreToEntry copies, until disabling clears the flag.
 */
#include "ebCoEditableSubLayout.h"

#include "ceEntity.h"
#include "sltCoEditableData.h"
#include "sltLayoutEntrySubLayout.h"
#include "sltLayoutManager.h"

ebCoEditableSubLayout::ebCoEditableSubLayout() { BindPool("EBCOEDITABLESUBLAYOUT"); }

ebCoEditableSubLayout::~ebCoEditableSubLayout() = default;

sltLayoutEntrySubLayout* ebCoEditableSubLayout::GetSubLayoutEntry() const
{
    ceEntity* entity = GetEntity();
    auto* data =
        entity ? dynamic_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE)) : nullptr;
    sltLayoutEntry* entry = data ? data->GetEntry() : nullptr;
    if (!entry || !entry->IsType(sltELayoutEntryType_SUBLAYOUT))
        return nullptr;
    return dynamic_cast<sltLayoutEntrySubLayout*>(entry);
}

void ebCoEditableSubLayout::OnEnable(bool enable)
{
    sltCoEditableLayout::OnEnable(enable);
    if (enable)
        return;
    RemoveAllItems();
    if (sltLayoutEntrySubLayout* entry = GetSubLayoutEntry())
        entry->SetEditCopied(false);
}

void ebCoEditableSubLayout::LoadFromEntry()
{
    sltLayoutEntrySubLayout* entry = GetSubLayoutEntry();
    // A second load would throw away the elements edited since the first, so a set flag ends the
    // call here.
    if (!entry || entry->IsEditCopied())
        return;
    if (sltLayoutDefinition* own = GetDefinition())
    {
        RemoveAllItems();
        if (sltLayoutManager* manager = sltLayoutManager::s_FindInstance())
            manager->CopyLayout(own, entry->GetDefinition(false));
    }
    entry->SetEditCopied(true);
}

void ebCoEditableSubLayout::StoreToEntry()
{
    sltLayoutEntrySubLayout* entry = GetSubLayoutEntry();
    // Before the first load this component's definition holds nothing taken from the entry, and
    // storing it would overwrite the entry's own.
    if (!entry || !entry->IsEditCopied())
        return;
    sltLayoutManager* manager = sltLayoutManager::s_FindInstance();
    if (manager)
        manager->CopyLayout(entry->GetDefinition(false), GetDefinition());
}
