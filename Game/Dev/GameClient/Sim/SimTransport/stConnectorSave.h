#pragma once
// Saved pointers that a connector needs during the load itself.
#include "cbSave.h"

// Reads a saved pointer whose target must already be known; an unknown one
// is dropped and the slot keeps what it held before. False in that case.
template <class T>
bool stReadKnownPointer(cbSave& save, T*& slot, u32 tag)
{
    T* const before = slot;
    const u32 pending = save.GetPendingCount();
    save.SerializePointer(slot, tag);
    if (save.GetPendingCount() == pending)
        return true;
    save.CancelPending(&slot);
    slot = before;
    return false;
}
