/*
 * Reads a set of unlock conditions from XML, stores them in a versioned chunk and tests them
 * against the current city. Read fills scalar thresholds, name lists and an array of entry lists
 * whose keys come from one table. Check runs the relock conditions on each call, but the other
 * conditions only until they have passed together once, which m_bLatch remembers. The first
 * condition that fails ends the test, and its code and 1-based position are kept when the caller
 * asks for that. Entries look up their prototype or tag search on first use and keep it for later
 * checks.
 */
#include "splCondition.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cbSave.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "ctTagRequest.h"
#include "ctTagSearch.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "scBudgetAccount.h"
#include "scBudgetManager.h"
#include "scCityAccount.h"
#include "sczCitizenManager.h"
#include "slaLayerManager.h"
#include "splPlayerManager.h"
#include "splPsMenuCondition.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"
#include "stoTouristManager.h"

namespace
{
// Indexed by entry list number, so the order must match the enum in splCondition. The array is
// sized by E_ENTRY_LIST_COUNT: a list added to the enum without a key here would get a null
// pointer, which ForNumbered would then hand to snprintf.
const char* const kEntryKeys[splCondition::E_ENTRY_LIST_COUNT] = {
    "BuildingOnMap",
    "MinBuildingOnMapRelock",
    "MaxBuildingOnMapRelock",
    "MinNbBuildingOnMapWithTags",
    "MaxNbBuildingOnMapWithTags",
    "MinNbBuildingOnMapWithTagsRelock",
    "MaxNbBuildingOnMapWithTagsRelock",
    "NbResourceProd",
    "NbResourceConso",
    "NbResourceProdWithImport",
    "NbResourceConsoWithExport",
    "NbResourceProdRelock",
    "NbResourceConsoRelock",
    "NbResourceProdWithImportRelock",
    "NbResourceConsoWithExportRelock",
    "MoreBuildingOnMapThanThisRelock",
    "MoreBuildingOnMapThanThisByTagRelock",
    "LessBuildingOnMapThanThisRelock",
    // The data's own key, trailing blank included.
    "LessBuildingOnMapThanThisByTagRelock ",
};

// Tests a range of enum values, so the resource lists must stay contiguous between these two. A
// list inserted among them would have its names checked as resources in ReadEntries.
bool IsResourceList(u32 list)
{
    return list >= splCondition::E_RESOURCE_PROD && list <= splCondition::E_RESOURCE_CONSO_WITH_EXPORT_RELOCK;
}

std::string Trim(const char* text)
{
    std::string s = text ? text : "";
    const size_t first = s.find_first_not_of(" \t\r\n");
    // Text that is empty or all blanks ends here. Past this point a non-blank character exists, so
    // the search from the back finds one too.
    if (first == std::string::npos)
        return std::string();
    const size_t last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// A surrounding pair of double quotes goes.
std::string Unquote(const char* text)
{
    std::string s = text ? text : "";
    // The size test comes first because front() and back() need a non-empty string, and because a
    // lone quote would otherwise match as both ends. Blanks outside the quotes are not trimmed, so
    // they keep the quotes in place.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        s = s.substr(1, s.size() - 2);
    return s;
}

// Prototype paths: lower case, '/' separators.
std::string AsPrototypePath(const std::string& text)
{
    std::string s = text;
    // Only ASCII letters are changed, independent of the locale; other bytes pass through. For
    // example Shops\Bakery becomes shops/bakery.
    for (char& c : s)
    {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    }
    return s;
}

// Writes out only on success, so a caller keeps its old value on bad text. Text after the digits
// is accepted: "12 units" gives 12 and "3.9" gives 3, while "abc" fails.
bool ParseInt(const char* text, s32& out)
{
    const std::string s = Trim(text);
    if (s.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an ERANGE left by an
    // earlier call would reject a good number.
    errno = 0;
    // Parsed in 64 bits so that a value outside the s32 range can be seen and refused instead of
    // being cut by the cast.
    const long long value = std::strtoll(s.c_str(), &end, 10);
    if (end == s.c_str() || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return false;
    out = (s32)value;
    return true;
}

bool ParseDouble(const char* text, f64& out)
{
    const std::string s = Trim(text);
    if (s.empty())
        return false;
    char* end = nullptr;
    const double value = std::strtod(s.c_str(), &end);
    // Only text that does not start with a number is refused; as in ParseInt, whatever follows the
    // number is ignored.
    if (end == s.c_str())
        return false;
    out = value;
    return true;
}

// The whole text must be a number.
bool ParseFloatStrict(const char* text, f32& out)
{
    const std::string s = Trim(text);
    // Needed for the test below: with empty text, end would equal both the start and the end of
    // the string, and 0 would be accepted.
    if (s.empty())
        return false;
    char* end = nullptr;
    const float value = std::strtof(s.c_str(), &end);
    // "50" passes but "50%" fails, because parsing stops before the last character.
    if (end != s.c_str() + s.size())
        return false;
    out = value;
    return true;
}

const oxXMLElement* Child(const oxXMLElement* element, const char* name)
{
    return element ? element->FindPath(name) : nullptr;
}

// A missing or unreadable key leaves value as it was, so the caller's present value acts as the
// default.
void ReadIntKey(const oxXMLElement* element, const char* key, s32& value)
{
    if (const oxXMLElement* child = Child(element, key))
    {
        s32 read = 0;
        if (ParseInt(child->GetData(), read))
            value = read;
    }
}

void ReadDoubleKey(const oxXMLElement* element, const char* key, f64& value)
{
    if (const oxXMLElement* child = Child(element, key))
    {
        f64 read = 0.0;
        if (ParseDouble(child->GetData(), read))
            value = read;
    }
}

// key1, key2, ... up to the first missing number.
template <class Fn>
void ForNumbered(const oxXMLElement* element, const char* key, Fn fn)
{
    if (!element)
        return;
    // Numbering starts at 1, and a gap ends the list: with key1, key2 and key4 present, key4 is
    // not read.
    for (u32 n = 1;; ++n)
    {
        // The name lives only for one round of the loop, so fn must not keep the pointer.
        char name[96];
        std::snprintf(name, sizeof(name), "%s%u", key, n);
        const oxXMLElement* child = Child(element, name);
        if (!child)
            return;
        fn(child, name);
    }
}

void ReadNameList(const oxXMLElement* element, const char* key, oxVector<oxFixedString>& list, bool asPath)
{
    // The list is emptied even when the element holds no such key, unlike in ReadEntries, which
    // then keeps the old entries.
    list.clear();
    ForNumbered(element, key, [&](const oxXMLElement* child, const char*) {
        std::string text = Unquote(child->GetData());
        if (asPath)
            text = AsPrototypePath(text);
        // Empty texts are dropped and later names move up, so a failure index counts positions in
        // this list, which can differ from the number in the XML key.
        if (!text.empty())
            list.push_back(oxFixedString(text.c_str()));
    });
}

void ReadPercentList(const oxXMLElement* element, const char* key, oxVector<f32>& list)
{
    // Values that are no number are skipped: the next ones move up.
    ForNumbered(element, key, [&](const oxXMLElement* child, const char*) {
        // The position in the list is later used as the richness number. With the texts 40, x and
        // 20 the list holds 40 and 20, and 20 is compared with richness 2.
        f32 value = 0.0f;
        if (ParseFloatStrict(child->GetData(), value))
            list.push_back(value);
    });
}

bool SerializeF64(oxStreamIO& stream, f64& value) { return stream.Serialize(&value, 8, 1) == 1; }

// Stored lists must fit in what the stream still holds: each element takes at least this much.
bool ConditionCountFits(oxStreamIO& stream, u32 count, u32 minBytes)
{
    const u32 left = stream.GetBytesLeft();
    // The product is taken in 64 bits: a count of 0x40000000 with 4 bytes each would wrap to 0 in
    // 32 bits and pass. A left value of 0xFFFFFFFF lets any count through.
    return left == 0xFFFFFFFFu || (u64)count * minBytes <= left;
}

// Writes the count and then the entries, or reads them back in the same order. When an entry fails
// to load, the ones read before it stay in the list.
bool SerializeEntryList(oxStreamIO& stream, splCondition::EntryList& list)
{
    u32 count = (u32)list.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        // A chunk header, a name and a number at the least.
        if (!ConditionCountFits(stream, count, 12))
        {
            OX_ERROR("SIM", "splCondition::Serialize: %u condition entries cannot fit in %u bytes", count,
                     stream.GetBytesLeft());
            return false;
        }
        list.clear();
        for (u32 i = 0; i < count; ++i)
        {
            // A fresh entry for each round, because splConditionEntry::Serialize does not reset
            // the cached prototype and tag search.
            splConditionEntry entry;
            if (!entry.Serialize(stream))
                return false;
            list.push_back(entry);
        }
        return true;
    }
    for (splConditionEntry& entry : list)
        if (!entry.Serialize(stream))
            return false;
    return true;
}

ceEntityManager* Entities() { return ceEntityManager::s_FindInstance(); }

ceEntityPrototype* PrototypeNamed(const oxFixedString& name)
{
    ceEntityManager* entities = Entities();
    return (entities && !name.IsEmpty()) ? entities->GetPrototype(name.c_str()) : nullptr;
}

// Null when there is no prototype, no such section or a section of another type, as dynamic_cast
// passes null on. Callers take null to mean that there is nothing to test.
splPsMenuCondition* ConditionsOf(ceEntityPrototype* prototype)
{
    if (!prototype)
        return nullptr;
    return dynamic_cast<splPsMenuCondition*>(prototype->GetSection(splPsMenuCondition::E_SECTION_TYPE, false));
}

// Without a budget manager or city account the money counts as 0, so a positive CityMoney
// threshold then fails.
f64 CityMoney()
{
    scBudgetManager* budget = scBudgetManager::s_FindInstance();
    scCityAccount* city = budget ? budget->GetCityAccount() : nullptr;
    return city ? static_cast<scBudgetAccount*>(city)->GetMoney() : 0.0;
}

f64 CityMonthIncome()
{
    scBudgetManager* budget = scBudgetManager::s_FindInstance();
    scCityAccount* city = budget ? budget->GetCityAccount() : nullptr;
    return city ? static_cast<scBudgetAccount*>(city)->GetCashFlow() : 0.0;
}

srsResourceType* ResourceNamed(const oxFixedString& name)
{
    srsResourceManager* resources = srsResourceManager::s_FindInstance();
    return resources ? resources->FindResourceType(name) : nullptr;
}

// 100 / total as a float, 0 without any.
f32 PercentFactor(u32 total) { return total ? 100.0f / (f32)total : 0.0f; }
} // namespace

// Stores a count followed by the names as strings, with the same length check as the entry lists
// but at least 4 bytes per name. A failed load leaves the names read so far in the list.
bool splSerializeNameList(oxStreamIO& stream, oxVector<oxFixedString>& list)
{
    u32 count = (u32)list.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        if (!ConditionCountFits(stream, count, 4))
        {
            OX_ERROR("SIM", "splCondition: %u names cannot fit in %u bytes", count, stream.GetBytesLeft());
            return false;
        }
        list.clear();
        for (u32 i = 0; i < count; ++i)
        {
            oxString text;
            if (!text.SerializeStr(stream))
                return false;
            list.push_back(oxFixedString(text.c_str()));
        }
        return true;
    }
    for (oxFixedString& name : list)
    {
        oxString text(name.c_str());
        if (!text.SerializeStr(stream))
            return false;
    }
    return true;
}

// ---- entries

splConditionEntry::splConditionEntry() = default;
splConditionEntry::~splConditionEntry() = default;

// Only the data is copied. The tag search and the prototype pointer are caches, which the copy
// builds again on first use.
splConditionEntry::splConditionEntry(const splConditionEntry& other)
    : m_Name(other.m_Name)
    , m_iNumber(other.m_iNumber)
    , m_Name2(other.m_Name2)
{}

splConditionEntry& splConditionEntry::operator=(const splConditionEntry& other)
{
    if (this != &other)
    {
        m_Name = other.m_Name;
        m_iNumber = other.m_iNumber;
        m_Name2 = other.m_Name2;
        // The caches were built from the old names. If they were kept, CountWithTags and
        // GetPrototype would go on answering for those.
        m_pTagSearch.reset();
        m_pPrototype = nullptr;
        m_bPrototypeLooked = false;
    }
    return *this;
}

bool splConditionEntry::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, splCondition::E_ENTRY_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    bool ok = true;
    // The newer field stands first in the chunk, before the name and number of version 1. A
    // version 1 chunk has no second name, and m_Name2 keeps what it held.
    if (version >= 2)
        ok = m_Name2.Serialize(stream) && ok;
    if (version >= 1)
    {
        ok = ok && m_Name.Serialize(stream);
        ok = ok && stream.SerializeS32(m_iNumber) == 1;
    }
    // Only a failed load calls Skip; a failed write just reports false.
    if (!ok && stream.IsLoading())
        tag.Skip();
    return ok;
}

// Builds the search from the one or two names on the first call and reuses it, so a later change
// of the names has no effect until the entry is assigned anew. Gives 0 without an entity manager
// or when both names are empty.
u32 splConditionEntry::CountWithTags()
{
    ceEntityManager* entities = Entities();
    if (!entities)
        return 0;
    if (!m_pTagSearch)
    {
        m_pTagSearch = std::make_unique<ctTagSearch>();
        if (!m_Name.IsEmpty())
            m_pTagSearch->AddRequest(m_Name, ctTagRequest::ctETagMode_INCLUDE, false);
        if (!m_Name2.IsEmpty())
            m_pTagSearch->AddRequest(m_Name2, ctTagRequest::ctETagMode_INCLUDE, false);
    }
    if (m_pTagSearch->GetRequests().empty())
        return 0;
    return entities->CountEntitiesWithTags(*m_pTagSearch);
}

// Null for an empty or unknown name. The checks pass over such an entry, so a condition on a
// prototype that is not found counts as met.
ceEntityPrototype* splConditionEntry::GetPrototype()
{
    if (!m_bPrototypeLooked && !m_Name.IsEmpty())
    {
        m_pPrototype = PrototypeNamed(m_Name);
        // Kept once found; looked up again while the entity manager has not loaded it.
        m_bPrototypeLooked = m_pPrototype != nullptr;
    }
    return m_pPrototype;
}

// ---- the list

splCondition::splCondition() = default;
splCondition::~splCondition() = default;

// Gives an empty string instead of reading past the table when the list number is out of range.
const char* splCondition::s_GetEntryKey(u32 list) { return list < E_ENTRY_LIST_COUNT ? kEntryKeys[list] : ""; }

// Scalars count only when positive, the same limit CheckCondition uses to apply them, so an
// NbCitizen of -1 is still empty. Lists count as soon as they hold an element, even one whose
// number makes the check pass over it.
bool splCondition::IsEmpty() const
{
    if (m_iAlwaysFalse > 0 || m_dCityMoney > 0.0 || m_dCityMonthIncome > 0.0 || m_dGemMoney > 0.0 ||
        m_dGemMonthIncome > 0.0 || m_iNbCitizen > 0 || m_iNbGemTourist > 0)
        return false;
    if (!m_vConditionTags.empty() || !m_vPercentCitizen.empty() || !m_vPercentGemTourist.empty() ||
        !m_vBuildingVisible.empty() || !m_vBuildingUnlocked.empty() || !m_vLayerExist.empty() ||
        !m_vLayerNotExist.empty())
        return false;
    for (const EntryList& list : m_aEntries)
        if (!list.empty())
            return false;
    return true;
}

// Reads one numbered list. The list is cleared only once its first key is found, so reading an
// element without that key keeps the present entries. The path is used for messages only.
void splCondition::ReadEntries(const oxXMLElement* element, u32 list, const char* path)
{
    if (!element)
        return;
    bool first = true;
    ForNumbered(element, kEntryKeys[list], [&](const oxXMLElement* child, const char* key) {
        if (first)
        {
            m_aEntries[list].clear();
            first = false;
        }
        splConditionEntry entry;
        const oxXMLElement* name = Child(child, "Name");
        const oxXMLElement* name2 = Child(child, "Name2");
        const oxXMLElement* number = Child(child, "Number");
        // Names in the entry lists all take this route, so tag and resource names are lower-cased
        // here just as building paths are.
        if (name)
            entry.m_Name = oxFixedString(AsPrototypePath(Unquote(name->GetData())).c_str());
        if (name2)
            entry.m_Name2 = oxFixedString(AsPrototypePath(Unquote(name2->GetData())).c_str());
        {
            const std::string strName = entry.m_Name.c_str();
            // clang-format off
            OX_ASSERT(!strName.empty(), "SIM",
                      "splCondition::CheckCondition: invalid condition empty name: proto<%s> condition<%s>", path, key);
            // clang-format on
        }
        // ParseInt writes only on success, so an entry without a readable Number keeps the default
        // of m_iNumber.
        if (!number || !ParseInt(number->GetData(), entry.m_iNumber))
        {
            // The text read last for the entry.
            const oxXMLElement* last = name2 ? name2 : name;
            const std::string strName = last ? Trim(last->GetData()) : std::string();
            // clang-format off
            OX_ASSERT(!strName.empty(), "SIM",
                      "splCondition::CheckCondition: invalid condition: missing number param: proto<%s> condition<%s>",
                      path, key);
            // clang-format on
        }
        if (IsResourceList(list) && !entry.m_Name.IsEmpty())
        {
            srsResourceType* pResourceType = ResourceNamed(entry.m_Name);
            // clang-format off
            OX_ASSERT(pResourceType, "SIM",
                      "splCondition::Read: unknown resource: proto<%s> condition<%s> resource<%s>", path, key,
                      entry.m_Name.c_str());
            // clang-format on
        }
        // Added even when a part is missing, so the position in the list matches the number in the
        // XML key and failure indices point at the right entry.
        m_aEntries[list].push_back(entry);
    });
}

// May run on an object that already holds values: scalars whose key is absent stay as they are. A
// null element changes nothing.
void splCondition::Read(const oxXMLElement* element, const char* path)
{
    if (!element)
        return;
    // The path goes into messages through %s, which must not receive null.
    path = path ? path : "";
    ReadIntKey(element, "AlwaysFalse", m_iAlwaysFalse);
    ReadDoubleKey(element, "CityMoney", m_dCityMoney);
    ReadDoubleKey(element, "CityMonthIncome", m_dCityMonthIncome);
    ReadIntKey(element, "NbCitizen", m_iNbCitizen);
    // Both 0 and -1 mean no citizen condition, as IsEmpty and CheckCondition look for values above
    // 0.
    if (m_iNbCitizen == 0)
        m_iNbCitizen = -1;
    ReadDoubleKey(element, "GemMoney", m_dGemMoney);
    ReadDoubleKey(element, "GemMonthIncome", m_dGemMonthIncome);
    ReadIntKey(element, "NbGemTourist", m_iNbGemTourist);

    ReadPercentList(element, "PercentCitizenR", m_vPercentCitizen);
    ReadPercentList(element, "PercentGemTouristR", m_vPercentGemTourist);

    // These tags sit one level deeper, under their own ConditionTags element. If that element is
    // absent the old tags stay, while the lists below are cleared in any case.
    if (const oxXMLElement* tags = Child(element, "ConditionTags"))
        ReadNameList(tags, "ConditionTag", m_vConditionTags, false);
    ReadNameList(element, "BuildingVisible", m_vBuildingVisible, true);
    ReadNameList(element, "BuildingUnlocked", m_vBuildingUnlocked, true);
    ReadNameList(element, "LayerExist", m_vLayerExist, false);
    ReadNameList(element, "LayerNotExist", m_vLayerNotExist, false);

    for (u32 list = 0; list < E_ENTRY_LIST_COUNT; ++list)
        ReadEntries(element, list, path);
}

// Returns false in each case, so a check can report and leave in one statement. Without record the
// code and index are left alone.
bool splCondition::Fail(bool record, s32 code, s32 index)
{
    if (record)
    {
        m_iFailureCode = code;
        m_iFailureIndex = index;
    }
    return false;
}

bool splCondition::Check(splPsMenuCondition* section, bool record)
{
    // Reset even when record is false, so a check that does not record still wipes the result of
    // an earlier one.
    m_iFailureCode = 0;
    m_iFailureIndex = 0;
    // Once latched, only the relock conditions can fail. A city that reached 1000 citizens and
    // then drops to 900 still passes an NbCitizen of 1000.
    if (m_bLatch)
        return CheckRelock(section, record);
    return CheckRelock(section, record) && CheckCondition(section, record);
}

// Does not touch the latch: after a failure here, the other conditions are not tested again once
// the relock conditions hold, provided they had passed before.
bool splCondition::CheckRelock(splPsMenuCondition* section, bool record)
{
    m_bChecked = true;
    const u32 thisCount = section ? section->CountPlacedEntities() : 0u;

    // Positions start at 1, and entries that do not apply are counted too, so the index names the
    // entry's place in its list.
    s32 index = 1;
    for (splConditionEntry& entry : m_aEntries[E_MIN_TAGS_RELOCK])
    {
        if (entry.m_iNumber > 0 && (s32)entry.CountWithTags() < entry.m_iNumber)
            return Fail(record, E_FAIL_MIN_TAGS_RELOCK, index);
        ++index;
    }
    index = 1;
    for (splConditionEntry& entry : m_aEntries[E_MAX_TAGS_RELOCK])
    {
        // Here 0 is a real limit meaning that none may exist, and only a negative number switches
        // the entry off. For the minimum above, 0 asks for nothing.
        if (entry.m_iNumber >= 0 && (s32)entry.CountWithTags() > entry.m_iNumber)
            return Fail(record, E_FAIL_MAX_TAGS_RELOCK, index);
        ++index;
    }
    index = 1;
    for (splConditionEntry& entry : m_aEntries[E_MIN_BUILDING_ON_MAP_RELOCK])
    {
        // The sign is tested before the cast to u32, where -1 would turn into 4294967295 and no
        // count could reach it.
        if (entry.m_iNumber > 0)
            if (ceEntityPrototype* prototype = entry.GetPrototype())
                if (prototype->CountEnabledEntities() < (u32)entry.m_iNumber)
                    return Fail(record, E_FAIL_MIN_BUILDING_RELOCK, index);
        ++index;
    }
    index = 1;
    for (splConditionEntry& entry : m_aEntries[E_MAX_BUILDING_ON_MAP_RELOCK])
    {
        if (entry.m_iNumber >= 0)
            if (ceEntityPrototype* prototype = entry.GetPrototype())
                if (prototype->CountEnabledEntities() > (u32)entry.m_iNumber)
                    return Fail(record, E_FAIL_MAX_BUILDING_RELOCK, index);
        ++index;
    }
    index = 1;
    if (!m_vConditionTags.empty())
    {
        splPlayerManager* players = splPlayerManager::s_FindInstance();
        for (const oxFixedString& tag : m_vConditionTags)
        {
            // Without a player manager a non-empty tag fails.
            if (!tag.IsEmpty() && !(players && players->CheckConditionTag(tag)))
                return Fail(record, E_FAIL_CONDITION_TAG, index);
            ++index;
        }
    }
    // Without a layer manager no layer counts as existing: LayerExist then fails and LayerNotExist
    // holds.
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    index = 1;
    for (const oxFixedString& name : m_vLayerExist)
    {
        if (!name.IsEmpty() && !(layers && layers->HasLayer(name.c_str())))
            return Fail(record, E_FAIL_LAYER_EXIST, index);
        ++index;
    }
    index = 1;
    for (const oxFixedString& name : m_vLayerNotExist)
    {
        if (!name.IsEmpty() && layers && layers->HasLayer(name.c_str()))
            return Fail(record, E_FAIL_LAYER_NOT_EXIST, index);
        ++index;
    }

    struct ResourceRule
    {
        u32 list;
        s32 code;
    };
    // The table order is the test order, and so decides which failure is reported when several
    // apply.
    const ResourceRule resources[] = {
        {E_RESOURCE_PROD_RELOCK, E_FAIL_RESOURCE_PROD_RELOCK},
        {E_RESOURCE_PROD_WITH_IMPORT_RELOCK, E_FAIL_RESOURCE_PROD_WITH_IMPORT_RELOCK},
        {E_RESOURCE_CONSO_RELOCK, E_FAIL_RESOURCE_CONSO_RELOCK},
        {E_RESOURCE_CONSO_WITH_EXPORT_RELOCK, E_FAIL_RESOURCE_CONSO_WITH_EXPORT_RELOCK},
    };
    for (const ResourceRule& rule : resources)
    {
        index = 1;
        for (splConditionEntry& entry : m_aEntries[rule.list])
        {
            // An unknown resource or a number of 0 or less gives null here, and the entry counts
            // as met.
            srsResourceType* type = entry.m_iNumber > 0 ? ResourceNamed(entry.m_Name) : nullptr;
            if (type)
            {
                s32 value = 0;
                switch (rule.list)
                {
                case E_RESOURCE_PROD_RELOCK:
                    // The current production contains the import, so it is taken off here and left
                    // in for the variant with import. With production 50, import 20 and Number 40,
                    // this case compares 30 and fails, while the other compares 50 and passes.
                    value = type->GetCityProductionCurrent() - type->GetCityImport();
                    break;
                case E_RESOURCE_PROD_WITH_IMPORT_RELOCK:
                    value = type->GetCityProductionCurrent();
                    break;
                case E_RESOURCE_CONSO_RELOCK:
                    value = type->GetCityConsumptionCurrent() - type->GetCityExport();
                    break;
                default:
                    value = type->GetCityConsumptionCurrent();
                    break;
                }
                if (value < entry.m_iNumber)
                    return Fail(record, rule.code, index);
            }
            ++index;
        }
    }

    index = 1;
    for (splConditionEntry& entry : m_aEntries[E_MORE_THAN_THIS_RELOCK])
    {
        if (entry.m_iNumber >= 0)
            if (ceEntityPrototype* prototype = entry.GetPrototype())
                if (prototype->CountEnabledEntities() < (thisCount + 1u) * (u32)entry.m_iNumber)
                    return Fail(record, E_FAIL_MORE_THAN_THIS_RELOCK, index);
        ++index;
    }
    index = 1;
    for (splConditionEntry& entry : m_aEntries[E_MORE_THAN_THIS_BY_TAG_RELOCK])
    {
        // A number of 0 or less counts as 1 here, whereas the prototype variant passes over
        // negative numbers.
        const u32 n = entry.m_iNumber > 0 ? (u32)entry.m_iNumber : 1u;
        if (entry.CountWithTags() < (thisCount + 1u) * n)
            return Fail(record, E_FAIL_MORE_THAN_THIS_BY_TAG_RELOCK, index);
        ++index;
    }
    index = 1;
    for (splConditionEntry& entry : m_aEntries[E_LESS_THAN_THIS_RELOCK])
    {
        if (entry.m_iNumber >= 0)
            if (ceEntityPrototype* prototype = entry.GetPrototype())
                if (prototype->CountEnabledEntities() >= (thisCount + 1u) * (u32)entry.m_iNumber)
                    return Fail(record, E_FAIL_LESS_THAN_THIS_RELOCK, index);
        ++index;
    }
    index = 1;
    for (splConditionEntry& entry : m_aEntries[E_LESS_THAN_THIS_BY_TAG_RELOCK])
    {
        const u32 n = entry.m_iNumber > 0 ? (u32)entry.m_iNumber : 1u;
        if (entry.CountWithTags() >= (thisCount + 1u) * n)
            return Fail(record, E_FAIL_LESS_THAN_THIS_BY_TAG_RELOCK, index);
        ++index;
    }
    return true;
}

// Tests the conditions that need to hold only once. Reaching the end leaves the latch set, so
// Check does not call this again while it stays set.
bool splCondition::CheckCondition(splPsMenuCondition* section, bool record)
{
    // Set before the tests because UpdateRights on another section, further down, may lead back to
    // this list. Check then finds the latch set and skips this method, which ends a circle of
    // buildings that depend on each other.
    m_bLatch = true;
    // Each failure must leave through this lambda. A plain return false would keep the latch set,
    // and the next Check would treat the conditions as passed.
    auto fail = [&](s32 code, s32 index) {
        m_bLatch = false;
        return Fail(record, code, index);
    };

    if (m_iAlwaysFalse > 0)
        return fail(E_FAIL_ALWAYS_FALSE, 1);

    sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    // Also the total for the citizen percentages further down; 0 without a manager.
    const u32 citizenCount = citizens ? citizens->GetCitizenCount() : 0u;
    if (m_iNbCitizen > 0 && citizenCount < (u32)m_iNbCitizen)
        return fail(E_FAIL_NB_CITIZEN, 1);
    if (m_dCityMoney > 0.0 && CityMoney() < m_dCityMoney)
        return fail(E_FAIL_CITY_MONEY, 1);

    s32 index = 1;
    for (splConditionEntry& entry : m_aEntries[E_MIN_TAGS])
    {
        if (entry.m_iNumber > 0 && (s32)entry.CountWithTags() < entry.m_iNumber)
            return fail(E_FAIL_MIN_TAGS, index);
        ++index;
    }
    index = 1;
    for (splConditionEntry& entry : m_aEntries[E_MAX_TAGS])
    {
        if (entry.m_iNumber >= 0 && (s32)entry.CountWithTags() > entry.m_iNumber)
            return fail(E_FAIL_MAX_TAGS, index);
        ++index;
    }

    struct ResourceRule
    {
        u32 list;
        s32 code;
        // With a minimum of 0, Number 0 is tested too, and that can fail because the difference
        // may be negative: consumption 10 less export 15 gives -5, below 0. For E_RESOURCE_PROD a
        // Number of 0 is passed over.
        s32 minimum; // the smallest Number that applies
    };
    const ResourceRule resources[] = {
        {E_RESOURCE_PROD, E_FAIL_RESOURCE_PROD, 1},
        {E_RESOURCE_PROD_WITH_IMPORT, E_FAIL_RESOURCE_PROD_WITH_IMPORT, 0},
        {E_RESOURCE_CONSO, E_FAIL_RESOURCE_CONSO, 0},
        {E_RESOURCE_CONSO_WITH_EXPORT, E_FAIL_RESOURCE_CONSO_WITH_EXPORT, 0},
    };
    for (const ResourceRule& rule : resources)
    {
        index = 1;
        for (splConditionEntry& entry : m_aEntries[rule.list])
        {
            if (entry.m_iNumber >= rule.minimum)
            {
                srsResourceType* pResourceType = ResourceNamed(entry.m_Name);
                // clang-format off
                OX_ASSERT(pResourceType, "SIM", "splCondition::CheckCondition: invalid resource condition <%s>",
                          entry.m_Name.c_str());
                // clang-format on
                if (pResourceType)
                {
                    s32 value = 0;
                    switch (rule.list)
                    {
                    case E_RESOURCE_PROD:
                        value = pResourceType->GetCityProductionCurrent() - pResourceType->GetCityImport();
                        break;
                    case E_RESOURCE_PROD_WITH_IMPORT:
                        value = pResourceType->GetCityProductionCurrent();
                        break;
                    case E_RESOURCE_CONSO:
                        value = pResourceType->GetCityConsumptionCurrent() - pResourceType->GetCityExport();
                        break;
                    default:
                        value = pResourceType->GetCityConsumptionCurrent();
                        break;
                    }
                    if (value < entry.m_iNumber)
                        return fail(rule.code, index);
                }
            }
            ++index;
        }
    }

    if (m_dCityMonthIncome > 0.0 && m_dCityMonthIncome > CityMonthIncome())
        return fail(E_FAIL_CITY_MONTH_INCOME, 1);

    // The gem conditions apply only when the section has a gem account; otherwise they are passed
    // over and count as met. A non-null gem also proves that section is not null, which the code
    // below relies on.
    if (scBudgetAccount* gem = section ? section->FindGemAccount() : nullptr)
    {
        if (m_dGemMoney > 0.0 && m_dGemMoney > gem->GetMoney())
            return fail(E_FAIL_GEM_MONEY, 1);
        if (m_dGemMonthIncome > 0.0 && m_dGemMonthIncome > gem->GetCashFlow())
            return fail(E_FAIL_GEM_MONTH_INCOME, 1);
        stoTouristManager* tourists = stoTouristManager::s_FindInstance();
        const oxFixedString& gemName = section->GetGemName();
        const u32 touristCount = tourists ? tourists->GetGemTouristCount(gemName) : 0u;
        if (m_iNbGemTourist > 0 && touristCount < (u32)m_iNbGemTourist)
            return fail(E_FAIL_NB_GEM_TOURIST, 1);
        const f32 factor = PercentFactor(touristCount);
        index = 1;
        for (f32 value : m_vPercentGemTourist)
        {
            // The list position serves as the richness number, starting at 1. With 40 tourists, 10
            // of them of richness 1, the share is 10 * 2.5 = 25: a required 25 passes and 30
            // fails.
            const u32 ofRichness = tourists ? tourists->GetGemTouristCountByRichness(gemName, (u32)index) : 0u;
            if (value >= 0.0f && value > (f32)ofRichness * factor)
                return fail(E_FAIL_PERCENT_GEM_TOURIST, index);
            ++index;
        }
    }

    {
        // The same sum for citizens, with the count taken at the top of this method. In an empty
        // city each share is 0, so a positive percentage fails.
        const f32 factor = PercentFactor(citizenCount);
        index = 1;
        for (f32 value : m_vPercentCitizen)
        {
            const u32 ofRichness = citizens ? citizens->GetCitizenCountByRichness((u32)index) : 0u;
            if (value > 0.0f && value > (f32)ofRichness * factor)
                return fail(E_FAIL_PERCENT_CITIZEN, index);
            ++index;
        }
    }

    index = 1;
    for (const oxFixedString& name : m_vBuildingVisible)
    {
        if (splPsMenuCondition* other = ConditionsOf(PrototypeNamed(name)))
        {
            // Must run before m_bVisible is read, so that the test does not depend on the order in
            // which sections are updated. A name without a prototype or without a condition
            // section counts as met.
            other->UpdateRights(false);
            if (!other->m_bVisible)
                return fail(E_FAIL_BUILDING_VISIBLE, index);
        }
        ++index;
    }
    index = 1;
    for (const oxFixedString& name : m_vBuildingUnlocked)
    {
        if (splPsMenuCondition* other = ConditionsOf(PrototypeNamed(name)))
        {
            other->UpdateRights(false);
            if (!other->m_bUnlocked)
                return fail(E_FAIL_BUILDING_UNLOCKED, index);
        }
        ++index;
    }
    index = 1;
    for (splConditionEntry& entry : m_aEntries[E_BUILDING_ON_MAP])
    {
        if (!entry.m_Name.IsEmpty() && entry.m_iNumber > 0)
            if (ceEntityPrototype* prototype = entry.GetPrototype())
                if (prototype->CountEnabledEntities() < (u32)entry.m_iNumber)
                    return fail(E_FAIL_BUILDING_ON_MAP, index);
        ++index;
    }
    return true;
}

// One routine for both directions, with the newest group of fields first and version 1 last. A
// version 5 chunk starts at the resource lists and leaves AlwaysFalse and the four lists of
// version 6 as they were. New fields need a higher version and a block of their own, as a change
// to an existing block would misread stored data. The latch and the last failure are not stored.
bool splCondition::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    bool ok = true;
    // Stops at the first list that fails. The stored order is the one in the braces, not that of
    // the enum, so these calls must keep their order.
    auto lists = [&](std::initializer_list<u32> which) {
        for (u32 list : which)
            ok = ok && SerializeEntryList(stream, m_aEntries[list]);
    };
    if (version >= 7)
        ok = ok && stream.SerializeS32(m_iAlwaysFalse) == 1;
    if (version >= 6)
        lists({E_MORE_THAN_THIS_RELOCK, E_MORE_THAN_THIS_BY_TAG_RELOCK, E_LESS_THAN_THIS_RELOCK,
               E_LESS_THAN_THIS_BY_TAG_RELOCK});
    if (version >= 5)
        lists({E_RESOURCE_PROD_WITH_IMPORT, E_RESOURCE_CONSO_WITH_EXPORT, E_RESOURCE_PROD_RELOCK,
               E_RESOURCE_CONSO_RELOCK, E_RESOURCE_PROD_WITH_IMPORT_RELOCK, E_RESOURCE_CONSO_WITH_EXPORT_RELOCK});
    if (version >= 4)
    {
        lists({E_MIN_BUILDING_ON_MAP_RELOCK, E_MAX_BUILDING_ON_MAP_RELOCK});
        ok = ok && splSerializeNameList(stream, m_vLayerNotExist);
    }
    if (version >= 3)
    {
        lists({E_MIN_TAGS, E_MAX_TAGS, E_MIN_TAGS_RELOCK, E_MAX_TAGS_RELOCK, E_RESOURCE_PROD, E_RESOURCE_CONSO});
        ok = ok && splSerializeNameList(stream, m_vLayerExist);
    }
    if (version >= 2)
    {
        ok = ok && SerializeF64(stream, m_dGemMoney);
        ok = ok && SerializeF64(stream, m_dGemMonthIncome);
        ok = ok && stream.SerializeS32(m_iNbGemTourist) == 1;
        ok = ok && m_vPercentGemTourist.Serialize(stream);
    }
    if (version >= 1)
    {
        ok = ok && splSerializeNameList(stream, m_vConditionTags);
        ok = ok && SerializeF64(stream, m_dCityMoney);
        ok = ok && SerializeF64(stream, m_dCityMonthIncome);
        ok = ok && stream.SerializeS32(m_iNbCitizen) == 1;
        ok = ok && m_vPercentCitizen.Serialize(stream);
        ok = ok && splSerializeNameList(stream, m_vBuildingVisible);
        ok = ok && splSerializeNameList(stream, m_vBuildingUnlocked);
        lists({E_BUILDING_ON_MAP});
    }
    // Fields read before the failure keep their new values, so after false the object may be a mix
    // of old and loaded data.
    if (!ok && stream.IsLoading())
    {
        OX_ERROR("SIM", "splCondition::Serialize: the condition list could not be read");
        tag.Skip();
    }
    return ok;
}
