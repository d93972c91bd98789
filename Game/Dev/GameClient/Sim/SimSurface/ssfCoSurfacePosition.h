#pragma once
// The position component of entities placed by a surface, as the data layers read
// it: the area efficiency ("SurfacePosition/AreaEfficiency"), 1 without area
// information.
#include "sbCoBasePosition.h"

class ssfCoSurfacePosition : public sbCoBasePosition
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 41, // SSFCOSURFACEPOSITION
    };

    ssfCoSurfacePosition();
    ~ssfCoSurfacePosition() override;

    f32 GetAreaEfficiency() const { return 1.0f; }
};
