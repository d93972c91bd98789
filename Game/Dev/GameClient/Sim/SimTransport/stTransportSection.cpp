/*
 * Edits the layout markers on one section and moves the section to and from a save. Each
 * serializer runs the same calls for loading and saving, so the order of the calls is the format,
 * and IsLoading picks the steps needed on reading alone. Serialize takes its version from a chunk
 * tag, SerializeCompact from the save; both end with SerializeMarkers. Markers are shared pointers
 * that several sections may hold: they are stored whole or by key, and sections read by key depend
 * on earlier ones that recorded those keys.
 */
#include "stTransportSection.h"

#include <algorithm>

#include "cbSave.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sltLayoutMarker.h"
#include "stConnectorSave.h"
#include "strTrackManager.h"
#include "strTrackPattern.h"

namespace
{
const char* const kTransportSectionModule = "SimTransport";
// A marker slot takes at least its present byte and its key.
constexpr u32 kMinMarkerSlotBytes = 5;
// Compact records of saves below this version begin with two u32 that are read and dropped.
constexpr s32 kTransportSectionNoLegacyVersion = 17;
constexpr s32 kReversedVersion = 29;

bool F32s(oxStreamIO& stream, std::initializer_list<f32*> values)
{
    bool ok = true;
    // The call stands before "&& ok" so that a failed value does not stop the later ones from
    // being serialized.
    for (f32* v : values)
        ok = stream.SerializeF32(*v) == 1 && ok;
    return ok;
}

// A stored section type; an unknown one is reported and refuses the record.
bool StoreType(s32 stored, stETransportSectionType& type)
{
    // Checked as s32 before the cast; on refusal the caller's type keeps its old value.
    if (stored < stETransportSectionType_NONE || stored > stETransportSectionType_RUNMIDDLE)
    {
        OX_ERROR(kTransportSectionModule, "Section type %d is unknown", stored);
        return false;
    }
    type = (stETransportSectionType)stored;
    return true;
}

// Patterns are saved ahead of the scene and registered with their tag: an id that
// names none of them reads as no pattern (reported), never as an unresolved slot.
void SerializePattern(cbSave& save, strTrackPattern*& pattern)
{
    if (stReadKnownPointer(save, pattern, strESaveTag_PATTERN))
        return;
    OX_ERROR(kTransportSectionModule, "Section: its pattern is not in the save");
    // The record is not refused for this: the section goes on without a pattern.
    pattern = nullptr;
}

strTrackPattern* PatternNamed(const oxFixedString& name)
{
    // Without a track manager each name counts as unknown and gives null.
    strTrackManager* tracks = strTrackManager::s_FindInstance();
    strTrackPattern* pattern = tracks ? tracks->FindOrLoadPattern(name.c_str()) : nullptr;
    if (!pattern)
        OX_ERROR(kTransportSectionModule, "Section track pattern <%s> is unknown", name.c_str());
    return pattern;
}
} // namespace

stTransportSection::stTransportSection() = default;
stTransportSection::~stTransportSection() = default;
// Copies the marker pointers, not the markers: both sections then hold the same ones until
// AdoptMarkers replaces them.
stTransportSection::stTransportSection(const stTransportSection&) = default;
stTransportSection& stTransportSection::operator=(const stTransportSection&) = default;

bool stTransportSection::ToggleReversed()
{
    m_bReversed = m_bReversed ? 0 : 1;
    return m_bReversed != 0;
}

sltLayoutMarkerPtr stTransportSection::AddMarker(ctTag* first, ctTag* second, stCoTransportLine* owner)
{
    // A marker found by its first tag is returned as it is; the second tag and the owner passed in
    // are then ignored.
    if (sltLayoutMarkerPtr found = FindMarker(first))
        return found;
    m_aMarkers.push_back(std::make_shared<sltLayoutMarker>(first, second, owner));
    return m_aMarkers.back();
}

void stTransportSection::ShareMarker(const sltLayoutMarkerPtr& marker)
{
    if (marker && !HasMarker(marker.get()) && !FindMarker(marker->m_pFirstTag))
        m_aMarkers.push_back(marker);
}

// Empty slots are passed over, but a null tag matches a marker that has no first tag.
sltLayoutMarkerPtr stTransportSection::FindMarker(const ctTag* first) const
{
    for (const sltLayoutMarkerPtr& marker : m_aMarkers)
        if (marker && marker->m_pFirstTag == first)
            return marker;
    return nullptr;
}

bool stTransportSection::HasMarker(const sltLayoutMarker* marker) const
{
    for (const sltLayoutMarkerPtr& held : m_aMarkers)
        if (marker && held.get() == marker)
            return true;
    return false;
}

// Drops each marker with that first tag and leaves empty slots in place. Other holders keep the
// marker alive.
void stTransportSection::RemoveMarkerByTag(const ctTag* first)
{
    m_aMarkers.erase(std::remove_if(m_aMarkers.begin(), m_aMarkers.end(),
                                    [first](const sltLayoutMarkerPtr& m) { return m && m->m_pFirstTag == first; }),
                     m_aMarkers.end());
}

// Compares by identity, so unlike RemoveMarkerByTag a null argument clears out the empty slots.
void stTransportSection::RemoveMarker(const sltLayoutMarker* marker)
{
    m_aMarkers.erase(std::remove_if(m_aMarkers.begin(), m_aMarkers.end(),
                                    [marker](const sltLayoutMarkerPtr& m) { return m.get() == marker; }),
                     m_aMarkers.end());
}

void stTransportSection::CollectMarkerTags(oxVector<ctTag*>& tags) const
{
    // A marker without tag adds none: a null in a tag list is no tag.
    for (const sltLayoutMarkerPtr& marker : m_aMarkers)
        if (marker && marker->m_pFirstTag)
            tags.push_back(marker->m_pFirstTag);
}

// Acts on the shared markers themselves: other sections holding one see the change, and a call
// through a second such section acts on it again.
void stTransportSection::SwapMarkerTags()
{
    for (const sltLayoutMarkerPtr& marker : m_aMarkers)
        if (marker)
            marker->SwapTags();
}

// Changes the owner in place, for each holder of the marker. AdoptMarkers is the way to leave
// other holders untouched.
void stTransportSection::SetMarkersOwner(stCoTransportLine* line)
{
    for (const sltLayoutMarkerPtr& marker : m_aMarkers)
        if (marker)
            marker->m_pOwner = line;
}

void stTransportSection::AdoptMarkers(stCoTransportLine* line)
{
    // Taken by reference because the slot itself is replaced. Two sections that share a foreign
    // marker get separate copies when each adopts.
    for (sltLayoutMarkerPtr& marker : m_aMarkers)
        if (marker && marker->m_pOwner != line)
            marker = std::make_shared<sltLayoutMarker>(marker->m_pFirstTag, marker->m_pSecondTag, line);
}

void stTransportSection::MergeMarkersInto(sltLayoutMarkerList& list) const
{
    // Duplicates are told by pointer, not by tag: two markers with the same first tag both enter
    // the list.
    for (const sltLayoutMarkerPtr& marker : m_aMarkers)
        if (marker && std::find(list.begin(), list.end(), marker) == list.end())
            list.push_back(marker);
}

bool stTransportSection::SerializeMarkers(oxStreamIO& stream, cbSave& save, bool ownMarkers)
{
    u32 count = (u32)m_aMarkers.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    const bool reading = stream.IsLoading();
    if (reading)
    {
        // Checked before the slots are allocated. The product needs 64 bits: 858993460 slots times
        // 5 is 4294967300, which would wrap to 4 in 32 bits and pass.
        if ((u64)count * kMinMarkerSlotBytes > stream.GetBytesLeft())
        {
            OX_ERROR(kTransportSectionModule, "Section markers: %u markers run past the end of the data", count);
            m_aMarkers.clear();
            return false;
        }
        // Reading starts from empty slots so that one loop serves both directions; a failure
        // midway leaves the rest null.
        m_aMarkers.assign(count, nullptr);
    }
    for (sltLayoutMarkerPtr& marker : m_aMarkers)
    {
        // An empty slot is stored too, as a 0 byte followed by a key, so the count always matches
        // the slots.
        u8 present = marker ? 1 : 0;
        if (stream.SerializeU8(present) != 1)
            return false;
        if (ownMarkers && present)
        {
            if (reading)
                marker = std::make_shared<sltLayoutMarker>();
            if (!marker->Serialize(stream, save))
                return false;
        }
        u32 key = reading ? 0 : save.GetSharedKey(marker.get());
        if (stream.SerializeU32(key) != 1)
            return false;
        if (!reading)
            continue;
        // Sections read with ownMarkers must come first, since they record the keys that the
        // others look up here.
        if (!present)
            marker = nullptr;
        else if (ownMarkers)
            save.RecordShared(key, marker);
        else
            marker = std::static_pointer_cast<sltLayoutMarker>(save.FindShared(key));
    }
    return true;
}

bool stTransportSection::Serialize(oxStreamIO& stream, cbSave& save, bool ownMarkers)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    const bool reading = stream.IsLoading();
    bool ok = F32s(stream, {&m_vStart.x, &m_vStart.y, &m_vStart.z, &m_vDirection.x, &m_vDirection.y, &m_vBorder.x,
                            &m_vBorder.y, &m_fBorderScale});
    if (version >= 1)
        ok = F32s(stream, {&m_fLength}) && ok;
    if (version >= 2)
    {
        // The type passes through an s32, and reaches the member only once StoreType accepts it.
        s32 type = m_eType;
        ok = stream.SerializeS32(type) == 1 && ok;
        if (reading && ok)
            ok = StoreType(type, m_eType);
        ok = F32s(stream, {&m_fLayoutStart, &m_fLayoutEnd}) && ok;
    }
    if (version >= 5)
        SerializePattern(save, m_pTrackPattern);
    else if (reading && version >= 2)
    {
        // Versions 2 to 4 hold a presence byte and then, if it is set, the pattern's name; older
        // ones hold no pattern.
        u8 has = 0;
        ok = stream.SerializeU8(has) == 1 && ok;
        m_pTrackPattern = nullptr;
        if (ok && has)
        {
            oxFixedString name;
            ok = name.Serialize(stream);
            if (ok)
                m_pTrackPattern = PatternNamed(name);
        }
    }
    else if (reading)
        m_pTrackPattern = nullptr;
    if (version >= 3)
        ok = stream.SerializeU8(m_bActive) == 1 && ok;
    // From here on a failure stops the reading, as the nested records make sense only at the right
    // stream position.
    if (ok && version >= 4)
        ok = m_oFoundation.Serialize(stream, save);
    if (ok && version >= 6)
        ok = m_oLayerValues.Serialize(stream, save);
    if (ok && version >= 7)
        ok = SerializeMarkers(stream, save, ownMarkers);
    if (!ok)
        tag.Skip();
    return ok;
}

// Whether a template is given must agree between saving and loading, because nothing in the record
// tells if the eleven floats are there.
bool stTransportSection::SerializeCompact(oxStreamIO& stream, cbSave& save, bool ownMarkers,
                                          const stTransportSection* templateSection)
{
    const bool reading = stream.IsLoading();
    bool ok = true;
    if (save.GetVersion() < kTransportSectionNoLegacyVersion)
    {
        u32 legacy[2] = {0, 0};
        ok = stream.SerializeU32(legacy[0]) == 1 && stream.SerializeU32(legacy[1]) == 1;
    }
    if (!templateSection)
        ok = F32s(stream, {&m_vStart.x, &m_vStart.y, &m_vStart.z, &m_vDirection.x, &m_vDirection.y, &m_vBorder.x,
                           &m_vBorder.y, &m_fBorderScale, &m_fLength, &m_fLayoutStart, &m_fLayoutEnd}) &&
             ok;
    else if (reading)
    {
        m_vStart = templateSection->m_vStart;
        m_vDirection = templateSection->m_vDirection;
        m_vBorder = templateSection->m_vBorder;
        m_fBorderScale = templateSection->m_fBorderScale;
        m_fLength = templateSection->m_fLength;
        m_fLayoutStart = templateSection->m_fLayoutStart;
        m_fLayoutEnd = templateSection->m_fLayoutEnd;
    }
    // One signed byte here, against four in the chunked record; StoreType gets it widened back to
    // s32.
    s8 type = (s8)m_eType;
    ok = stream.Serialize(&type, 1, 1) == 1 && ok;
    if (reading && ok)
        ok = StoreType(type, m_eType);
    SerializePattern(save, m_pTrackPattern);
    // This record has no active flag, so a section read from it is active.
    if (reading)
        m_bActive = 1;
    ok = ok && m_oFoundation.Serialize(stream, save) && m_oLayerValues.Serialize(stream, save);
    // A save of version 28 has no such byte and reads as not reversed; from 29 on it follows the
    // layer values.
    if (save.GetVersion() >= kReversedVersion)
        ok = ok && stream.SerializeU8(m_bReversed) == 1;
    else if (reading)
        m_bReversed = 0;
    return ok && SerializeMarkers(stream, save, ownMarkers);
}
