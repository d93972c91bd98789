// The track manager's two save chunks: patterns by name and identity, and the
// connector list. Every count is checked against the bytes its chunk still
// holds, and pointers resolve only to objects registered with their class tag.
#include <memory>

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "stConnectorBase.h"
#include "strPsJunction.h"
#include "strPsPlug.h"
#include "strPsTrack.h"
#include "strTrackManager.h"
#include "strTrackParams.h"
#include "strTrackPattern.h"

namespace
{
const char* const kSaveChannel = "SimTrack";
// Least bytes of one entry: a name is a u32 length at least.
constexpr u64 kNameBytes = 4;
// Stands for the tag of a nested chunk wherever the least size of a version 1 record is worked
// out.
constexpr u64 kChunkHeaderBytes = 4;

// Asks whether count elements of at least bytesEach bytes can still be in the chunk. The product
// is taken in 64 bits because a damaged count could wrap in 32: 0x40000000 elements of 8 bytes
// would come out as 0 and pass. A chunk of unknown size is refused.
bool Fits(cbSerializeTag& tag, u64 count, u64 bytesEach)
{
    const u32 left = tag.GetBytesLeft();
    return left != cbSerializeTag::E_SIZE_UNKNOWN && count * bytesEach <= left;
}

// Reads a count and bounds it by the least size of one element, so a damaged number cannot drive
// the caller's loop or an allocation. With 100 bytes left after the count and 8 bytes each, 12
// passes (96) and 13 is refused (104). Passing is a lower bound: elements with long names may
// still run out, which is why callers check again inside their loops.
bool ReadCount(oxStreamIO& stream, cbSerializeTag& tag, u32& count, u64 bytesEach, const char* what)
{
    if (!Fits(tag, 1, 4))
    {
        OX_ERROR(kSaveChannel, "strTrackManager: the %s count is missing", what);
        return false;
    }
    stream.SerializeU32(count);
    // Checked after the read, since the count's own four bytes no longer belong to the elements.
    if (!Fits(tag, count, bytesEach))
    {
        OX_ERROR(kSaveChannel, "strTrackManager: %u saved %s do not fit in the chunk", count, what);
        return false;
    }
    return true;
}

bool ReadName(oxStreamIO& stream, oxFixedString& name, const char* what)
{
    if (name.Serialize(stream))
        return true;
    OX_ERROR(kSaveChannel, "strTrackManager: unreadable %s name", what);
    return false;
}

// Drops one saved identity.
void DropId(oxStreamIO& stream)
{
    u32 id = 0;
    stream.SerializeU32(id);
}

// A view of the save's stream for a second relocation table.
std::shared_ptr<oxStreamIO> Borrow(oxStreamIO& stream)
{
    // The empty deleter leaves the stream with its owner. The reference must therefore outlive the
    // table that borrows it.
    return std::shared_ptr<oxStreamIO>(&stream, [](oxStreamIO*) {});
}
} // namespace

// Saving writes just a name and an identity per pattern; the geometry is found again by name on
// load. Loading picks a reader by chunk version, and the readers differ in what they trust:
// version 2 takes the current pattern, version 1 may restore the saved one, version 0 compares the
// two by position.
bool strTrackManager::Serialize(oxStreamIO& stream, cbSave& save)
{
    // Tested before the tag is built, so for such a save neither direction touches the stream and
    // both stay in step.
    if (save.GetHeaderId() != 0)
        return true;
    cbSerializeTag tag(stream, E_PATTERN_CHUNK_VERSION);
    if (!stream.IsLoading())
    {
        u32 count = (u32)m_vpPattern.size();
        stream.SerializeU32(count);
        for (strTrackPattern* pattern : m_vpPattern)
        {
            oxFixedString name = pattern->GetName();
            name.Serialize(stream);
            // Comes right after the name because ReadPatternsV2 takes the identity from that
            // position.
            save.RegisterObject(pattern, strESaveTag_PATTERN);
        }
        return true;
    }
    if (!tag.IsValid())
    {
        OX_ERROR(kSaveChannel, "strTrackManager: damaged pattern chunk");
        return false;
    }
    // The empty chunk every manager wrote before this one had patterns holds no data.
    if (tag.GetVersion() == 0 && tag.GetBytesLeft() == 0)
        return true;
    // Stays false for an unknown version, which then takes the same way out as a reader that
    // failed.
    bool read = false;
    switch (tag.GetVersion())
    {
    case 2:
        read = ReadPatternsV2(stream, save, tag);
        break;
    case 1:
        read = ReadPatternsV1(stream, save, tag);
        // Whatever follows the records is not read.
        tag.Skip();
        break;
    // Reached only with data in the chunk or a non-zero version ruled out above: an empty version
    // 0 chunk has already returned.
    case 0:
        read = ReadPatternsV0(stream, save, tag);
        break;
    default:
        OX_ERROR(kSaveChannel, "strTrackManager: pattern chunk version %u is unknown", (u32)tag.GetVersion());
        break;
    }
    if (!read)
        tag.Skip();
    // A failed reader stops in the middle of a record, so the rest of the chunk has been skipped
    // by now and the next chunk starts where it should.
    return read;
}

// One record is a name and a four-byte identity, hence the least size of 8. Identities registered
// before a failure stay registered.
bool strTrackManager::ReadPatternsV2(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag)
{
    u32 count = 0;
    if (!ReadCount(stream, tag, count, kNameBytes + 4, "patterns"))
        return false;
    // A tenth of the list. Fewer than ten patterns give 0, and the loop tests for that before the
    // modulo, which would otherwise divide by zero; such a short list reports no progress.
    const u32 step = count / 10;
    for (u32 i = 0; i < count; ++i)
    {
        oxFixedString name;
        // The count check assumed empty names, so the identity's four bytes are checked again once
        // the real name has been read.
        if (!ReadName(stream, name, "pattern") || !Fits(tag, 1, 4))
            return false;
        // A pattern that can be neither found nor built stands for null.
        save.RegisterObject(FindOrLoadPattern(name.c_str()), strESaveTag_PATTERN);
        if (step >= 1 && i % step == 0)
            save.AddPercent(10.0f);
    }
    return true;
}

// Version 1 stores whole parameter sets and patterns. The sets come first because pattern records
// point to them. A saved object that matches a current one gives way to it; one that does not is
// kept by the manager as obsolete, so that saved pointers still find what they were saved against.
bool strTrackManager::ReadPatternsV1(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag)
{
    // The records' own pointers resolve in a table of their own.
    cbSave legacy(save.GetVersion(), save.GetHeaderId());
    legacy.SetStream(Borrow(stream));
    // Holds pairs: the read set at an even index, the current set that replaces it at the next odd
    // one.
    oxVector<strTrackParams*> droppedParams;
    oxVector<strTrackPattern*> droppedPatterns;
    // Patterns are not tried after the sets have failed, but the clean-up below runs in both
    // cases.
    bool read = ReadRestoredParams(stream, save, legacy, tag, droppedParams) &&
                ReadRestoredPatterns(stream, save, legacy, tag, droppedPatterns);
    legacy.ResolvePointers(true);
    // Read sets that gave way to current ones are freed last, once nothing
    // read after them can still point to them: restored tracks move over.
    for (strTrackPattern* pattern : m_vpRestoredPattern)
        for (strPsTrack* track : pattern->GetTracks())
            for (u32 i = 0; track && i < droppedParams.size(); i += 2)
                if (track->GetParams() == droppedParams[i])
                    track->SetParams(droppedParams[i + 1]);
    // The step of 2 matters: the odd entries are the manager's live sets and must survive.
    for (u32 i = 0; i < droppedParams.size(); i += 2)
        delete droppedParams[i];
    for (strTrackPattern* pattern : droppedPatterns)
    {
        pattern->Clear();
        delete pattern;
    }
    legacy.SetStream(nullptr);
    return read;
}

// Reads each set in full, then chooses between it and the current set of the same name. After the
// record comes a small chunk with two identities, the first for the save's table and the second
// for the legacy one; both are bound to the chosen set, so later pointers reach it whichever table
// they go through.
bool strTrackManager::ReadRestoredParams(oxStreamIO& stream, cbSave& save, cbSave& legacy, cbSerializeTag& tag,
                                         oxVector<strTrackParams*>& dropped)
{
    u32 count = 0;
    // Two chunk tags and two identities: 4 * 2 + 8 = 16 bytes at least.
    if (!ReadCount(stream, tag, count, kChunkHeaderBytes * 2 + 8, "parameter sets"))
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        strTrackParams* read = new strTrackParams();
        if (!read->Serialize(stream, legacy))
        {
            OX_ERROR(kSaveChannel, "strTrackManager: saved parameter set %u is damaged", i);
            // Settles open pointer slots first, since some may lie inside the set deleted next.
            legacy.ResolvePointers(true);
            delete read;
            return false;
        }
        strTrackParams* current = FindParams(read->GetName());
        strTrackParams* used = read;
        // The current set is asked, not the read one, and the test has a direction. If the current
        // set allows types 1 and 2 and the saved one 1, 2 and 3, the current set is used; the
        // other way round the saved set is kept.
        if (current && current->IsCompatibleWith(*read))
        {
            used = current;
            // Pushed together and in this order, as ReadPatternsV1 walks the list in pairs.
            dropped.push_back(read);
            dropped.push_back(current);
        }
        else
        {
            read->SetObsolete(true);
            m_vpRestoredParams.push_back(read);
        }
        cbSerializeTag ids(stream, 0);
        if (!ids.IsValid() || !Fits(ids, 2, 4))
        {
            OX_ERROR(kSaveChannel, "strTrackManager: the identities of parameter set <%s> are missing",
                     used->GetName().c_str());
            // The read set is already held by dropped or by m_vpRestoredParams, so it is not lost
            // here.
            return false;
        }
        // The order of these two calls is the order of the identities in the stream.
        save.RegisterObject(used, strESaveTag_PARAMS);
        legacy.RegisterObject(used, strESaveTag_PARAMS);
    }
    return true;
}

// Works like ReadRestoredParams, but an identity chunk here covers the pattern and its parts.
// Those identities carry no names, so they are matched to the parts purely by position.
bool strTrackManager::ReadRestoredPatterns(oxStreamIO& stream, cbSave& save, cbSave& legacy, cbSerializeTag& tag,
                                           oxVector<strTrackPattern*>& dropped)
{
    u32 count = 0;
    if (!ReadCount(stream, tag, count, kChunkHeaderBytes * 2 + 4, "patterns"))
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        strTrackPattern* read = new strTrackPattern();
        if (!read->Serialize(stream, legacy))
        {
            OX_ERROR(kSaveChannel, "strTrackManager: saved pattern %u is damaged", i);
            // Slots the partial record asked to be filled are settled before its parts go.
            legacy.ResolvePointers(true);
            read->Clear();
            delete read;
            return false;
        }
        // A record names only sets read before it and its own parts: what is
        // still unknown is null before the record is compared or used.
        legacy.ResolvePointers(true);
        // Can be null, in which case the read pattern is kept.
        strTrackPattern* current = FindOrLoadPattern(read->GetName().c_str());
        strTrackPattern* used = read;
        if (current && current->IsSameAs(*read))
        {
            used = current;
            dropped.push_back(read);
        }
        else
        {
            read->SetObsolete(true);
            m_vpRestoredPattern.push_back(read);
        }
        cbSerializeTag ids(stream, 0);
        // One identity for the pattern and one per part: 3 tracks, 6 junctions and 2 plugs need
        // 12, or 48 bytes. Counting the parts of the current pattern is valid because IsSameAs has
        // already required equal list sizes.
        const u64 idCount = 1 + (u64)used->GetTracks().size() + used->GetJunctions().size() + used->GetPlugs().size();
        if (!ids.IsValid() || !Fits(ids, idCount, 4))
        {
            OX_ERROR(kSaveChannel, "strTrackManager: the identities of pattern <%s> are missing",
                     used->GetName().c_str());
            return false;
        }
        // Pattern, tracks, junctions, plugs is the stored order; any other would bind identities
        // to the wrong objects.
        save.RegisterObject(used, strESaveTag_PATTERN);
        for (strPsTrack* track : used->GetTracks())
            save.RegisterObject(track, strESaveTag_TRACK);
        for (strPsJunction* junction : used->GetJunctions())
            save.RegisterObject(junction, strESaveTag_JUNCTION);
        for (strPsPlug* plug : used->GetPlugs())
            save.RegisterObject(plug, strESaveTag_PLUG);
    }
    return true;
}

// Version 0 holds no geometry, just names, class types and identities. Saved elements are paired
// with current ones by position, and where they disagree the current object is marked obsolete
// while its remaining identities are still consumed.
bool strTrackManager::ReadPatternsV0(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag)
{
    // The comparison below sets flags but does not clear them, so marks from an earlier load have
    // to go first.
    for (strTrackParams* params : m_vpParams)
        params->SetObsolete(false);
    for (strTrackPattern* pattern : m_vpPattern)
        pattern->SetObsolete(false);
    u32 count = 0;
    if (!ReadCount(stream, tag, count, kNameBytes + 4, "parameter sets"))
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        oxFixedString name;
        u32 classType = 0;
        if (!ReadName(stream, name, "parameter set") || !Fits(tag, 1, 4))
            return false;
        stream.SerializeU32(classType);
        // A set that no longer exists is passed over without an error.
        strTrackParams* current = FindParams(name);
        if (current && (u32)current->GetClassType() != classType)
            current->SetObsolete(true);
    }
    // The 12 bytes are the three list counts, four each.
    if (!ReadCount(stream, tag, count, kNameBytes + 12, "patterns"))
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        oxFixedString name;
        if (!ReadName(stream, name, "pattern"))
            return false;
        // If null, have is 0 below and the record's identities are read and dropped, which keeps
        // the stream aligned for the next pattern.
        strTrackPattern* found = FindOrLoadPattern(name.c_str());
        bool obsolete = false;
        // Tracks, junctions, plugs: class type (not for plugs) and identity.
        for (u32 list = 0; list < 3; ++list)
        {
            const u64 bytesEach = list == 2 ? 4 : 8;
            const char* what = list == 0 ? "tracks" : list == 1 ? "junctions" : "plugs";
            u32 elements = 0;
            if (!ReadCount(stream, tag, elements, bytesEach, what))
                return false;
            const u32 have = !found      ? 0
                             : list == 0 ? (u32)found->GetTracks().size()
                             : list == 1 ? (u32)found->GetJunctions().size()
                                         : (u32)found->GetPlugs().size();
            // Only a surplus of saved elements counts. With 6 tracks now, 4 saved ones can still
            // match, while 8 mark the pattern obsolete.
            obsolete = obsolete || elements > have;
            for (u32 k = 0; k < elements; ++k)
            {
                u32 classType = 0;
                if (list != 2)
                    stream.SerializeU32(classType);
                // Guards the indexing in the tests below, so it has to come first in them.
                const bool exists = k < have;
                if (list == 0 && exists && (u32)found->GetTracks()[k]->GetClassType() == classType)
                    save.RegisterObject(found->GetTracks()[k], strESaveTag_TRACK);
                else if (list == 1 && exists && (u32)found->GetJunctions()[k]->GetClassType() == classType)
                    save.RegisterObject(found->GetJunctions()[k], strESaveTag_JUNCTION);
                else if (list == 2 && exists)
                    save.RegisterObject(found->GetPlugs()[k], strESaveTag_PLUG);
                else
                {
                    // The identity must be consumed even without a match, or the next element
                    // would start four bytes early.
                    DropId(stream);
                    obsolete = true;
                }
            }
        }
        if (found && obsolete)
            found->SetObsolete(true);
    }
    return true;
}

// Stores connectors as identities, after two reserved words and a count. Loading reads into a
// local list and swaps it in at the end, so a refused chunk leaves m_vpConnector as it was.
bool strTrackManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    if (save.GetHeaderId() != 0)
        return true;
    cbSerializeTag tag(stream, E_CONNECTOR_CHUNK_VERSION);
    const bool loading = stream.IsLoading();
    if (loading && !tag.IsValid())
    {
        OX_ERROR(kSaveChannel, "strTrackManager: damaged connector chunk");
        return false;
    }
    // Accepted as it stands, with the connector list left alone.
    if (tag.GetVersion() == 0)
        return true;
    if (loading && tag.GetVersion() > E_CONNECTOR_CHUNK_VERSION)
    {
        OX_ERROR(kSaveChannel, "strTrackManager: connector chunk version %u is unknown", (u32)tag.GetVersion());
        tag.Skip();
        return false;
    }
    u32 reserved[2] = {0, 0};
    // Written as it is when saving, overwritten by the stream when loading.
    u32 count = (u32)m_vpConnector.size();
    // The two reserved words and the count, 12 bytes.
    if (loading && !Fits(tag, 3, 4))
    {
        OX_ERROR(kSaveChannel, "strTrackManager: the connector count is missing");
        tag.Skip();
        return false;
    }
    stream.SerializeU32(reserved[0]);
    stream.SerializeU32(reserved[1]);
    stream.SerializeU32(count);
    if (!loading)
    {
        for (stConnectorBase*& connector : m_vpConnector)
            save.SerializePointer(connector, strESaveTag_CONNECTOR);
        return true;
    }
    if (!Fits(tag, count, 4))
    {
        OX_ERROR(kSaveChannel, "strTrackManager: %u saved connectors do not fit in the chunk", count);
        tag.Skip();
        return false;
    }
    // Connectors load with their entities: an id still unknown here stays
    // null (the fix-up drops null entries) rather than waiting in the list.
    oxVector<stConnectorBase*> connectors(count, nullptr);
    u32 unknown = 0;
    for (stConnectorBase*& connector : connectors)
    {
        // A pending count that grows across the call shows that the identity could not be resolved
        // at once.
        const u32 pending = save.GetPendingCount();
        save.SerializePointer(connector, strESaveTag_CONNECTOR);
        if (save.GetPendingCount() != pending)
        {
            // The pending entry refers to a slot of this local list, which is gone when the
            // function returns. Left in place, a later resolve would write into freed memory.
            save.CancelPending(&connector);
            connector = nullptr;
            ++unknown;
        }
    }
    if (unknown > 0)
        OX_WARNING(kSaveChannel, "strTrackManager: %u saved connectors are unknown", unknown);
    // Unknown connectors go in as null, so the size still equals the saved count.
    m_vpConnector = connectors;
    return true;
}
