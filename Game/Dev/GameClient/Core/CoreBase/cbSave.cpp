/*
 * Reads and writes saves: a short header, then objects, pointers as numeric ids and nested
 * versioned chunks. When writing, an object gets its id the first time it is met; when reading, a
 * pointer slot whose target is not registered yet waits in a list until ResolvePointers fills it.
 * A cbSerializeTag brackets one chunk: its constructor handles version and size, its destructor
 * writes the size back or brings the reader to the chunk's end. The process-wide version and size
 * table choose the chunk layout, so they must be set before a tag is constructed. Tags link to
 * their parent per thread and must close in reverse order.
 */
#include "cbSave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "oxFile.h"
#include "oxLog.h"
#include "oxStreamBin.h"
#include "oxStreamIO.h"

namespace
{
const char* const kSaveModule = "CoreBase";
const char* const kInvalidPosition = "cbSerializeTag: Corrupted file, Invalid stream position";

// Innermost open chunk of this thread: nested chunks are bounded by their parent.
thread_local cbSerializeTag* t_pInnermostTag = nullptr;
} // namespace

// --- process-wide save state -----------------------------------------------------

u32 cbSave::s_uCurrentVersion = 0;
cbChunkSizeMap* cbSave::s_pChunkSizes = nullptr;
cbSave::PositionFunction cbSave::s_fnPosition;

// The table is kept as a plain pointer, so it must outlive the tags that use it.
void cbSave::s_SetChunkSizeState(cbChunkSizeMap* table, const PositionFunction& position)
{
    s_pChunkSizes = table;
    s_fnPosition = position;
}

// Both the table and the position function are needed; with either missing, version 36 and up
// falls back to the inline layout.
bool cbSave::s_UsesChunkSizeTable() { return s_uCurrentVersion >= 36 && s_fnPosition && s_pChunkSizes; }

// --- cbSave ----------------------------------------------------------------------

cbSave::cbSave(s32 version, s32 sceneId) : m_iVersion(version), m_iSceneId(sceneId) {}

cbSave::~cbSave() { Close(); }

bool cbSave::Open(const char* path, s32 mode)
{
    if (mode != E_MODE_READ && mode != E_MODE_WRITE)
        return false;
    // Ids start again at 1 in each save, so entries left from an earlier one would match the wrong
    // objects.
    ClearRelocation();
    m_sPath = path ? path : "";
    std::shared_ptr<oxFile> file = std::make_shared<oxFile>();
    if (!file->Open(m_sPath, oxString(mode == E_MODE_READ ? "rb" : "wb")))
    {
        m_pStream.reset();
        return false;
    }
    // The stream is set only once the file is open. After a failed open it is null, and the
    // pointer methods that test it do nothing.
    m_pStream = file;
    return SerializeHeader();
}

bool cbSave::OpenMemory(const char* path, s32 mode)
{
    if (mode != E_MODE_READ && mode != E_MODE_WRITE)
        return false;
    ClearRelocation();
    m_sPath = path ? path : "";
    // A stream already held is used as it stands and mode is not applied to it; only a new stream
    // takes the mode.
    if (!m_pStream)
    {
        std::shared_ptr<oxStreamBin> stream = std::make_shared<oxStreamBin>();
        stream->SetSerializeMode((u32)mode);
        m_pStream = stream;
    }
    return SerializeHeader();
}

void cbSave::Close()
{
    m_pStream.reset();
    ClearRelocation();
}

bool cbSave::SerializeHeader()
{
    oxStreamIO& stream = *m_pStream;
    // Loading goes into locals, so an incomplete header leaves the members unchanged. The version
    // must come first, since it decides whether the full-data byte follows.
    s32 version = m_iVersion;
    s32 sceneId = m_iSceneId;
    u8 fullData = m_bFullData;
    bool ok = stream.SerializeS32(version) == 1 && stream.SerializeS32(sceneId) == 1;
    if (ok && version >= E_VERSION_FULL_DATA_FLAG)
        ok = stream.Serialize(&fullData, 1, 1) == 1;
    if (!ok)
    {
        OX_ERROR(kSaveModule, "cbSave: incomplete header in <%s>", m_sPath.c_str());
        return false;
    }
    if (stream.IsLoading())
    {
        m_iVersion = version;
        m_iSceneId = sceneId;
        // Saves older than the flag carry every array.
        m_bFullData = version >= E_VERSION_FULL_DATA_FLAG ? fullData : 1;
    }
    return true;
}

void cbSave::ClearRelocation()
{
    m_oWriteIds.clear();
    // Id 0 is kept for null, so counting starts at 1.
    m_uNextId = 1;
    m_oLoaded.clear();
    m_oLoadedTags.clear();
    m_oLoadedKinds.clear();
    m_vPending.clear();
    m_vPendingWeak.clear();
    m_oShared.clear();
    m_vUnique.clear();
    m_vIndexed.clear();
    m_vSortable.clear();
}

bool cbSave::IsReading() const { return m_pStream && m_pStream->IsLoading(); }

void cbSave::RecordShared(u32 key, const std::shared_ptr<void>& object)
{
    if (key == 0)
        return;
    // The map shares ownership, so the object lives at least until ClearRelocation.
    m_oShared[key] = object;
    // Weak pointers read before their shared object get it now.
    for (auto it = m_vPendingWeak.begin(); it != m_vPendingWeak.end();)
    {
        if (it->m_uKey != key)
        {
            ++it;
            continue;
        }
        it->m_fnAssign(object);
        it = m_vPendingWeak.erase(it);
    }
}

// Writes the shared key, or reads it and assigns the object if it is recorded. Otherwise the weak
// pointer is null until RecordShared gets the key. The slot address is stored only so that the
// cancel methods can find the entry.
void cbSave::SerializeWeakSlot(void* slot, const WeakAssign& assign, const void* value)
{
    if (!m_pStream)
        return;
    if (!IsReading())
    {
        u32 key = GetSharedKey(value);
        SerializeId(key);
        return;
    }
    u32 key = 0;
    if (!SerializeId(key) || key == 0)
    {
        assign(nullptr);
        return;
    }
    auto found = m_oShared.find(key);
    if (found != m_oShared.end())
    {
        assign(found->second);
        return;
    }
    assign(nullptr);
    m_vPendingWeak.push_back(WeakFixup{slot, assign, key});
}

// For callers that need the object at once: an unknown key is an error here and is not queued as
// in SerializeWeakSlot.
std::shared_ptr<void> cbSave::FindShared(u32 key)
{
    if (key == 0)
        return nullptr;
    auto found = m_oShared.find(key);
    if (found == m_oShared.end())
    {
        OX_ERROR(kSaveModule, "Can't relocate weak ptr on the fly, serialize shared_ptr before wreak_ptr");
        return nullptr;
    }
    return found->second;
}

u32 cbSave::GetWriteId(const void* object)
{
    // emplace inserts only an unknown address, and the counter moves only then: writing A, B, A
    // gives 1, 2, 1. An address must therefore not be reused for another object during one save.
    auto inserted = m_oWriteIds.emplace(object, m_uNextId);
    if (inserted.second)
        ++m_uNextId;
    return inserted.first->second;
}

// Unlike GetWriteId, this gives out no id; 0 means the object has none yet.
u32 cbSave::FindWriteId(const void* object) const
{
    const auto found = m_oWriteIds.find(object);
    return found != m_oWriteIds.end() ? found->second : 0;
}

// Uses the stream without a test, so callers check m_pStream first.
bool cbSave::SerializeId(u32& id) { return m_pStream->SerializeObject(id) == 1; }

// Ties an object to its id. The call must stand at the same place in the stream when writing and
// reading, because the id itself is stored there. Pointers read earlier are not patched here but
// in ResolvePointers.
void cbSave::RegisterObject(const void* object, u32 typeTag, u32 kindTag)
{
    if (!m_pStream)
        return;
    if (!IsReading())
    {
        u32 id = object ? GetWriteId(object) : 0;
        SerializeId(id);
        return;
    }
    // A null object stands for its id too (a tag or prototype the game no longer has):
    // pointers to it read as null at once instead of holding the stored id.
    u32 id = 0;
    if (SerializeId(id) && id != 0)
    {
        m_oLoaded[id] = const_cast<void*>(object);
        // An id registered again without a tag must not keep the old tag, or LoadedFor would judge
        // the new object by it; hence the erase.
        if (typeTag)
            m_oLoadedTags[id] = typeTag;
        else
            m_oLoadedTags.erase(id);
        if (kindTag)
            m_oLoadedKinds[id] = kindTag;
        else
            m_oLoadedKinds.erase(id);
    }
}

// Guards a slot against an object of another type. An expected tag of 0 turns the check off;
// otherwise the type tag or the kind tag must match, and an object registered without tags is
// refused. A refusal gives null.
void* cbSave::LoadedFor(u32 id, void* object, u32 expectedTag)
{
    if (!expectedTag || !object)
        return object;
    auto tag = m_oLoadedTags.find(id);
    const u32 registered = tag != m_oLoadedTags.end() ? tag->second : 0;
    if (registered == expectedTag)
        return object;
    auto kind = m_oLoadedKinds.find(id);
    if (kind != m_oLoadedKinds.end() && kind->second == expectedTag)
        return object;
    OX_ERROR(kSaveModule, "cbSave: object %u of <%s> is not of the expected kind (%08x, registered as %08x)", id,
             m_sPath.c_str(), expectedTag, registered);
    return nullptr;
}

// Writes the target's id, or reads it and fills the slot. If id 5 is read before its target
// registers, the slot holds the number 5 as an address, so it must not be followed before
// ResolvePointers. The slot must also stay where it is in memory until then, or be cancelled.
void cbSave::SerializePointerSlot(void* slot, void* value, AssignFunction assign, u32 expectedTag)
{
    if (!m_pStream)
        return;
    if (!IsReading())
    {
        u32 id = value ? GetWriteId(value) : 0;
        SerializeId(id);
        return;
    }
    u32 id = 0;
    if (!SerializeId(id) || id == 0)
    {
        assign(slot, nullptr);
        return;
    }
    auto found = m_oLoaded.find(id);
    if (found != m_oLoaded.end())
    {
        assign(slot, LoadedFor(id, found->second, expectedTag));
        return;
    }
    // Kept as it was stored until its target registers.
    assign(slot, reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
    m_vPending.push_back(Fixup{slot, assign, id, expectedTag});
}

// Passes over one stored id when reading. When writing it stores 0, so the field is still there
// and reads as null.
void cbSave::SkipPointer()
{
    if (!m_pStream)
        return;
    u32 id = 0;
    SerializeId(id);
}

void cbSave::SkipPointerList()
{
    if (!m_pStream)
        return;
    u32 count = 0;
    // When writing, the count of 0 just stored is already a complete, empty list.
    if (!SerializeId(count) || !IsReading())
        return;
    const u32 left = m_pStream->GetBytesLeft();
    // Each id takes 4 bytes. The product is 64-bit because a damaged count such as 0x40000001
    // would wrap to 4 in 32 bits and pass. 0xFFFFFFFF means the stream does not know its length.
    if (left != 0xFFFFFFFFu && (u64)count * 4 > left)
    {
        OX_ERROR(kSaveModule, "cbSave: pointer list of %u entries runs past the end of <%s>", count, m_sPath.c_str());
        return;
    }
    // Dropped ids are not queued: there is no slot to fill later.
    for (u32 i = 0; i < count; ++i)
    {
        u32 id = 0;
        if (!SerializeId(id))
            return;
    }
}

// Fills the waiting slots whose targets have registered since. Without final, the rest stay queued
// for a later call; with final they become null. The result is true only if nothing was left open,
// so a final call that had to null a slot still returns false.
bool cbSave::ResolvePointers(bool final)
{
    bool all = true;
    std::vector<Fixup> kept;
    for (auto it = m_vPending.rbegin(); it != m_vPending.rend(); ++it)
    {
        auto found = m_oLoaded.find(it->m_uId);
        if (found != m_oLoaded.end())
        {
            it->m_pfnAssign(it->m_pSlot, LoadedFor(it->m_uId, found->second, it->m_uTag));
            continue;
        }
        all = false;
        if (final)
            it->m_pfnAssign(it->m_pSlot, nullptr);
        else
            kept.push_back(*it);
    }
    // The loop runs from the last entry to the first, so the kept ones are turned back into
    // reading order.
    std::reverse(kept.begin(), kept.end());
    m_vPending.swap(kept);
    // Weak entries are filled by RecordShared alone, so any still here have no object. They were
    // set to null when queued and can simply be dropped.
    if (!m_vPendingWeak.empty())
    {
        all = false;
        if (final)
        {
            OX_ERROR(kSaveModule, "Can't relocate weak ptr on the fly, serialize shared_ptr before wreak_ptr");
            m_vPendingWeak.clear();
        }
    }
    return all;
}

// Forgets the slots in [begin, begin + bytes) without writing to them. Call it before that memory
// is freed or reused; otherwise ResolvePointers would later write into it.
void cbSave::CancelPendingRange(const void* begin, size_t bytes)
{
    const auto* first = static_cast<const u8*>(begin);
    auto inside = [first, bytes](const void* slot) {
        const auto* at = static_cast<const u8*>(slot);
        return at >= first && at < first + bytes;
    };
    std::erase_if(m_vPending, [&](const Fixup& fixup) { return inside(fixup.m_pSlot); });
    std::erase_if(m_vPendingWeak, [&](const WeakFixup& fixup) { return inside(fixup.m_pSlot); });
}

void cbSave::CancelPending(void* slot)
{
    for (auto it = m_vPending.begin(); it != m_vPending.end();)
    {
        if (it->m_pSlot == slot)
        {
            // The slot still holds the stored id as an address, so it is nulled before the entry
            // goes. Weak pointers below are null already.
            it->m_pfnAssign(slot, nullptr);
            it = m_vPending.erase(it);
        }
        else
            ++it;
    }
    for (auto it = m_vPendingWeak.begin(); it != m_vPendingWeak.end();)
        it = it->m_pSlot == slot ? m_vPendingWeak.erase(it) : it + 1;
}

bool cbSave::AddUnique(void* object)
{
    if (std::find(m_vUnique.begin(), m_vUnique.end(), object) != m_vUnique.end())
        return false;
    m_vUnique.push_back(object);
    return true;
}

// Gives the object's position in the list, adding it at the end when new: A, B, A gives 0, 1, 0.
// Null is treated like any other address.
u32 cbSave::FindOrAdd(void* object)
{
    auto it = std::find(m_vIndexed.begin(), m_vIndexed.end(), object);
    if (it != m_vIndexed.end())
        return (u32)(it - m_vIndexed.begin());
    m_vIndexed.push_back(object);
    return (u32)(m_vIndexed.size() - 1);
}

// An empty comparison leaves the order alone. Equal elements may change places, since std::sort is
// not stable.
void cbSave::Sort(const Comparison& less)
{
    if (less)
        std::sort(m_vSortable.begin(), m_vSortable.end(), less);
}

void cbSave::SetProgressRange(f32 min, f32 max)
{
    m_fRangeMin = min;
    m_fRangeMax = max;
    m_fProgress = min;
    // The percent is reset here and both callbacks are called, so a SetPercent(0) right afterwards
    // calls neither again.
    m_fPercent = 0.0f;
    if (m_fnOverall)
        m_fnOverall(min);
    if (m_fnStep)
        m_fnStep(0.0f);
}

void cbSave::SetPercent(f32 percent)
{
    // A NaN counts as no progress, so the values stay comparable.
    const f32 q = (std::isnan(percent) || percent < 0.0f) ? 0.0f : percent;
    // The step callback gets the value without the upper limit, the overall progress the limited
    // one. With a range of 20 to 60, 50 gives 40, and 150 sends 150 to the step but 60 to the
    // overall.
    const f32 clamped = std::min(q, 100.0f);
    if (q != m_fPercent)
    {
        m_fPercent = q;
        if (m_fnStep)
            m_fnStep(q);
    }
    f32 overall;
    // The two ends are taken directly, so they are met exactly, without rounding.
    if (clamped <= 0.0f)
        overall = m_fRangeMin;
    else if (clamped >= 100.0f)
        overall = m_fRangeMax;
    else
        overall = m_fRangeMin + (m_fRangeMax - m_fRangeMin) * clamped / 100.0f;
    if (overall != m_fProgress)
    {
        m_fProgress = overall;
        if (m_fnOverall)
            m_fnOverall(overall);
    }
}

// --- cbSerializeTag --------------------------------------------------------------

cbSerializeTag::Layout cbSerializeTag::s_CurrentLayout()
{
    // Up to 20 is legacy, 21 to 35 inline; from 36 the table is used if it is set up.
    if (cbSave::s_uCurrentVersion <= 20)
        return E_LAYOUT_LEGACY;
    return cbSave::s_UsesChunkSizeTable() ? E_LAYOUT_TABLE : E_LAYOUT_INLINE;
}

// Tells whether a plausible chunk starts the given number of bytes further on, without moving the
// stream. It must have an accepted version (not checked in the table layout), a usable size and an
// end inside the open parent chunk or, without one, the stream.
bool cbSerializeTag::s_IsChunkAhead(oxStreamIO& stream, u32 ahead, u16 maxVersion)
{
    const cbSerializeTag* parent = t_pInnermostTag;
    const bool bounded = parent && &parent->m_rStream == &stream && parent->m_bReading;
    const u32 parentEnd = bounded ? parent->m_uEnd : E_SIZE_UNKNOWN;
    const Layout layout = s_CurrentLayout();
    u64 end = 0;
    u64 limit = 0;
    if (layout == E_LAYOUT_TABLE)
    {
        // The table lists every chunk by the position after its version byte.
        const u64 position = cbSave::s_fnPosition();
        // With position 100 and ahead 0 the version byte is at 100, so the chunk is listed under
        // 101.
        auto found = cbSave::s_pChunkSizes->find((u32)(position + ahead + 1));
        if (found == cbSave::s_pChunkSizes->end() || found->second == E_SIZE_UNKNOWN)
            return false;
        end = (u64)found->first + found->second;
        const u32 left = stream.GetBytesLeft();
        limit = left == 0xFFFFFFFFu ? E_SIZE_UNKNOWN : position + left;
    }
    else
    {
        const u8* data = static_cast<const u8*>(stream.GetData());
        const u32 left = stream.GetBytesLeft();
        const u32 header = layout == E_LAYOUT_LEGACY ? 8 : 4;
        // The order matters: left is compared with header first, so that left - header cannot wrap
        // below zero.
        if (!data || left == 0xFFFFFFFFu || left < header || left - header < ahead)
            return false;
        const u8* at = data + ahead;
        u32 version = 0;
        u32 size = 0;
        u32 fieldSize = 3;
        if (layout == E_LAYOUT_LEGACY)
        {
            // Legacy headers are 8 bytes, low byte first: tag, version, size. Inline headers are
            // 4: a version byte, then the size with the high byte first.
            if ((u32)(at[0] | (at[1] << 8)) != E_LEGACY_TAG)
                return false;
            version = (u32)(at[2] | (at[3] << 8));
            size = (u32)at[4] | ((u32)at[5] << 8) | ((u32)at[6] << 16) | ((u32)at[7] << 24);
            fieldSize = 4;
        }
        else
        {
            version = at[0];
            size = ((u32)at[1] << 16) | ((u32)at[2] << 8) | (u32)at[3];
        }
        if (version > maxVersion || size < fieldSize)
            return false;
        const u64 position = stream.Tell();
        // The size counts from its own field. An inline chunk at 100 with size 10 has that field
        // at 101 and ends at 100 + 0 + (4 - 3) + 10 = 111.
        end = position + ahead + (header - fieldSize) + size;
        limit = position + left;
    }
    return end <= (parentEnd != E_SIZE_UNKNOWN ? (u64)parentEnd : limit);
}

cbSerializeTag::cbSerializeTag(oxStreamIO& stream, u16 version)
    : m_rStream(stream)
    , m_pParent(t_pInnermostTag)
    , m_uVersion(version)
    , m_bReading(stream.IsLoading())
{
    t_pInnermostTag = this;
    // The layout is fixed for the tag's life, so the destructor closes the chunk the way it was
    // opened even if the global version changes in between.
    m_eLayout = s_CurrentLayout();
    Open(version);
    // Set after Open, so the header is still read under the outer bound, and m_uEnd is settled
    // when the stream gets this tag.
    if (m_bReading)
        m_pOuterBound = stream.SetReadBound(this);
}

void cbSerializeTag::Open(u16 version)
{
    oxStreamIO& stream = m_rStream;

    // Version part.
    u16 stored = version;
    if (m_eLayout == E_LAYOUT_LEGACY)
    {
        u16 tag = E_LEGACY_TAG;
        if (stream.Serialize(&tag, 2, 1) != 1 || stream.Serialize(&stored, 2, 1) != 1)
        {
            if (m_bReading)
            {
                m_uVersion = 0;
                Refuse(GetPosition());
            }
            return;
        }
        if (m_bReading && tag != E_LEGACY_TAG)
            OX_ERROR(kSaveModule, "cbSerializeTag: Corrupted file, Invalid tag");
    }
    else
    {
        if (!m_bReading && version > 0xFF)
            OX_ERROR(kSaveModule, "cbSerializeTag: chunk version %u does not fit in a byte", (u32)version);
        u8 small = (u8)version;
        if (stream.Serialize(&small, 1, 1) != 1)
        {
            if (m_bReading)
            {
                m_uVersion = 0;
                // A header that cannot be read becomes an empty chunk of version 0 ending right
                // here.
                Refuse(GetPosition());
            }
            return;
        }
        stored = small;
    }
    if (m_bReading)
    {
        m_uVersion = stored;
        if (stored > version)
            OX_ERROR(kSaveModule, "cbSerializeTag: Wrong file version");
    }

    // Size part.
    if (m_eLayout == E_LAYOUT_TABLE)
    {
        // Taken after the version byte; this position is the chunk's key in the table for both
        // writer and reader.
        m_uStart = cbSave::s_fnPosition();
        cbChunkSizeMap& table = *cbSave::s_pChunkSizes;
        if (!m_bReading)
        {
            // Stands in until the destructor knows the size.
            table[m_uStart] = E_SIZE_UNKNOWN;
            return;
        }
        auto found = table.find(m_uStart);
        // A chunk missing from the table gets size 0 and so ends where it starts.
        m_uChunkSize = found == table.end() ? 0 : found->second;
        OX_ASSERT_TEXT(m_uChunkSize != E_SIZE_UNKNOWN, kSaveModule, "( m_iChunkSize != U32_ERROR)",
                       "cbSerializeTag: Invalid ChunkSize");
        if (m_uChunkSize == E_SIZE_UNKNOWN)
        {
            m_bValid = false; // no end known: the close leaves the position alone
            return;
        }
        // Added in 64 bits, so a huge size cannot wrap round and look as if it fits. A chunk that
        // passes the limit is cut to it.
        const u64 end = (u64)m_uStart + m_uChunkSize;
        const u32 limit = GetReadLimit();
        if (limit != E_SIZE_UNKNOWN && end > limit)
            Refuse(limit);
        else
            m_uEnd = (u32)end;
        return;
    }

    m_uStart = stream.Tell();
    const u32 fieldSize = m_eLayout == E_LAYOUT_LEGACY ? 4 : 3;
    if (!m_bReading)
    {
        // Holds the place of the size, which the destructor writes over once the end is known.
        const u8 unknown[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        stream.Write(unknown, 1, fieldSize);
        return;
    }
    u8 bytes[4] = {};
    if (stream.Serialize(bytes, 1, fieldSize) != fieldSize)
    {
        Refuse(GetPosition());
        return;
    }
    if (m_eLayout == E_LAYOUT_LEGACY)
        m_uChunkSize = (u32)bytes[0] | ((u32)bytes[1] << 8) | ((u32)bytes[2] << 16) | ((u32)bytes[3] << 24);
    else
        m_uChunkSize = ((u32)bytes[0] << 16) | ((u32)bytes[1] << 8) | (u32)bytes[2];
    // The size counts its own field, so anything smaller is damage.
    if (m_uChunkSize < fieldSize)
    {
        Refuse(m_uStart + fieldSize);
        return;
    }
    const u64 end = (u64)m_uStart + m_uChunkSize;
    const u32 limit = GetReadLimit();
    if (limit != E_SIZE_UNKNOWN && end > limit)
        Refuse(limit);
    else
        m_uEnd = (u32)end;
}

cbSerializeTag::~cbSerializeTag()
{
    t_pInnermostTag = m_pParent;
    // The outer bound comes back before the moves below, which therefore no longer run under this
    // chunk's own bound.
    if (m_bReading)
        m_rStream.SetReadBound(m_pOuterBound);
    if (!m_bReading)
    {
        if (m_eLayout == E_LAYOUT_TABLE)
        {
            if (cbSave::s_pChunkSizes && cbSave::s_fnPosition)
                (*cbSave::s_pChunkSizes)[m_uStart] = cbSave::s_fnPosition() - m_uStart;
            return;
        }
        const u32 end = m_rStream.Tell();
        // The size field is included: 7 bytes of content after a 3-byte field give 10.
        const u32 size = end - m_uStart;
        u8 bytes[4];
        u32 fieldSize = 4;
        if (m_eLayout == E_LAYOUT_LEGACY)
        {
            bytes[0] = (u8)size;
            bytes[1] = (u8)(size >> 8);
            bytes[2] = (u8)(size >> 16);
            bytes[3] = (u8)(size >> 24);
        }
        else
        {
            fieldSize = 3;
            if (size > 0xFFFFFFu)
            {
                // Left as FF FF FF: a reader refuses it instead of cutting the chunk short.
                OX_ERROR(kSaveModule, "cbSerializeTag: chunk of %u bytes does not fit its 3-byte size", size);
                return;
            }
            bytes[0] = (u8)(size >> 16);
            bytes[1] = (u8)(size >> 8);
            bytes[2] = (u8)size;
        }
        if (m_rStream.Seek((s32)m_uStart, oxStream::E_SEEK_BEGIN) != 0)
        {
            OX_ERROR(kSaveModule, "cbSerializeTag: can't write back the chunk size");
            return;
        }
        m_rStream.Write(bytes, 1, fieldSize);
        // Back to the end, or the next write would overwrite this chunk's content.
        m_rStream.Seek((s32)end, oxStream::E_SEEK_BEGIN);
        return;
    }

    if (m_uEnd == E_SIZE_UNKNOWN)
        return;
    const u32 position = GetPosition();
    // A refused chunk has been reported already, so only a valid one that was read too short or
    // too far is reported here.
    if (m_bValid && position != m_uEnd)
        OX_ERROR(kSaveModule, "%s", kInvalidPosition);
    if (m_eLayout == E_LAYOUT_TABLE)
    {
        // Past the end is left as it is: the bytes are consumed already.
        if (position < m_uEnd)
            DropBytesUntil(m_uEnd);
        return;
    }
    // Seeking also brings back a reader that went too far. If the seek fails, the rest is read and
    // dropped, which can only go forward.
    if (m_rStream.Seek((s32)m_uEnd, oxStream::E_SEEK_BEGIN) != 0 && m_rStream.Tell() < m_uEnd)
        DropBytesUntil(m_uEnd);
}

// Moves to the chunk's end while the tag stays open. The destructor then finds the expected
// position and reports nothing.
void cbSerializeTag::Skip()
{
    if (!m_bReading)
    {
        OX_ERROR(kSaveModule, "cbSerializeTag:Skip() Invalid call in write mode");
        return;
    }
    OX_ASSERT_TEXT(m_uChunkSize != E_SIZE_UNKNOWN, kSaveModule, "m_iChunkSize != U32_ERROR",
                   "cbSerializeTag:Skip() Wrong chunk size");
    OX_ASSERT_TEXT(m_uStart != 0, kSaveModule, "m_iPreviousOffset != 0", "cbSerializeTag:Skip() Wrong chunk size");
    if (m_uEnd == E_SIZE_UNKNOWN)
        return;
    // From version 36 on, m_uEnd may be a logical position that the stream cannot seek to, so the
    // bytes are read away.
    if (cbSave::s_uCurrentVersion <= 35)
        m_rStream.Seek((s32)m_uEnd, oxStream::E_SEEK_BEGIN);
    else
        DropBytesUntil(m_uEnd);
}

// False when writing, when no end is known, and also when the reader is already past the end.
bool cbSerializeTag::IsAtEnd() { return m_bReading && m_uEnd != E_SIZE_UNKNOWN && GetPosition() == m_uEnd; }

u32 cbSerializeTag::GetBytesLeft()
{
    if (!m_bReading || m_uEnd == E_SIZE_UNKNOWN)
        return E_SIZE_UNKNOWN;
    const u32 here = GetPosition();
    return here < m_uEnd ? m_uEnd - here : 0;
}

// In the table layout the position comes from the registered function, otherwise from the stream.
// It must be the same measure as m_uStart and m_uEnd, which are compared with it.
u32 cbSerializeTag::GetPosition()
{
    if (m_eLayout == E_LAYOUT_TABLE && cbSave::s_fnPosition)
        return cbSave::s_fnPosition();
    return m_rStream.Tell();
}

u32 cbSerializeTag::GetReadLimit()
{
    // A parent on another stream counts positions differently, so it sets no limit here.
    if (m_pParent && &m_pParent->m_rStream == &m_rStream && m_pParent->m_bReading &&
        m_pParent->m_uEnd != E_SIZE_UNKNOWN)
        return m_pParent->m_uEnd;
    const u32 left = m_rStream.GetBytesLeft();
    if (left == 0xFFFFFFFFu)
        return E_SIZE_UNKNOWN;
    // The stream position may differ from the logical one (table layout): measure from here.
    const u32 here = GetPosition();
    const u64 limit = (u64)here + left;
    // Held one below E_SIZE_UNKNOWN, so that a known limit is never taken for a missing one.
    return limit >= E_SIZE_UNKNOWN ? E_SIZE_UNKNOWN - 1 : (u32)limit;
}

// Marks the chunk as damaged but gives it an end, so the destructor can still bring the stream to
// a defined place.
void cbSerializeTag::Refuse(u32 end)
{
    m_bValid = false;
    m_uEnd = end;
    OX_ERROR(kSaveModule, "%s", kInvalidPosition);
}

// Reads forward in blocks: 10000 bytes go as 4096, 4096 and 1808. Progress is measured by
// GetPosition, not by the bytes got, since the two may differ in the table layout.
void cbSerializeTag::DropBytesUntil(u32 end)
{
    u8 scratch[4096];
    u32 position = GetPosition();
    while (position < end)
    {
        const u32 wanted = std::min<u32>(end - position, (u32)sizeof(scratch));
        const u32 got = m_rStream.Serialize(scratch, 1, wanted);
        const u32 next = GetPosition();
        if (got == 0 || next <= position)
            break; // the stream ran dry or does not move: stop rather than spin
        position = next;
    }
}
