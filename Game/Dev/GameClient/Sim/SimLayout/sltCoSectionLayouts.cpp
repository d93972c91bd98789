/*
 * Extends the layout component to entities made of sections: it keeps a tag list for each section
 * and one table of placements, ordered by section index, in which a section can own several slots.
 * Setters change these lists and can start a rebuild; getters find a section's slots by binary
 * search, so a change to the table has to keep its order. Some getters return references to
 * buffers that a later call overwrites. Serialize also reads older chunk forms, whose section tags
 * are kept apart in a legacy list.
 */
#include "sltCoSectionLayouts.h"

#include <strings.h>

#include <algorithm>

#include "cbSave.h"
#include "ctTagManager.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"

namespace
{
constexpr const char* kSectionLayoutsModule = "SIMLAYOUT";
// The smallest record of one saved tag container (its count or its text length).
constexpr u32 kSectionTagsMinBytes = 4;
// The smallest legacy record: a section index and an empty name.
constexpr u32 kLegacyTagMinBytes = 8;
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(sltCoSectionLayouts, sltCoLayouts)

void sltCoSectionLayouts::s_FillPropertySet(mpPropertySet<sltCoSectionLayouts>& set)
{
    set.AddVariable("SectionsTags", &sltCoSectionLayouts::GetSectionsTagsText,
                    &sltCoSectionLayouts::SetSectionsTagsText, mpEFlag_NONE, "");
}

mpIterator& sltCoSectionLayouts::GetIterator(mpIterator& out)
{
    if (mpPropertySet<sltCoSectionLayouts>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
    return out;
}

mpProperty* sltCoSectionLayouts::GetProperty(const char* path)
{
    mpPropertySet<sltCoSectionLayouts>* set = s_GetPropertySet();
    mpProperty* node = (set && path) ? set->FindByPath(path) : nullptr;
    if (node)
        node->GetVariable(this); // binds the node's variable to this component
    return node;
}

sltCoSectionLayouts::sltCoSectionLayouts() { BindPool("SLTCOSECTIONLAYOUTS"); }

sltCoSectionLayouts::~sltCoSectionLayouts() = default;

// An index of -1 matches any section: with equal placements, -1 and 4 are the same while 3 and 4
// differ. So 3 equals -1 and -1 equals 4, yet 3 does not equal 4, and the result cannot serve as a
// key for sorting or grouping.
bool sltCoSectionLayouts::s_IsSameSectionPlacement(const sltSectionPlacement& a, const sltSectionPlacement& b)
{
    if (a.m_iSectionIndex != -1 && b.m_iSectionIndex != -1 && a.m_iSectionIndex != b.m_iSectionIndex)
        return false;
    return s_IsSamePlacement(a.m_Placement, b.m_Placement);
}

// Gives the place where the section starts or would start, so callers must still check the slot
// found. With sections 0, 0, 2, 2, 5, index 2 gives slot 2, index 3 gives slot 4, which belongs to
// section 5, and index 9 gives 5, the table's size.
size_t sltCoSectionLayouts::FirstSlotOf(u32 index) const
{
    // The table stays ordered by section: every insertion goes before the first greater section.
    const auto first =
        std::lower_bound(m_vSectionPlacements.begin(), m_vSectionPlacements.end(), (s32)index,
                         [](const sltSectionPlacement& slot, s32 section) { return slot.m_iSectionIndex < section; });
    return (size_t)(first - m_vSectionPlacements.begin());
}

// Slots emptied by SetSectionPlacements stay in the table with a null definition, so the walk goes
// on past them to the first one in use.
sltLayoutDefinition* sltCoSectionLayouts::GetFirstDefinition(u32 index) const
{
    for (size_t i = FirstSlotOf(index);
         i < m_vSectionPlacements.size() && m_vSectionPlacements[i].m_iSectionIndex == (s32)index; ++i)
        if (sltLayoutDefinition* definition = m_vSectionPlacements[i].m_Placement.m_pDefinition)
            return definition;
    return nullptr;
}

// Returns a reference either to the section's own list or to m_vMergedTags, which each call
// clears; use or copy the result before calling again. Reading can also grow the tag table to the
// section count, which may move its lists. An index beyond the table gives an empty list.
const oxVector<ctTag*>& sltCoSectionLayouts::GetSectionTags(u32 index, bool withComponentTags, bool applied)
{
    oxVector<ctTagContainer>& list = applied ? m_vAppliedSectionTags : m_vSectionTags;
    if (index >= list.size())
    {
        const u32 count = GetSectionCount();
        if (count > list.size())
            list.resize(count);
    }
    m_vMergedTags.clear();
    if (index >= list.size())
        return m_vMergedTags;
    const oxVector<ctTag*>& own = list[index].GetTags();
    if (!withComponentTags)
        return own;
    m_vMergedTags = GetTags(applied).GetTags();
    // Only the component's tags are searched for duplicates: A, B from the component and B, C from
    // the section give A, B, C. A tag that the section's own list holds twice, but the component
    // does not, stays twice.
    const size_t common = m_vMergedTags.size();
    for (ctTag* tag : own)
    {
        bool held = false;
        for (size_t i = 0; i < common && !held; ++i)
            held = m_vMergedTags[i] == tag;
        if (!held)
            m_vMergedTags.push_back(tag);
    }
    return m_vMergedTags;
}

void sltCoSectionLayouts::CopySectionTags(u32 index, oxVector<ctTag*>& out, bool withComponentTags)
{
    // The copy stays valid through later GetSectionTags calls, unlike the reference returned
    // there.
    out = GetSectionTags(index, withComponentTags, false);
}

void sltCoSectionLayouts::SetSectionTags(const oxVector<ctTag*>& tags, u32 index, bool rebuild)
{
    const u32 count = GetSectionCount();
    if (index >= count)
    {
        OX_ERROR(kSectionLayoutsModule, "sltCoSectionLayouts: section %u of %u cannot take tags", index, count);
        return;
    }
    // The index is already known to be below count, so growing to count makes it valid. The table
    // is only grown here, never cut.
    if (index >= m_vSectionTags.size())
        m_vSectionTags.resize(count);
    m_vSectionTags[index].SetTags(tags);
    m_vSectionTags[index].Sort();
    if (rebuild)
        RebuildSections();
}

// Reuses the section's slots first, filling them from the last placement down, and adds slots only
// for the rest. Given P0, P1, P2 and one existing slot, that slot takes P2. If a later section
// follows, P0, P1 are inserted before it, giving P2, P0, P1; at the table's end they are appended
// as P2, P1, P0. Slots left over lose their definition but are not erased, so a later call can
// fill them again.
void sltCoSectionLayouts::SetSectionPlacements(const oxVector<sltLayoutPlacement>& placements, u32 index, bool rebuild)
{
    u32 n = (u32)placements.size();
    size_t insertAt = m_vSectionPlacements.size();
    bool hasInsertPoint = false;
    for (size_t i = FirstSlotOf(index); i < m_vSectionPlacements.size() && !hasInsertPoint; ++i)
    {
        sltSectionPlacement& slot = m_vSectionPlacements[i];
        if (slot.m_iSectionIndex == (s32)index)
        {
            if (n > 0)
                slot.m_Placement = placements[--n];
            else
                slot.m_Placement.m_pDefinition = nullptr;
        }
        else if (!hasInsertPoint && slot.m_iSectionIndex > (s32)index)
        {
            insertAt = i;
            hasInsertPoint = true;
        }
    }
    // n now counts the placements that found no slot, which are the first n of the list. Without a
    // greater section insertAt is still the table's size, so both cases keep the table ordered.
    if (n > 0)
    {
        oxVector<sltSectionPlacement> added(n);
        for (u32 k = 0; k < n; ++k)
        {
            // Inserted in list order; appended from the last one down.
            added[k].m_iSectionIndex = (s32)index;
            added[k].m_Placement = placements[hasInsertPoint ? k : n - 1 - k];
        }
        m_vSectionPlacements.insert(m_vSectionPlacements.begin() + (std::ptrdiff_t)insertAt, added.begin(),
                                    added.end());
    }
    if (rebuild)
        RebuildSections();
}

// Appends to out without clearing it. The result follows the table, not the list once set: P0, P1
// given to a last section without slots come back as P1, P0.
void sltCoSectionLayouts::CollectSectionPlacements(u32 index, oxVector<sltLayoutPlacement>& out) const
{
    for (size_t i = FirstSlotOf(index);
         i < m_vSectionPlacements.size() && m_vSectionPlacements[i].m_iSectionIndex == (s32)index; ++i)
        if (m_vSectionPlacements[i].m_Placement.m_pDefinition)
            out.push_back(m_vSectionPlacements[i].m_Placement);
}

const oxVector<sltLayoutPlacement>& sltCoSectionLayouts::GetSectionPlacements(u32 index)
{
    // The buffer is shared by all sections, so the returned reference shows this section only
    // until the next call.
    m_vPlacementBuffer.clear();
    CollectSectionPlacements(index, m_vPlacementBuffer);
    return m_vPlacementBuffer;
}

oxString sltCoSectionLayouts::GetSectionsTagsText() const
{
    std::string text;
    const u32 count = GetSectionCount();
    for (u32 i = 0; i < count; ++i)
    {
        // A section without a tag list still writes an empty pair of quotes. This keeps each word
        // at its section's position, which SetSectionsTagsText relies on when it reads the words
        // back.
        text += '"';
        if (i < m_vSectionTags.size())
            text += m_vSectionTags[i].GetTagsText();
        text += "\" ";
    }
    return oxString(text.c_str());
}

void sltCoSectionLayouts::SetSectionsTagsText(const oxString& text)
{
    const oxString current = GetSectionsTagsText();
    if (strcasecmp(text.c_str(), current.c_str()) == 0)
        return;
    m_vLegacySectionTags.clear();
    const u32 count = GetSectionCount();
    if (m_vSectionTags.size() < count)
        m_vSectionTags.resize(count);
    oxString word;
    u32 pos = 0;
    // Words are matched to sections by position. Two words for three sections leave the third
    // one's tags as they were, and words beyond the section count are ignored.
    for (u32 k = 0; k < count && oxString::ReadNextQuotedWord(text, pos, word); ++k)
        m_vSectionTags[k].SetTagsFromText(word.c_str());
    Rebuild(true);
}

bool sltCoSectionLayouts::SerializeSectionTags(oxStreamIO& stream, cbSave& save, cbSerializeTag& chunk)
{
    const bool pointerTags = chunk.GetVersion() >= 4;
    u32 count = (u32)m_vSectionTags.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        const u32 left = chunk.GetBytesLeft();
        // Checked before the table is sized, so a damaged count cannot cause a huge allocation:
        // 1000 lists need at least 4000 bytes and fail with 3000 left. The product is formed in 64
        // bits, since 0x40000000 * 4 would wrap to 0 in 32.
        if ((u64)count * kSectionTagsMinBytes > (u64)left)
        {
            OX_ERROR(kSectionLayoutsModule,
                     "sltCoSectionLayouts: %u section tag lists cannot fit in the %u bytes left of the chunk", count,
                     left);
            return false;
        }
        m_vSectionTags.assign(count, ctTagContainer());
    }
    for (ctTagContainer& tags : m_vSectionTags)
        if (!s_SerializeTagContainer(stream, save, chunk, tags, pointerTags, "sltCoSectionLayouts"))
            return false;
    return true;
}

bool sltCoSectionLayouts::SerializeLegacySectionTags(oxStreamIO& stream, cbSerializeTag& chunk)
{
    // Only read: saves of these chunk versions are never written.
    u32 count = 0;
    if (stream.SerializeU32(count) != 1)
        return false;
    const u32 left = chunk.GetBytesLeft();
    if ((u64)count * kLegacyTagMinBytes > (u64)left)
    {
        OX_ERROR(kSectionLayoutsModule,
                 "sltCoSectionLayouts: %u legacy section tags cannot fit in the %u bytes left of the chunk", count,
                 left);
        return false;
    }
    m_vLegacySectionTags.clear();
    m_vLegacySectionTags.reserve(count);
    // A name that gives no tag is dropped, but its bytes are still read, so the next record and
    // the data after the list stay aligned. The entries go to m_vLegacySectionTags; m_vSectionTags
    // is not changed here.
    ctTagManager* tags = ctTagManager::s_FindInstance();
    for (u32 i = 0; i < count; ++i)
    {
        LegacySectionTag entry;
        oxString name;
        if (stream.SerializeU32(entry.m_uSectionIndex) != 1 || !name.SerializeStr(stream))
            return false;
        entry.m_pTag = tags ? tags->GetTag(name.c_str()) : nullptr;
        if (entry.m_pTag)
            m_vLegacySectionTags.push_back(entry);
    }
    return true;
}

bool sltCoSectionLayouts::Serialize(oxStreamIO& stream, cbSave* save)
{
    if (!save || save->GetVersion() <= E_LAST_SILENT_SAVE)
        return true;
    cbSerializeTag chunk(stream, E_SECTION_CHUNK_VERSION);
    if (!chunk.IsValid())
        return false;
    const u16 version = chunk.GetVersion();
    // The base class's Serialize cannot be reused, because the version steps differ: here tag
    // references start at 4, there at 2. Versions 0 and 1 hold legacy section tags, 2 brings a
    // list per section, 3 the pending flags. A version 2 chunk thus reads its tags in property
    // form and sets both flags to false.
    bool ok = SerializeSeedsAndTags(stream, *save, chunk, version >= 4);
    if (version >= 2)
        ok = ok && SerializeSectionTags(stream, *save, chunk);
    else if (stream.IsLoading())
        ok = ok && SerializeLegacySectionTags(stream, chunk);
    // Once an earlier step has failed the stream's position is no longer known to be right, so the
    // flags are not read and keep their values.
    ok = ok && SerializePendingFlags(stream, version >= 3);
    if (stream.IsLoading() && !ok)
        OX_ERROR(kSectionLayoutsModule, "sltCoSectionLayouts: the section layouts chunk ends early or is damaged");
    return ok;
}
