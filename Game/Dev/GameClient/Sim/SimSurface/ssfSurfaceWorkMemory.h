#pragma once
// The work memory of the surface operations that a surface user owns beside
// the surface manager's own: four element pools, sized at Ignite and released
// at Shutdown.
#include "oxTypes.h"

class oxMemoryPool;

class ssfSurfaceWorkMemory
{
public:
    enum : u32
    {
        E_POOL_COUNT = 4,
        // Each pool hands out elements of the largest surface mesh element.
        E_ELEMENT_BYTES = 40,
    };
    // Elements per block of each pool, in pool order.
    static constexpr s32 s_aiElementsPerBlock[E_POOL_COUNT] = {500, 500, 50, 500};

    ssfSurfaceWorkMemory() = default;
    ~ssfSurfaceWorkMemory();
    ssfSurfaceWorkMemory(const ssfSurfaceWorkMemory&) = delete;
    ssfSurfaceWorkMemory& operator=(const ssfSurfaceWorkMemory&) = delete;

    bool Init() { return true; }
    // The four pools made (again) with their block sizes.
    bool Ignite();
    bool Stop() { return true; }
    // The pools and their blocks released.
    bool Shutdown();

    // Null before Ignite, after Shutdown and past the fourth.
    oxMemoryPool* GetPool(u32 index) const { return index < E_POOL_COUNT ? m_apPools[index] : nullptr; }

private:
    oxMemoryPool* m_apPools[E_POOL_COUNT] = {nullptr, nullptr, nullptr, nullptr};
};
