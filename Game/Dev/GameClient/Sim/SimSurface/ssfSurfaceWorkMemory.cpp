/*
 * Builds and frees the four element pools; every release goes through Shutdown, which may run
 * repeatedly.
 */
#include "ssfSurfaceWorkMemory.h"

#include "cbPools.h"
#include "oxMem.h"
#include "oxMemoryPool.h"

ssfSurfaceWorkMemory::~ssfSurfaceWorkMemory() { Shutdown(); }

bool ssfSurfaceWorkMemory::Ignite()
{
    // Frees earlier pools first, since the loop overwrites their pointers.
    Shutdown();
    for (u32 i = 0; i < E_POOL_COUNT; ++i)
    {
        m_apPools[i] = OX_NEW(E_POOL_SIM) oxMemoryPool();
        m_apPools[i]->Init(E_ELEMENT_BYTES, s_aiElementsPerBlock[i]);
    }
    return true;
}

bool ssfSurfaceWorkMemory::Shutdown()
{
    for (oxMemoryPool*& pool : m_apPools)
    {
        if (pool)
            OX_DELETE(pool);
        pool = nullptr;
    }
    return true;
}
