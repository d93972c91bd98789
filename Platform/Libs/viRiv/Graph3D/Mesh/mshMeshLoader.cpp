/*
 * Resolves mesh keys through the bank and, on a miss, reads the file at once or queues a job for
 * the pool. The asynchronous path registers an indirection in the bank first, so later requests
 * for that key share it while its mesh is still on the way. The load job then fills the
 * indirection and tells the listener; a second kind of job serves listeners whose key was already
 * registered, by polling until the mesh arrives. Jobs pass through a hold list before they reach
 * the workers.
 */
#include "mshMeshLoader.h"

#include <atomic>
#include <chrono>
#include <strings.h>
#include <thread>

#include "mgSharedCreate.h"
#include "mshBank.h"
#include "oxFile.h"
#include "oxFileSystem.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxSystem.h"
#include "sgJobLoadMesh.h"

namespace
{
mshMeshLoader* ms_pThis = nullptr;
// Shared by all loads: the first refusal for low memory sets it and later ones stay silent until
// ResetMemoryReport.
std::atomic<bool> s_bMemoryReported{false};
const f32 k_MinimumGigabytes = 0.1f;
const char* const k_JobHeader = "Graph3D/Mesh/sgJobLoadMesh";
const char* const k_CompletedHeader = "Graph3D/Mesh/sgJobLoadMeshCompleted";

bool IsInPack(const oxString& name)
{
    return oxFileSystem::HasInstance() && oxFileSystem::GetInstance()->HasFile(name);
}

// A new mesh read from the file; empty when it cannot be opened or read.
mshMeshPtr ReadMesh(const oxString& fileName)
{
    // Failure to open and failure to parse both come back as an empty pointer, so a half-read mesh
    // never reaches an indirection.
    oxFile file;
    if (!file.Open(fileName, oxString("rb")))
        return mshMeshPtr();
    mshMeshPtr mesh(OX_NEW(22) mshMesh(), [](mshMesh* p) { OX_DELETE(p); });
    const bool read = mesh->Serialize(file);
    file.Close();
    return read ? mesh : mshMeshPtr();
}
} // namespace

// ---- Jobs ----

sgJobLoadMesh::sgJobLoadMesh(const oxString& fileName, const mshMeshIndirectPtr& indirection,
                             const mshMeshLoadListenerPtr& listener)
    : m_FileName(fileName)
    , m_pIndirection(indirection)
    , m_pListener(listener)
{
    OX_ASSERT_TEXT(m_pIndirection, "GRAPH3D", "_pMeshIndirect", "Job initialized with empty MeshIndirect !");
}

bool sgJobLoadMesh::Run()
{
    if (!m_pIndirection)
        return false;
    {
        // Two references or fewer are taken to mean that nobody outside the job and the bank still
        // wants the mesh, so the entry is dropped and the read saved. The bank's lock spans both
        // the count and the removal; without it, a lookup under that lock could hand out the entry
        // in between.
        mshBank* bank = mshBank::GetInstance();
        oxCriticalSectionScope guard(bank->GetLock());
        if (m_pIndirection.use_count() <= 2)
        {
            bank->Remove(m_pIndirection->GetName());
            return false;
        }
    }
    mshMeshPtr mesh = ReadMesh(m_FileName);
    if (!mesh)
        return false;
    // The mesh must be in place before the listener is called, since the listener receives only
    // the indirection.
    m_pIndirection->SetMesh(mesh);
    if (m_pListener)
        m_pListener->OnMeshLoaded(m_pIndirection);
    return true;
}

// A non-null mesh is not enough: StartLoad may have put the caller's current mesh in the
// indirection as a placeholder. Only a mesh whose key equals the indirection's name, ignoring
// case, counts as loaded.
bool sgJobLoadMeshCompleted::IsReady(const mshMeshIndirect& indirection)
{
    mshMeshPtr mesh = indirection.GetMesh();
    return mesh && strcasecmp(mesh->GetKey().c_str(), indirection.GetName().c_str()) == 0;
}

bool sgJobLoadMeshCompleted::Run()
{
    if (!m_pIndirection)
        return true;
    // Sleeps about a millisecond between polls and keeps its worker busy meanwhile. On a timeout
    // the listener is not called, yet the job still reports true.
    for (u32 poll = 0; poll < k_MaxPolls; ++poll)
    {
        if (IsReady(*m_pIndirection))
        {
            if (m_pListener)
                m_pListener->OnMeshLoaded(m_pIndirection);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    OX_ASSERT_TEXT(false, "GRAPH3D", "false", "sgJobLoadMeshCompleted waited more than 60 secs !");
    return true;
}

// ---- Loader ----

mshMeshLoader::mshMeshLoader() : oxThreadPool("MeshAsyncLoadingPool", k_WorkerCount)
{
    OX_ASSERT_TEXT(ms_pThis == nullptr, "GRAPH3D", "ms_pThis == NULL", "mshMeshLoader already instanciated.");
    ms_pThis = this;
}

mshMeshLoader::~mshMeshLoader()
{
    // Held jobs go to the pool first, then the workers are stopped while the members and the
    // instance pointer still exist.
    HoldJobs(false);
    Stop();
    if (ms_pThis == this)
        ms_pThis = nullptr;
}

mshMeshLoader* mshMeshLoader::GetInstance() { return ms_pThis; }

void mshMeshLoader::ResetMemoryReport() { s_bMemoryReported = false; }

f32 mshMeshLoader::ToGigabytes(u64 bytes) { return (f32)(bytes >> 20) / 1024.f; }

void mshMeshLoader::HoldJobs(bool hold)
{
    // The list is swapped out under the lock and handed over after it is released, so AddJob never
    // runs with m_HoldLock taken.
    std::vector<oxJobPtr> release;
    {
        std::lock_guard<std::mutex> lock(m_HoldLock);
        m_bHold = hold;
        if (!hold)
            release.swap(m_vHeld);
    }
    for (const oxJobPtr& job : release)
        AddJob(job);
}

void mshMeshLoader::Queue(const oxJobPtr& job)
{
    {
        std::lock_guard<std::mutex> lock(m_HoldLock);
        if (m_bHold)
        {
            m_vHeld.push_back(job);
            return;
        }
    }
    AddJob(job);
}

mshMeshIndirectPtr mshMeshLoader::FindMesh(const oxString& name) { return mshBank::GetInstance()->FindLower(name); }

mshMeshIndirectPtr mshMeshLoader::Load(const oxString& name, bool synchronous, bool force)
{
    const oxString key = mshBank::Lower(name);
    // A registered entry is returned as it is, even for a synchronous request, so its mesh may
    // still be pending.
    mshMeshIndirectPtr found = mshBank::GetInstance()->Find(key);
    if (found && !force)
        return found;
    if (!IsInPack(key))
    {
        OX_ERROR("GRAPH3D", "Could not find this mesh : %s in current file system.", name.c_str());
        return mshMeshIndirectPtr();
    }
    if (synchronous)
        return LoadNow(key, force);
    return StartLoad(key, key, mshMeshIndirectPtr(), mshMeshLoadListenerPtr());
}

mshMeshIndirectPtr mshMeshLoader::LoadNow(const oxString& key, bool force)
{
    mshMeshPtr mesh = ReadMesh(key);
    if (!mesh)
    {
        OX_ERROR("GRAPH3D", "Could not load this mesh : %s from current file system.", key.c_str());
        return mshMeshIndirectPtr();
    }
    return Register(mesh, key, force);
}

// With force the mesh gets a private, unnamed indirection that the bank does not know; otherwise
// GetOrAdd decides which indirection serves the key.
mshMeshIndirectPtr mshMeshLoader::Register(const mshMeshPtr& mesh, const oxString& key, bool force)
{
    if (!force)
        return mshBank::GetInstance()->GetOrAdd(key, mesh);
    mshMeshIndirectPtr own(OX_NEW(22) mshMeshIndirect(), [](mshMeshIndirect* p) { OX_DELETE(p); });
    own->SetMesh(mesh);
    return own;
}

mshMeshIndirectPtr mshMeshLoader::LoadAsync(const oxString& key, const oxString& fileName,
                                            const mshMeshIndirectPtr& current, const mshMeshLoadListenerPtr& listener)
{
    if (mshMeshIndirectPtr found = mshBank::GetInstance()->FindLower(key))
    {
        // The entry may or may not have its mesh yet, so the listener is served by a waiting job
        // instead of being called here. The caller's current indirection plays no part in this
        // case.
        if (listener)
            Queue(mgCreateShared<sgJobLoadMeshCompleted>(k_CompletedHeader, found, listener));
        return found;
    }
    if (!IsInPack(fileName))
    {
        OX_ERROR("GRAPH3D", "Could not find this mesh : %s in current file system.", fileName.c_str());
        return mshMeshIndirectPtr();
    }
    return StartLoad(key, fileName, current, listener);
}

mshMeshIndirectPtr mshMeshLoader::StartLoad(const oxString& key, const oxString& fileName,
                                            const mshMeshIndirectPtr& current, const mshMeshLoadListenerPtr& listener)
{
    u64 total = 0, physical = 0, virtualBytes = 0;
    oxSystem::GetPhysicalMemory(total, physical);
    oxSystem::GetVirtualMemory(total, virtualBytes);
    const f32 physicalGb = ToGigabytes(physical), virtualGb = ToGigabytes(virtualBytes);
    if (physicalGb < k_MinimumGigabytes || virtualGb < k_MinimumGigabytes)
    {
        if (!s_bMemoryReported.exchange(true))
            OX_ERROR("GRAPH3D",
                     "Mesh loading aborted (%s) : Memory limit reached : Memory remaining : Physical = %f Gb / "
                     "Virtual = %f Gb.",
                     fileName.c_str(), physicalGb, virtualGb);
        // On refusal the caller keeps what it had, which is null when it passed no current
        // indirection.
        return current;
    }
    mshMeshIndirectPtr indirection = mshBank::GetInstance()->GetOrAdd(key, current ? current->GetMesh() : mshMeshPtr());
    Queue(mgCreateShared<sgJobLoadMesh>(k_JobHeader, fileName, indirection, listener));
    return indirection;
}
