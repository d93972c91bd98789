#pragma once
// A list of component references in a citizen save: a u32 count checked against the
// bytes left in the chunk, then one reference each through the save's relocation
// (without a save, null ids). Reading replaces the list; a count that cannot fit, or a
// stream that runs short, fails with the list emptied and no fixup left into it.
#include "cbSave.h"
#include "oxStreamIO.h"
#include "oxVector.h"

template <class T>
bool sczSerializeReferenceList(oxStreamIO& stream, cbSave* save, cbSerializeTag& tag, oxVector<T*>& list)
{
    const bool loading = stream.IsLoading();
    u32 count = (u32)list.size();
    bool ok = stream.SerializeU32(count) == 1;
    if (ok && loading)
    {
        const u32 left = tag.GetBytesLeft();
        if (left != cbSerializeTag::E_SIZE_UNKNOWN && (u64)count * 4u > left)
            ok = false;
        else
            list.assign(count, nullptr);
    }
    for (u32 i = 0; ok && i < count; ++i)
    {
        if (save)
            save->SerializePointer(list[i]);
        else
        {
            u32 id = 0;
            ok = stream.SerializeU32(id) == 1;
            list[i] = nullptr;
        }
    }
    if (!ok && loading)
    {
        for (T*& slot : list)
            if (save)
                save->CancelPending(&slot);
        list.clear();
    }
    return ok;
}
