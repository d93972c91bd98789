#pragma once
// Turns mesh keys into shared meshes, at once or on the "MeshAsyncLoadingPool" workers, and
// hands out indirections that receive their mesh when the load finishes. Meshes the bank
// knows are reused; asynchronous loads are refused when memory runs low.
#include <mutex>
#include <vector>

#include "mshMeshIndirect.h"
#include "oxThreadPool.h"

class mshMeshLoader : public oxThreadPool
{
public:
    enum : s32
    {
        k_WorkerCount = 5
    };
    struct Request
    {
        oxString m_Key;
        oxString m_FileName;
        mshMeshIndirectPtr m_pCurrent;
        mshMeshLoadListenerPtr m_pListener;
    };

    mshMeshLoader();
    ~mshMeshLoader() override;
    static mshMeshLoader* GetInstance();

    // Empty when the key is in no registered pack or the synchronous read failed.
    mshMeshIndirectPtr Load(const oxString& name, bool synchronous, bool force);
    mshMeshIndirectPtr LoadAsync(const oxString& key, const oxString& fileName, const mshMeshIndirectPtr& current,
                                 const mshMeshLoadListenerPtr& listener);
    mshMeshIndirectPtr LoadAsyncRequest(const Request& request)
    {
        return LoadAsync(request.m_Key, request.m_FileName, request.m_pCurrent, request.m_pListener);
    }
    mshMeshIndirectPtr FindMesh(const oxString& name);

    // Test hook: while held, queued jobs wait in the loader; releasing hands them to the pool.
    void HoldJobs(bool hold);
    // Test hook: the low-memory report may be written again.
    static void ResetMemoryReport();
    // Gigabytes from bytes, as the memory check counts them.
    static f32 ToGigabytes(u64 bytes);

private:
    mshMeshIndirectPtr LoadNow(const oxString& key, bool force);
    mshMeshIndirectPtr Register(const mshMeshPtr& mesh, const oxString& key, bool force);
    mshMeshIndirectPtr StartLoad(const oxString& key, const oxString& fileName, const mshMeshIndirectPtr& current,
                                 const mshMeshLoadListenerPtr& listener);
    void Queue(const oxJobPtr& job);

    std::mutex m_HoldLock;
    bool m_bHold = false;
    std::vector<oxJobPtr> m_vHeld;
};
