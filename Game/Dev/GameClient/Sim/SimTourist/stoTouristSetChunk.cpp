/*
 * Moves one tourism chunk between a stream and the plain fields of the struct, with the same code
 * for saving and loading: counts and values go out from the fields, or come in and replace them.
 * Serialize walks the sections in one fixed order, the latest additions to the format first, and
 * guards those additions by the version that brought them, so an older chunk simply starts further
 * down. A count read here is checked against the bytes left before a loop or a vector is sized by
 * it. Failures leave through one lambda, which on a load skips the chunk and withdraws its
 * references through CancelPending.
 */
#include "stoTouristSetChunk.h"

#include "cbSave.h"
#include "ceSaveTag.h"
#include "oxLog.h"
#include "oxRandom.h"
#include "oxStreamIO.h"
#include "stoTourismChunk.h"
#include "stoTouristSet.h"

namespace
{
// A count of 4-byte items that the chunk's remaining bytes can hold.
bool FitsChunk(cbSerializeTag& tag, u32 count) { return (u64)count * 4u <= tag.GetBytesLeft(); }

// A count, then the values: written from counters, or read into them (resized).
bool SerializeCounters(oxStreamIO& stream, cbSerializeTag& tag, oxVector<u32>& counters)
{
    // The size goes out on a save; on a load the same variable is overwritten by the saved count.
    u32 count = (u32)counters.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        // Checked before the vector grows, so a damaged count cannot ask for a huge allocation:
        // 1000 counters need 4000 bytes and fail with 100 left. FitsChunk multiplies in 64 bits
        // because a count of 0x40000000 times 4 would wrap to 0 in 32.
        if (!FitsChunk(tag, count))
            return false;
        counters.assign(count, 0u);
    }
    // Zero counters succeed without touching the stream, as data() of an empty vector may be null.
    // Otherwise fewer items moved than asked for means failure.
    return count == 0 || stream.Serialize(counters.data(), 4, count) == count;
}

// Written: a count of 0. Read: a count, then that many references dropped.
bool SerializeDroppedList(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag)
{
    u32 count = 0;
    if (stream.SerializeU32(count) != 1 || (stream.IsLoading() && !FitsChunk(tag, count)))
        return false;
    // On a save the count is 0 and nothing runs. On a load the references still have to be passed
    // over one by one, or the next list would begin at the wrong place.
    for (u32 i = 0; i < count; ++i)
        save.SkipPointer();
    return true;
}

// Written: the fixed generator's 624 state words and its position, then a count of
// 0. Read: the same number of words, the count and its words, all dropped.
bool SerializeDroppedWords(oxStreamIO& stream, cbSerializeTag& tag)
{
    u32 words[oxRandom::E_STATE_WORDS];
    u32 position = 0;
    // A generator made from the fixed seed gives the same words in every save. On a load these
    // locals only serve as a buffer to read over.
    oxRandom(stoTouristSetChunk::E_RANDOM_SEED).CopyState(words, position);
    // The 2 extra items are the position and the count that follows it, so 626 items, or 2504
    // bytes, must be left.
    if (stream.IsLoading() && !FitsChunk(tag, oxRandom::E_STATE_WORDS + 2u))
        return false;
    if (stream.Serialize(words, 4, oxRandom::E_STATE_WORDS) != oxRandom::E_STATE_WORDS ||
        stream.SerializeU32(position) != 1)
        return false;
    u32 count = 0;
    if (stream.SerializeU32(count) != 1 || (stream.IsLoading() && !FitsChunk(tag, count)))
        return false;
    // The position is no longer needed and takes the dropped words one after another.
    for (u32 i = 0; i < count; ++i)
        if (stream.SerializeU32(position) != 1)
            return false;
    return true;
}
} // namespace

bool stoTouristSetChunk::Serialize(oxStreamIO& stream, cbSave& save, const char* module, const char* operation,
                                   bool byKind)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    // Returns false so that a caller can log, clean up and leave in one statement. On a save only
    // the message is written.
    auto fail = [&](const char* what) {
        OX_ERROR(module, "%s : %s", operation, what);
        if (loading)
        {
            tag.Skip();
            // The lists go with the failed read: no reference resolves into them later.
            CancelPending(save);
        }
        return false;
    };
    // Kept in the member because the owner of the chunk tests the version again when it applies
    // the fields.
    m_uVersion = tag.GetVersion();
    const u16 v = m_uVersion;
    // A version above 10 may have a layout this code does not know, so it is refused before any
    // field is read.
    if (!tag.IsValid() || (loading && v > E_CHUNK_VERSION))
        return fail("damaged tourism chunk");
    // A reference resolves to a component of its list's kind only, or to any component.
    auto kind = [byKind](s32 type) { return byKind ? (u32)type : ceSaveTag::E_COMPONENT; };
    // Binds what the component lists have in common, leaving just the vector and its kind to
    // differ below.
    auto list = [&](oxVector<ceComponent*>& pointers, s32 type) {
        return stoSerializePointerList(stream, save, tag, pointers, kind(type));
    };
    // Town halls are entities, not components, so this list goes past the kind lambda and byKind
    // has no effect on it.
    if (v >= 10 && !stoSerializePointerList(stream, save, tag, m_vpTownHall, 0))
        return fail("the town-hall list runs past the chunk");
    // The saved object of the format is always null: read and dropped.
    if (v >= 9)
        save.SkipPointer();
    if (v >= 8)
    {
        // The check allows 4 bytes a record, which is only a coarse bound; a record that is cut
        // off is still caught by its own Serialize below.
        u32 count = (u32)m_vWorkerInfo.size();
        if (stream.SerializeU32(count) != 1 || (loading && !FitsChunk(tag, count)))
            return fail("the worker statistics run past the chunk");
        // Sized before the loop, which then runs once for each saved record in either direction.
        if (loading)
            m_vWorkerInfo.assign(count, stoWorkerInfo());
        for (stoWorkerInfo& info : m_vWorkerInfo)
            if (!info.Serialize(stream))
                return fail("a worker record cannot be read");
    }
    if (v >= 7 && !list(m_vpGemDomain, stoETourismComponent_GEMDOMAIN))
        return fail("the gem-domain list runs past the chunk");
    if (v >= 6 && !m_Profile.Serialize(stream))
        return fail("the tourist profile request cannot be read");
    if (v >= 5 && !list(m_vpGemCompany, stoETourismComponent_SMALLCOMPANY))
        return fail("the small-company list runs past the chunk");
    if (v >= 4 &&
        (!list(m_vpJobProvider, stoETourismComponent_JOBPROVIDER) || !list(m_vpWorker, stoETourismComponent_WORKER)))
        return fail("the job-provider or worker list runs past the chunk");
    if (v >= 3 && !list(m_vpBarrack, stoETourismComponent_BARRACK))
        return fail("the barrack list runs past the chunk");
    if (v >= 2 && !list(m_vpActivity, stoETourismComponent_ACTIVITY))
        return fail("the activity list runs past the chunk");
    // The last guarded section: a chunk of version 0 has none of the above and begins with the
    // inner chunk.
    if (v >= 1 && (!SerializeCounters(stream, tag, m_vImmigrantSinceStart) ||
                   !SerializeCounters(stream, tag, m_vEmigrantSinceStart)))
        return fail("the tourist counters run past the chunk");
    {
        // Written empty, and skipped on a load whatever it holds. The braces end the inner tag
        // before the random state is serialized.
        cbSerializeTag inner(stream, 0);
        if (!inner.IsValid())
            return fail("the inner chunk cannot be read");
        if (loading)
            inner.Skip();
    }
    if (!SerializeDroppedWords(stream, tag))
        return fail("the random state runs past the chunk");
    // These lists are in every version. The || operators run from left to right, so the order of
    // the operands is the order in the stream and must not change.
    if (!list(m_vpTourist, stoETourismComponent_TOURIST) || !SerializeDroppedList(stream, save, tag) ||
        !SerializeDroppedList(stream, save, tag) || !list(m_vpHotel, stoETourismComponent_HOTEL) ||
        !list(m_vpParkEntrance, stoETourismComponent_PARKENTRANCE))
        return fail("a tourist, hotel or park-entrance list runs past the chunk");
    return true;
}

void stoTouristSetChunk::CancelPending(cbSave& save)
{
    // The ranges are the addresses of the vectors' storage, in bytes: 3 pointers of 8 bytes make
    // 24. The call must therefore come before a list is resized or freed.
    save.CancelPendingRange(m_vpTownHall.data(), m_vpTownHall.size() * sizeof(ceEntity*));
    for (oxVector<ceComponent*>* list : {&m_vpGemDomain, &m_vpGemCompany, &m_vpJobProvider, &m_vpWorker, &m_vpBarrack,
                                         &m_vpActivity, &m_vpTourist, &m_vpHotel, &m_vpParkEntrance})
        save.CancelPendingRange(list->data(), list->size() * sizeof(ceComponent*));
}
