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
    const u32 pending = save.GetPendingCount();
    save.SerializePointer(slot, tag);
    return !loading || save.GetPendingCount() == pending;
}
} // namespace

bool srsResourceTransaction::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    const u32 bytes = 4 + (version >= 1 ? 4 : 0) + (version >= 2 ? 4 : 0) + (version >= 3 ? 8 : 0);
    if (!srsCheckChunkRoom(tag, stream, bytes, "srsResourceTransaction::Serialize", kTransactionModule))
        return false;
    const bool loading = stream.IsLoading();
    bool transferred = TransferPointer(save, m_pContact, srsESaveTag_RESOURCEAGENT, loading);
    if (version >= 1)
        transferred = TransferPointer(save, m_pPath, stPath::E_SAVE_TAG, loading) && transferred;
    if (version >= 2)
        stream.SerializeU32(m_uQuantity);
    if (version >= 3)
    {
        stream.SerializeS32(m_iPrice);
        stream.SerializeU32(m_uContactFlowId);
    }
    return transferred;
}
