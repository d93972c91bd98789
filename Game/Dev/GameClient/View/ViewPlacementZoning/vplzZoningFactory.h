#pragma once
// The pools of the small objects the zone tools rebuild on every cursor move:
// road-map elements by kind, placement surfaces by surface type and snap points
// by type. An object goes back to the pool its own key names; one that is not
// handed out (a second release through another pointer) is refused with an
// error. The pools lock their own critical section.
#include <memory>

#include "oxTypes.h"
#include "oxVector.h"
#include "vplzPointerSet.h"

class oxCriticalSection;
class oxMemoryPool;
class vplzPlacementSurface;
class vplzProjectElement;
class vplzRoadmapElement;
class vplzSnapPoint;

class vplzZoningFactory
{
public:
    enum : u32
    {
        E_ELEMENT_POOLS = 6,
        E_SURFACE_POOLS = 4,
        E_SURFACE_TYPES = 19,
        E_SNAP_POINT_POOLS = 2,
    };

    vplzZoningFactory();
    // The pools must have been freed by Shutdown.
    virtual ~vplzZoningFactory();
    vplzZoningFactory(const vplzZoningFactory&) = delete;
    vplzZoningFactory& operator=(const vplzZoningFactory&) = delete;

    // Empty pools, one per entry.
    virtual bool Init();
    // Every pool freed.
    virtual bool Shutdown();
    // The surface pool index per type and every pool's element size and block.
    virtual bool Configure();
    virtual bool Stop() { return true; }

    // Kinds 1 to 5 of vplzEMeshUserDataType; null for any other kind or no memory.
    vplzRoadmapElement* CreateElement(s32 kind);
    // Destroyed and given back to its kind's pool; the pointer becomes null.
    void ReleaseElement(vplzRoadmapElement*& element);
    // PLACEMENTBUILDING, PLACEMENTROAD, PLACEMENTZONE and PLACEMENTROUTE; null otherwise.
    vplzPlacementSurface* CreateSurface(s32 type, void* owner);
    void ReleaseSurface(vplzPlacementSurface*& surface);
    // NORMAL or BUILDING; null otherwise.
    vplzSnapPoint* CreateSnapPoint(s32 type);
    void ReleaseSnapPoint(vplzSnapPoint*& point);

    // The objects handed out and not given back.
    u32 GetLiveCount() const;
    bool IsConfigured() const { return m_bConfigured; }

    // A new project element of that kind (building 3, road 4, surface 5, route
    // 17), given back with ReleaseSurface; null for any other kind.
    virtual vplzProjectElement* CreateProjectElement(s32 kind, void* owner = nullptr);

private:
    void* Take(oxMemoryPool* pool);
    // False (an error logged) when the object is not one handed out.
    bool Forget(const void* object, const char* what);
    void Give(oxMemoryPool* pool, void* block);

    oxVector<oxMemoryPool*> m_vpElementPools;
    oxVector<oxMemoryPool*> m_vpSurfacePools;
    oxVector<s32> m_viSurfacePoolIndex;
    oxVector<oxMemoryPool*> m_vpSnapPointPools;
    std::unique_ptr<oxCriticalSection> m_pLock;
    vplzPointerSet m_oLive;
    bool m_bConfigured = false;
};
