/*
 * Each converter works on one definition in two stages: Collect gathers the accepted entries into
 * a separate list, then Apply edits or retires those. Collect calls the virtual Apply for the
 * definition behind each sub-layout entry, so nested definitions are finished before the outer one
 * changes. The virtual Rejects decides what is gathered, and the properties loaded by Read steer
 * both stages. Entries taken out go through Retire, which leaves freeing them to the layout
 * manager when there is one.
 */
#include "sltLayoutConverter.h"

#include <algorithm>
#include <strings.h>

#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "mpVariable.h"
#include "oxLog.h"
#include "oxXML.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryLinear.h"
#include "sltLayoutEntrySubLayout.h"
#include "sltLayoutManager.h"
#include "sltPsLayoutEntry.h"

namespace
{
// Texts compared without regard to case; two empty texts are equal.
bool sltSameText(const oxString& a, const oxString& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The model of a LINEAR entry, else null.
sltLayoutEntryLinear* sltAsLinear(sltLayoutEntry* entry)
{
    // The type test is what makes the unchecked static_cast valid.
    return entry && entry->IsType(sltELayoutEntryType_LINEAR) ? static_cast<sltLayoutEntryLinear*>(entry) : nullptr;
}

// The template entry of the LAYOUTENTRY section of the prototype of that path;
// null when the path names no prototype or the prototype has no template.
const sltLayoutEntry* sltTemplateOf(const oxString& path)
{
    if (!path.GetLength())
        return nullptr;
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    ceEntityPrototype* prototype = entities ? entities->GetPrototype(path.c_str()) : nullptr;
    // The cast relies on the section of this name being an sltPsLayoutEntry. The template belongs
    // to the prototype, so callers clone it and do not edit it.
    auto* section =
        prototype ? static_cast<sltPsLayoutEntry*>(prototype->GetSectionByName("LAYOUTENTRY", false)) : nullptr;
    return section ? section->GetEntry() : nullptr;
}
} // namespace

MP_IMPLEMENT_PROPERTY_SET(sltLayoutConverter)
MP_IMPLEMENT_PROPERTY_ACCESSORS(sltLayoutConverter, GetProperties)

void sltLayoutConverter::s_FillPropertySet(mpPropertySet<sltLayoutConverter>& set)
{
    set.AddVariable("Type", &sltLayoutConverter::m_eType, 0, "");
    set.AddVariable("Filter", &sltLayoutConverter::m_eFilter, 0, "");
}

// The caller owns the new converter; the virtual destructor lets it be deleted through the base
// pointer.
sltLayoutConverter* sltLayoutConverter::s_Create(sltELayoutConverter type)
{
    switch (type)
    {
    case sltELayoutConverter_MOVEREPLACE:
        return new sltLayoutConverterMoveReplace();
    case sltELayoutConverter_DELETE:
        return new sltLayoutConverterDelete();
    default:
        return nullptr;
    }
}

void sltLayoutConverter::Read(oxXMLElement* element)
{
    if (!element)
        return;
    mpIterator iterator;
    // GetProperties is virtual, so the concrete converter's own set is filled too, such as From
    // and To. A null element leaves the defaults.
    GetProperties(iterator);
    iterator.SerializeXML(element, 0);
}

// The overrides call this first and rely on it to refuse null before they read the entry.
bool sltLayoutConverter::Rejects(const sltLayoutEntry* entry) const { return !entry || !entry->IsType(m_eType); }

// m_vpPath holds the chain from the outermost definition to this one. If A includes B and B
// includes A, the path is A, B when A turns up again: the error is logged and the recursion stops
// there.
void sltLayoutConverter::Collect(sltLayoutDefinition* definition, oxVector<sltLayoutEntry*>& out)
{
    m_vpPath.push_back(definition);
    // The count is taken once: a sub-layout's conversion never changes this list.
    const oxVector<sltLayoutEntry*>& entries = definition->GetEntries();
    const size_t count = entries.size();
    for (size_t i = 0; i < count; ++i)
    {
        sltLayoutEntry* entry = entries[i];
        if (entry->IsType(sltELayoutEntryType_SUBLAYOUT))
            if (sltLayoutDefinition* inner = static_cast<sltLayoutEntrySubLayout*>(entry)->GetDefinition(false))
            {
                if (std::find(m_vpPath.begin(), m_vpPath.end(), inner) == m_vpPath.end())
                    Apply(inner, entry);
                else
                    OX_ERROR("SIMLAYOUT",
                             "sltLayoutConverter::Apply: sub-layout <%s> includes itself; not entered again",
                             entry->GetID().c_str());
            }
        // Tested after the descent and whatever its outcome, so a sub-layout entry can itself be
        // collected when Type asks for that kind.
        if (!Rejects(entry))
            out.push_back(entry);
    }
    m_vpPath.pop_back();
}

// The list must be a separate one, not the definition's own, since RemoveEntry changes that while
// the loop runs. Without a manager the entries are deleted at once, so no pointer to them may be
// used afterwards.
void sltLayoutConverter::Retire(sltLayoutDefinition* definition, const oxVector<sltLayoutEntry*>& entries)
{
    sltLayoutManager* manager = sltLayoutManager::s_FindInstance();
    for (sltLayoutEntry* entry : entries)
    {
        definition->RemoveEntry(entry);
        entry->SetDefinition(nullptr);
        if (manager)
            manager->RetireEntry(entry);
        else
            delete entry;
    }
}

// ---- move and replace --------------------------------------------------------------

MP_IMPLEMENT_DERIVED_PROPERTY_SET(sltLayoutConverterMoveReplace, sltLayoutConverter)
MP_IMPLEMENT_PROPERTY_ACCESSORS(sltLayoutConverterMoveReplace, GetProperties)

void sltLayoutConverterMoveReplace::s_FillPropertySet(mpPropertySet<sltLayoutConverterMoveReplace>& set)
{
    // With the defaults nothing changes: 0 skips the move and the scale, and an empty To skips the
    // swap.
    set.AddVariable("From", &sltLayoutConverterMoveReplace::m_From, 0, "");
    set.AddVariable("To", &sltLayoutConverterMoveReplace::m_To, 0, "");
    set.AddVariable("Move", &sltLayoutConverterMoveReplace::m_fMove, 0, "");
    set.AddVariable("Scale", &sltLayoutConverterMoveReplace::m_fScale, 0, "");
}

bool sltLayoutConverterMoveReplace::Rejects(const sltLayoutEntry* entry) const
{
    if (sltLayoutConverter::Rejects(entry))
        return true;
    // An empty From accepts every entry of the right kind. Otherwise either the prototype file or,
    // for a linear entry, its model has to match.
    if (!m_From.GetLength() || sltSameText(entry->GetPrototypeFile(), m_From))
        return false;
    const sltLayoutEntryLinear* linear = sltAsLinear(const_cast<sltLayoutEntry*>(entry));
    return !(linear && sltSameText(linear->GetModel(), m_From));
}

// Runs after Collect, so it narrows only this definition's candidates; the nested definitions have
// been converted already.
void sltLayoutConverterMoveReplace::Filter(oxVector<sltLayoutEntry*>& candidates, const sltLayoutEntry* parent) const
{
    switch (m_eFilter)
    {
    case sltELayoutConverterFilter_ONLYEXTERN:
    {
        // Needed before candidates[0] is read.
        if (candidates.empty())
            return;
        f32 lo = candidates[0]->GetPosition().y, hi = lo;
        for (const sltLayoutEntry* entry : candidates)
        {
            lo = std::min(lo, entry->GetPosition().y);
            hi = std::max(hi, entry->GetPosition().y);
        }
        // Keeps the entries less than 0.5 from the lowest or highest y among the candidates, not
        // among all entries. With y of 0, 0.4, 2, 3.6 and 4 the bounds are 0.5 and 3.5, so only 2
        // is dropped. When the span is under 1 the two bands overlap and everything stays.
        const f32 high = hi - 0.5f, low = lo + 0.5f;
        oxVector<sltLayoutEntry*> kept;
        for (sltLayoutEntry* entry : candidates)
        {
            const f32 y = entry->GetPosition().y;
            if (y > high || y < low)
                kept.push_back(entry);
        }
        candidates.swap(kept);
        return;
    }
    case sltELayoutConverterFilter_ONLYGROUP:
        // No parent means the top definition, whose own entries are left alone; those reached
        // through a sub-layout entry pass.
        if (!parent)
            candidates.clear();
        return;
    default:
        return;
    }
}

// Works on XML copies, so the entry itself is not changed. If a value is 1 in From's template and
// 5 in To's, an entry that still has 1 ends up with 5, while one set to 3 keeps its 3.
sltLayoutEntry* sltLayoutConverterMoveReplace::MakeReplacement(sltLayoutEntry* entry) const
{
    sltLayoutManager* manager = sltLayoutManager::s_FindInstance();
    const sltLayoutEntry* target = sltTemplateOf(m_To);
    if (!manager || !target)
        return nullptr;
    oxXMLElement* reference = oxXMLElement::Create(nullptr);
    oxXMLElement* written = oxXMLElement::Create(nullptr);
    sltLayoutEntry* replacement = nullptr;
    if (reference && written)
    {
        reference->SetName("LayoutEntry");
        written->SetName("LayoutEntry");
        // Without a template for From, the reference stays an element with only a name.
        if (const sltLayoutEntry* model = sltTemplateOf(m_From))
            const_cast<sltLayoutEntry*>(model)->Serialize(reference, true);
        entry->Serialize(written, true);
        // Set before the values are loaded into the clone, which would otherwise risk taking the
        // old prototype path back from the entry.
        if (oxXMLElement* file = written->FindPath("PrototypeFile"))
            file->SetData(m_To.c_str());
        sltLayoutDefinition::StripUnchanged(reference, written);
        replacement = manager->CloneEntry(target);
        if (replacement)
            replacement->Serialize(written, false);
    }
    // Both trees are temporary and are destroyed one by one, as either may have failed to be
    // created.
    if (reference)
        oxXMLElement::Destroy(reference);
    if (written)
        oxXMLElement::Destroy(written);
    return replacement;
}

void sltLayoutConverterMoveReplace::Apply(sltLayoutDefinition* definition, const sltLayoutEntry* parent)
{
    if (!definition)
        return;
    oxVector<sltLayoutEntry*> candidates;
    Collect(definition, candidates);
    // Filtered before anything moves, because the filter compares the present y positions.
    Filter(candidates, parent);
    oxVector<sltLayoutEntry*> removed, added;
    for (sltLayoutEntry* entry : candidates)
    {
        // Move and scale come before the swap, so that MakeReplacement serializes the new values
        // and the replacement inherits them.
        if (m_fMove != 0.0f)
        {
            P3f position = entry->GetPosition();
            // A move of 0.5 takes 2 to 2.5 and -2 to -2.5; an entry at exactly 0 goes down to
            // -0.5. A negative move pulls entries towards the line instead.
            position.y = position.y > 0.0f ? position.y + m_fMove : position.y - m_fMove;
            entry->SetPosition(position);
        }
        if (m_fScale != 0.0f)
        {
            P3f scale = entry->GetPRS().m_Scale;
            // Added, not multiplied: 0.25 turns a scale of 1 into 1.25.
            scale.y += m_fScale;
            entry->SetScale(scale);
        }
        if (!m_To.GetLength())
            continue;
        sltLayoutEntryLinear* linear = sltAsLinear(entry);
        bool replace = false;
        // A prototype match wins and replaces the whole entry; a match on the linear model alone
        // only changes that model in place. With an empty From, linear entries get To as their
        // model and all others are replaced.
        if (m_From.GetLength())
        {
            if (sltSameText(entry->GetPrototypeFile(), m_From))
                replace = true;
            else if (linear && sltSameText(linear->GetModel(), m_From))
                linear->SetModel(m_To);
        }
        else if (linear)
            linear->SetModel(m_To);
        else
            replace = true;
        if (!replace)
            continue;
        // When no replacement can be made, the old entry stays in the definition with its move and
        // scale applied.
        if (sltLayoutEntry* replacement = MakeReplacement(entry))
        {
            removed.push_back(entry);
            added.push_back(replacement);
        }
    }
    // Only now are the old entries given up, since MakeReplacement had to read them.
    Retire(definition, removed);
    for (sltLayoutEntry* entry : added)
        definition->AddEntry(entry);
}

// ---- delete ------------------------------------------------------------------------

MP_IMPLEMENT_DERIVED_PROPERTY_SET(sltLayoutConverterDelete, sltLayoutConverter)
MP_IMPLEMENT_PROPERTY_ACCESSORS(sltLayoutConverterDelete, GetProperties)

void sltLayoutConverterDelete::s_FillPropertySet(mpPropertySet<sltLayoutConverterDelete>& set)
{
    set.AddVariable("From", &sltLayoutConverterDelete::m_From, 0, "");
}

bool sltLayoutConverterDelete::Rejects(const sltLayoutEntry* entry) const
{
    // Both the kind and the prototype file must match; unlike the move-and-replace test, a linear
    // entry's model is not looked at.
    return sltLayoutConverter::Rejects(entry) || !sltSameText(entry->GetPrototypeFile(), m_From);
}

void sltLayoutConverterDelete::Apply(sltLayoutDefinition* definition, const sltLayoutEntry*)
{
    if (!definition)
        return;
    oxVector<sltLayoutEntry*> candidates;
    Collect(definition, candidates);
    // The nested definitions have already lost their matching entries during Collect, so this
    // retires only those of the definition at hand.
    Retire(definition, candidates);
}
