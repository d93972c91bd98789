/*
 * Holds the limits and prototypes of one zone category and hands out prototypes that fit a plot,
 * each listed candidate once. Settings come from XML or a binary stream, and both paths end by
 * bringing the limits in order. Reading XML resets everything first, so prototypes have to be
 * added afterwards. The first successful pick builds a candidate list of indices, later picks use
 * it up, and the exhaustion test reads that same list.
 */
#include "vplzZoneCategory.h"

#include <strings.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "oxRandom.h"
#include "sbEPrototypeSection.h"
#include "sbPsEntityPosition.h"
#include "oxStreamIO.h"
#include "oxXML.h"

namespace
{
// The value keeps its default when the attribute is missing, has no leading number or does not fit
// 32 bits. Text after the number is ignored, so "12px" gives 12. errno is cleared first because
// strtol sets it only on failure.
void ReadS32Attribute(const oxXMLElement* element, const char* name, s32& value)
{
    const oxXMLAttribute* attribute = element->FindAttribute(name);
    if (!attribute)
        return;
    const char* text = attribute->GetValue();
    char* end = nullptr;
    errno = 0;
    const long read = std::strtol(text, &end, 10);
    if (end != text && errno == 0 && read >= INT32_MIN && read <= INT32_MAX)
        value = (s32)read;
}

// Text other than true, false, 1 or 0 leaves the value unchanged.
void ReadBoolAttribute(const oxXMLElement* element, const char* name, bool& value)
{
    const oxXMLAttribute* attribute = element->FindAttribute(name);
    if (!attribute)
        return;
    const char* text = attribute->GetValue();
    if (strcasecmp(text, "true") == 0 || std::strcmp(text, "1") == 0)
        value = true;
    else if (strcasecmp(text, "false") == 0 || std::strcmp(text, "0") == 0)
        value = false;
}
} // namespace

bool vplzSameCategoryName(const char* a, const char* b) { return strcasecmp(a ? a : "", b ? b : "") == 0; }

void vplzZoneCategory::Reset()
{
    m_sName = "";
    m_iMin = -1;
    m_iMax = -1;
    m_uPlaced = 0;
    m_bAggregateTags = true;
    m_iPriority = 0;
    m_vpPrototypes.clear();
    m_vuValues.clear();
    m_viCandidates.clear();
}

void vplzZoneCategory::FixLimits()
{
    // -1 means no limit and is left alone. Min 5 with Max 3 becomes Max 5.
    if (m_iMin != -1 && m_iMax != -1 && m_iMax < m_iMin)
        m_iMax = m_iMin;
}

bool vplzZoneCategory::ReadXML(const oxXMLElement* element)
{
    // Runs before the checks, so a null element succeeds with defaults and a wrongly named one
    // fails with the old values already gone.
    Reset();
    if (!element)
        return true;
    if (std::strcmp(element->GetName(), "Category") != 0)
        return false;
    m_sName = element->GetData();
    ReadS32Attribute(element, "Min", m_iMin);
    ReadS32Attribute(element, "Max", m_iMax);
    ReadS32Attribute(element, "Priority", m_iPriority);
    ReadBoolAttribute(element, "AggregateTags", m_bAggregateTags);
    // A missing Max stays no limit: only a set one is raised.
    FixLimits();
    return true;
}

bool vplzZoneCategory::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    u8 aggregate = m_bAggregateTags ? 1 : 0;
    bool ok = stream.SerializeS32(m_iMin) == 1 && stream.SerializeS32(m_iMax) == 1 &&
              stream.SerializeU8(aggregate) == 1 && m_sName.SerializeStr(stream);
    m_bAggregateTags = aggregate != 0;
    // Priority is in the data from version 1 on; loading older data sets it to 0.
    if (ok && tag.GetVersion() >= 1)
        ok = stream.SerializeS32(m_iPriority) == 1;
    else if (stream.IsLoading())
        m_iPriority = 0;
    FixLimits();
    if (!ok && stream.IsLoading())
        tag.Skip();
    return ok;
}

namespace
{
// The size tolerance of a plot pick.
constexpr f32 k_fCategoryPickTolerance = 0.01f;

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

bool vplzZoneCategory::IsExhausted() const
{
    // An empty list means no pick has built it yet, not that it is used up.
    if (m_viCandidates.empty())
        return false;
    for (s32 index : m_viCandidates)
        if (index != -1)
            return false;
    return true;
}

ceEntityPrototype* vplzZoneCategory::PickPrototype(const P2f& plot, oxRandom* random)
{
    if (IsFull() || m_vpPrototypes.empty())
        return nullptr;
    // A fitting prototype replaces the best unless its y is smaller. For a plot of 30 by 20, sizes
    // 10x20, 20x20 and 30x10 leave 20x20.
    P2f best(0.f, 0.f);
    P2f size;
    for (ceEntityPrototype* prototype : m_vpPrototypes)
        if (CategoryFootprint(prototype, size) && size.x - plot.x <= k_fCategoryPickTolerance &&
            size.y - plot.y <= k_fCategoryPickTolerance && size.y - best.y >= -k_fCategoryPickTolerance)
            best = size;
    if (best.x < k_fCategoryPickTolerance || best.y < k_fCategoryPickTolerance)
        return nullptr;
    // Built only while empty. It stores indices, so the prototype list must keep its order while
    // it is in use.
    if (m_viCandidates.empty())
        for (u32 i = 0; i < m_vpPrototypes.size(); ++i)
            if (CategoryFootprint(m_vpPrototypes[i], size) && std::fabs(size.x - best.x) <= k_fCategoryPickTolerance &&
                std::fabs(size.y - best.y) <= k_fCategoryPickTolerance)
                m_viCandidates.push_back((s32)i);
    u32 left = 0;
    for (s32 index : m_viCandidates)
        left += index != -1 ? 1u : 0u;
    if (left == 0)
        return nullptr;
    // With candidates 2, -1, 5 and wanted = 1, entry 2 is passed, -1 does not count and 5 is
    // taken.
    u32 wanted = random ? (random->Next() & 0x7FFFu) % left : 0u;
    for (s32& index : m_viCandidates)
    {
        if (index == -1)
            continue;
        if (wanted-- == 0)
        {
            ceEntityPrototype* taken = m_vpPrototypes[(u32)index];
            // Marked, not erased: an emptied list would be built anew and never count as
            // exhausted.
            index = -1;
            return taken;
        }
    }
    return nullptr;
}
