/*
 * Turns a citizen count into a table of resource quantities and four rate thresholds. A load goes
 * from Ignite through IgniteFile and ReadDocument to ReadRange and fills m_vRanges in file order.
 * UpdateConsumption then picks two ranges with FindRanges and lets Interpolate write
 * m_CurrentConsumption, which the getters read. A load only raises m_bForceUpdate, so the getters
 * keep answering from the earlier table until UpdateConsumption runs again.
 */
#include "srsResourceParams.h"

#include <cstdio>
#include <cstring>

#include "cbXMLBank.h"
#include "mmText.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxXML.h"
#include "sbPropertyXML.h"
#include "srsResourceType.h"

MP_IMPLEMENT_PROPERTY_SET(srsResourceParams)
MP_IMPLEMENT_PROPERTY_ACCESSORS(srsResourceParams, GetProperties)

void srsResourceParams::s_FillPropertySet(mpPropertySet<srsResourceParams>& set)
{
    // Each view is tied to a position in m_vRanges, with names counted from one: index 0 is
    // Range1. Loading has no such bound, so a sixteenth range would be used in the computation
    // without having a view.
    if (mpPropertySet<srsResourceConsumptionRange>* range = sbGetClassPropertySet<srsResourceConsumptionRange>())
        for (u32 i = 0; i < E_RANGE_VIEWS; ++i)
        {
            // The longest path, "ResourceParams/Range15", takes 22 characters and a terminator.
            char path[40];
            std::snprintf(path, sizeof(path), "ResourceParams/Range%u", i + 1);
            set.Aggregate(
                range,
                mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<srsResourceParams, srsResourceConsumptionRange>>(
                    &srsResourceParams::m_vRanges, i),
                path);
        }
    if (mpPropertySet<srsResourceConsumption>* table = sbGetClassPropertySet<srsResourceConsumption>())
        set.Aggregate(table,
                      mpMakeAccessMethod<mpMemberAggregation<srsResourceParams, srsResourceConsumption>>(
                          &srsResourceParams::m_CurrentConsumption),
                      "CurrentResConsumption");
}

namespace
{
constexpr const char* kLoadModule = "AppliMain";
constexpr const char* kParamsModule = "Sim";

// A count or quantity: digits, '+' and '-' only; an optional sign, then decimal digits
// up to the first other character. No digit, or a number beyond 32 bits, fails.
// A negative number is kept as its 32-bit pattern.
bool ParseCount(const char* text, u32& out)
{
    // The whole text is checked first, so a blank or a letter anywhere fails it, while "12-3"
    // passes here and later reads as 12.
    if (!text || std::strspn(text, "0123456789+-") != std::strlen(text))
        return false;
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    // Catches the empty text, a lone sign and a doubled one such as "--5".
    if (*p < '0' || *p > '9')
        return false;
    u64 magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        magnitude = magnitude * 10 + (u64)(*p - '0');
        // Testing after every digit keeps the magnitude within 32 bits before the next
        // multiplication, so the 64-bit value can't overflow however long the text is. 4294967295
        // passes and 4294967296 fails; with a minus sign the limit is 2147483648.
        if (magnitude > (negative ? 0x80000000ull : 0xFFFFFFFFull))
            return false;
    }
    out = negative ? (u32)(0u - (u32)magnitude) : (u32)magnitude;
    return true;
}

// The first number of the element's text; the threshold keeps its value when there is none.
void ReadThreshold(const oxXMLElement& threshold, const char* name, f32& out)
{
    if (const oxXMLElement* element = threshold.FindPath(name))
    {
        u32 position = 0;
        mpParseNextF32(out, oxString(element->GetData()), position);
    }
}

// Rounded to the nearest count, kept within u32.
u32 RoundQuantity(f32 value)
{
    const f32 rounded = value + 0.5f;
    // Written as a negated test so that NaN also ends up as 0, along with the negative values.
    if (!(rounded >= 0.0f))
        return 0;
    // Converting a float of 2^32 or more to u32 is undefined in C++, so the cap has to come before
    // the cast.
    if (rounded >= 4294967296.0f)
        return 0xFFFFFFFFu;
    return (u32)rounded;
}

// The bounds are compared after conversion to float: large neighbouring counts can become the same
// float, and these tests then return before fb - fa could be zero. The values are converted before
// subtracting, so a falling quantity gives a negative step instead of an unsigned wrap. With n =
// 150 between 100 and 200, values 20 and 10 give t = 0.5 and 20 - 5 = 15.
u32 InterpolateQuantity(u32 n, u32 a, u32 b, u32 lowerValue, u32 upperValue)
{
    const f32 fn = (f32)n;
    const f32 fa = (f32)a;
    const f32 fb = (f32)b;
    if (fa >= fn)
        return lowerValue;
    if (fn >= fb)
        return upperValue;
    const f32 t = (fn - fa) / (fb - fa);
    return RoundQuantity((f32)lowerValue + ((f32)upperValue - (f32)lowerValue) * t);
}

// Past the two integer tests a < n < b holds, so neither subtraction can wrap and the divisor
// isn't zero. With n = 150 between 100 and 300, thresholds 0.2 and 0.6 give t = 0.25 and about
// 0.3.
f32 InterpolateThreshold(u32 n, u32 a, u32 b, f32 lowerValue, f32 upperValue)
{
    if (n <= a)
        return lowerValue;
    if (n >= b)
        return upperValue;
    const f32 t = (f32)(n - a) / (f32)(b - a);
    return lowerValue + (upperValue - lowerValue) * t;
}
} // namespace

srsResourceParams::srsResourceParams() = default;
srsResourceParams::~srsResourceParams() = default;

bool srsResourceParams::Ignite() { return IgniteFile(s_szFileName); }

bool srsResourceParams::IgniteFile(const char* path)
{
    // The old ranges go before the file is even looked up, so a failed load leaves no range of the
    // previous file, only those read before the failure.
    m_vRanges.clear();
    m_vRanges.reserve(E_RESERVED_RANGES);
    oxXMLPtr document;
    // Without a bank the document stays null and takes the same error path as a file that can't be
    // loaded.
    if (cbXMLBank::s_HasInstance())
        document = cbXMLBank::s_GetInstance()->GetXML(path, true);
    bool read = false;
    if (!document)
        OX_ERROR(kLoadModule, "Can't load <%s>", path);
    else
        read = ReadDocument(*document);
    if (!read)
        OX_ERROR(kLoadModule, "srsResourceParams::Ignite loading xml has FAILED for <%s>", path);
    // Raised after a failure too, since the ranges have changed either way and the same citizen
    // count may now give another result.
    m_bForceUpdate = true;
    return read;
}

// Doesn't clear m_vRanges itself; IgniteFile does that. File order matters, because FindRanges
// treats the first entry as the lowest range and the property views go by position.
bool srsResourceParams::ReadDocument(const oxXMLElement& document)
{
    const oxXMLElement* resources = document.FindPath("resources");
    const oxXMLElement* consumption = resources ? resources->FindPath("consumption") : nullptr;
    if (!consumption)
        return false;
    for (const oxXMLElement* child = consumption->GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (std::strcmp(child->GetName(), "citizenrange") != 0)
            continue;
        // A new range for each element, so a threshold missing from one starts from its default
        // and not from the preceding element's value.
        srsResourceConsumptionRange range;
        if (!ReadRange(*child, range))
            return false;
        m_vRanges.push_back(range);
    }
    return true;
}

// Fills range step by step and may leave it half filled on failure; ReadDocument drops it then.
// The bounds, the "resources" block and the "threshold" block are required, while single
// thresholds may be absent.
bool srsResourceParams::ReadRange(const oxXMLElement& element, srsResourceConsumptionRange& range) const
{
    const oxXMLAttribute* min = element.FindAttribute("min");
    const oxXMLAttribute* max = element.FindAttribute("max");
    if (!min || !max || !ParseCount(min->GetValue(), range.m_uMin) || !ParseCount(max->GetValue(), range.m_uMax))
        return false;
    const oxXMLElement* resources = element.FindPath("resources");
    if (!resources)
        return false;
    oxVector<srsResourceEntry>& entries = range.m_Consumption.m_Resources.m_vEntries;
    entries.reserve(srsResourceEntryList::E_RESERVED);
    for (const oxXMLElement* child = resources->GetFirstChild(); child; child = child->GetNextSibling())
    {
        // The tag goes through s_MakeName, the same lower-casing that type names get, so table
        // entries can be looked up by a type's name.
        srsResourceEntry entry(srsResourceType::s_MakeName(child->GetName()), 0);
        // One quantity that isn't a plain count rejects the whole range, and with it the rest of
        // the document.
        if (!ParseCount(child->GetData(), entry.m_uValue))
            return false;
        entries.push_back(entry);
    }
    const oxXMLElement* threshold = element.FindPath("threshold");
    if (!threshold)
        return false;
    srsResourceConsumption& table = range.m_Consumption;
    ReadThreshold(*threshold, "resourceratethresholdveryhigh", table.m_fThresholdVeryHigh);
    ReadThreshold(*threshold, "resourceratethresholdhigh", table.m_fThresholdHigh);
    ReadThreshold(*threshold, "resourceratethresholdverylow", table.m_fThresholdVeryLow);
    ReadThreshold(*threshold, "resourceratethresholdlow", table.m_fThresholdLow);
    return true;
}

// Lower is the range with the greatest minimum not above n, and upper is normally the one after
// it, not the one containing n. With ranges 0-100, 101-200 and 201-300, n = 150 gives the second
// and third, while n = 250 or 350 gives the third twice.
bool srsResourceParams::FindRanges(u32 n, u32& lower, u32& upper) const
{
    const u32 count = (u32)m_vRanges.size();
    if (count == 0)
        return false;
    // Counts up to the first maximum use the first range unchanged. In the example above 100 still
    // gets its values, and 101 starts at those of the second range.
    if (n <= m_vRanges[0].m_uMax)
    {
        lower = upper = 0;
        return true;
    }
    constexpr u32 kNone = 0xFFFFFFFFu;
    u32 low = kNone;
    u32 up = kNone;
    for (u32 i = 0; i < count; ++i)
    {
        const srsResourceConsumptionRange& range = m_vRanges[i];
        // Must precede the test of the maximum, which compares i with the updated low. The strict
        // comparison keeps the first of several ranges with equal minimums.
        if (range.m_uMin <= n && (low == kNone || range.m_uMin > m_vRanges[low].m_uMin))
            low = i;
        if (range.m_uMax >= n)
        {
            if (up == kNone)
            {
                // The range that holds n is passed over as upper, so that the values already move
                // towards the next range inside it.
                if (i != low)
                    up = i;
            }
            else if (range.m_uMax < m_vRanges[up].m_uMax)
                up = i;
        }
    }
    // Nothing lies above the last range, so its values hold for any larger count.
    if (low != kNone && up == kNone)
        up = low;
    if (low == kNone || up == kNone)
        return false;
    lower = low;
    upper = up;
    return true;
}

void srsResourceParams::UpdateConsumption(u32 citizenCount)
{
    // The flag starts true, so a first call with 0 citizens still computes although
    // m_uCitizenCount is 0 already.
    if (m_bForceUpdate)
        m_bForceUpdate = false;
    else if (citizenCount == m_uCitizenCount)
        return;
    // Stored before the search, so a count without ranges reports its error once and not on every
    // call with that count. The table then keeps its former values.
    m_uCitizenCount = citizenCount;
    u32 lower = 0;
    u32 upper = 0;
    if (!FindRanges(citizenCount, lower, upper))
    {
        OX_ERROR(kParamsModule, "srsResourceParams::UpdateConsumption : can't find range for resources");
        return;
    }
    Interpolate(citizenCount, m_vRanges[lower], m_vRanges[upper]);
}

// Entries are paired by position and take the lower range's name, so the ranges must list their
// resources in the same order. Extra entries of the upper list are ignored.
void srsResourceParams::Interpolate(u32 n, const srsResourceConsumptionRange& lower,
                                    const srsResourceConsumptionRange& upper)
{
    // Both anchors are minimums: the lower table holds exactly at its own minimum and the upper
    // one is reached at the upper minimum. For ranges starting at 101 and 201, n = 151 lies
    // halfway.
    const u32 a = lower.m_uMin;
    const u32 b = upper.m_uMin;
    // Covers the case where FindRanges returned one range twice; there is no distance to
    // interpolate over, so values are copied.
    const bool same = a == b;
    const oxVector<srsResourceEntry>& low = lower.m_Consumption.m_Resources.m_vEntries;
    const oxVector<srsResourceEntry>& up = upper.m_Consumption.m_Resources.m_vEntries;
    oxVector<srsResourceEntry>& current = m_CurrentConsumption.m_Resources.m_vEntries;
    current.clear();
    current.reserve(low.size());
    for (size_t i = 0; i < low.size(); ++i)
    {
        // A position the upper list lacks keeps the lower value.
        const u32 value =
            (same || i >= up.size()) ? low[i].m_uValue : InterpolateQuantity(n, a, b, low[i].m_uValue, up[i].m_uValue);
        current.push_back(srsResourceEntry(low[i].m_Name, value));
    }
    const srsResourceConsumption& from = lower.m_Consumption;
    const srsResourceConsumption& to = upper.m_Consumption;
    srsResourceConsumption& table = m_CurrentConsumption;
    if (same)
    {
        table.m_fThresholdVeryHigh = from.m_fThresholdVeryHigh;
        table.m_fThresholdHigh = from.m_fThresholdHigh;
        table.m_fThresholdVeryLow = from.m_fThresholdVeryLow;
        table.m_fThresholdLow = from.m_fThresholdLow;
        return;
    }
    table.m_fThresholdVeryHigh = InterpolateThreshold(n, a, b, from.m_fThresholdVeryHigh, to.m_fThresholdVeryHigh);
    table.m_fThresholdHigh = InterpolateThreshold(n, a, b, from.m_fThresholdHigh, to.m_fThresholdHigh);
    table.m_fThresholdVeryLow = InterpolateThreshold(n, a, b, from.m_fThresholdVeryLow, to.m_fThresholdVeryLow);
    table.m_fThresholdLow = InterpolateThreshold(n, a, b, from.m_fThresholdLow, to.m_fThresholdLow);
}

// Scans the current table linearly; value is left untouched when no entry matches.
bool srsResourceParams::GetCurrentConsumption(const oxFixedString& name, u32& value) const
{
    for (const srsResourceEntry& entry : m_CurrentConsumption.m_Resources.m_vEntries)
        if (entry.m_Name == name)
        {
            value = entry.m_uValue;
            return true;
        }
    return false;
}
