/*
 * Builds road-map elements, placement surfaces and snap points in place inside memory pools, and
 * records every object handed out in one live set. Init makes empty pools, Configure gives them
 * their block sizes, and pooled objects can be created just after both. A release is checked
 * against the live set before the object is touched, then the destructor runs and the block
 * returns to its pool. Project elements share the live set but come from the heap. One lock guards
 * the pools and the set.
 */
#include "vplzZoningFactory.h"

#include <new>

#include "cbPools.h"
#include "oxCriticalSection.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxMemoryPool.h"
#include "ssfSurfaceTypes.h"
#include "vplzPlacementRoute.h"
#include "vplzPlacementSurface.h"
#include "vplzProjectElement.h"
#include "vplzRoadmapElement.h"
#include "vplzSnapPoint.h"

namespace
{
constexpr const char* kFactoryModule = "VIEWPLACEMENTZONING";

// The object size and the number of objects per block, handed to a pool's Init.
struct vplzElementRow
{
    u32 m_uSize;
    s32 m_iPerBlock;
};

// Indexed by vplzEMeshUserDataType; entry 0 is never configured.
constexpr vplzElementRow kElementRows[vplzZoningFactory::E_ELEMENT_POOLS] = {
    {0, 0},
    {sizeof(vplzRoad), 100},
    {sizeof(vplzRoadmapJunction), 100},
    {sizeof(vplzRoadDistance), 100},
    {sizeof(vplzTraversalRoad), 100},
    {sizeof(vplzZoneSurface), 50},
};

// Ties a surface type to its object size; the row's position is the pool's index.
struct vplzSurfaceRow
{
    s32 m_iType;
    u32 m_uSize;
};

// In pool order.
constexpr vplzSurfaceRow kSurfaceRows[vplzZoningFactory::E_SURFACE_POOLS] = {
    {ssfESurfaceType_PLACEMENTBUILDING, sizeof(vplzPlacementBuilding)},
    {ssfESurfaceType_PLACEMENTROAD, sizeof(vplzPlacementRoad)},
    {ssfESurfaceType_PLACEMENTROUTE, sizeof(vplzPlacementRoute)},
    {ssfESurfaceType_PLACEMENTZONE, sizeof(vplzPlacementZone)},
};
constexpr s32 kSurfacePerBlock = 100;

// Indexed by vplzEMultiLinesType.
constexpr u32 kSnapPointSizes[vplzZoningFactory::E_SNAP_POINT_POOLS] = {sizeof(vplzSnapPoint),
                                                                        sizeof(vplzBuildingSnapPoint)};
constexpr s32 kSnapPointPerBlock = 100;

// The pools have no block size yet; Configure sets it.
void vplzMakePools(oxVector<oxMemoryPool*>& pools, u32 count)
{
    pools.assign(count, nullptr);
    for (oxMemoryPool*& pool : pools)
        pool = OX_NEW(E_POOL_VIEW) oxMemoryPool();
}

void vplzFreePools(oxVector<oxMemoryPool*>& pools)
{
    // Each slot is set to null through the reference, so a second pass, such as the destructor's
    // after Shutdown, finds nothing to delete.
    for (oxMemoryPool*& pool : pools)
        if (pool)
        {
            OX_DELETE(pool);
            pool = nullptr;
        }
}

// An index out of range, including the -1 of a type without a pool, gives null, which Take and
// Give both accept.
oxMemoryPool* vplzPoolAt(const oxVector<oxMemoryPool*>& pools, s32 index)
{
    return index >= 0 && (u32)index < pools.size() ? pools[(u32)index] : nullptr;
}
} // namespace

vplzZoningFactory::vplzZoningFactory() : m_pLock(std::make_unique<oxCriticalSection>()) {}

vplzZoningFactory::~vplzZoningFactory()
{
    if (m_oLive.Size() != 0)
        OX_ERROR(kFactoryModule, "vplzZoningFactory: %u objects were never given back", m_oLive.Size());
    vplzFreePools(m_vpElementPools);
    vplzFreePools(m_vpSurfacePools);
    vplzFreePools(m_vpSnapPointPools);
}

// Pools from an earlier call are freed first. Creation of pooled objects stays refused until
// Configure has run, because the flag is cleared here.
bool vplzZoningFactory::Init()
{
    oxCriticalSectionScope scope(*m_pLock);
    vplzFreePools(m_vpElementPools);
    vplzFreePools(m_vpSurfacePools);
    vplzFreePools(m_vpSnapPointPools);
    vplzMakePools(m_vpElementPools, E_ELEMENT_POOLS);
    vplzMakePools(m_vpSurfacePools, E_SURFACE_POOLS);
    vplzMakePools(m_vpSnapPointPools, E_SNAP_POINT_POOLS);
    m_bConfigured = false;
    return true;
}

bool vplzZoningFactory::Configure()
{
    oxCriticalSectionScope scope(*m_pLock);
    if (m_vpElementPools.empty())
        return false;
    // Maps a surface type to its pool, with -1 for types that have none. The route type, third in
    // the table, gets index 2.
    m_viSurfacePoolIndex.assign(E_SURFACE_TYPES, -1);
    for (u32 i = 0; i < E_SURFACE_POOLS; ++i)
    {
        m_viSurfacePoolIndex[(u32)kSurfaceRows[i].m_iType] = (s32)i;
        // A pool that already has blocks is left alone, so calling Configure again does not set up
        // pools in use a second time.
        if (m_vpSurfacePools[i]->GetBlockCount() == 0)
            m_vpSurfacePools[i]->Init(kSurfaceRows[i].m_uSize, kSurfacePerBlock);
    }
    // Starts at 1 because entry 0 has size 0 and no element kind uses it.
    for (u32 kind = 1; kind < E_ELEMENT_POOLS; ++kind)
        if (m_vpElementPools[kind]->GetBlockCount() == 0)
            m_vpElementPools[kind]->Init(kElementRows[kind].m_uSize, kElementRows[kind].m_iPerBlock);
    for (u32 type = 0; type < E_SNAP_POINT_POOLS; ++type)
        if (m_vpSnapPointPools[type]->GetBlockCount() == 0)
            m_vpSnapPointPools[type]->Init(kSnapPointSizes[type], kSnapPointPerBlock);
    m_bConfigured = true;
    return true;
}

bool vplzZoningFactory::Shutdown()
{
    oxCriticalSectionScope scope(*m_pLock);
    if (m_oLive.Size() != 0)
        OX_ERROR(kFactoryModule, "vplzZoningFactory::Shutdown: %u objects were never given back", m_oLive.Size());
    // Once the set is empty, a late release of a pooled object is refused by Forget and does not
    // reach a pool that is gone.
    m_oLive.Clear();
    vplzFreePools(m_vpElementPools);
    vplzFreePools(m_vpSurfacePools);
    vplzFreePools(m_vpSnapPointPools);
    m_bConfigured = false;
    return true;
}

// Takes no lock itself; the caller must hold it, as for Forget and Give.
void* vplzZoningFactory::Take(oxMemoryPool* pool)
{
    if (!m_bConfigured || !pool)
        return nullptr;
    return pool->Alloc();
}

// Uses the pointer as a key and does not follow it, so a pointer that is not in the set is
// reported without reading its memory.
bool vplzZoningFactory::Forget(const void* object, const char* what)
{
    if (m_oLive.Erase(object))
        return true;
    OX_ERROR(kFactoryModule, "vplzZoningFactory: the %s given back is not one handed out", what);
    return false;
}

void vplzZoningFactory::Give(oxMemoryPool* pool, void* block)
{
    if (pool)
        pool->Free(block);
}

u32 vplzZoningFactory::GetLiveCount() const
{
    oxCriticalSectionScope scope(*m_pLock);
    return m_oLive.Size();
}

vplzRoadmapElement* vplzZoningFactory::CreateElement(s32 kind)
{
    if (kind < vplzEMeshUserDataType_ROADMAP_ROAD || kind > vplzEMeshUserDataType_ROADMAP_ZONE)
        return nullptr;
    oxCriticalSectionScope scope(*m_pLock);
    void* block = Take(vplzPoolAt(m_vpElementPools, kind));
    if (!block)
        return nullptr;
    vplzRoadmapElement* element = nullptr;
    switch (kind)
    {
    case vplzEMeshUserDataType_ROADMAP_ROAD:
        element = new (block) vplzRoad();
        break;
    case vplzEMeshUserDataType_ROADMAP_JUNCTION:
        element = new (block) vplzRoadmapJunction();
        break;
    case vplzEMeshUserDataType_ROAD_DISTANCE:
        element = new (block) vplzRoadDistance();
        break;
    case vplzEMeshUserDataType_TRAVERSAL_ROAD:
        element = new (block) vplzTraversalRoad();
        break;
    // The range check at the top leaves just the road-map zone for this case.
    default:
        element = new (block) vplzZoneSurface();
        break;
    }
    // The base pointer is recorded here and later passed to Free as the block's address, so the
    // base class must sit at the start of every element type.
    m_oLive.Insert(element);
    return element;
}

void vplzZoningFactory::ReleaseElement(vplzRoadmapElement*& element)
{
    if (!element)
        return;
    oxCriticalSectionScope scope(*m_pLock);
    vplzRoadmapElement* object = element;
    // The caller's pointer is cleared even when the release is then refused.
    element = nullptr;
    if (!Forget(object, "road-map element"))
        return;
    // The pool is looked up before the destructor runs, because the kind must be asked of a living
    // object.
    oxMemoryPool* pool = vplzPoolAt(m_vpElementPools, object->GetKind());
    object->~vplzRoadmapElement();
    Give(pool, object);
}

vplzPlacementSurface* vplzZoningFactory::CreateSurface(s32 type, void* owner)
{
    oxCriticalSectionScope scope(*m_pLock);
    // The table is empty before Configure, so every type gives -1 and the call returns null.
    const s32 index = type >= 0 && (u32)type < m_viSurfacePoolIndex.size() ? m_viSurfacePoolIndex[(u32)type] : -1;
    if (index < 0)
        return nullptr;
    void* block = Take(vplzPoolAt(m_vpSurfacePools, index));
    if (!block)
        return nullptr;
    vplzPlacementSurface* surface = nullptr;
    switch (type)
    {
    case ssfESurfaceType_PLACEMENTBUILDING:
        surface = new (block) vplzPlacementBuilding(owner);
        break;
    case ssfESurfaceType_PLACEMENTROAD:
        surface = new (block) vplzPlacementRoad(owner);
        break;
    case ssfESurfaceType_PLACEMENTZONE:
        surface = new (block) vplzPlacementZone(owner);
        break;
    // Of the types with a pool, just the route remains here. A new row in the surface table needs
    // its own case, or it would be built as a route.
    default:
        surface = new (block) vplzPlacementRoute(owner);
        break;
    }
    m_oLive.Insert(surface);
    return surface;
}

void vplzZoningFactory::ReleaseSurface(vplzPlacementSurface*& surface)
{
    if (!surface)
        return;
    oxCriticalSectionScope scope(*m_pLock);
    vplzPlacementSurface* object = surface;
    surface = nullptr;
    if (!Forget(object, "placement surface"))
        return;
    // A project element has no pool: it came from the memory manager.
    if (auto* element = dynamic_cast<vplzProjectElement*>(object))
    {
        OX_DELETE(element);
        return;
    }
    const s32 type = object->GetType();
    const s32 index = type >= 0 && (u32)type < m_viSurfacePoolIndex.size() ? m_viSurfacePoolIndex[(u32)type] : -1;
    oxMemoryPool* pool = vplzPoolAt(m_vpSurfacePools, index);
    object->~vplzPlacementSurface();
    Give(pool, object);
}

vplzSnapPoint* vplzZoningFactory::CreateSnapPoint(s32 type)
{
    if (type != vplzEMultiLinesType_NORMAL && type != vplzEMultiLinesType_BUILDING)
        return nullptr;
    oxCriticalSectionScope scope(*m_pLock);
    void* block = Take(vplzPoolAt(m_vpSnapPointPools, type));
    if (!block)
        return nullptr;
    // The type is both the pool index and the choice of class, so the size table must keep the
    // order of the enum.
    vplzSnapPoint* point =
        type == vplzEMultiLinesType_NORMAL ? new (block) vplzSnapPoint() : new (block) vplzBuildingSnapPoint();
    m_oLive.Insert(point);
    return point;
}

void vplzZoningFactory::ReleaseSnapPoint(vplzSnapPoint*& point)
{
    if (!point)
        return;
    oxCriticalSectionScope scope(*m_pLock);
    vplzSnapPoint* object = point;
    point = nullptr;
    if (!Forget(object, "snap point"))
        return;
    // As with the other kinds, the type is read before the destructor ends the object.
    oxMemoryPool* pool = vplzPoolAt(m_vpSnapPointPools, object->GetType());
    object->~vplzSnapPoint();
    Give(pool, object);
}

vplzProjectElement* vplzZoningFactory::CreateProjectElement(s32 kind, void* owner)
{
    // A kind without a placement type is refused before anything is allocated.
    if (vplzProjectElement::s_PlacementTypeOf(kind) < 0)
        return nullptr;
    auto* element = OX_NEW(E_POOL_VIEW) vplzProjectElement(kind, owner);
    // The lock covers just the live set; the element is constructed before it is taken. No pool is
    // involved, so this works without Configure. The element goes back through ReleaseSurface.
    oxCriticalSectionScope scope(*m_pLock);
    m_oLive.Insert(element);
    return element;
}
