#pragma once
// A saved list of component pointers: a count, then one 4-byte save id per entry. On load the
// count is checked against the bytes left (the chunk's end where known, else the stream's)
// before the list is sized, and a refused list is left empty.
#include <vector>

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"

template <class T, class A>
bool cbSerializePointerList(oxStreamIO& stream, cbSave& save, std::vector<T*, A>& list, u32 type, u32 bytesLeft,
                            const char* channel, const char* owner, const char* what)
{
    const bool loading = stream.IsLoading();
    u32 count = (u32)list.size();
    if (stream.SerializeU32(count) != 1)
    {
        OX_ERROR(channel, "%s: the saved %s list is cut short", owner, what);
        if (loading)
        {
            save.CancelPendingRange(list.data(), list.size() * sizeof(T*));
            list.clear();
        }
        return false;
    }
    if (loading)
    {
        const u32 left = bytesLeft != cbSerializeTag::E_SIZE_UNKNOWN ? bytesLeft : stream.GetBytesLeft();
        save.CancelPendingRange(list.data(), list.size() * sizeof(T*));
        if (left != cbSerializeTag::E_SIZE_UNKNOWN && (u64)count * 4u > left)
        {
            OX_ERROR(channel, "%s: the saved count of %u %ss runs past the data", owner, count, what);
            list.clear();
            return false;
        }
        list.assign(count, nullptr);
    }
    for (T*& entry : list)
        save.SerializePointer(entry, type);
    return true;
}
