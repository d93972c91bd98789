// The PLACINGZONE section; named for ViewPlacement, kept with the zoning result lists it is built
// on (see the header).
#include "vplPsPlacingZone.h"

#include <algorithm>
#include <cstring>

#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "ctTagContainer.h"
#include "ctTagManager.h"
#include "ctTagSearch.h"
#include "mpIterator.h"
#include "mpPropertySet.h"
#include "mpSerializeBinary.h"
#include "mpXMLSerializer.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "sbEPrototypeSection.h"
#include "splPsMenuCondition.h"
#include "vplPrototypeLoader.h"

namespace
{
constexpr const char* kOwner = "vplPsPlacingZone";
// The least bytes of one stored list (name length, entry count), one stored tag
// search (a chunk header of one byte, the match-all flag, the request count) and one
// stored file name (its length).
constexpr u32 kListBytes = 8;
// One byte of header, one of flag and four of count. These are lower bounds, so a valid chunk is
// not refused; they only stop a count that could not be true.
constexpr u32 kSearchBytes = 6;
constexpr u32 kNameBytes = 4;

// The chunk and the stream each give a limit, and the smaller one holds. The result is 0xFFFFFFFF
// only when both report that value, which Fits accepts without a check.
u32 BytesLeft(oxStreamIO& stream, cbSerializeTag& tag) { return std::min(tag.GetBytesLeft(), stream.GetBytesLeft()); }

// Called before each loop over a stored count, so that a damaged count is reported at once instead
// of driving a long loop. With 10 bytes left and 8 per list, one list passes and two are refused.
bool Fits(u32 count, u32 each, u32 left, const char* what)
{
    // The product is taken in 64 bits: 0x20000000 lists of 8 bytes would wrap to 0 in 32 bits and
    // pass.
    if (left == 0xFFFFFFFFu || (u64)count * each <= left)
        return true;
    OX_ERROR("ViewPlacement", "%s : %u %s cannot fit in the %u bytes left", kOwner, count, what, left);
    return false;
}

// Bits that MergeTagRequest tests one by one. For example, [1][0][2] in the table below is kAdd: a
// target request of mode 0, its tag an ancestor of the source's of mode 2, stays and the source
// request joins it. [0][0][1] is kRemove: the target request goes, and this pair gives the source
// request no reason to be added.
enum : u8
{
    kNone = 0,
    kRemove = 1,
    kAdd = 2,
};

// [relation][target mode][source mode]; relations: same tag, target's tag an
// ancestor of the source's, source's tag an ancestor of the target's.
constexpr u8 kMergeRule[3][3][3] = {
    {{kNone, kRemove, kNone}, {kRemove, kNone, kRemove}, {kRemove, kRemove, kNone}},
    {{kRemove, kRemove, kAdd}, {kRemove, kRemove, kNone}, {kAdd, kRemove, kAdd}},
    {{kNone, kNone, kAdd}, {kAdd, kRemove, kAdd}, {kNone, kNone, kAdd}},
};

// Guards the table index: a mode outside 0 to 2 would read beyond kMergeRule.
bool ValidMode(s32 mode) { return mode >= 0 && mode <= 2; }
} // namespace

// The tree exists from construction on and is only ever replaced by another one, so the other
// methods use m_pParameters without a null test.
vplPsPlacingZone::vplPsPlacingZone() : m_pParameters(std::make_unique<mpPropertyTree>()) { BindPool(s_szPoolName); }

// Defined here because the unique_ptr needs the complete mpPropertyTree to delete it, and the
// header only declares that type.
vplPsPlacingZone::~vplPsPlacingZone() = default;

// Returns the first match, or -1. Names are compared through vplzSameCategoryName, the same test
// that ReadChunk uses, so that lookup and stored records agree on what counts as one category.
s32 vplPsPlacingZone::FindCategory(const char* name) const
{
    for (u32 i = 0; i < m_Categories.GetCount(); ++i)
        if (vplzSameCategoryName(m_Categories[i].m_sCategory.c_str(), name))
            return (s32)i;
    return -1;
}

// Keeps the rule the whole class rests on: index i means the same category in m_Categories,
// m_vvTagSearches and m_vvPrototypes. Any code that adds a category must call this before it
// indexes the two list vectors.
void vplPsPlacingZone::GrowLists()
{
    while (m_vvTagSearches.size() < m_Categories.GetCount())
        m_vvTagSearches.emplace_back();
    while (m_vvPrototypes.size() < m_Categories.GetCount())
        m_vvPrototypes.emplace_back();
}

// The returned index stays good while further categories are added, since they go to the end; only
// Destroy or CopyLists makes it stale.
s32 vplPsPlacingZone::FindOrAddCategory(const char* name)
{
    s32 index = FindCategory(name);
    if (index == -1)
    {
        vplzCoZonePrototypeResult category;
        category.m_sCategory = name ? name : "";
        m_Categories.GetCategories().push_back(category);
        index = (s32)m_Categories.GetCount() - 1;
    }
    GrowLists();
    return index;
}

// An existing category of that name wins: its record is not overwritten, and only its index is
// returned.
s32 vplPsPlacingZone::AddCategory(const vplzCoZonePrototypeResult& category)
{
    s32 index = FindCategory(category.m_sCategory.c_str());
    if (index == -1)
    {
        m_Categories.GetCategories().push_back(category);
        index = (s32)m_Categories.GetCount() - 1;
    }
    GrowLists();
    return index;
}

bool vplPsPlacingZone::Create(oxXML*, oxXMLElement* element)
{
    // Taken before the loop because the top-level TagSearch and DefaultPrototype elements are
    // filed here, wherever they stand among the children. The category exists even when element is
    // null.
    const s32 defaultCategory = FindOrAddCategory("");
    for (oxXMLElement* child = element ? element->GetFirstChild() : nullptr; child; child = child->GetNextSibling())
    {
        const char* name = child->GetName();
        // Compares the first 8 characters only, so longer names that begin with "Category" enter
        // this branch too and are sorted out by the full comparison below.
        if (std::strncmp(name, "Category", 8) == 0)
        {
            if (std::strcmp(name, "Category") != 0)
            {
                // Another name after "Category": the category of its text is reset, nothing more.
                m_Categories[FindOrAddCategory(child->GetData())].LoadFromXml(child);
                continue;
            }
            // A category whose attributes do not read (reported by the record) is left out.
            vplzCoZonePrototypeResult read;
            if (!read.LoadFromXml(child))
                continue;
            const s32 index = FindOrAddCategory(read.m_sCategory.c_str());
            // Two Category elements of one name share an index: the later one's record replaces
            // the earlier one's, while the tag searches and prototypes of both add up.
            m_Categories[index] = read;
            for (oxXMLElement* item = child->GetFirstChild(); item; item = item->GetNextSibling())
            {
                if (std::strcmp(item->GetName(), "TagSearch") == 0)
                {
                    ctTagSearch search;
                    search.ReadXML(item, true);
                    m_vvTagSearches[index].push_back(search);
                }
                else if (std::strcmp(item->GetName(), "PrototypeFile") == 0)
                {
                    // A null result, such as for a file now being loaded, is dropped, so this loop
                    // stores no null pointers. The pointers are the entity manager's; this class
                    // never deletes them.
                    if (ceEntityPrototype* prototype = vplPrototypeLoader::s_Load(item->GetData(), kOwner))
                        m_vvPrototypes[index].push_back(prototype);
                }
            }
        }
        else if (std::strcmp(name, "TagSearch") == 0)
        {
            ctTagSearch search;
            search.ReadXML(child, true);
            m_vvTagSearches[defaultCategory].push_back(search);
        }
        else if (std::strcmp(name, "DefaultPrototype") == 0)
        {
            if (ceEntityPrototype* prototype = vplPrototypeLoader::s_Load(child->GetData(), kOwner))
                m_vvPrototypes[defaultCategory].push_back(prototype);
        }
        else if (std::strcmp(name, "Parameters") == 0)
        {
            mpSerializeXML(*m_pParameters->EnsureRoot(), child, 1, mpPropertyTree::s_GetPlaceholderInstance());
        }
    }
    return true;
}

// All three containers go together, which keeps their indexes in step. Indexes obtained earlier
// are invalid afterwards.
bool vplPsPlacingZone::Destroy()
{
    m_Categories.Clear();
    m_vvTagSearches.clear();
    m_vvPrototypes.clear();
    return true;
}

void vplPsPlacingZone::FillResult(vplzResultList& result, s32 index)
{
    // An index of -1 from FindCategory ends here, so callers may pass a failed lookup straight on;
    // the result is then left as it was.
    if (index < 0 || index >= (s32)m_Categories.GetCount())
        return;
    const vplzCoZonePrototypeResult& category = m_Categories[index];
    // The category's record goes in first; the searches and explicit prototypes that follow are
    // filed by its name, not by an index.
    result.AddResult(category);
    for (ctTagSearch& search : m_vvTagSearches[index])
        result.SearchCategory(search, category.m_sCategory.c_str());
    for (ceEntityPrototype* prototype : m_vvPrototypes[index])
        result.AddPrototype(prototype, category.m_sCategory.c_str());
}

void vplPsPlacingZone::FillAllResults(vplzResultList& result)
{
    for (u32 i = 0; i < m_Categories.GetCount(); ++i)
        FillResult(result, (s32)i);
}

ceEntityPrototype* vplPsPlacingZone::GetFirstPrototype(const char* name)
{
    // The category is expanded into a list of its own, so its tag searches run on every call. An
    // unknown name leaves the list empty and gives null.
    vplzResultList temporary;
    FillResult(temporary, FindCategory(name));
    if (temporary.GetCount() == 0 || temporary[0].m_vpPrototypes.empty())
        return nullptr;
    return temporary[0].m_vpPrototypes[0];
}

// Reads only the explicit lists and runs no tag search. A prototype listed in two categories
// counts twice: at a cost of 100 it adds 200.
f64 vplPsPlacingZone::GetExplicitConstructionCost() const
{
    f64 cost = 0.0;
    for (const oxVector<ceEntityPrototype*>& list : m_vvPrototypes)
        for (ceEntityPrototype* prototype : list)
        {
            // The cast also yields null for a missing section, so one test below covers a null
            // prototype, no CONDITIONS section and a section of another type.
            const auto* conditions = prototype ? dynamic_cast<const splPsMenuCondition*>(
                                                     prototype->GetSection(sbEPrototypeSection_CONDITIONS, false))
                                               : nullptr;
            if (conditions)
                cost += conditions->GetConstructionCost();
        }
    return cost;
}

// Nothing is cached: each call expands all categories again and runs their tag searches. A
// prototype that turns up in several groups is counted in each of them.
f64 vplPsPlacingZone::GetEstimatedConstructionCost()
{
    vplzResultList candidates;
    FillAllResults(candidates);
    f64 cost = 0.0;
    for (const vplzCoZonePrototypeResult& group : candidates.GetCategories())
        for (ceEntityPrototype* prototype : group.GetPrototypes())
            if (const auto* conditions = prototype ? dynamic_cast<const splPsMenuCondition*>(
                                                         prototype->GetSection(sbEPrototypeSection_CONDITIONS, false))
                                                   : nullptr)
                cost += conditions->GetConstructionCost();
    return cost;
}

bool vplPsPlacingZone::s_LinkEstimatedCost(const ceEntityPrototype* prototype, f64& cost)
{
    auto* zone = prototype
                     ? dynamic_cast<vplPsPlacingZone*>(prototype->GetSection(sbEPrototypeSection_PLACINGZONE, false))
                     : nullptr;
    if (!zone)
        return false;
    cost = zone->GetEstimatedConstructionCost();
    return true;
}

void vplPsPlacingZone::ApplyOptionalTags(const char* optionalTags)
{
    ctTagContainer optional;
    optional.SetTagsFromText(optionalTags ? optionalTags : "");
    for (oxVector<ctTagSearch>& searches : m_vvTagSearches)
        for (ctTagSearch& search : searches)
            for (ctTagRequest& request : search.m_vRequest)
            {
                if (request.m_eMode != ctTagRequest::ctETagMode_INCLUDE || !request.m_pTag)
                    continue;
                // The first argument of IsDescendantOf is the ancestor, as in MergeTagRequest. An
                // optional tag thus loosens requests for itself and for tags below it, but not for
                // its own ancestors.
                for (ctTag* tag : optional.GetTags())
                    if (tag == request.m_pTag || ctTag::IsDescendantOf(tag, request.m_pTag))
                    {
                        // Changes the stored request itself, so later searches and merges see the
                        // new mode. CollectTags still reports the tag, since it takes both modes.
                        request.m_eMode = ctTagRequest::ctETagMode_OPTIONAL;
                        break;
                    }
            }
}

// Looks only at the first search of the category at index 0. Without one, tags is left untouched;
// with one that has no fitting request, an empty list is set.
void vplPsPlacingZone::CollectTags(ctTagContainer& tags) const
{
    if (m_vvTagSearches.empty() || m_vvTagSearches[0].empty())
        return;
    oxVector<ctTag*> found;
    for (const ctTagRequest& request : m_vvTagSearches[0][0].GetRequests())
        if (request.m_pTag && (request.m_eMode == ctTagRequest::ctETagMode_INCLUDE ||
                               request.m_eMode == ctTagRequest::ctETagMode_OPTIONAL))
            found.push_back(request.m_pTag);
    tags.SetTags(found);
}

// Compares each source request with every target request and only notes the outcome; the target
// changes after the loops. So each source request meets the same original targets, and source
// requests are never weighed against each other. Pairs with unrelated tags or an invalid mode have
// no say.
void vplPsPlacingZone::MergeTagRequest(ctTagSearch& target, const ctTagSearch& source)
{
    const oxVector<ctTagRequest>& targets = target.m_vRequest;
    oxVector<bool> remove(targets.size(), false);
    oxVector<ctTagRequest> added;
    for (const ctTagRequest& s : source.GetRequests())
    {
        bool keep = true;
        bool add = targets.empty();
        for (u32 j = 0; j < targets.size(); ++j)
        {
            const ctTagRequest& t = targets[j];
            s32 relation = -1;
            if (t.m_pTag == s.m_pTag)
                relation = 0;
            else if (ctTag::IsDescendantOf(t.m_pTag, s.m_pTag))
                relation = 1;
            else if (ctTag::IsDescendantOf(s.m_pTag, t.m_pTag))
                relation = 2;
            if (relation == -1 || !ValidMode(t.m_eMode) || !ValidMode(s.m_eMode))
                continue;
            const u8 rule = kMergeRule[relation][t.m_eMode][s.m_eMode];
            if (rule & kRemove)
                remove[j] = true;
            if (rule & kAdd)
                add = true;
            // A source request is kept by default and loses that once any pair has a rule. It is
            // then added only if some pair said kAdd, and just once, however many did.
            if (rule != kNone)
                keep = false;
        }
        if (keep || add)
            added.push_back(s);
    }
    // Runs from the end so that an erase does not shift the entries still to be tested: with
    // entries 0 and 2 marked, 2 goes first and 0 keeps its place.
    for (u32 j = (u32)targets.size(); j-- > 0;)
        if (remove[j])
            target.m_vRequest.erase(target.m_vRequest.begin() + j);
    for (const ctTagRequest& request : added)
        target.m_vRequest.push_back(request);
}

void vplPsPlacingZone::CopyLists(const vplPsPlacingZone& source)
{
    m_Categories = source.m_Categories;
    m_vvTagSearches = source.m_vvTagSearches;
    m_vvPrototypes = source.m_vvPrototypes;
    // Restores the index rule should the source have fewer lists than categories.
    GrowLists();
}

// Builds this section from two sources, either of which may be null; with both null it stays
// unchanged. The lists of first are the base, and those of second are worked into them. The lists
// are copied, but the parameters are derived from the sources' trees, which must therefore live
// on.
bool vplPsPlacingZone::Merge(vplPsPlacingZone* first, vplPsPlacingZone* second)
{
    if (!first && !second)
        return true;
    if (!first || !second)
    {
        vplPsPlacingZone* only = first ? first : second;
        CopyLists(*only);
        if (only->m_pParameters->GetRoot() && only->m_pParameters->GetRoot()->GetChildCount() > 0)
            m_pParameters->Derive(only->m_pParameters.get(), "");
        return true;
    }
    CopyLists(*first);
    // The options' parameters first: where both have a path, the options' wins.
    for (vplPsPlacingZone* source : {second, first})
        if (source->m_pParameters->GetRoot() && source->m_pParameters->GetRoot()->GetChildCount() > 0)
            m_pParameters->Derive(source->m_pParameters.get(), "");
    // Categories that only second has are added before the merge below, so each of its categories
    // then has a target. Only the record is copied here; the lists follow in that loop.
    for (u32 i = 0; i < second->m_Categories.GetCount(); ++i)
        if (FindCategory(second->m_Categories[i].m_sCategory.c_str()) == -1)
            AddCategory(second->m_Categories[i]);
    for (u32 i = 0; i < second->m_Categories.GetCount(); ++i)
    {
        const s32 b = FindCategory(second->m_Categories[i].m_sCategory.c_str());
        if (b == -1)
            continue;
        // A source category without a name reaches every target category. Elsewhere than in its
        // own counterpart it only merges requests, search by search; its surplus searches and its
        // prototypes go to the counterpart alone.
        const bool everyTarget = m_Categories[b].m_sCategory.IsEmpty();
        const oxVector<ctTagSearch>& sourceSearches = second->m_vvTagSearches[i];
        for (u32 j = 0; j < m_Categories.GetCount(); ++j)
        {
            if (!everyTarget && (s32)j != b)
                continue;
            // The flag is read from the merged record, and without it the category keeps its
            // searches and prototypes as they are.
            if (!m_Categories[j].m_bAggregateTags)
                continue;
            oxVector<ctTagSearch>& targetSearches = m_vvTagSearches[j];
            // Searches are paired by position. With one target search and three source searches,
            // the first pair is merged and source searches 1 and 2 are appended below.
            const u32 n = (u32)std::min(sourceSearches.size(), targetSearches.size());
            for (u32 k = 0; k < n; ++k)
                MergeTagRequest(targetSearches[k], sourceSearches[k]);
            if ((s32)j != b)
                continue;
            for (u32 k = n; k < sourceSearches.size(); ++k)
                targetSearches.push_back(sourceSearches[k]);
            for (ceEntityPrototype* prototype : second->m_vvPrototypes[i])
            {
                oxVector<ceEntityPrototype*>& list = m_vvPrototypes[j];
                if (prototype && std::find(list.begin(), list.end(), prototype) == list.end())
                    list.push_back(prototype);
            }
        }
    }
    return true;
}

// The order here is the format that ReadChunk expects: the tag searches by category name, the file
// names by category name, the category records, then the parameters. The count precedes each of
// the two lists but not the records, which follow the same order. The first failure stops all
// further writing.
bool vplPsPlacingZone::WriteChunk(oxStreamIO& stream)
{
    bool ok = true;
    u32 count = m_Categories.GetCount();
    ok = ok && stream.SerializeU32(count) == 1;
    for (u32 i = 0; ok && i < count; ++i)
    {
        oxString name(m_Categories[i].m_sCategory);
        u32 searches = (u32)m_vvTagSearches[i].size();
        ok = name.SerializeStr(stream) && stream.SerializeU32(searches) == 1;
        for (u32 k = 0; ok && k < searches; ++k)
            ok = m_vvTagSearches[i][k].Serialize(stream);
    }
    ok = ok && stream.SerializeU32(count) == 1;
    for (u32 i = 0; ok && i < count; ++i)
    {
        oxString name(m_Categories[i].m_sCategory);
        u32 files = (u32)m_vvPrototypes[i].size();
        ok = name.SerializeStr(stream) && stream.SerializeU32(files) == 1;
        for (u32 k = 0; ok && k < files; ++k)
        {
            // A null entry is written as an empty name so that the number of names matches the
            // count already written; the loader refuses that name on reading.
            oxString file(m_vvPrototypes[i][k] ? m_vvPrototypes[i][k]->GetFilename() : oxString());
            ok = file.SerializeStr(stream);
        }
    }
    for (u32 i = 0; ok && i < count; ++i)
        ok = m_Categories[i].Serialize(stream);
    return ok && mpSerializePropertySet(*m_pParameters, stream, 3);
}

// Versions add to the end: version 1 holds the two lists, 2 adds the category records, 3 the
// parameters.
bool vplPsPlacingZone::ReadChunk(oxStreamIO& stream, cbSerializeTag& tag)
{
    const u16 version = tag.GetVersion();
    // Read into a copy: the section changes only when the whole chunk read.
    vplPsPlacingZone read;
    // Starting from the present lists means that stored searches and files are appended to what
    // the section already holds.
    read.CopyLists(*this);
    u32 lists = 0;
    if (stream.SerializeU32(lists) != 1 || !Fits(lists, kListBytes, BytesLeft(stream, tag), "tag-search lists"))
        return false;
    for (u32 i = 0; i < lists; ++i)
    {
        oxString name;
        u32 searches = 0;
        if (!name.SerializeStr(stream) || stream.SerializeU32(searches) != 1 ||
            !Fits(searches, kSearchBytes, BytesLeft(stream, tag), "tag searches"))
            return false;
        const s32 index = read.FindOrAddCategory(name.c_str());
        for (u32 k = 0; k < searches; ++k)
        {
            ctTagSearch search;
            if (!search.Serialize(stream))
                return false;
            read.m_vvTagSearches[index].push_back(search);
        }
    }
    if (stream.SerializeU32(lists) != 1 || !Fits(lists, kListBytes, BytesLeft(stream, tag), "prototype lists"))
        return false;
    for (u32 i = 0; i < lists; ++i)
    {
        oxString name;
        u32 files = 0;
        if (!name.SerializeStr(stream) || stream.SerializeU32(files) != 1 ||
            !Fits(files, kNameBytes, BytesLeft(stream, tag), "prototype files"))
            return false;
        const s32 index = read.FindOrAddCategory(name.c_str());
        for (u32 k = 0; k < files; ++k)
        {
            oxString file;
            if (!file.SerializeStr(stream))
                return false;
            // A file that no longer loads is left out.
            if (ceEntityPrototype* prototype = vplPrototypeLoader::s_Load(file.c_str(), kOwner))
                read.m_vvPrototypes[index].push_back(prototype);
        }
    }
    // Records carry no index and are matched by position, so this loop relies on the categories
    // having the order in which the lists were written.
    if (version >= 2)
        for (u32 i = 0; i < read.m_Categories.GetCount(); ++i)
        {
            vplzCoZonePrototypeResult& category = read.m_Categories[i];
            const oxString filed(category.m_sCategory);
            if (!category.Serialize(stream))
                return false;
            // The lists above file the category under its name: a record naming
            // another category keeps that name, so that the lists and the records agree.
            if (!vplzSameCategoryName(filed.c_str(), category.m_sCategory.c_str()))
                category.m_sCategory = filed;
        }
    std::unique_ptr<mpPropertyTree> parameters;
    if (version >= 3)
    {
        parameters = std::make_unique<mpPropertyTree>();
        if (!mpSerializePropertySet(*parameters, stream, 1))
            return false;
    }
    // Nothing below can return false, so the lists and parameters are taken over together. A chunk
    // older than version 3 leaves the present parameters in place.
    CopyLists(read);
    if (parameters)
        m_pParameters = std::move(parameters);
    return true;
}

bool vplPsPlacingZone::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    // Version 0 has no lists of its own and is read through the property iterator; a section
    // without a valid iterator counts as read.
    if (stream.IsLoading() && tag.GetVersion() == 0)
    {
        mpIterator iterator;
        GetIterator(iterator);
        return !iterator.IsValid() || iterator.SerializeAll(stream, 0);
    }
    if (!stream.IsLoading())
        return WriteChunk(stream);
    if (ReadChunk(stream, tag))
        return true;
    OX_ERROR("ViewPlacement", "%s : the stored section does not read (chunk version %u)", kOwner,
             (u32)tag.GetVersion());
    // A failed read may stop anywhere in the chunk, so the rest is skipped before the error is
    // returned.
    tag.Skip();
    return false;
}

cePrototypeSection* vplPsPlacingZonePool::CreateSection(oxXML* document, oxXMLElement* element)
{
    // The mark must outlive the call below, because Create loads the named prototypes inside it,
    // and those may lead back to this document. The base is named explicitly, or the call would
    // recurse into this override.
    vplPrototypeLoader::Scope loading(document);
    return ceTypedPrototypeSectionPool::CreateSection(document, element);
}
