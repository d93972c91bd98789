/*
 * Turns layout definitions into one flat list of bindings, where each sub-layout's bindings follow
 * the binding that included them. A child names its parent by list and index, so the code fills a
 * removed or failed slot with null instead of closing the gap. Expansion recurses through
 * BindAndExpand and ExpandBinding, or copies a prepared instance through CloneBindings. The
 * expansion chain and the budget flag are shared by all instances, so each successful
 * sltEnterExpansion needs its sltLeaveExpansion, and sltStartBudget must be called before
 * entering.
 */
#include "sltLayoutInstance.h"

#include <algorithm>
#include <strings.h>
#include <unordered_set>
#include <vector>

#include "oxLog.h"
#include "sltLayoutBindingFilter.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutEntrySubLayout.h"
#include "sltLayoutFactory.h"
#include "sltLayoutManager.h"

namespace
{
// The definitions being expanded, outermost first (main thread only): a
// sub-layout that comes back to one of them, or nests too deep, stays empty.
std::vector<const sltLayoutDefinition*> s_vExpansionChain;
// Definitions already reported, so that each is reported once.
std::unordered_set<const sltLayoutDefinition*> s_setReported;

// On false nothing was pushed, so the caller must not call sltLeaveExpansion. The same definition
// may still appear several times side by side, because only those currently open are compared.
bool sltEnterExpansion(const sltLayoutDefinition* definition)
{
    const bool looped =
        std::find(s_vExpansionChain.begin(), s_vExpansionChain.end(), definition) != s_vExpansionChain.end();
    if (looped || s_vExpansionChain.size() >= sltLayoutInstance::kMaxExpansionDepth)
    {
        if (s_setReported.insert(definition).second)
            OX_ERROR("SIMLAYOUT", "sltLayoutInstance: layout <%s> is not expanded: %s; its sub-layout stays empty",
                     definition->GetFileName().c_str(),
                     looped ? "it includes itself" : "sub-layouts nest deeper than 32 levels");
        return false;
    }
    s_vExpansionChain.push_back(definition);
    return true;
}

void sltLeaveExpansion() { s_vExpansionChain.pop_back(); }

// Set once the outermost expansion in progress needed more than the instance's budget of
// bindings: everything below it stops adding, and the outermost call drops what it made.
bool s_bOverBudget = false;

// True (and the budget restarts) when no expansion is in progress.
bool sltStartBudget()
{
    const bool outermost = s_vExpansionChain.empty();
    if (outermost)
        s_bOverBudget = false;
    return outermost;
}

// Room for more bindings in the list of the expansion in progress.
bool sltRoomFor(const oxVector<sltLayoutEntryBinding*>& bindings, size_t more)
{
    // Once set, the flag refuses every later request, even one that would fit, until the outermost
    // call clears it.
    if (!s_bOverBudget && bindings.size() + more > sltLayoutInstance::kMaxBindings)
        s_bOverBudget = true;
    return !s_bOverBudget;
}

// After an outermost expansion of definition: false, reported, when it went past the budget.
bool sltKeptWithinBudget(bool outermost, const sltLayoutDefinition* definition)
{
    // A nested call reports success even over budget and leaves the flag set, so that the
    // outermost call is the one that cleans up.
    if (!outermost || !s_bOverBudget)
        return true;
    s_bOverBudget = false;
    OX_ERROR("SIMLAYOUT", "sltLayoutInstance: layout <%s> expands to more than %u bindings; it is refused",
             definition ? definition->GetFileName().c_str() : "", sltLayoutInstance::kMaxBindings);
    return false;
}

// IDs compare without regard to case; a binding without an entry matches nothing.
bool sltSameID(const sltLayoutEntryBinding* binding, const oxString& id)
{
    const sltLayoutEntry* entry = binding->GetEntry();
    return entry && strcasecmp(entry->GetID().c_str(), id.c_str()) == 0;
}
} // namespace

sltLayoutInstance::~sltLayoutInstance() { ReleaseBindings(); }

sltLayoutFactory* sltLayoutInstance::Factory()
{
    sltLayoutManager* manager = sltLayoutManager::s_FindInstance();
    return manager ? manager->GetFactory() : nullptr;
}

// Takes over the binding: it ends up either in the list or back in the factory. With no room left,
// Bind is not called at all.
void sltLayoutInstance::BindAndExpand(ceEntity* entity, sltLayoutEntryBinding* binding, sltLayoutEntry* entry,
                                      oxVector<sltLayoutEntryBinding*>& bindings)
{
    if (sltRoomFor(bindings, 1) && binding->Bind(entity, entry))
    {
        // The binding must be in the list before it is expanded, since its children refer to it by
        // this index. This also puts every parent ahead of its children, which CloneBindings
        // relies on.
        bindings.push_back(binding);
        const u32 index = (u32)bindings.size() - 1;
        ExpandBinding(entity, bindings, index);
    }
    else if (sltLayoutFactory* factory = Factory())
        factory->ReleaseBinding(binding);
}

bool sltLayoutInstance::Instantiate(ceEntity* entity, sltLayoutDefinition* definition)
{
    // Releases the bindings of an earlier layout first. A null definition then gives false, while
    // a missing factory gives true with an empty list.
    Clear();
    m_pSourceDefinition = definition;
    sltLayoutFactory* factory = Factory();
    if (!definition || !factory)
        return definition != nullptr;
    const bool outermost = sltStartBudget();
    // A refused definition counts as success with an empty list; only an exceeded budget makes
    // this call fail.
    if (!sltEnterExpansion(definition))
        return true;
    // One binding per entry at least: the list grows once instead of by doubling.
    m_apBindings.reserve(m_apBindings.size() + std::min<size_t>(definition->GetEntries().size(), kMaxBindings));
    for (sltLayoutEntry* entry : definition->GetEntries())
        if (sltLayoutEntryBinding* b = factory->CreateBinding(sltELayoutEntryBindingType_BASE))
            BindAndExpand(entity, b, entry, m_apBindings);
    sltLeaveExpansion();
    if (sltKeptWithinBudget(outermost, definition))
        return true;
    ReleaseBindings();
    return false;
}

// Builds the list that CloneBindings later copies into other instances. It binds without an entity
// and, unlike Instantiate, does not clear the list first.
bool sltLayoutInstance::Prepare(sltLayoutDefinition* definition)
{
    sltLayoutFactory* factory = Factory();
    const bool outermost = sltStartBudget();
    if (!definition || !factory || !sltEnterExpansion(definition))
        return true;
    m_apBindings.reserve(m_apBindings.size() + std::min<size_t>(definition->GetEntries().size(), kMaxBindings));
    for (sltLayoutEntry* entry : definition->GetEntries())
        if (sltLayoutEntryBinding* b = factory->CreateBinding(sltELayoutEntryBindingType_SUBLAYOUT))
        {
            // The index 0xFFFFFFFF marks a binding of the top level; when cloned, it is attached
            // to the sub-layout binding that includes this layout.
            static_cast<sltLayoutEntryBindingSubLayout*>(b)->SetParent(nullptr, 0xFFFFFFFFu);
            BindAndExpand(nullptr, b, entry, m_apBindings);
        }
    sltLeaveExpansion();
    if (sltKeptWithinBudget(outermost, definition))
        return true;
    ReleaseBindings();
    return false;
}

void sltLayoutInstance::ExpandBinding(ceEntity* entity, oxVector<sltLayoutEntryBinding*>& bindings, const u32& index)
{
    // Works with the index and not with a reference into the list, as the list may grow and move
    // its elements during the expansion.
    if (index >= bindings.size() || !bindings[index])
        return;
    sltLayoutEntry* entry = bindings[index]->GetEntry();
    if (!entry || !entry->IsType(sltELayoutEntryType_SUBLAYOUT))
        return;
    sltLayoutDefinition* sub = static_cast<sltLayoutEntrySubLayout*>(entry)->GetDefinition(false);
    sltLayoutFactory* factory = Factory();
    if (!sub || !factory || !sltEnterExpansion(sub))
        return;
    // A prepared instance already holds its nested sub-layouts expanded, so its list is copied
    // without recursion. The clones take over entry and shared data, and Bind is not called for
    // them here.
    if (sltLayoutInstance* prepared = sub->GetPreparedInstance())
        CloneBindings(*prepared, bindings, index);
    else
        for (sltLayoutEntry* e : sub->GetEntries())
        {
            // Stops early so that no further bindings are created only to be handed straight back.
            if (s_bOverBudget)
                break;
            if (sltLayoutEntryBinding* b = factory->CreateBinding(sltELayoutEntryBindingType_SUBLAYOUT))
            {
                static_cast<sltLayoutEntryBindingSubLayout*>(b)->SetParent(&bindings, index);
                BindAndExpand(entity, b, e, bindings);
            }
        }
    sltLeaveExpansion();
}

void sltLayoutInstance::CloneBindings(const sltLayoutInstance& prepared, oxVector<sltLayoutEntryBinding*>& bindings,
                                      const u32& parentIndex)
{
    sltLayoutFactory* factory = Factory();
    // Copying a list into itself would grow it while it is being walked. Room is asked for the
    // whole list at once, so a prepared layout is copied entirely or not at all.
    if (!factory || &prepared.m_apBindings == &bindings || !sltRoomFor(bindings, prepared.m_apBindings.size()))
        return;
    for (sltLayoutEntryBinding* s : prepared.m_apBindings)
    {
        if (!s)
        {
            bindings.push_back(nullptr);
            continue;
        }
        // Notes in the source where its clone will stand, so that children met later can translate
        // their parent. With 5 bindings present and parentIndex 4, a top-level source gets clone
        // index 5 and parent 4; its child gets clone index 6 and parent 5. The note is overwritten
        // at the next cloning.
        s->SetCloneIndex(bindings.size());
        sltLayoutEntryBinding* c = factory->CloneBinding(s);
        if (c && s->IsType(sltELayoutEntryBindingType_SUBLAYOUT))
        {
            const auto* source = static_cast<const sltLayoutEntryBindingSubLayout*>(s);
            const sltLayoutEntryBinding* parent = source->GetParentBinding();
            u32 p = parentIndex;
            if (source->GetParentIndexValue() != 0xFFFFFFFFu && parent)
                p = (u32)parent->GetCloneIndex();
            static_cast<sltLayoutEntryBindingSubLayout*>(c)->SetParent(&bindings, p);
        }
        if (c)
            c->SetCloneIndex(0);
        // A clone that cannot be made leaves a null, so later indices hold.
        bindings.push_back(c);
    }
}

// Appends one section: a sub-layout entry kept in m_OwnDefinition, its section binding, and
// whatever that expands to. A record without a definition is skipped.
void sltLayoutInstance::AddSection(ceEntity* entity, const sltSectionPlacement& record)
{
    sltLayoutManager* manager = sltLayoutManager::s_FindInstance();
    sltLayoutFactory* factory = Factory();
    if (!record.m_Placement.m_pDefinition || !manager || !factory)
        return;
    sltLayoutEntry* entry = manager->CreateEntry(sltELayoutEntryType_SUBLAYOUT);
    if (!entry || !entry->IsType(sltELayoutEntryType_SUBLAYOUT))
    {
        delete entry;
        return;
    }
    static_cast<sltLayoutEntrySubLayout*>(entry)->SetFromSection(record.m_Placement);
    // The own definition holds the entry from here on, even when no binding can be made or the
    // section goes over budget.
    m_OwnDefinition.AddEntry(entry);
    if (sltLayoutEntryBinding* b = factory->CreateBinding(sltELayoutEntryBindingType_SECTION))
    {
        // Each section restarts the flag, but room is measured on the whole list. If the limit
        // were 100 with 90 bindings present, a section needing 20 would be dropped and a later one
        // needing 5 would still be placed.
        const bool outermost = sltStartBudget();
        const size_t before = m_apBindings.size();
        static_cast<sltLayoutEntryBindingSection*>(b)->SetSectionIndex(record.m_iSectionIndex);
        BindAndExpand(entity, b, entry, m_apBindings);
        if (sltKeptWithinBudget(outermost, record.m_Placement.m_pDefinition))
            return;
        // The sections placed before stay; none of this one is kept.
        for (size_t i = before; i < m_apBindings.size(); ++i)
            if (m_apBindings[i])
                factory->ReleaseBinding(m_apBindings[i]);
        m_apBindings.resize(before);
    }
}

bool sltLayoutInstance::InstantiateSections(ceEntity* entity, const oxVector<sltSectionPlacement>& records)
{
    Clear();
    for (const sltSectionPlacement& record : records)
        AddSection(entity, record);
    return true;
}

// Moves the bindings of unchanged sections into the target and builds the sections named by the
// records anew there. Replaced bindings stay in this instance and are released with it. The target
// is appended to, not cleared, and must be another instance.
bool sltLayoutInstance::TransferSections(ceEntity* entity, const oxVector<sltSectionPlacement>& records,
                                         sltLayoutInstance& target, const u32& count)
{
    if (&target == this)
        return false;
    std::vector<bool> wanted(count, false), done(count, false);
    std::vector<const sltSectionPlacement*> valid;
    std::unordered_set<const sltLayoutEntry*> movedEntries;
    for (const sltSectionPlacement& record : records)
    {
        if (record.m_iSectionIndex < 0 || (u32)record.m_iSectionIndex >= count)
        {
            OX_ERROR("SIMLAYOUT", "sltLayoutInstance::TransferSections: a record names section %d of %u; it is skipped",
                     record.m_iSectionIndex, count);
            continue;
        }
        wanted[(u32)record.m_iSectionIndex] = true;
        valid.push_back(&record);
    }
    // Adds every valid record of the section, as several may name the same one. Marking it done
    // first keeps the section's remaining old bindings from adding it again.
    auto addSection = [&](u32 section) {
        done[section] = true;
        for (const sltSectionPlacement* record : valid)
            if ((u32)record->m_iSectionIndex == section)
                target.AddSection(entity, *record);
    };
    // The section last met while walking the list; the bindings after a section binding belong to
    // it until the next one.
    s32 s = -1;
    s64 offset = 0;
    for (u32 j = 0; j < m_apBindings.size(); ++j)
    {
        sltLayoutEntryBinding* b = m_apBindings[j];
        if (b && b->IsType(sltELayoutEntryBindingType_SECTION))
        {
            s = static_cast<sltLayoutEntryBindingSection*>(b)->GetSectionIndex();
            // Shift from old to new indices, valid for this section's run because each of its
            // slots, null or not, is moved in order. With the section at 10 and 4 bindings in the
            // target it is -6, so a child's parent index 10 becomes 4.
            offset = (s64)target.m_apBindings.size() - (s64)j;
        }
        if (s < 0 || (u32)s >= count)
            continue;
        if (wanted[(u32)s])
        {
            // The rebuilt section takes the place in the order where its old bindings began.
            if (!done[(u32)s])
                addSection((u32)s);
            continue;
        }
        if (b && b->IsType(sltELayoutEntryBindingType_SUBLAYOUT))
        {
            auto* moved = static_cast<sltLayoutEntryBindingSubLayout*>(b);
            const u32 parent = moved->GetParentIndexValue();
            // The parent must name the target's list, as the binding no longer lives in this one.
            // The top-level mark is passed on unshifted.
            moved->SetParent(&target.m_apBindings, parent == 0xFFFFFFFFu ? parent : (u32)((s64)parent + offset));
        }
        // Only section entries live in m_OwnDefinition; the entries below them belong to the
        // included definitions and need no move.
        if (b && b->IsType(sltELayoutEntryBindingType_SECTION))
            movedEntries.insert(b->GetEntry());
        target.m_apBindings.push_back(b);
        // Emptied so that this instance does not release a binding the target now holds.
        m_apBindings[j] = nullptr;
    }
    // Wanted sections that had no binding here are added at the end, in index order.
    for (u32 i = 0; i < count; ++i)
        if (wanted[i] && !done[i])
            addSection(i);
    // The section entries of the moved bindings go with them, in one pass; the
    // entries of re-instantiated or dropped sections stay and go with this instance.
    oxVector<sltLayoutEntry*> entries;
    m_OwnDefinition.TakeEntries(entries);
    for (sltLayoutEntry* entry : entries)
        (movedEntries.count(entry) ? target.m_OwnDefinition : m_OwnDefinition).AddEntry(entry);
    return true;
}

bool sltLayoutInstance::FilterBindings(sltLayoutBindingFilter& filter)
{
    // A filter that declines to prepare leaves every binding in place, and the call still
    // succeeds.
    if (!filter.PrepareInstance(*this))
        return true;
    sltLayoutFactory* factory = Factory();
    for (u32 i = 0; i < m_apBindings.size(); ++i)
        if (m_apBindings[i] && !filter.IsAccepted(i))
        {
            if (factory)
                factory->ReleaseBinding(m_apBindings[i]);
            // The slot stays as null, since the filter and the parent links both go by index.
            m_apBindings[i] = nullptr;
        }
    return true;
}

void sltLayoutInstance::ReleaseBindings()
{
    // Without a manager the pointers are only dropped; the factory's Exit destroys the bindings it
    // made in any case.
    if (sltLayoutFactory* factory = Factory())
        for (sltLayoutEntryBinding* binding : m_apBindings)
            if (binding)
                factory->ReleaseBinding(binding);
    m_apBindings.clear();
}

bool sltLayoutInstance::Clear()
{
    // Bindings point to entries of m_OwnDefinition, so they are released before those entries are
    // cleared.
    ReleaseBindings();
    m_OwnDefinition.Clear();
    return true;
}

// Searches outward from start. In the first round the candidates are the children of start's
// parent, start included, so a match among siblings wins over one further up. A null start finds
// nothing.
sltLayoutEntryBinding* sltLayoutInstance::FindBinding(const oxString& id, const sltLayoutEntryBinding* start) const
{
    // A copy, because the climb below overwrites its elements.
    oxVector<sltLayoutEntryBinding*> work(m_apBindings);
    const sltLayoutEntryBinding* a = start;
    while (a)
    {
        // Moves up one level per round. At the top it becomes null, and that last round compares
        // the candidates that have no parent.
        a = a->GetParentBinding();
        bool any = false;
        for (sltLayoutEntryBinding*& w : work)
        {
            if (!w)
                continue;
            any = true;
            sltLayoutEntryBinding* parent = w->GetParentBinding();
            if (parent == a)
            {
                if (sltSameID(w, id))
                    return w;
            }
            else
                w = parent;
        }
        // Every candidate has climbed past the top, so further rounds could not match.
        if (!any)
            break;
    }
    return nullptr;
}

sltLayoutEntryBinding* sltLayoutInstance::FindBindingOf(const oxString& id, const void* object) const
{
    // The first binding that holds the object becomes the starting point; later ones with the same
    // object are not tried.
    for (sltLayoutEntryBinding* binding : m_apBindings)
        if (binding && binding->GetSharedData().get() == object)
            return FindBinding(id, binding);
    return nullptr;
}

bool sltLayoutBindingFilter::PrepareInstance(sltLayoutInstance& instance) { return Prepare(instance.GetBindings()); }

bool sltLayoutBindingFilter::IsBindingAccepted(const sltLayoutEntryBinding* binding)
{
    // Turns the pointer into the index that IsAccepted needs by walking the list, so prefer
    // IsAccepted where the index is known. A binding outside the list is not accepted.
    for (u32 i = 0; i < m_apBindings.size(); ++i)
        if (m_apBindings[i] == binding)
            return IsAccepted(i);
    return false;
}
