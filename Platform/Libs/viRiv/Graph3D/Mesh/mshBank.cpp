/*
 * Shares meshes by name through a cache of indirections, so that requests for the same name get
 * the same object. Names are lower-cased, looked up and, when missing, inserted under one hold of
 * the bank's lock. The current bank is a process-wide pointer set by the constructor and cleared
 * by the destructor.
 */
#include "mshBank.h"

#include <atomic>
#include <ctime>

#include "mshMesh.h"
#include "oxHDFile.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
std::atomic<mshBank*> s_pCurrent{nullptr};
std::mutex s_CreateLock;

mshMeshIndirectPtr NewIndirection()
{
    return mshMeshIndirectPtr(OX_NEW(22) mshMeshIndirect(), [](mshMeshIndirect* p) { OX_DELETE(p); });
}
} // namespace

mshBank::mshBank(Cache::Clock clock, bool purgeThread) : m_Cache(oxString("MeshCache"), clock, purgeThread)
{
    s_pCurrent = this;
}

mshBank::~mshBank()
{
    // The pointer is cleared only if it still names this bank; a bank constructed later stays
    // current. The exchange needs a modifiable variable for its expected value, hence the local
    // copy.
    mshBank* self = this;
    s_pCurrent.compare_exchange_strong(self, nullptr);
}

mshBank* mshBank::GetInstance()
{
    if (mshBank* bank = s_pCurrent.load())
        return bank;
    std::lock_guard<std::mutex> lock(s_CreateLock);
    // Checked again under the lock, since another thread may have made the bank while this one
    // waited. The constructor sets s_pCurrent, so the load below finds the new bank.
    if (!s_pCurrent.load())
        oxGlobals::Register(OX_NEW(22) mshBank());
    return s_pCurrent.load();
}

bool mshBank::HasInstance() { return s_pCurrent.load() != nullptr; }

oxString mshBank::Lower(const oxString& name)
{
    // Only ASCII A to Z change; other bytes, accented letters included, stay as they are and
    // remain distinct in keys.
    oxString key = name;
    if (!key.IsEmpty())
        for (char* p = key.GetBuffer(); *p; ++p)
            if (*p >= 'A' && *p <= 'Z')
                *p = (char)(*p - 'A' + 'a');
    return key;
}

mshMeshIndirectPtr mshBank::FindLocked(const oxString& key) { return m_Cache.FindAndTouch(key); }

mshMeshIndirectPtr mshBank::Find(const oxString& key)
{
    oxCriticalSectionScope guard(m_Lock);
    return FindLocked(key);
}

mshMeshIndirectPtr mshBank::FindLower(const oxString& name) { return Find(Lower(name)); }

mshMeshIndirectPtr mshBank::GetOrAdd(const oxString& name, const mshMeshPtr& mesh)
{
    const oxString key = Lower(name);
    oxCriticalSectionScope guard(m_Lock);
    if (mshMeshIndirectPtr found = FindLocked(key))
        return found;
    return Insert(key, mesh);
}

mshMeshIndirectPtr mshBank::GetOrCreate(const oxString& name, const mshLoadContext& context)
{
    const oxString key = Lower(name);
    oxCriticalSectionScope guard(m_Lock);
    if (mshMeshIndirectPtr found = FindLocked(key))
        return found;
    // The build runs with the bank locked, so a second request for the name waits and then finds
    // this entry.
    mshMeshPtr mesh(OX_NEW(22) mshMesh(), [](mshMesh* p) { OX_DELETE(p); });
    mesh->InitFromLoadContext(name, context);
    return Insert(key, mesh);
}

mshMeshIndirectPtr mshBank::Insert(const oxString& key, const mshMeshPtr& mesh)
{
    // GetOrAdd and GetOrCreate already hold this lock when they call here, so it has to stay
    // re-entrant.
    oxCriticalSectionScope guard(m_Lock);
    mshMeshIndirectPtr indirection = NewIndirection();
    indirection->SetMesh(mesh);
    m_Cache.Insert(key, indirection);
    // The indirection is named after the key string held by the cache, not after the argument.
    if (const std::string* held = m_Cache.GetKey(key))
        indirection->SetName(oxString(held->c_str()));
    return indirection;
}

void mshBank::Remove(const oxString& key)
{
    oxCriticalSectionScope guard(m_Lock);
    if (!key.IsEmpty())
        m_Cache.Remove(key);
}

oxString mshBank::DumpStatistics()
{
    oxCriticalSectionScope guard(m_Lock);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::snprintf(name, sizeof(name), "%s_%02d-%02d-%02d_%02d%02d%02d.csv", "./CacheMesh", local.tm_year % 100,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    oxHDFile file;
    if (!file.Open(oxString(name), oxString("wt")))
        return oxString();
    file.Printf("Name;Triangles;\n");
    // The map is walked directly, so the cache's own lock is held until the last row is written.
    m_Cache.Lock();
    for (const auto& [key, weak] : m_Cache.GetMap())
    {
        // The map holds weak references; entries whose indirection has expired or has no mesh get
        // no row.
        mshMeshIndirectPtr indirection = weak.lock();
        mshMeshPtr mesh = indirection ? indirection->GetMesh() : mshMeshPtr();
        if (mesh)
            file.Printf("%s;%d;\n", key.c_str(), (s32)mesh->GetTriangleCount());
    }
    m_Cache.Unlock();
    file.Close();
    return oxString(name);
}
