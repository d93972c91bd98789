#pragma once
// The owner of every live information record: one list per kind (1 to 3). A record handed out
// is in use until it is released unheld; released records are handed out again before new ones
// are made. One instance, made and cleared by the saynete manager; the first one made is the
// instance. Saved as an empty chunk of version 1.
#include <vector>

#include "oxTypes.h"

class lviLiveInfo;
class oxStreamIO;

class lviLiveInfoPool
{
public:
    static constexpr u16 E_CHUNK_VERSION = 1;

    lviLiveInfoPool();
    ~lviLiveInfoPool();
    lviLiveInfoPool(const lviLiveInfoPool&) = delete;
    lviLiveInfoPool& operator=(const lviLiveInfoPool&) = delete;

    // Reports "NULL pointer!" when there is none.
    static lviLiveInfoPool* s_GetInstance();
    static bool s_HasInstance() { return ms_pInstance != nullptr; }

    // Nothing to prepare; true.
    bool SetUp() { return true; }
    // The first free record of the kind, else a new one of the kind's class, with identifier
    // -1 and the held flag clear; null for a kind outside 1 to 3.
    lviLiveInfo* Allocate(s32 kind);
    // The pool's record of that kind and identifier, when not held, becomes free (identifier -1,
    // kind 0).
    void Release(lviLiveInfo* record);
    // Every record deleted.
    void Clear();
    // An empty chunk of version 1.
    bool Serialize(oxStreamIO& stream);

    u32 GetCount(s32 kind) const;

private:
    static lviLiveInfoPool* ms_pInstance;
    std::vector<lviLiveInfo*> m_avRecords[3];
};
