/*
 * Reads the numbered attachment entries of an ".actor" document into a list and publishes that
 * list in a property set under the same kind of path. Entries makes the list on first need, so a
 * prototype without attachments may hold a null pointer, which copying and lookup have to allow
 * for. RegisterAttachments hands out the addresses of the entries, so the list must not grow or be
 * freed while a set that received them is in use.
 */
#include "lsnPrototypeAttachements.h"

#include <cstdio>
#include <string>

#include "cbPools.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxXML.h"

MP_IMPLEMENT_PROPERTY_SET(lsnPrototypeAttachementEx)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lsnPrototypeAttachementEx, GetProperties)

void lsnPrototypeAttachementEx::s_FillPropertySet(mpPropertySet<lsnPrototypeAttachementEx>& set)
{
    set.AddVariable("prototypeDefinition", &lsnPrototypeAttachementEx::m_sPrototypeDefinition, mpEFlag_NONE, "");
    set.AddVariable("motion", &lsnPrototypeAttachementEx::m_sMotion, mpEFlag_NONE, "");
    set.AddVariable("bone", &lsnPrototypeAttachementEx::m_sBone, mpEFlag_NONE, "");
    set.AddVariable("auto", &lsnPrototypeAttachementEx::m_bAuto, mpEFlag_NONE, "");
}

namespace
{
// Misses in a row bridged before the reading stops.
const s32 kAttachmentMissBudget = 4;

// Pads to two digits at least: 3 gives "attachement03" and 100 gives "attachement100".
void AttachmentName(char (&out)[32], u32 index) { std::snprintf(out, sizeof(out), "attachement%02u", index); }
} // namespace

lsnPrototypeAttachements::~lsnPrototypeAttachements()
{
    if (m_pAttachments)
        OX_DELETE(m_pAttachments);
}

lsnPrototypeAttachements::lsnPrototypeAttachements(const lsnPrototypeAttachements& other)
{
    // The entries are copied into a list of this object's own, because each destructor deletes the
    // list it holds.
    if (other.m_pAttachments)
        m_pAttachments = OX_NEW(E_POOL_LIVE) std::vector<lsnPrototypeAttachementEx>(*other.m_pAttachments);
}

lsnPrototypeAttachements& lsnPrototypeAttachements::operator=(const lsnPrototypeAttachements& other)
{
    if (this == &other)
        return *this;
    if (other.m_pAttachments)
        Entries() = *other.m_pAttachments;
    else if (m_pAttachments)
        m_pAttachments->clear();
    return *this;
}

std::vector<lsnPrototypeAttachementEx>& lsnPrototypeAttachements::Entries()
{
    if (!m_pAttachments)
    {
        m_pAttachments = OX_NEW(E_POOL_LIVE) std::vector<lsnPrototypeAttachementEx>();
        m_pAttachments->reserve(4);
    }
    return *m_pAttachments;
}

const lsnPrototypeAttachementEx* lsnPrototypeAttachements::GetAttachment(u32 index) const
{
    return m_pAttachments && index < m_pAttachments->size() ? &(*m_pAttachments)[index] : nullptr;
}

void lsnPrototypeAttachements::ReadAttachments(const oxXMLElement& document)
{
    const oxXMLElement* list = document.FindPath("actor/attachements");
    if (!list)
        return;
    // After "attachement00", misses at 01 to 04 take the budget from 4 to 0, yet an entry at 05 is
    // still read and restores it; if 05 is missing too, the loop ends.
    s32 budget = kAttachmentMissBudget;
    for (u32 index = 0;; ++index)
    {
        char name[32];
        AttachmentName(name, index);
        oxXMLElement* node = list->FindPath(name);
        if (!node)
        {
            if (budget == 0)
                break;
            --budget;
            continue;
        }
        // Restored before the definition is checked, so an entry with an empty definition stays
        // out of the list but does not count as a miss.
        budget = kAttachmentMissBudget;
        lsnPrototypeAttachementEx entry;
        mpIterator iterator;
        entry.GetProperties(iterator);
        iterator.SerializeXML(node, 0);
        if (entry.m_sPrototypeDefinition.IsEmpty())
            continue;
        entry.m_bValid = true;
        // The list closes the gaps: file numbers 00 and 03 become positions 0 and 1, and
        // RegisterAttachments names the entries by position.
        Entries().push_back(entry);
    }
}

void lsnPrototypeAttachements::RegisterAttachments(mpRootedPropertySet* set, bool addBlank)
{
    OX_ASSERT_TEXT(set != nullptr, "LIVE", "_pSet", "[lsnPrototypeAttachements] NULL pointer!");
    if (!set)
        return;
    std::vector<lsnPrototypeAttachementEx>& entries = Entries();
    // The blanks go in before the loop takes an address, since growing the vector can move its
    // entries. Three entries become five, with the blanks at "attachement03" and "attachement04".
    if (addBlank)
        entries.resize(entries.size() + 2);
    for (u32 i = 0; i < entries.size(); ++i)
    {
        char name[32];
        AttachmentName(name, i);
        const std::string path = std::string("actor/attachements/") + name;
        set->Aggregate(lsnPrototypeAttachementEx::s_GetPropertySet(),
                       mpMakeAccessMethod<mpAccessSimplePtr<lsnPrototypeAttachementEx>>(&entries[i]), path.c_str());
    }
}
