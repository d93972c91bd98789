/*
 * Moves one deal between memory and a save chunk, with the same code for reading and writing. The
 * member Serialize hands its fields to s_Serialize, which checks the chunk's size, then transfers
 * the pointers through the save and the plain numbers through the stream.
 */
#include "srsResourceTransaction.h"

#include "cbSave.h"
#include "oxStreamIO.h"
#include "srsResourceChunk.h"
#include "stPath.h"

namespace
{
constexpr const char* kTransactionModule = "SimResource";

// Reading: false when the stored object is not loaded yet (left queued in the save).
template <class T>
bool TransferPointer(cbSave& save, T*& slot, u32 tag, bool loading)
{
    // A pending count that changed across the call shows that the pointer was queued instead of
    // resolved.
    const u32 pending = save.GetPendingCount();
    save.SerializePointer(slot, tag);
    return !loading || save.GetPendingCount() == pending;
}
} // namespace

bool srsResourceTransaction::Serialize(oxStreamIO& stream, cbSave& save)
{
    return s_Serialize(stream, save, m_uQuantity, m_iPrice, m_uContactFlowId, m_pContact, m_pPath);
}

bool srsResourceTransaction::s_Serialize(oxStreamIO& stream, cbSave& save, u32& quantity, s32& price,
                                         u32& contactFlowId, scCoResourceAgent*& contact, stPath*& path)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    // Version 0 holds only the contact, 4 bytes; version 3 needs 4 + 4 + 4 + 8 = 20. Fields newer
    // than the chunk keep the caller's values.
    const u32 bytes = 4 + (version >= 1 ? 4 : 0) + (version >= 2 ? 4 : 0) + (version >= 3 ? 8 : 0);
    if (!srsCheckChunkRoom(tag, stream, bytes, "srsResourceTransaction::Serialize", kTransactionModule))
        return false;
    const bool loading = stream.IsLoading();
    bool transferred = TransferPointer(save, contact, srsESaveTag_RESOURCEAGENT, loading);
    // The transfer stands left of && so that the path is consumed even when the contact is
    // pending; otherwise the following fields would be read from the wrong place.
    if (version >= 1)
        transferred = TransferPointer(save, path, stPath::E_SAVE_TAG, loading) && transferred;
    if (version >= 2)
        stream.SerializeU32(quantity);
    if (version >= 3)
    {
        stream.SerializeS32(price);
        stream.SerializeU32(contactFlowId);
    }
    return transferred;
}
