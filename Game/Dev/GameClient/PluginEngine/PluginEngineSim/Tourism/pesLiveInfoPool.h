#pragma once
// The one store of live information records: it owns every record of the three
// kinds and recycles them, so showing and expiring live information allocates
// only when more records of a kind are in use at once than ever before.
#include "oxVector.h"
#include "pesLiveInfo.h"

class pesLiveInfoPool
{
public:
    // The first pool made becomes the instance until it is destroyed.
    pesLiveInfoPool();
    virtual ~pesLiveInfoPool();
    pesLiveInfoPool(const pesLiveInfoPool&) = delete;
    pesLiveInfoPool& operator=(const pesLiveInfoPool&) = delete;

    // Reports "NULL pointer!" (condition "ms_pInstance") when there is none.
    static pesLiveInfoPool* s_GetInstance();

    // The first free record of that kind, else a new one (all zeros, empty texts);
    // null for a kind outside 1 to 3.
    pesLiveInfo* Acquire(s32 kind);
    // Marks the record free (id -1, kind 0); it stays for reuse. Other kinds are ignored.
    void Release(pesLiveInfo* record);

    // Every record of the kind, free or not; empty for an unknown kind.
    const oxVector<pesLiveInfo*>& GetRecords(s32 kind) const;

private:
    pesLiveInfoLists m_Lists;

    static pesLiveInfoPool* ms_pInstance;
};
