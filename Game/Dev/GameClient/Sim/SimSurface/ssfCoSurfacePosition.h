#pragma once
// The position component of entities placed by a surface: the surface
// operations built for the entity, the surface generation it last built them
// at, and the area efficiency the data layers read
// ("SurfacePosition/AreaEfficiency", 1 without area information).
#include "oxVector.h"
#include "sbCoBasePosition.h"

class ssfSurfaceOperation;

class ssfCoSurfacePosition : public sbCoBasePosition
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 41, // SSFCOSURFACEPOSITION
    };
    enum : u32
    {
        E_NEVER_BUILT = 0xFFFFFFFFu,
    };

    ssfCoSurfacePosition();
    // The operations go back to the surface manager.
    ~ssfCoSurfacePosition() override;

    f32 GetAreaEfficiency() const { return 1.0f; }

    sclCollisionShape* GetCollisionShape() override { return m_pCollisionShape; }
    // Marks the surfaces as never built: they are rebuilt at the next use.
    void Invalidate() { m_uGeneration = E_NEVER_BUILT; }
    u32 GetGeneration() const { return m_uGeneration; }
    void SetGeneration(u32 generation) { m_uGeneration = generation; }
    bool HasSurfaces() const { return !m_vpSurfaces.empty(); }
    // Owned operations.
    oxVector<ssfSurfaceOperation*>& GetSurfaces() { return m_vpSurfaces; }

protected:
    sclCollisionShape* m_pCollisionShape = nullptr;

private:
    u32 m_uGeneration = E_NEVER_BUILT;
    oxVector<ssfSurfaceOperation*> m_vpSurfaces;
};
