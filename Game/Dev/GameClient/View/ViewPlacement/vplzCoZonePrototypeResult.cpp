// A prototype category of ViewPlacementZoning, kept in ViewPlacement with its header
// (vplzCoZonePrototypeResult.h).
#include "vplzCoZonePrototypeResult.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "oxRandom.h"
#include "sbEPrototypeSection.h"
#include "sbPsEntityPosition.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"

namespace
{
// An unsigned attribute, "-1" standing for none; false (reported) for any other text.
bool ReadU32Attribute(const oxXMLElement* element, const char* name, u32& value)
{
    // A missing attribute counts as success and leaves value alone, so the default set by Reset
    // stays.
    const oxXMLAttribute* attribute = element->FindAttribute(name);
    if (!attribute)
        return true;
    const char* text = attribute->GetValue();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    // Read as long long so that both -1 and the whole u32 range fit before the check.
    const long long read = std::strtoll(text, &end, 10);
    // Trailing blanks are accepted: "12 " reads as 12, while "12x" is reported.
    while (end && end != text && std::isspace((unsigned char)*end))
        ++end;
    if (end == text || *end != '\0' || errno != 0 || read < -1 || read > (long long)UINT32_MAX)
    {
        OX_ERROR(vplzCoZonePrototypeResult::s_szModule, "Category \"%s\": the attribute %s=\"%s\" is no count",
                 element->GetData(), name, text);
        return false;
    }
    value = read == -1 ? vplzCoZonePrototypeResult::E_NONE : (u32)read;
    return true;
}

bool ReadBoolAttribute(const oxXMLElement* element, const char* name, bool& value)
{
    const oxXMLAttribute* attribute = element->FindAttribute(name);
    if (!attribute)
        return true;
    const char* text = attribute->GetValue();
    // The words match in any case, the digits exactly; other text such as "yes" is reported and
    // leaves value unchanged.
    if (strcasecmp(text, "true") == 0 || std::strcmp(text, "1") == 0)
        value = true;
    else if (strcasecmp(text, "false") == 0 || std::strcmp(text, "0") == 0)
        value = false;
    else
    {
        OX_ERROR(vplzCoZonePrototypeResult::s_szModule, "Category \"%s\": the attribute %s=\"%s\" is no boolean",
                 element->GetData(), name, text);
        return false;
    }
    return true;
}
} // namespace

bool vplzSameCategoryName(const char* a, const char* b) { return strcasecmp(a ? a : "", b ? b : "") == 0; }

// Unlike Reset, this leaves the prototype and candidate lists as they are.
bool vplzCoZonePrototypeResult::InitCategory(const char* name)
{
    m_uCount = 0;
    m_uMin = m_uMax = E_NONE;
    m_uPriority = 0;
    m_bAggregateTags = true;
    m_sCategory = name ? name : "";
    return true;
}

bool vplzCoZonePrototypeResult::Reset()
{
    m_vpPrototypes.clear();
    m_viCandidates.clear();
    m_uCount = 0;
    m_uMin = m_uMax = E_NONE;
    m_uPriority = 0;
    m_bAggregateTags = true;
    return true;
}

void vplzCoZonePrototypeResult::FixLimits()
{
    // Both tests matter: E_NONE is the largest u32, so without HasMin a Max of 5 and no Min would
    // become "no limit". Min 5 with Max 3 gives Max 5.
    if (HasMin() && HasMax() && m_uMax < m_uMin)
        m_uMax = m_uMin;
}

void vplzCoZonePrototypeResult::AddPrototype(ceEntityPrototype* prototype)
{
    // Appending at the end keeps the indices in m_viCandidates valid. The pointers are not owned.
    if (prototype && std::find(m_vpPrototypes.begin(), m_vpPrototypes.end(), prototype) == m_vpPrototypes.end())
        m_vpPrototypes.push_back(prototype);
}

bool vplzCoZonePrototypeResult::LoadFromXml(const oxXMLElement* element)
{
    // The record is cleared before the element's name is checked, so a refused element leaves an
    // empty category and not the old one.
    Reset();
    m_sCategory = "";
    if (!element)
        return true;
    if (std::strcmp(element->GetName(), "Category") != 0)
        return false;
    m_sCategory = element->GetData();
    // Reading stops at the first bad attribute: if Max fails, Min keeps its read value while
    // Priority and AggregateTags stay at their defaults.
    const bool read = ReadU32Attribute(element, "Min", m_uMin) && ReadU32Attribute(element, "Max", m_uMax) &&
                      ReadU32Attribute(element, "Priority", m_uPriority) &&
                      ReadBoolAttribute(element, "AggregateTags", m_bAggregateTags);
    // A missing Max stays no limit: only a set one is raised.
    FixLimits();
    return read;
}

// One routine serves both loading and saving, so the order of the fields is the format. The count,
// the prototypes and the candidates are not part of the chunk.
bool vplzCoZonePrototypeResult::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    // Read into copies: the record changes only when the whole chunk read.
    u32 min = m_uMin;
    u32 max = m_uMax;
    u8 aggregate = m_bAggregateTags ? 1 : 0;
    oxString name(m_sCategory);
    u32 priority = m_uPriority;
    bool ok = stream.SerializeU32(min) == 1 && stream.SerializeU32(max) == 1 && stream.SerializeU8(aggregate) == 1 &&
              name.SerializeStr(stream);
    if (ok && tag.GetVersion() >= 1)
        ok = stream.SerializeU32(priority) == 1;
    else
        priority = 0;
    // Saving ends here; the code below writes to the record and is for loading only.
    if (!stream.IsLoading())
        return ok;
    if (!ok)
    {
        tag.Skip();
        return false;
    }
    m_uMin = min;
    m_uMax = max;
    m_bAggregateTags = aggregate != 0;
    m_sCategory = name;
    m_uPriority = priority;
    FixLimits();
    return true;
}

namespace
{
// The size tolerance of a plot pick.
constexpr f32 k_fCategoryPickTolerance = 0.01f;

// The section type is not checked at run time; out is left untouched when the result is false.
bool CategoryFootprint(ceEntityPrototype* prototype, P2f& out)
{
    const auto* position =
        prototype
            ? static_cast<const sbPsEntityPosition*>(prototype->GetSection(sbEPrototypeSection_ENTITYPOSITION, true))
            : nullptr;
    if (!position)
        return false;
    out = position->GetDimension();
    return true;
}
} // namespace

bool vplzCoZonePrototypeResult::IsExhausted() const
{
    // An empty list means that no candidates were chosen yet, which is not the same as all being
    // used up.
    if (m_viCandidates.empty())
        return false;
    for (s32 index : m_viCandidates)
        if (index != -1)
            return false;
    return true;
}

// Finds the footprint to use, lists the prototypes that have it, and hands out one. The candidate
// list is kept between calls, so ClearCandidates must run before a different plot is tried. The
// count is not raised here; that is left to CountPlaced or SetCount.
ceEntityPrototype* vplzCoZonePrototypeResult::PickPrototype(const P2f& plot, oxRandom* random)
{
    if (IsFull() || m_vpPrototypes.empty())
        return nullptr;
    P2f best(0.f, 0.f);
    P2f size;
    // Depth (y) decides, and among equal depths the last in the list sets the width. For a 20 x 30
    // plot and the footprints 10 x 20, 12 x 30, 15 x 30 and 25 x 30, best ends as 15 x 30, the
    // last one being too wide.
    for (ceEntityPrototype* prototype : m_vpPrototypes)
        if (CategoryFootprint(prototype, size) && size.x - plot.x <= k_fCategoryPickTolerance &&
            size.y - plot.y <= k_fCategoryPickTolerance && size.y - best.y >= -k_fCategoryPickTolerance)
            best = size;
    // Best is still zero when nothing fitted.
    if (best.x < k_fCategoryPickTolerance || best.y < k_fCategoryPickTolerance)
        return nullptr;
    if (m_viCandidates.empty())
        for (u32 i = 0; i < m_vpPrototypes.size(); ++i)
            if (CategoryFootprint(m_vpPrototypes[i], size) && std::fabs(size.x - best.x) <= k_fCategoryPickTolerance &&
                std::fabs(size.y - best.y) <= k_fCategoryPickTolerance)
                m_viCandidates.push_back((s32)i);
    u32 left = 0;
    for (s32 index : m_viCandidates)
        left += index != -1 ? 1u : 0u;
    // Also keeps the modulo below from dividing by zero, and no random number is drawn when
    // nothing is left.
    if (left == 0)
        return nullptr;
    // The number counts only the candidates still left: with 3 left and a draw of 10, wanted is 1
    // and the second of them is taken.
    u32 wanted = random ? (random->Next() & 0x7FFFu) % left : 0u;
    for (s32& index : m_viCandidates)
    {
        if (index == -1)
            continue;
        if (wanted-- == 0)
        {
            ceEntityPrototype* taken = m_vpPrototypes[(u32)index];
            // The slot is marked and not erased, because an emptied list would be filled again by
            // the next pick and IsExhausted could not tell it from a fresh one.
            index = -1;
            return taken;
        }
    }
    return nullptr;
}
