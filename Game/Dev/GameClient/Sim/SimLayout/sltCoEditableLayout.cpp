/*
 * Keeps the definition under edit in step with the list of editable items. Adding an item puts its
 * entry into the definition and its binding into a second list; removing it undoes both, and
 * ReplaceItemBinding follows an item that changes its entry. Items point back here through their
 * owner layout, which is how their SetEntry and OnDestroy reach this component. Entries can be
 * deleted by their item or by the definition, so an entry has to leave the definition before its
 * item deletes it.
 */
#include "sltCoEditableLayout.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <strings.h>

#include "mpIterator.h"
#include "mpProperty.h"
#include "oxFileUtils.h"
#include "sltCoEditableData.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"

namespace
{
// A name the editor may write: relative, and no component climbs with "..".
bool sltIsInsideDataTree(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    // Refuses drive names such as "C:x" too. The cast matters because isalpha is undefined for
    // negative char values.
    if (name.size() > 1 && name[1] == ':' && std::isalpha((unsigned char)name[0]))
        return false;
    size_t start = 0;
    // Each component is compared as a whole: "a/../b" is refused at its second component, while
    // "a..b/c" passes. The loop also runs when start equals the size, which handles the empty
    // component after a trailing slash, and then ends as start moves past the size.
    while (start <= name.size())
    {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}
} // namespace

sltCoEditableLayout::sltCoEditableLayout() { BindPool("SLTCOEDITABLELAYOUT"); }

// A second run after an earlier OnDestroy finds no items and a null definition, so it deletes
// nothing.
sltCoEditableLayout::~sltCoEditableLayout() { OnDestroy(); }

mpIterator& sltCoEditableLayout::GetIterator(mpIterator& out)
{
    if (m_bShowDefinitionProperties && m_pDefinition)
        m_pDefinition->GetProperties(out);
    return out;
}

mpProperty* sltCoEditableLayout::GetProperty(const char* path)
{
    if (!m_bShowDefinitionProperties || !m_pDefinition)
        return nullptr;
    mpProperty* node = m_pDefinition->GetProperty(path);
    if (node)
        node->GetVariable(m_pDefinition); // bound to the edited definition
    return node;
}

bool sltCoEditableLayout::OnCreate(ceEntity*, ceEntityPrototype*)
{
    // Made as the layout manager makes definitions, so the one this component
    // deletes may also have been handed in through SetDefinition.
    std::unique_ptr<sltLayoutDefinition> previous(m_pDefinition);
    // The old definition is deleted only when the function returns, after the member already
    // points to the new one.
    m_pDefinition = new sltLayoutDefinition();
    return true;
}

bool sltCoEditableLayout::OnDestroy()
{
    // Detached first: the definition's destruction deletes the entries it still
    // holds, and every item deletes its own.
    RemoveAllItems();
    // The definition is deleted on return, when the member is already null.
    std::unique_ptr<sltLayoutDefinition> owned(m_pDefinition);
    m_pDefinition = nullptr;
    return true;
}

void sltCoEditableLayout::AddItem(sltCoEditableData* item)
{
    if (!item)
        return;
    // A repeated add stops here, before the binding or the entry could be listed twice.
    for (const sltCoEditableData* listed : m_vpItems)
        if (listed == item)
            return;
    m_vpItems.push_back(item);
    item->SetOwnerLayout(this);
    sltLayoutEntryBinding* binding = item->GetBinding();
    m_vpBindings.push_back(binding);
    if (m_pDefinition && binding && binding->GetEntry())
        m_pDefinition->AddEntry(binding->GetEntry());
}

void sltCoEditableLayout::RemoveItem(sltCoEditableData* item)
{
    if (!item)
        return;
    auto it = m_vpItems.begin();
    while (it != m_vpItems.end() && *it != item)
        ++it;
    if (it == m_vpItems.end())
        return;
    m_vpItems.erase(it);
    // An item out of the list no longer points here: this layout may be destroyed first.
    if (item->GetOwnerLayout() == this)
        item->SetOwnerLayout(nullptr);
    // The binding and its entry must still be alive at this point, which is why an item being
    // destroyed calls this before dropping them.
    sltLayoutEntryBinding* binding = item->GetBinding();
    if (!binding)
        return;
    for (auto at = m_vpBindings.begin(); at != m_vpBindings.end(); ++at)
        if (*at == binding)
        {
            m_vpBindings.erase(at);
            if (sltLayoutEntry* entry = binding->GetEntry())
            {
                if (m_pDefinition)
                    m_pDefinition->RemoveEntry(entry);
                // Cleared even when this layout has no definition, so a later DropEntry finds none
                // to leave and goes straight to deleting the entry.
                entry->SetDefinition(nullptr);
            }
            return;
        }
}

void sltCoEditableLayout::ReplaceItemBinding(sltCoEditableData* item, const sltLayoutEntryBinding* previous)
{
    if (!item || std::find(m_vpItems.begin(), m_vpItems.end(), item) == m_vpItems.end())
        return;
    sltLayoutEntryBinding* binding = item->GetBinding();
    for (sltLayoutEntryBinding*& listed : m_vpBindings)
        if (listed == previous)
            listed = binding;
    // The old entry already left its definition in the item's DropEntry, so only the new one has
    // to be added.
    if (m_pDefinition && binding && binding->GetEntry())
        m_pDefinition->AddEntry(binding->GetEntry());
}

void sltCoEditableLayout::RemoveAllItems()
{
    // RemoveItem erases from the member list, which would invalidate a loop running over it, so
    // the loop walks a copy.
    const oxVector<sltCoEditableData*> items = m_vpItems;
    for (sltCoEditableData* item : items)
    {
        item->SetOwnerLayout(nullptr);
        RemoveItem(item);
    }
    m_vpItems.clear();
}

sltCoEditableData* sltCoEditableLayout::FindItemByEntryID(const char* name) const
{
    for (const sltLayoutEntryBinding* binding : m_vpBindings)
    {
        const sltLayoutEntry* entry = binding ? binding->GetEntry() : nullptr;
        // The first match in list order wins. A null name is searched as an empty one and so finds
        // the first entry without an ID. Items added without a binding left a null in the list,
        // which is skipped above.
        if (entry && strcasecmp(entry->GetID().c_str(), name ? name : "") == 0)
            return reinterpret_cast<sltCoEditableData*>(binding->GetCloneIndex());
    }
    return nullptr;
}

bool sltCoEditableLayout::IsFileWritable() const
{
    if (!m_pDefinition)
        return false;
    const oxString& name = m_pDefinition->GetFileName();
    // The name is tested before the disk is asked: "../x.layout" is refused whether or not it
    // exists, while "layouts/x.layout" counts as writable if no such file exists yet. An empty
    // name skips this test.
    if (name.GetLength() && !sltIsInsideDataTree(name.c_str()))
        return false;
    if (!oxFileFunc::FileExist(name))
        return true;
    return oxFileFunc::IsWritable(name);
}
