/*
 * Loads a tourist activity's time slots, gauge effects, attractiveness, prices and domain link
 * from the design XML or a versioned binary chunk, and publishes them as properties. Create runs
 * one reader per group and brings the prices into order once they are read. Serialize goes through
 * the fields in the order the chunk versions added them, then mends list sizes and the main
 * attractiveness after loading. Both paths leave the gauge and attractiveness lists with at least
 * one entry per kind. The dynamic activity parameters at the end follow the same pattern with a
 * chunk of their own.
 */
#include "stoPsTouristActivity.h"

#include <cstdio>
#include <cstring>

#include "mmText.h"
#include "mpBaseVariable.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "mpValueTypes.h"
#include "oxEnumText.h"
#include "oxLog.h"
#include "oxXML.h"
#include "stoETouristLeavingCause.h"
#include "stoRecordChunk.h"
#include "stoTouristProfile.h"

namespace
{
constexpr const char* kActivityDesignModule = "AppliMain";
constexpr const char* kActivityCreate = "stoPsTouristActivity::Create";

// The slot of the given number (from 1); null past the slot count.
class stoSectionSlotAccess : public mpAggregationAccessMethod<stoPsTouristActivity, stTimeSlot>
{
public:
    explicit stoSectionSlotAccess(u32 index) : m_uIndex(index) {}
    // Checked at each access because the slot count differs between sections: with three slots,
    // TimeSlot4 to TimeSlot8 yield null. The pointer leads into m_vTimeSlots, so it must not be
    // held while the vector changes size.
    stTimeSlot* GetMember(stoPsTouristActivity* section) const override
    {
        return section && m_uIndex < section->m_vTimeSlots.size() ? &section->m_vTimeSlots[m_uIndex] : nullptr;
    }

private:
    u32 m_uIndex;
};

// The text of the child at path, null when it is missing.
const char* ActivityChildText(const oxXMLElement& node, const char* path)
{
    const oxXMLElement* child = node.FindPath(path);
    // Null also stands for a child without text, so callers need a single test.
    return child ? child->GetData() : nullptr;
}

// An integer at the start of the text (blanks skipped); false when none.
bool ActivityReadS32(const char* text, s32& out)
{
    if (!text)
        return false;
    u32 pos = 0;
    return mpParseNextS32(out, oxString(text), pos);
}

bool ActivityReadF32(const char* text, f32& out)
{
    if (!text)
        return false;
    u32 pos = 0;
    return mpParseNextF32(out, oxString(text), pos);
}

// A scalar key: logged when missing, kept when missing or not a number.
void ReadActivityU32(const oxXMLElement& node, const char* key, u32& field, const char* file)
{
    // Parsing goes through a local, so the field changes only on success; text that is not a
    // number keeps the old value without a log line.
    s32 value = 0;
    const char* text = ActivityChildText(node, key);
    if (!text)
        OX_ERROR(kActivityDesignModule, "%s : Can't find %s in file <%s>", kActivityCreate, key, file);
    else if (ActivityReadS32(text, value))
        field = (u32)value;
}

void ReadActivityF32(const oxXMLElement& node, const char* key, f32& field, const char* file)
{
    f32 value = 0.0f;
    const char* text = ActivityChildText(node, key);
    if (!text)
        OX_ERROR(kActivityDesignModule, "%s : Can't find %s in file <%s>", kActivityCreate, key, file);
    else if (ActivityReadF32(text, value))
        field = value;
}

const char* ActivityEnumName(const oxEnumTextBase& table, s32 value)
{
    const oxFixedString* name = table.GetText(value);
    return name ? name->c_str() : "";
}
} // namespace

CE_IMPLEMENT_SECTION_PROPERTIES(stoPsTouristActivity, cePrototypeSection)

void stoPsTouristActivity::s_FillPropertySet(mpPropertySet<stoPsTouristActivity>& set)
{
    using S = stoPsTouristActivity;
    const u32 ro = mpEFlag_READONLY;
    // Registration covers eight slots whatever a section holds; ReadTimeSlots itself has no such
    // limit. Paths count from 1 and the access index from 0, so TimeSlot1 reaches entry 0.
    for (u32 n = 1; n <= 8; ++n)
    {
        char path[32];
        std::snprintf(path, sizeof(path), "ActivityProto/TimeSlot%u", n);
        set.Aggregate(stTimeSlot::s_GetPropertySet(), mpMakeAccessMethod<stoSectionSlotAccess>(n - 1), path);
    }
    set.AddVariable("ActivityProto/CustomerPriceDefault", &S::m_fCustomerPrice, 0);
    set.AddVariable("ActivityProto/CustomerMinPrice", &S::m_fCustomerMinPrice, 0);
    set.AddVariable("ActivityProto/CustomerMaxPrice", &S::m_fCustomerMaxPrice, 0);
    set.AddVariable("ActivityProto/CustomerCapacity", &S::m_uCustomerCapacity, 0);
    set.AddVariable("ActivityProto/EntertainmentPoints", &S::m_uEntertainmentPoints, 0);
    set.AddVariable("ActivityProto/RedundancyMalus", &S::m_uRedundancyMalus, 0);
    set.AddVariable("ActivityProto/TimeSlotCount", &S::GetTimeSlotCount, &S::IgnoreValue, ro);
    set.AddVariable("ActivityProto/MaxCustomerCapacityPerDay", &S::GetMaxCustomerCapacityPerDay, &S::IgnoreValue, ro);
    set.AddVariable("ActivityProto/Attractiveness/Consumer", &S::AttractivenessAt<0>, &S::IgnoreValue, ro);
    set.AddVariable("ActivityProto/Attractiveness/Sociability", &S::AttractivenessAt<1>, &S::IgnoreValue, ro);
    set.AddVariable("ActivityProto/Attractiveness/Athletic", &S::AttractivenessAt<2>, &S::IgnoreValue, ro);
    set.AddVariable("ActivityProto/Attractiveness/Gluttony", &S::AttractivenessAt<3>, &S::IgnoreValue, ro);
    set.AddVariable("ActivityProto/Attractiveness/Richness", &S::AttractivenessAt<4>, &S::IgnoreValue, ro);
    set.AddVariable("ActivityProto/Gauge/Fun", &S::GaugeAt<0>, &S::IgnoreGauge, ro);
    set.AddVariable("ActivityProto/Gauge/Security", &S::GaugeAt<1>, &S::IgnoreGauge, ro);
    set.AddVariable("ActivityProto/Gauge/WC", &S::GaugeAt<2>, &S::IgnoreGauge, ro);
    set.AddVariable("ActivityProto/Gauge/TemperatureComfort", &S::GaugeAt<3>, &S::IgnoreGauge, ro);
    set.AddVariable("ActivityProto/Gauge/Satiety", &S::GaugeAt<4>, &S::IgnoreGauge, ro);
    set.AddVariable("ActivityProto/Gauge/Energy", &S::GaugeAt<5>, &S::IgnoreGauge, ro);
    set.AddVariable("ActivityProto/Domain/Enabled", &S::m_bDomainEnabled, ro);
    set.AddVariable("ActivityProto/Domain/Name", &S::m_strParentDomain, ro);
}

stoPsTouristActivity::stoPsTouristActivity() { BindPool("TOURISTACTIVITY"); }

stoPsTouristActivity::~stoPsTouristActivity() = default;

bool stoPsTouristActivity::Create(oxXML* document, oxXMLElement* element)
{
    const bool created = cePrototypeSection::Create(document, element);
    const char* file = document ? document->GetFileName().c_str() : "";
    // One zero per gauge up front, so a gauge that is missing or unreadable below keeps an effect
    // of 0.
    m_vGauges.assign(E_GAUGE_COUNT, 0.0f);
    if (!element)
    {
        m_vAttractiveness.assign(E_ATTRACTIVENESS_COUNT, 0);
        return created;
    }
    if (const oxXMLElement* gauge = element->FindPath("Gauge"))
    {
        const oxEnumTextBase& names = *oxEnumText<stoETouristGauge>::s_GetInstance();
        // Gauge tags are found by the enum's text, so the index in m_vGauges is the enum value. A
        // missing tag is not logged.
        for (u32 i = 0; i < E_GAUGE_COUNT; ++i)
        {
            f32 value = 0.0f;
            if (ActivityReadF32(ActivityChildText(*gauge, ActivityEnumName(names, (s32)i)), value))
                m_vGauges[i] = value;
        }
    }
    ReadTimeSlots(*element, file);
    ReadAttractiveness(*element, file);
    ReadScalars(*element, file);
    // Must follow ReadScalars, since it corrects the three prices read there.
    CheckPrices();
    ReadDomain(*element, file);
    return created;
}

// Appends slots from Slot1 upward until a node is missing. A slot with a missing or unreadable key
// is logged and dropped with those after it: if Slot3 of five lacks UpkeepCost, two slots are
// kept.
void stoPsTouristActivity::ReadTimeSlots(const oxXMLElement& section, const char* file)
{
    static const char* const kKeys[] = {"Time", "Closed", "Unlocked", "AlwaysLocked", "UnlockCost", "UpkeepCost"};
    for (u32 n = 1;; ++n)
    {
        char path[32];
        std::snprintf(path, sizeof(path), "Time/Slot%u", n);
        const oxXMLElement* node = section.FindPath(path);
        if (!node)
            return;
        stTimeSlot slot;
        // Indexed like kKeys; entry 0 stays 0 because Time is parsed into the slot itself.
        s32 values[6] = {0, 0, 0, 0, 0, 0};
        for (u32 k = 0; k < 6; ++k)
        {
            const char* text = ActivityChildText(*node, kKeys[k]);
            bool read = text != nullptr;
            if (read && k == 0)
            {
                // A wrapped or out-of-day hour would open the slot at a wrong time.
                slot.ParseText(text);
                read = slot.m_uStartTime <= E_MAX_HOUR && slot.m_uEndTime <= E_MAX_HOUR;
            }
            else if (read)
                read = ActivityReadS32(text, values[k]);
            if (!read)
            {
                OX_ERROR(kActivityDesignModule, "%s : Can't find %s/%s in file <%s>", kActivityCreate, path, kKeys[k],
                         file);
                return;
            }
        }
        slot.m_bClosed = values[1] != 0;
        slot.m_bUnlocked = values[2] != 0;
        slot.m_bAlwaysLocked = values[3] != 0;
        slot.m_dUnlockCost = (f64)(u32)values[4];
        slot.m_dUpkeepCost = (f64)(u32)values[5];
        m_vTimeSlots.push_back(slot);
    }
}

// Appends one value per attractiveness kind on each path, 0 for a missing tag, so positions match
// the enum. Along the way it notes the strongest candidate in m_uMainAttractiveness.
void stoPsTouristActivity::ReadAttractiveness(const oxXMLElement& section, const char* file)
{
    const oxXMLElement* block = section.FindPath("Attractiveness");
    if (!block)
    {
        OX_ERROR(kstoRecordModule, "stoPsTouristActivity::Create Attractiveness tags not found in file [%s]", file);
        m_vAttractiveness.insert(m_vAttractiveness.end(), E_ATTRACTIVENESS_COUNT, 0u);
        return;
    }
    const oxEnumTextBase& names = *oxEnumText<stoETouristAttractiveness>::s_GetInstance();
    // Starting at 0 with a strict comparison, the first of equal candidates wins and a zero
    // cannot: candidates 20, 50, 50 select index 1, and all zeros leave m_uMainAttractiveness as
    // it was.
    u32 best = 0;
    for (u32 i = 0; i < E_ATTRACTIVENESS_COUNT; ++i)
    {
        const char* name = ActivityEnumName(names, (s32)i);
        const oxXMLElement* child = block->FindPath(name);
        if (!child)
        {
            OX_ERROR(kstoRecordModule, "stoPsTouristActivity::Create Attractiveness tag [%s] not found in file [%s]",
                     name, file);
            m_vAttractiveness.push_back(0);
            continue;
        }
        // The number may sit in a V0 child or directly in the tag; V0 wins when both exist.
        const oxXMLElement* v0 = child->FindPath("V0");
        s32 value = 0;
        // Text that is not an integer counts 0.
        if (!ActivityReadS32((v0 ? v0 : child)->GetData(), value))
            value = 0;
        m_vAttractiveness.push_back((u32)value);
        // Kinds past E_MAIN_CANDIDATES are stored but cannot become the main one.
        if (i < E_MAIN_CANDIDATES && (u32)value > best)
        {
            best = (u32)value;
            m_uMainAttractiveness = i;
        }
    }
}

void stoPsTouristActivity::ReadScalars(const oxXMLElement& section, const char* file)
{
    ReadActivityU32(section, "EntertainmentPoints", m_uEntertainmentPoints, file);
    ReadActivityF32(section, "CustomerPrice", m_fCustomerPrice, file);
    ReadActivityU32(section, "CustomerCapacity", m_uCustomerCapacity, file);
    ReadActivityU32(section, "RedundancyMalus", m_uRedundancyMalus, file);
    ReadActivityF32(section, "CustomerMinPrice", m_fCustomerMinPrice, file);
    ReadActivityF32(section, "CustomerMaxPrice", m_fCustomerMaxPrice, file);
}

// Ends with 0, min, price and max in ascending order. The steps depend on their sequence:
// negatives go to 0 first, then min is lowered to max if above it, and last the price is clamped
// between them. With min 8, max 5 and price 10, min becomes 5 and so does the price.
void stoPsTouristActivity::CheckPrices()
{
    OX_ASSERT_TEXT(0.0f <= m_fCustomerMinPrice, kstoRecordModule, "( 0.0f <= m_fCustomerMinPrice )",
                   "stoPsTouristActivity::Create : price min=%f", (f64)m_fCustomerMinPrice);
    // Written as a negated test so that NaN, for which the comparison is false, is replaced by 0
    // as well.
    if (!(0.0f <= m_fCustomerMinPrice))
        m_fCustomerMinPrice = 0.0f;
    OX_ASSERT_TEXT(0.0f <= m_fCustomerMaxPrice, kstoRecordModule, "( 0.0f <= m_fCustomerMaxPrice )",
                   "stoPsTouristActivity::Create : price max=%f", (f64)m_fCustomerMaxPrice);
    if (!(0.0f <= m_fCustomerMaxPrice))
        m_fCustomerMaxPrice = 0.0f;
    OX_ASSERT_TEXT(0.0f <= m_fCustomerPrice, kstoRecordModule, "( 0.0f <= m_fCustomerPrice )",
                   "stoPsTouristActivity::Create : price default=%f", (f64)m_fCustomerPrice);
    if (!(0.0f <= m_fCustomerPrice))
        m_fCustomerPrice = 0.0f;
    OX_ASSERT_TEXT(
        m_fCustomerMinPrice <= m_fCustomerMaxPrice, kstoRecordModule, "( m_fCustomerMinPrice <= m_fCustomerMaxPrice )",
        "stoPsTouristActivity::Create : price min=%f max=%f", (f64)m_fCustomerMinPrice, (f64)m_fCustomerMaxPrice);
    if (m_fCustomerMaxPrice < m_fCustomerMinPrice)
        m_fCustomerMinPrice = m_fCustomerMaxPrice;
    if (m_fCustomerPrice < m_fCustomerMinPrice)
        m_fCustomerPrice = m_fCustomerMinPrice;
    if (m_fCustomerPrice > m_fCustomerMaxPrice)
        m_fCustomerPrice = m_fCustomerMaxPrice;
}

void stoPsTouristActivity::ReadDomain(const oxXMLElement& section, const char* file)
{
    if (!section.FindPath("DomainInfo"))
    {
        // Files whose name contains "beach", in this exact case, may leave out the block without a
        // log line. The search needs a non-null file, which Create ensures by passing an empty
        // string when there is no document.
        if (!std::strstr(file, "beach"))
            OX_ERROR(kActivityDesignModule, "%s : Can't find DomainInfo in file <%s>", kActivityCreate, file);
        return;
    }
    // Flag and name are read independently, so one missing key does not stop the other. Text that
    // does not convert to a boolean keeps the flag as it was.
    if (const char* enabled = ActivityChildText(section, "DomainInfo/Enabled"))
    {
        bool value = false;
        if (mpValueFromString(value, oxString(enabled)))
            m_bDomainEnabled = value;
    }
    else
        OX_ERROR(kActivityDesignModule, "%s : Can't find DomainInfo/Enabled in file <%s>", kActivityCreate, file);
    if (const char* parent = ActivityChildText(section, "DomainInfo/ParentDomain"))
        m_strParentDomain = oxFixedString(parent);
    else
        OX_ERROR(kActivityDesignModule, "%s : Can't find DomainInfo/ParentDomain in file <%s>", kActivityCreate, file);
}

// Adds this activity's gauge effects times factor to the tourist's gauges. A negative result is
// cut to 0 and no upper bound is applied: a gauge at 10 with an effect of -4 and factor 3 comes to
// -2 and is stored as 0.
void stoPsTouristActivity::ApplyGauges(oxVector<f32>& tourist, f32 factor) const
{
    // A list that is too short is left wholly untouched rather than partly updated.
    if (tourist.size() < E_GAUGE_COUNT)
        return;
    for (u32 i = 0; i < E_GAUGE_COUNT; ++i)
    {
        const f32 value = tourist[i] + GetGauge(i) * factor;
        tourist[i] = value < 0.0f ? 0.0f : value;
    }
}

// Picks the main kind again by the rule of ReadAttractiveness. If no candidate is above 0 the
// current index stays, so the caller must have put it in range beforehand.
void stoPsTouristActivity::UpdateMainAttractiveness()
{
    u32 best = 0;
    for (u32 i = 0; i < E_MAIN_CANDIDATES && i < m_vAttractiveness.size(); ++i)
        if (m_vAttractiveness[i] > best)
        {
            best = m_vAttractiveness[i];
            m_uMainAttractiveness = i;
        }
}

namespace
{
// A vector of 4-byte values: its count (checked against the bytes left), then the values.
template <class T>
bool SerializeActivityVector(stoChunkIO& io, oxVector<T>& values, const char* what)
{
    static_assert(sizeof(T) == 4, "4-byte values");
    return io.Entries(values, 4, what, stoChunkIO::ListDamage::E_LEAVE, nullptr,
                      [&](T& value) { return io.Bytes(&value, 4); });
}

// The dropped list of older sections: each entry a count and that many values.
bool SkipActivityObsoleteList(stoChunkIO& io)
{
    u32 count = 0;
    // Each entry takes at least 4 bytes, its own count, which is the minimum passed for the check
    // against the bytes left.
    if (!io.Count(count, 4, "obsolete entries"))
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        u32 inner = 0;
        if (!io.Count(inner, 4, "obsolete values"))
            return false;
        for (u32 k = 0; k < inner; ++k)
        {
            u32 dropped = 0;
            if (!io.U32(dropped))
                return false;
        }
    }
    return true;
}
} // namespace

bool stoPsTouristActivity::SerializeTimeSlots(stoChunkIO& io)
{
    // The smallest slot chunk is its header and version (6 bytes).
    return io.Entries(m_vTimeSlots, 6, "time slots", stoChunkIO::ListDamage::E_LEAVE, "holds a damaged time slot",
                      [&](stTimeSlot& slot) { return slot.Serialize(io.GetStream()); });
}

// Blocks follow the versions that added them, so new fields belong at the end under a higher
// version. A failure does not return at once; the remaining steps still run and IsOk gives the
// result at the end.
bool stoPsTouristActivity::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoPsTouristActivity::Serialize");
    const u16 version = io.GetVersion();
    const bool loading = io.IsLoading();
    // Chunks below version 3 carry no attractiveness; clearing makes the size check at the end
    // notice that instead of keeping old values.
    if (loading)
        m_vAttractiveness.clear();
    SerializeActivityVector(io, m_vGauges, "gauges");
    // A loaded list of another length is brought to the gauge count: extras are dropped and gaps
    // filled with 0.
    if (loading)
        m_vGauges.resize(E_GAUGE_COUNT, 0.0f);
    if (version >= 1)
        stoFieldBlock().F32(m_fCustomerPrice, 0.0f).Add(m_uCustomerCapacity).Transfer(io);
    if (version >= 2)
    {
        stoFieldBlock().Add(m_uEntertainmentPoints).Add(m_uRedundancyMalus).Transfer(io);
        // From version 2 on the gauges are stored twice; on loading, this second copy replaces the
        // first.
        SerializeActivityVector(io, m_vGauges, "gauges");
        if (loading)
            m_vGauges.resize(E_GAUGE_COUNT, 0.0f);
        u32 none = 0;
        // Saving writes a count of 0 where the dropped list stood, which SkipActivityObsoleteList
        // reads back as an empty list; leaving it out would shift the time slots.
        if (loading)
            SkipActivityObsoleteList(io);
        else
            io.U32(none);
        SerializeTimeSlots(io);
    }
    if (version >= 3)
        SerializeActivityVector(io, m_vAttractiveness, "attractiveness values");
    if (version >= 4)
        stoFieldBlock().F32(m_fCustomerMinPrice, 0.0f).F32(m_fCustomerMaxPrice, 0.0f).Transfer(io);
    if (version >= 5)
        stoFieldBlock().Add(m_uMainAttractiveness).Transfer(io);
    if (version >= 6 && stoFieldBlock().Flag(m_bDomainEnabled).Transfer(io))
    {
        if (!m_strParentDomain.Serialize(stream))
            io.Fail("holds a damaged domain name");
    }
    if (loading)
    {
        if (m_vAttractiveness.size() < E_ATTRACTIVENESS_COUNT)
        {
            OX_ERROR(kstoRecordModule, "stoPsTouristActivity::Serialize Attractiveness error : saved too old");
            m_vAttractiveness.resize(E_ATTRACTIVENESS_COUNT, 0u);
        }
        // A stored index may be out of range, and UpdateMainAttractiveness would keep it if no
        // candidate is above 0. Otherwise that call replaces the stored index, and it also
        // supplies one for chunks older than version 5.
        if (m_uMainAttractiveness >= E_MAIN_CANDIDATES)
            m_uMainAttractiveness = 0;
        UpdateMainAttractiveness();
    }
    return io.IsOk();
}

// Answers true on every path; m_bDefined tells whether the parameters may be used. It turns true
// only after the AdditionnalWorkers node was found, while a missing number is just logged.
bool stoPsDynamicActivityParameters::Create(oxXML* document, oxXMLElement* element)
{
    static const char* const kWho = "stoPsDynamicActivityParameters::Create";
    const char* file = document ? document->GetFileName().c_str() : "";
    m_bDefined = false;
    const oxXMLElement* block = element ? element->FindPath("Activity") : nullptr;
    // An absent Activity block is a normal case: nothing is logged and the parameters stay
    // undefined.
    if (!block)
        return true;
    const char* floats[] = {"UpkeepIncreasePercentage", "TouristPercentage", "TrackPercentage"};
    f32* fields[] = {&m_fUpkeepIncreasePercentage, &m_fTouristPercentage, &m_fTrackPercentage};
    for (u32 i = 0; i < 3; ++i)
    {
        const char* text = ActivityChildText(*block, floats[i]);
        if (!text)
            OX_ERROR(kActivityDesignModule, "%s : Can't find %s in file <%s>", kWho, floats[i], file);
        else
            ActivityReadF32(text, *fields[i]);
    }
    const oxXMLElement* workers = block->FindPath("AdditionnalWorkers");
    if (!workers)
    {
        OX_ERROR(kActivityDesignModule, "%s : Can't find AdditionnalWorkers in file <%s>", kWho, file);
        return true;
    }
    for (u32 t = 0; t < E_WORKER_TYPES; ++t)
    {
        // Builds the tag from the index, t = 2 giving T3; the trailing zeros end the string.
        char key[4] = {'T', (char)('1' + t), 0, 0};
        s32 value = 0;
        const char* text = ActivityChildText(*workers, key);
        if (!text)
            OX_ERROR(kActivityDesignModule, "%s : Can't find AdditionnalWorkers/%s in file <%s>", kWho, key, file);
        else if (ActivityReadS32(text, value))
            m_auAdditionalWorkers[t] = (u32)value;
    }
    m_bDefined = true;
    return true;
}

bool stoPsDynamicActivityParameters::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoPsDynamicActivityParameters::Serialize");
    // The flag and all seven numbers are stored even when the parameters are undefined, so the
    // chunk keeps one fixed layout.
    if (io.GetVersion() >= 1)
        stoFieldBlock()
            .Flag(m_bDefined)
            .F32(m_fUpkeepIncreasePercentage, 0.0f)
            .F32(m_fTouristPercentage, 0.0f)
            .F32(m_fTrackPercentage, 0.0f)
            .Add(m_auAdditionalWorkers[0])
            .Add(m_auAdditionalWorkers[1])
            .Add(m_auAdditionalWorkers[2])
            .Add(m_auAdditionalWorkers[3])
            .Transfer(io);
    return io.IsOk();
}
