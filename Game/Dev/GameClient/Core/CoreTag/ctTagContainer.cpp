/*
 * Holds an object's tags as plain pointers into the tag manager and converts them to text and
 * back. The "Tag" property goes through the text accessors, so Serialize stores names and looks
 * them up again on loading, while SerializeTags stores references that the save resolves. Text
 * input ends sorted by family, an order the scorer's family runs build on; AddTag and
 * SerializeTags leave the order as it comes. The pointers are not owned and are valid only as long
 * as the manager keeps its tags.
 */
#include "ctTagContainer.h"

#include <algorithm>
#include <cstring>

#include "cbSave.h"
#include "ctTagManager.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"

namespace
{
// Splits on whitespace and most ASCII punctuation, including the ";" (59) that GetTagsText writes.
// Letters, digits, "_" (95) and bytes from 128 up belong to words. A name must be free of
// separators to come back whole from its own text.
bool TagContainerIsSeparator(unsigned char c)
{
    return c == 9 || c == 10 || c == 13 || (c >= 32 && c <= 34) || c == 37 || (c >= 39 && c <= 47) ||
           (c >= 58 && c <= 63) || (c >= 91 && c <= 94) || c == 96 || c == 123 || c == 125;
}

// Without a tag manager each word counts as undeclared.
ctTag* FindTag(const std::string& word)
{
    ctTagManager* manager = ctTagManager::s_GetInstance();
    return manager ? manager->GetTag(word.c_str()) : nullptr;
}
} // namespace

MP_IMPLEMENT_PROPERTY_SET(ctTagContainer)

void ctTagContainer::s_FillPropertySet(mpPropertySet<ctTagContainer>& set)
{
    set.AddVariable("Tag", &ctTagContainer::GetTagsValue, &ctTagContainer::SetTagsValue, mpEFlag_NONE, "");
}

oxString ctTagContainer::GetTagsValue() const { return oxString(GetTagsText().c_str()); }
void ctTagContainer::SetTagsValue(const oxString& text) { SetTagsFromText(text.c_str()); }

void ctTagContainer::GetIterator(mpIterator& out)
{
    // With no property set the caller's iterator is overwritten by an empty one, so it cannot keep
    // pointing at an earlier container.
    if (mpPropertySet<ctTagContainer>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
    else
        out = mpIterator();
}

mpBaseVariable* ctTagContainer::GetProperty(const char* path)
{
    mpPropertySet<ctTagContainer>* set = s_GetPropertySet();
    mpProperty* node = (set && path) ? set->FindByPath(path) : nullptr;
    return node ? node->GetVariable(this) : nullptr;
}

bool ctTagContainer::Serialize(oxStreamIO& stream)
{
    mpIterator iterator;
    GetIterator(iterator);
    return iterator.IsValid() && iterator.SerializeAll(stream, stream.IsLoading() ? 0 : 2);
}

bool ctTagContainer::HasTag(const ctTag* tag) const
{
    return std::find(m_vpTag.begin(), m_vpTag.end(), tag) != m_vpTag.end();
}

bool ctTagContainer::HasTag(const char* name) const
{
    // A null name is looked up as the empty string.
    ctTag* tag = FindTag(name ? name : "");
    return tag && HasTag(tag);
}

void ctTagContainer::AddTag(ctTag* tag)
{
    if (tag && !HasTag(tag))
        m_vpTag.push_back(tag);
}

void ctTagContainer::Sort()
{
    // Stable, so tags of one family keep their relative order: families 4, 8, 4 become 8, 4, 4
    // with the two 4s unswapped. The comparison dereferences both pointers, so the list must hold
    // no null.
    std::stable_sort(m_vpTag.begin(), m_vpTag.end(),
                     [](const ctTag* a, const ctTag* b) { return a->GetFamily() > b->GetFamily(); });
}

std::string ctTagContainer::GetTagsText() const
{
    std::string text;
    for (const ctTag* tag : m_vpTag)
    {
        if (!text.empty())
            text += ';';
        text += tag->GetName().c_str();
    }
    return text;
}

void ctTagContainer::SetTagsFromText(const char* text)
{
    m_vpTag.clear();
    const char* p = text ? text : "";
    while (*p)
    {
        while (*p && TagContainerIsSeparator((unsigned char)*p))
            ++p;
        const char* start = p;
        while (*p && !TagContainerIsSeparator((unsigned char)*p))
            ++p;
        // Only reached when separators end the text; p is then at the terminator and the loop
        // stops.
        if (p == start)
            continue;
        const std::string word(start, p);
        ctTag* tag = FindTag(word);
        if (!tag)
        {
            // An old spelling kept in many design files.
            const size_t at = word.find("Fundation");
            // Tried only after the word as written was not found. The first match gets an "o"
            // after its "F": with at = 0, "F" + "o" + "undation" gives "Foundation". The search is
            // case-sensitive, unlike the tag lookup.
            if (at != std::string::npos)
            {
                // Built by appending: GCC 12 at -O2 reports a false overlap for
                // the insert into a copy.
                std::string corrected(word, 0, at + 1);
                corrected += 'o';
                corrected.append(word, at + 1);
                tag = FindTag(corrected);
            }
        }
        if (!tag)
        {
            // Reports the word as written, not the corrected spelling, so it can be searched for
            // in the data.
            OX_ERROR("CoreTag", "Tag <%s> is not defined in tag list, check Tags.cfg", word.c_str());
            continue;
        }
        m_vpTag.push_back(tag);
    }
    Sort();
}

bool ctTagContainer::SerializeTags(oxStreamIO& stream, cbSave& save, BytesLeftFunction bytesLeft, void* context,
                                   const char* owner)
{
    u32 count = (u32)m_vpTag.size();
    stream.SerializeU32(count);
    if (stream.IsLoading())
    {
        // Each reference takes 4 bytes.
        if (bytesLeft)
        {
            const u32 left = bytesLeft(context);
            // The product is taken in 64 bits: a count of 0x40000001 would wrap to 4 in 32 bits
            // and pass. Both size checks come before the assign, so a refused count leaves the
            // current tags untouched.
            if ((u64)count * 4u > (u64)left)
            {
                OX_ERROR("CoreTag", "%s: %u tags cannot fit in the %u bytes left of the chunk", owner, count, left);
                return false;
            }
        }
        if ((u64)count * 4u > stream.GetBytesLeft())
        {
            OX_ERROR("CoreTag", "ctTagContainer: %u tags cannot fit in %u bytes", count, stream.GetBytesLeft());
            return false;
        }
        // Sized once, before the loop: the save is given the address of each slot, and growing the
        // vector meanwhile would move the slots.
        m_vpTag.assign(count, nullptr);
    }
    for (ctTag*& tag : m_vpTag)
    {
        const u32 pending = save.GetPendingCount();
        save.SerializePointer(tag);
        // The tag chunk is read before any container: a reference it did not
        // register is damage, and its queued fixup must not outlive the compaction.
        if (save.GetPendingCount() != pending)
        {
            OX_ERROR("CoreTag", "ctTagContainer: a tag reference names no saved tag");
            save.CancelPending(&tag);
        }
    }
    if (stream.IsLoading())
        m_vpTag.erase(std::remove(m_vpTag.begin(), m_vpTag.end(), nullptr), m_vpTag.end());
    return true;
}
