#pragma once
// The surface position of entities that stand on a plane surface of their own
// (SSFCOPLANEPOSITION).
#include "ssfCoSurfacePosition.h"

class ssfPlaneSurface;

class ssfCoPlanePosition : public ssfCoSurfacePosition
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 42, // SSFCOPLANEPOSITION
    };

    ssfCoPlanePosition();
    ~ssfCoPlanePosition() override;

    // The surface position's creation, then the plane surface.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // The plane surface is released first.
    bool OnDestroy() override;
    ssfSurface* GetSurface() override;

private:
    void ReleasePlane();

    ssfPlaneSurface* m_pPlaneSurface = nullptr;
};
