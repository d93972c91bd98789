/*
 * Loads, saves and answers queries about the tuning of a transport route. Plain values are
 * registered as properties, while tags, conveyors and upkeep rates come from child elements that
 * Create passes to ReadChildren. Conveyors are kept in a list: FindConveyor turns a name into an
 * index, and the per-conveyor getters take that index through ConveyorAt, so a failed search gives
 * default answers. Serialize carries both groups in one versioned chunk whose older layouts are
 * still read.
 */
#include "stPsTransportRoute.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "ctTagManager.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxEnumText.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "sbEPrototypeSection.h"

namespace
{
constexpr const char* kRouteSectionModule = "SimTransport";
constexpr u16 kConveyorChunkVersion = 2;

// Stands in for an index outside the list, so the fallback capacity range follows the member
// defaults of stConveyorEntry.
const stConveyorEntry kNoConveyor{};

bool RouteSectionBool(oxStreamIO& stream, bool& value)
{
    u8 byte = value ? 1 : 0;
    const bool ok = stream.SerializeU8(byte) == 1;
    if (ok)
        value = byte != 0;
    return ok;
}

bool RouteSectionPair(oxStreamIO& stream, P2u32& value)
{
    return stream.SerializeU32(value.x) == 1 && stream.SerializeU32(value.y) == 1;
}

bool RouteSectionSkip(oxStreamIO& stream, u32 bytes)
{
    // Works in whole 32-bit words, so bytes must be a multiple of 4: 8 drops two values, while 10
    // would also drop just two. It is meant for loading old layouts, since on a saving stream it
    // would write zeros.
    for (u32 i = 0; i < bytes / 4u; ++i)
    {
        u32 dropped = 0;
        if (stream.SerializeU32(dropped) != 1)
            return false;
    }
    return true;
}

// A tag name as its value ("TransportMode", ..., or a whole number); -1 for
// a name that is neither.
s32 ParseRouteTag(const char* name)
{
    s32 value = -1;
    // Known names are tried first, then plain numbers. The whole text must be digits that strtol
    // accepts, so "2" gives 2 and "2x" gives -1. The result can still lie past the last tag, which
    // ReadChildren checks before using it as an index.
    if (oxEnumText<stETransportRouteTag>::s_GetInstance()->FromText(name, value))
        return value;
    char* end = nullptr;
    const long number = std::strtol(name, &end, 10);
    return *name && *end == '\0' && number >= 0 && number < 1000 ? (s32)number : -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A whole number from text at from: blanks skipped, an optional minus sign and
// the digits after it. Where it ends is stored in end; false when none.
bool ParseWhole(const char* text, u32 from, u32& value, u32& end)
{
    // A start past the end of the text is allowed, because each access is guarded by the length;
    // ReadChildren relies on this when it asks for a second number after the last character.
    const u32 length = (u32)std::strlen(text);
    u32 i = from;
    while (i < length && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < length && text[i] == '-')
    {
        negative = true;
        ++i;
    }
    const u32 digits = i;
    u64 number = 0;
    while (i < length && std::isdigit((unsigned char)text[i]))
    {
        // Clamping at each digit keeps the 64-bit product from overflowing however long the number
        // is: 4294967296 becomes 4294967295.
        number = number * 10u + (u64)(text[i] - '0');
        if (number > 0xFFFFFFFFull)
            number = 0xFFFFFFFFull;
        ++i;
    }
    // A lone minus sign or other text counts as no number, and value and end are then left
    // untouched.
    if (i == digits)
        return false;
    // A negative number wraps to its unsigned counterpart, so "-1" gives 4294967295.
    value = negative ? (u32)(0u - (u32)number) : (u32)number;
    end = i;
    return true;
}
} // namespace

bool stConveyorEntry::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, kConveyorChunkVersion);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    // Name and range are in each version. Version 1 adds the point rate and version 2 the length
    // rate; a rate that the chunk lacks keeps the entry's value, 0 for a fresh one.
    bool ok = m_sName.Serialize(stream) && RouteSectionPair(stream, m_vCapacityRange);
    if (ok && version >= 1)
        ok = stream.SerializeF32(m_fRoutePointUpkeepCost) == 1;
    if (ok && version >= 2)
        ok = stream.SerializeF32(m_fRouteLengthUpkeepCost) == 1;
    return ok;
}

CE_IMPLEMENT_SECTION_PROPERTIES(stPsTransportRoute, cePrototypeSection)

void stPsTransportRoute::s_FillPropertySet(mpPropertySet<stPsTransportRoute>& set)
{
    set.AddVariable("TransportRoute/IntervalRangeInSec", &stPsTransportRoute::m_vIntervalRangeInSec, 0, "");
    set.AddVariable("TransportRoute/TrafficImpactRange", &stPsTransportRoute::m_vTrafficImpactRange, 0, "");
    set.AddVariable("TransportRoute/RoutePointConstructionCost", &stPsTransportRoute::m_fRoutePointConstructionCost, 0,
                    "");
    set.AddVariable("TransportRoute/SectionCount", &stPsTransportRoute::m_uSectionCount, 0, "");
    set.AddVariable("TransportRoute/StopCount", &stPsTransportRoute::m_uStopCount, 0, "");
    set.AddVariable("TransportRoute/LineCount", &stPsTransportRoute::m_uLineCount, 0, "");
    set.AddVariable("TransportRoute/DefaultConveyorType", &stPsTransportRoute::m_sDefaultConveyorType, 0, "");
    set.AddVariable("TransportRoute/IsAttachedToPortals", &stPsTransportRoute::m_bIsAttachedToPortals, 0, "");
}

// The tag list has a slot for each tag from the start, so GetTag can answer null before Create has
// run.
stPsTransportRoute::stPsTransportRoute() : m_vpTag(stETransportRouteTag_COUNT, nullptr) { BindPool("TRANSPORTROUTE"); }

stPsTransportRoute::~stPsTransportRoute() = default;

bool stPsTransportRoute::Create(oxXML*, oxXMLElement* element)
{
    const ceEntityPrototype* prototype = GetPrototype();
    ReadChildren(element, prototype ? prototype->GetFilename().c_str() : "");
    return true;
}

void stPsTransportRoute::ReadChildren(const oxXMLElement* element, const char* prototypeName)
{
    // Both lists start afresh, so a second call replaces the earlier result and a missing element
    // leaves no tags and no conveyors.
    m_vpTag.assign(stETransportRouteTag_COUNT, nullptr);
    m_vConveyor.clear();
    if (!element)
        return;
    const ctTagManager* tags = ctTagManager::s_FindInstance();
    if (const oxXMLElement* list = element->FindPath("Tags"))
        for (const oxXMLElement* child = list->GetFirstChild(); child; child = child->GetNextSibling())
        {
            const s32 which = ParseRouteTag(child->GetName());
            if (which < 0 || which >= stETransportRouteTag_COUNT)
            {
                OX_ERROR(kRouteSectionModule, "<%s>: route tag <%s> is no tag of a line, skipped", prototypeName,
                         child->GetName());
                continue;
            }
            // A tag that cannot be found, or a missing tag manager, is logged but does not stop
            // the reading; its slot becomes null. When an element repeats, the last one decides
            // the slot.
            ctTag* tag = tags ? tags->GetTag(child->GetData()) : nullptr;
            if (!tag)
                OX_ERROR(kRouteSectionModule, "<%s>: Tag <%s> does not exist", prototypeName, child->GetData());
            m_vpTag[which] = tag;
        }
    // One entry is reused for the whole list and starts with the range (200, 20). A child that
    // leaves out a number therefore takes it from the child before: after "150,15", the text "80"
    // gives (80, 15).
    stConveyorEntry working;
    if (const oxXMLElement* list = element->FindPath("ConveyorCapacityRange"))
        for (const oxXMLElement* child = list->GetFirstChild(); child; child = child->GetNextSibling())
        {
            working.m_sName = child->GetName();
            const char* text = child->GetData();
            u32 end = 0;
            u32 value = 0;
            if (ParseWhole(text, 0, value, end))
            {
                working.m_vCapacityRange.x = value;
                // The + 1 steps over one separator character. For "200,20" the first number ends
                // at 3, reading resumes at 4 and yields 20; for "200" it would resume past the
                // end, and y stays as it was.
                if (ParseWhole(text, end + 1u, value, end))
                    working.m_vCapacityRange.y = value;
            }
            m_vConveyor.push_back(working);
        }
    struct RateList
    {
        const char* m_szName;
        f32 stConveyorEntry::*m_pRate;
    };
    // Pairs each list's element name with the member it fills, so one loop serves both rates.
    static const RateList kRates[] = {{"RoutePointUpkeepCost", &stConveyorEntry::m_fRoutePointUpkeepCost},
                                      {"RouteLengthUpkeepCost", &stConveyorEntry::m_fRouteLengthUpkeepCost}};
    for (const RateList& rates : kRates)
        if (const oxXMLElement* list = element->FindPath(rates.m_szName))
            for (const oxXMLElement* child = list->GetFirstChild(); child; child = child->GetNextSibling())
            {
                // Rates are matched to conveyors by name, so the capacity list has to be read
                // first. A name without a conveyor is dropped silently, and for a repeated name
                // the first entry gets the rate.
                const s32 index = FindConveyor(oxFixedString(child->GetName()));
                if (index >= 0)
                    m_vConveyor[index].*rates.m_pRate = (f32)std::strtod(child->GetData(), nullptr);
            }
}

stPsTransportRoute* stPsTransportRoute::s_Of(ceEntityPrototype* prototype)
{
    // The cast gives null for a section that is absent as well as for one of another type.
    return prototype
               ? dynamic_cast<stPsTransportRoute*>(prototype->GetSection(sbEPrototypeSection_TRANSPORTROUTE, false))
               : nullptr;
}

bool stPsTransportRoute::Destroy()
{
    m_vpTag.clear();
    return true;
}

ctTag* stPsTransportRoute::GetTag(stETransportRouteTag which) const
{
    // The bound is the list's current size and not the tag count, because Destroy leaves the list
    // empty.
    return which >= 0 && (u32)which < m_vpTag.size() ? m_vpTag[which] : nullptr;
}

s32 stPsTransportRoute::FindConveyor(const oxFixedString& name) const
{
    for (u32 i = 0; i < m_vConveyor.size(); ++i)
        if (m_vConveyor[i].m_sName == name)
            return (s32)i;
    return -1;
}

const stConveyorEntry* stPsTransportRoute::ConveyorAt(s32 index) const
{
    // The pointer goes into the vector, so it must not be kept across a change of the conveyor
    // list.
    return index >= 0 && (u32)index < m_vConveyor.size() ? &m_vConveyor[index] : nullptr;
}

P2u32 stPsTransportRoute::GetConveyorCapacityRange(s32 index) const
{
    const stConveyorEntry* entry = ConveyorAt(index);
    return entry ? entry->m_vCapacityRange : kNoConveyor.m_vCapacityRange;
}

void stPsTransportRoute::GetConveyorName(s32 index, oxFixedString& out) const
{
    const stConveyorEntry* entry = ConveyorAt(index);
    out = entry ? entry->m_sName : oxFixedString();
}

f32 stPsTransportRoute::GetConveyorRoutePointUpkeepCost(s32 index) const
{
    const stConveyorEntry* entry = ConveyorAt(index);
    return entry ? entry->m_fRoutePointUpkeepCost : 0.0f;
}

f32 stPsTransportRoute::GetConveyorRouteLengthUpkeepCost(s32 index) const
{
    const stConveyorEntry* entry = ConveyorAt(index);
    return entry ? entry->m_fRouteLengthUpkeepCost : 0.0f;
}

bool stPsTransportRoute::Serialize(oxStreamIO& stream)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR(kRouteSectionModule, "TRANSPORTROUTE section: damaged chunk");
        return false;
    }
    const u16 version = tag.GetVersion();
    if (version == 0)
    {
        // The property set holds no tags, conveyors or upkeep rates, so a chunk of version 0
        // leaves those lists untouched.
        mpIterator iterator;
        GetIterator(iterator);
        return iterator.IsValid() && iterator.SerializeAll(stream, loading ? 0 : 3);
    }
    bool ok = true;
    if (version >= 2)
    {
        u32 count = (u32)m_vpTag.size();
        ok = stream.SerializeU32(count) == 1;
        if (ok && loading)
        {
            // Each tag name needs at least 4 bytes. Checking the count against the bytes left, in
            // 64 bits so that the product cannot wrap, rejects a damaged count before the loop:
            // 1000 tags need 4000 bytes.
            if ((u64)count * 4u > tag.GetBytesLeft())
            {
                OX_ERROR(kRouteSectionModule, "TRANSPORTROUTE section: %u tags run past the chunk", count);
                return false;
            }
            // The list gets its fixed size whatever the chunk's count, so tags that the chunk
            // lacks are null.
            m_vpTag.assign(stETransportRouteTag_COUNT, nullptr);
        }
        const ctTagManager* tags = ctTagManager::s_FindInstance();
        for (u32 i = 0; ok && i < count; ++i)
        {
            oxFixedString name;
            if (!loading && m_vpTag[i])
                name = m_vpTag[i]->GetName();
            // Names beyond the known tags are read and dropped to keep the stream in step. Saving
            // writes an empty name for a null tag, which loads as null again.
            ok = name.Serialize(stream);
            if (ok && loading && i < stETransportRouteTag_COUNT && !name.IsEmpty())
                m_vpTag[i] = tags ? tags->GetTag(name.c_str()) : nullptr;
        }
    }
    if (ok && version >= 3)
        ok = RouteSectionPair(stream, m_vIntervalRangeInSec);
    // Versions 4 to 6 carry 8 more bytes behind the traffic impact range, which must be passed
    // over to reach the next field.
    if (ok && version >= 4)
        ok = RouteSectionPair(stream, m_vTrafficImpactRange) && (version > 6 || RouteSectionSkip(stream, 8));
    // Versions 5 to 8 carry 4 more bytes behind the construction cost.
    if (ok && version >= 5)
        ok = stream.SerializeF32(m_fRoutePointConstructionCost) == 1 && (version >= 9 || RouteSectionSkip(stream, 4));
    if (ok && version >= 6)
        ok = stream.SerializeU32(m_uSectionCount) == 1 && stream.SerializeU32(m_uStopCount) == 1 &&
             stream.SerializeU32(m_uLineCount) == 1;
    if (ok && version >= 7)
    {
        u32 count = (u32)m_vConveyor.size();
        ok = stream.SerializeU32(count) == 1;
        if (ok && loading)
        {
            // Each entry holds at least its chunk header and its range.
            if ((u64)count * 12u > tag.GetBytesLeft())
            {
                OX_ERROR(kRouteSectionModule, "TRANSPORTROUTE section: %u conveyors run past the chunk", count);
                return false;
            }
            // Fresh entries make sure that a rate missing from an older conveyor chunk loads as 0
            // and not as a value from the former list.
            m_vConveyor.assign(count, stConveyorEntry());
        }
        for (u32 i = 0; ok && i < count; ++i)
            ok = m_vConveyor[i].Serialize(stream);
    }
    if (ok && version >= 8)
        ok = m_sDefaultConveyorType.Serialize(stream);
    if (ok && version >= 10)
        ok = RouteSectionBool(stream, m_bIsAttachedToPortals);
    if (!ok)
        OX_ERROR(kRouteSectionModule, "TRANSPORTROUTE section: the chunk cannot be read");
    return ok;
}
