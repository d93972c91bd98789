#pragma once
// The engine-wide registry of shared meshes by lower-cased key. Unused meshes stay a few
// seconds in the controlled cache; run-time meshes are built from load contexts on first
// request. The bank's lock is taken around every cache operation (the cache's own lock nests
// inside it).
#include "mshMeshIndirect.h"
#include "oxControlledCache.h"
#include "oxCriticalSection.h"
#include "oxGlobals.h"

class mshLoadContext;

class mshBank : public oxGlobalObject
{
public:
    typedef oxControlledCache<mshMeshIndirect> Cache;

    // Becomes the current bank. A null clock takes the core's; tests may run without the
    // cache's purge thread.
    explicit mshBank(Cache::Clock clock = Cache::Clock(), bool purgeThread = true);
    ~mshBank() override;
    mshBank(const mshBank&) = delete;
    mshBank& operator=(const mshBank&) = delete;

    // The current bank; one is made and registered with the global objects when none exists.
    static mshBank* GetInstance();
    static bool HasInstance();

    // The key as given; refreshes the entry's last use.
    mshMeshIndirectPtr Find(const oxString& key);
    mshMeshIndirectPtr FindLower(const oxString& name);
    // The existing entry of the lower-cased name (the mesh given is then dropped), else a new one.
    mshMeshIndirectPtr GetOrAdd(const oxString& name, const mshMeshPtr& mesh);
    // Builds and registers the mesh on first request, even when its build fails.
    mshMeshIndirectPtr GetOrCreate(const oxString& name, const mshLoadContext& context);
    mshMeshIndirectPtr Insert(const oxString& key, const mshMeshPtr& mesh);
    void Remove(const oxString& key);
    // Writes ./CacheMesh_<yy-mm-dd_hhmmss>.csv; answers the file name, empty when not written.
    oxString DumpStatistics();

    oxCriticalSection& GetLock() { return m_Lock; }
    Cache& GetCache() { return m_Cache; }
    static oxString Lower(const oxString& name);

private:
    mshMeshIndirectPtr FindLocked(const oxString& key);

    Cache m_Cache;
    oxCriticalSection m_Lock;
};
