#pragma once
// The pointer lists of the tourism chunks (the tourism set's, and the manager's
// chunk of older saves): a count, then that many references of the save.
#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxVector.h"

// Writes or reads one list. Reading resizes the list to the count first; a count
// that the chunk's remaining bytes cannot hold fails (reported by the caller).
// Each reference resolves only to an object registered with tag (0: any).
template <class T>
bool stoSerializePointerList(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag, oxVector<T*>& list, u32 saveTag)
{
    u32 count = (u32)list.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        if ((u64)count * 4u > tag.GetBytesLeft())
            return false;
        list.assign(count, nullptr);
    }
    for (T*& pointer : list)
        save.SerializePointer(pointer, saveTag);
    return true;
}
