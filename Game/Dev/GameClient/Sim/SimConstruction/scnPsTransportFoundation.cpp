/*
 * Reads the foundation rules of a prototype from XML or from a versioned chunk, and tests
 * altitudes against them. The per-element lists are indexed by element type and brought to one
 * entry per type by both Create and Serialize, while the getters still check the index. Ranges are
 * stored as (low, high) in x and y, and both ends count as inside. Create works on the altitude
 * ranges already in the members, so those have to be filled before it runs.
 */
#include "scnPsTransportFoundation.h"

#include <cstdlib>
#include <utility>

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamBin.h"
#include "oxStreamIO.h"
#include "scBudgetStream.h"
#include "oxXML.h"
#include "slvLevelManager.h"

namespace
{
constexpr const char* kFoundationSectionModule = "SimConstruction";
constexpr u32 kElementCount = scnETransportFoundation_Count;

P2f NoLimit() { return P2f(-scnPsTransportFoundation::s_fNoLimit, scnPsTransportFoundation::s_fNoLimit); }

// Lets the data give the ends either way round: (12, 4) becomes (4, 12).
void Order(P2f& range)
{
    if (range.y < range.x)
        std::swap(range.x, range.y);
}

// The element type a child's tag names (a value name or a number); false for any
// other tag.
bool ElementTypeOf(const oxXMLElement* child, u32& type)
{
    s32 value = -1;
    if (!oxEnumText<scnETransportFoundation>::s_GetInstance()->FromText(child->GetName(), value))
    {
        char* end = nullptr;
        const long number = std::strtol(child->GetName(), &end, 10);
        // The whole tag has to be a number: one with no digits at the start, or with anything
        // after them, is refused.
        if (end == child->GetName() || *end)
            return false;
        value = (s32)number;
    }
    if (value < 0 || value >= (s32)kElementCount)
        return false;
    type = (u32)value;
    return true;
}

void ReadRanges(const oxXMLElement* element, const char* name, oxVector<P2f>& ranges)
{
    ranges.assign(kElementCount, NoLimit());
    const oxXMLElement* list = element ? element->FindPathNoCase(name) : nullptr;
    for (const oxXMLElement* child = list ? list->GetFirstChild() : nullptr; child; child = child->GetNextSibling())
    {
        u32 type = 0;
        if (!ElementTypeOf(child, type))
            continue;
        // Starts from the stored range, so a repeated tag replaces the earlier one when it reads
        // well and leaves it when it does not.
        P2f range = ranges[type];
        if (!scnPsTransportFoundation::s_ReadRange(child->GetData(), range))
        {
            OX_ERROR(kFoundationSectionModule,
                     "TransportFoundation %s/%s: <%s> is not two numbers; the default is kept", name, child->GetName(),
                     child->GetData());
            continue;
        }
        Order(range);
        ranges[type] = range;
    }
}

bool SerializeRange(oxStreamIO& stream, P2f& range)
{
    return stream.SerializeF32(range.x) == 1 && stream.SerializeF32(range.y) == 1;
}

// A list of five entries: the stored count must fit the bytes left in the chunk;
// the list read is then fitted to five with the default.
template <class T, class Io>
bool SerializeList(oxStreamIO& stream, cbSerializeTag& tag, oxVector<T>& list, u32 entryBytes, const T& fill, Io io)
{
    // When writing, this is the list's real length; when loading, it is overwritten by the stored
    // count.
    u32 count = (u32)list.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        const u32 left = tag.GetBytesLeft();
        // Checked before the list is allocated, so a damaged count cannot ask for a huge one.
        // Dividing avoids the overflow that count * entryBytes could have: with 20 bytes left and
        // 8 per entry, 20 / 8 = 2, so a count of 3 is refused.
        if (left == cbSerializeTag::E_SIZE_UNKNOWN || count > left / entryBytes)
        {
            OX_ERROR(kFoundationSectionModule,
                     "scnPsTransportFoundation::Serialize : a list of %u entries does not fit the chunk", count);
            return false;
        }
        list.assign(count, fill);
    }
    for (T& entry : list)
        if (!io(entry))
            return false;
    // All stored entries are read before the cut, which keeps the stream in step with the fields
    // that follow. Three stored entries get two defaults appended; of seven, the last two are
    // dropped.
    if (stream.IsLoading())
        list.resize(kElementCount, fill);
    return true;
}
} // namespace

CE_IMPLEMENT_SECTION_PROPERTIES(scnPsTransportFoundation, cePrototypeSection)

void scnPsTransportFoundation::s_FillPropertySet(mpPropertySet<scnPsTransportFoundation>& set)
{
    using S = scnPsTransportFoundation;
    set.AddVariable("TransportFoundation/MinElement", &S::m_uMinElement, 0, "");
    set.AddVariable("TransportFoundation/MaxElement", &S::m_uMaxElement, 0, "");
    set.AddVariable("TransportFoundation/AltitudeRange", &S::m_AltitudeRange, 0, "");
    set.AddVariable("TransportFoundation/AltitudePropagationRange", &S::m_AltitudePropagationRange, 0, "");
    set.AddVariable("TransportFoundation/MaxDeckBeforePier", &S::m_uMaxDeckBeforePier, 0, "");
    set.AddVariable("TransportFoundation/MaxDeckBetweenPier", &S::m_uMaxDeckBetweenPier, 0, "");
    set.AddVariable("TransportFoundation/DebugColor", &S::m_DebugColor, 0, "");
    set.AddVariable("TransportFoundation/AllowBeginOnlyBridge", &S::m_bAllowBeginOnlyBridge, 0, "");
    set.AddVariable("TransportFoundation/AllowDoubleDeckBefore", &S::m_bAllowDoubleDeckBefore, 0, "");
    set.AddVariable("TransportFoundation/AltitudeValidityRange/UseWaterReference", &S::m_bUseWaterReference, 0, "");
}

scnPsTransportFoundation::scnPsTransportFoundation()
{
    // m_vElements stays empty until Create or a load fills it; GetElement returns 0 meanwhile.
    BindPool("TRANSPORTFOUNDATION");
    m_vAltitudeValidityRange.assign(kElementCount, NoLimit());
    m_vAltitudeAppearanceRange.assign(kElementCount, NoLimit());
}

scnPsTransportFoundation::~scnPsTransportFoundation() = default;

bool scnPsTransportFoundation::s_ReadRange(const char* text, P2f& out)
{
    if (!text)
        return false;
    char* end = nullptr;
    const f32 first = std::strtof(text, &end);
    // A text that ends right after the first number, such as "5", stops here, before end + 1 would
    // step past the terminator.
    if (end == text || !*end)
        return false;
    // "-5 20", "-5;20" and "-5; 20" all give (-5, 20), since strtof skips blanks itself. A minus
    // directly after the first number is taken as the separator: "5-20" gives (5, 20). "5 ; 20"
    // fails, because the blank is the separator and the semicolon is no number. Text after the
    // second number is ignored, and out is written only on success.
    const char* second = end + 1; // one separator, whatever it is
    const f32 last = std::strtof(second, &end);
    if (end == second)
        return false;
    out = P2f(first, last);
    return true;
}

bool scnPsTransportFoundation::Create(oxXML* document, oxXMLElement* element)
{
    (void)document;
    m_vElements.assign(kElementCount, 0);
    const oxXMLElement* list = element ? element->FindPathNoCase("Elements") : nullptr;
    for (const oxXMLElement* child = list ? list->GetFirstChild() : nullptr; child; child = child->GetNextSibling())
    {
        u32 type = 0;
        if (!ElementTypeOf(child, type))
            continue;
        char* end = nullptr;
        const unsigned long count = std::strtoul(child->GetData(), &end, 10);
        if (end == child->GetData() || count > 0xFFFFFFFFul)
        {
            OX_ERROR(kFoundationSectionModule, "TransportFoundation Elements/%s: <%s> is no count; 0 is used",
                     child->GetName(), child->GetData());
            // Unlike a bad range, a bad count also clears what an earlier child of the same type
            // had set.
            m_vElements[type] = 0;
            continue;
        }
        m_vElements[type] = (u32)count;
    }
    ReadRanges(element, "AltitudeValidityRange", m_vAltitudeValidityRange);
    ReadRanges(element, "AltitudeAppearanceRange", m_vAltitudeAppearanceRange);
    // The ordering comes before the copy below, so a propagation range left at (0, 0) takes over
    // an ordered one: an altitude range of (12, 4) ends as (4, 12) in both.
    Order(m_AltitudeRange);
    Order(m_AltitudePropagationRange);
    if (m_AltitudePropagationRange.x == 0.0f && m_AltitudePropagationRange.y == 0.0f)
        m_AltitudePropagationRange = m_AltitudeRange;
    return true;
}

bool scnPsTransportFoundation::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    const bool loading = stream.IsLoading();
    if (version == 0)
    {
        mpIterator iterator;
        GetIterator(iterator);
        const bool ok = iterator.IsValid() && iterator.SerializeAll(stream, loading ? 0 : 3);
        if (!ok && loading)
        {
            OX_ERROR(kFoundationSectionModule, "scnPsTransportFoundation::Serialize : damaged property chunk");
            tag.Skip();
        }
        if (ok && loading)
        {
            // The property form stores the lists with any length: fitted to five as the
            // binary form reads them.
            m_vElements.resize(kElementCount, 0u);
            m_vAltitudeValidityRange.resize(kElementCount, NoLimit());
            m_vAltitudeAppearanceRange.resize(kElementCount, NoLimit());
        }
        return ok;
    }
    if (loading && version > E_CHUNK_VERSION)
    {
        tag.Skip();
        return false;
    }
    // A reading section changes only when the whole chunk was good: it is kept
    // in its own binary form to be read back otherwise.
    oxStreamBin before;
    if (loading)
    {
        before.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        // The nested call sees a writing stream, so it takes no backup of its own and the
        // recursion ends there. The backup holds just what the binary form writes: a new member
        // has to be added to that form too, or a failed load would not bring it back.
        Serialize(before);
    }
    scnPsTransportFoundation& s = *this;

    auto range = [&stream](P2f& r) { return SerializeRange(stream, r); };
    auto word = [&stream](u32& v) { return stream.SerializeU32(v) == 1; };
    bool ok = word(s.m_uMinElement) && word(s.m_uMaxElement) && range(s.m_AltitudeRange);
    // Chunks before version 7 have no propagation range and use the altitude range just read. The
    // branch also runs after a failed read, where the restore below undoes it.
    if (ok && version >= 7)
        ok = range(s.m_AltitudePropagationRange);
    else if (loading)
        s.m_AltitudePropagationRange = s.m_AltitudeRange;
    ok = ok && word(s.m_uMaxDeckBeforePier) && word(s.m_uMaxDeckBetweenPier) &&
         SerializeList(stream, tag, s.m_vElements, 4, 0u, word);
    if (ok && version >= 2)
    {
        // The colour passes through a 32-bit word, so the same lines serve reading and writing.
        u32 argb = s.m_DebugColor.GetARGB();
        ok = word(argb);
        s.m_DebugColor = mgColor::FromARGB(argb);
    }
    // Version 3 alone has this extra byte; it is consumed to reach the next field.
    if (ok && version == 3)
    {
        u8 dropped = 0;
        ok = stream.SerializeU8(dropped) == 1;
    }
    // A chunk older than version 5 leaves the water flag and the validity ranges as they are,
    // whereas missing appearance ranges are reset to no limit below.
    if (ok && version >= 5)
        ok = scSerializeFlag(stream, s.m_bUseWaterReference) &&
             SerializeList(stream, tag, s.m_vAltitudeValidityRange, 8, NoLimit(), range);
    if (ok && version >= 6)
        ok = scSerializeFlag(stream, s.m_bAllowBeginOnlyBridge) && scSerializeFlag(stream, s.m_bAllowDoubleDeckBefore);
    if (ok && version >= 8)
        ok = SerializeList(stream, tag, s.m_vAltitudeAppearanceRange, 8, NoLimit(), range);
    else if (loading)
        s.m_vAltitudeAppearanceRange.assign(kElementCount, NoLimit());
    if (!loading)
        return ok;
    if (!ok)
    {
        // The members may be half overwritten by now. Rewinding the backup and reading it through
        // this same function puts the former values back.
        before.Seek(0, oxStream::E_SEEK_BEGIN);
        before.SetSerializeMode(oxStreamIO::E_IO_READ);
        Serialize(before);
        OX_ERROR(kFoundationSectionModule,
                 "scnPsTransportFoundation::Serialize : damaged TRANSPORTFOUNDATION section (version %u)", version);
        tag.Skip();
        return false;
    }
    return true;
}

P2f scnPsTransportFoundation::GetAppearanceRange(u32 type) const
{
    // A type beyond the list has no limit, so the layout can place it at ordinary clearances.
    return type < m_vAltitudeAppearanceRange.size() ? m_vAltitudeAppearanceRange[type] : NoLimit();
}

// A range that reaches 0, such as (-10, 0), is not underground, nor is the default (0, 0).
bool scnPsTransportFoundation::IsUnderground() const { return m_AltitudeRange.x < 0.0f && m_AltitudeRange.y < 0.0f; }

bool scnPsTransportFoundation::CheckAltitudeValidity(const P3f& point, u32 type, bool& tooLow) const
{
    const slvLevelManager* level = slvLevelManager::s_FindInstance();
    // Without a level manager the ground is taken as height 0.
    const f32 terrain = level ? level->GetHeight(point.x, point.y, false) : 0.0f;
    return CheckAltitudeValidity(point, type, terrain, slvLevelManager::GetWaterLevel(), tooLow);
}

bool scnPsTransportFoundation::CheckAltitudeValidity(const P3f& point, u32 type, f32 terrain, f32 water,
                                                     bool& tooLow) const
{
    if (type >= m_vAltitudeValidityRange.size())
        return true;
    // With terrain 2, water 5 and a point at 8, the clearance is 3 when the water counts and 6
    // when it does not. Against a validity range of (4, 10) the first is too low and the second is
    // valid.
    const f32 ground = m_bUseWaterReference && water > terrain ? water : terrain;
    const f32 clearance = point.z - ground;
    const P2f& range = m_vAltitudeValidityRange[type];
    if (range.x > clearance)
    {
        // tooLow is written only when the result is false; on true the caller's value stays
        // untouched.
        tooLow = true;
        return false;
    }
    if (clearance > range.y)
    {
        tooLow = false;
        return false;
    }
    return true;
}
