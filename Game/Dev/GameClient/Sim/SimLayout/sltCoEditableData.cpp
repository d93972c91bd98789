/*
 * Ties one layout entry to an editor entity and carries changes between the two. SetEntry is the
 * centre: it picks or clones an entry, wraps it in a new binding and tells the owning layout about
 * the swap, while the property and transform methods work on whatever entry is then held. Binding
 * and entry are set together and cleared together, and DropEntry is where this class deletes them.
 * An item must leave its layout before its entry is dropped, because the layout finds the entry
 * through the item's binding. Links to other items are plain pointers that are not owned.
 */
#include "sltCoEditableData.h"

#include <algorithm>
#include <cstdint>

#include "cbPools.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "mmMatrix44.h"
#include "mmTransform.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sbCoEditorPosition.h"
#include "sltCoEditableLayout.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutManager.h"
#include "sltPsLayoutEntry.h"

sltCoEditableData::sltCoEditableData() { BindPool("SLTCOEDITABLEDATA"); }

// After OnDestroy the binding is already null and this does nothing, so the entry is not deleted
// twice.
sltCoEditableData::~sltCoEditableData() { DropEntry(); }

mpIterator& sltCoEditableData::GetIterator(mpIterator& out)
{
    if (m_pEntry)
        m_pEntry->GetProperties(out);
    return out;
}

mpProperty* sltCoEditableData::GetProperty(const char* path)
{
    mpProperty* node = m_pEntry ? m_pEntry->GetProperty(path) : nullptr;
    if (node)
        node->GetVariable(m_pEntry); // bound to the edited entry
    return node;
}

bool sltCoEditableData::OnCreate(ceEntity*, ceEntityPrototype*)
{
    // Null asks for a clone of the prototype's template. When there is none, SetEntry only logs an
    // error and creation still succeeds, so the other methods have to cope with a null entry.
    SetEntry(nullptr);
    return true;
}

bool sltCoEditableData::OnDestroy()
{
    // Out of its layout first, so the layout never reaches this item or its
    // binding afterwards.
    if (m_pOwnerLayout)
        m_pOwnerLayout->RemoveItem(this);
    // RemoveItem returns early for an item it does not list and then leaves this pointer alone, so
    // it is cleared here as well. The entry is dropped only after that, since RemoveItem still
    // reads it through the binding.
    m_pOwnerLayout = nullptr;
    DropEntry();
    return true;
}

bool sltCoEditableData::Serialize(oxStreamIO&, cbSave*) { return true; }

void sltCoEditableData::DropEntry()
{
    if (!m_pBinding)
        return;
    if (sltLayoutEntry* entry = m_pBinding->GetEntry())
    {
        // The definition deletes the entries it still holds when it is destroyed, so the entry has
        // to be out of it before being deleted here.
        if (sltLayoutDefinition* definition = entry->GetDefinition())
            definition->RemoveEntry(entry);
        delete entry;
    }
    OX_DELETE(m_pBinding);
    m_pBinding = nullptr;
    m_pEntry = nullptr;
}

void sltCoEditableData::SetEntry(sltLayoutEntry* entry)
{
    ceEntity* entity = GetEntity();
    ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    const oxString name = prototype ? prototype->GetFilename() : oxString();
    sltLayoutEntry* choice = entry;
    if (choice)
    {
        // A name the entry already has is kept; only an empty one takes the file name of this
        // entity's prototype.
        if (!choice->GetPrototypeFile().GetLength())
            choice->SetPrototypeFile(name);
    }
    else if (prototype)
    {
        auto* section = static_cast<sltPsLayoutEntry*>(prototype->GetSectionByName("LAYOUTENTRY", false));
        sltLayoutManager* manager = sltLayoutManager::s_FindInstance();
        if (section && section->GetEntry() && manager)
        {
            // Cloned because this item edits and later deletes its entry, while the template stays
            // with the prototype for the next entity made from it.
            choice = manager->CloneEntry(section->GetEntry());
            if (choice)
                choice->SetPrototypeFile(name);
        }
    }
    // On failure the method leaves before DropEntry, so an entry held until now stays bound.
    if (!choice)
    {
        OX_ERROR("EDITOR", "No LayoutEntry found in file : %s", name.c_str());
        return;
    }
    // This test must come before DropEntry, which would delete the very entry about to be bound
    // again.
    if (choice == m_pEntry)
        return;
    // Kept for its address alone: after DropEntry the object is gone and the pointer may be
    // compared but not followed. It is null on the first binding, when there is no old one for the
    // layout to replace.
    const sltLayoutEntryBinding* previous = m_pBinding;
    DropEntry();
    m_pBinding = OX_NEW(E_POOL_EDITOR) sltLayoutEntryBinding();
    m_pBinding->Bind(entity, choice);
    // The clone index carries this item's address as a number. The layout's FindItemByEntryID
    // casts it back to get from a binding to its item, so it must hold nothing else.
    m_pBinding->SetCloneIndex(reinterpret_cast<uintptr_t>(this));
    m_pEntry = m_pBinding->GetEntry();
    // The layout holding this item lists the new binding in the old one's place
    // and edits the new entry: it never reaches the deleted ones.
    if (m_pOwnerLayout && previous)
        m_pOwnerLayout->ReplaceItemBinding(this, previous);
}

oxVector<sltCoEditableData*>& sltCoEditableData::GetLinks(s32) { return m_vpLinks; }

void sltCoEditableData::ReplaceLink(sltCoEditableData* old, sltCoEditableData* replacement)
{
    // Replaced in place, so the order of the links stays. Only this item's list changes; the lists
    // of the old and the new item are left to the caller.
    for (sltCoEditableData*& link : m_vpLinks)
        if (link == old)
            link = replacement;
}

void sltCoEditableData::RemoveLink(sltCoEditableData* item)
{
    const auto it = std::find(m_vpLinks.begin(), m_vpLinks.end(), item);
    if (it != m_vpLinks.end())
        m_vpLinks.erase(it);
}

void sltCoEditableData::Link(sltCoEditableData* other)
{
    if (!other || other == this)
        return;
    // Each side is checked on its own, so a one-sided link is completed and not doubled: if this
    // item already lists the other but not the reverse, only the other's list grows.
    if (std::find(m_vpLinks.begin(), m_vpLinks.end(), other) == m_vpLinks.end())
        AddLink(other);
    oxVector<sltCoEditableData*>& back = other->m_vpLinks;
    if (std::find(back.begin(), back.end(), this) == back.end())
        other->AddLink(this);
}

void sltCoEditableData::Unlink(sltCoEditableData* other)
{
    if (!other)
        return;
    RemoveLink(other);
    other->RemoveLink(this);
}

void sltCoEditableData::PlaceEntity()
{
    ceEntity* entity = GetEntity();
    auto* position =
        entity ? static_cast<sbCoEditorPosition*>(entity->GetComponent(sbCoEditorPosition::E_COMPONENT_TYPE)) : nullptr;
    if (!position || !m_pEntry)
        return;
    P3f at, scale;
    mmQuat rotation;
    m_pEntry->GetTransform(at, rotation, scale);
    mmMatrix44 matrix;
    mmTransform(at, rotation, scale).GetMatrix(matrix);
    // The entry stands in its layout, whose entity is the element's parent.
    position->SetMatrix(matrix, true);
}

bool sltCoEditableData::UpdateFromEntity()
{
    ceEntity* entity = GetEntity();
    auto* position =
        entity ? static_cast<sbCoEditorPosition*>(entity->GetComponent(sbCoEditorPosition::E_COMPONENT_TYPE)) : nullptr;
    if (!position || !m_pEntry)
        return false;
    mmMatrix44 matrix;
    // Read with the same flag that PlaceEntity writes with, so placing and reading back stay in
    // the same parent-relative space.
    position->GetMatrix(matrix, true);
    mmTransform transform;
    // A matrix that cannot be turned into a transform leaves the entry's old transform untouched.
    if (!transform.SetFromMatrix(matrix))
        return false;
    m_pEntry->SetTransform(transform);
    return true;
}

ceEntity* sltCoEditableData::GetParentElement() const
{
    ceEntity* parent = m_pOwnerLayout ? m_pOwnerLayout->GetEntity() : nullptr;
    // A layout may sit on the item's own entity. Returning that entity would make the element its
    // own parent, and a walk up the parents would never end.
    return parent != GetEntity() ? parent : nullptr;
}

ceEntity* sltCoEditableData::s_GetParentElementOf(ceEntity* element)
{
    const auto* data =
        element ? static_cast<const sltCoEditableData*>(element->GetComponent(E_COMPONENT_TYPE)) : nullptr;
    ceEntity* parent = data ? data->GetParentElement() : nullptr;
    return parent && parent->GetComponent(E_COMPONENT_TYPE) ? parent : nullptr;
}

bool sltCoEditableData::IsUsable(const ceComponent* component) const
{
    return component && component->GetEntity() && component->GetEntity()->IsEnabled();
}
