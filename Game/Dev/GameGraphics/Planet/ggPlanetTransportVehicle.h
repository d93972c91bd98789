#pragma once
// One vehicle of a planet transport line: it travels along the unit sphere from one end towards
// the other and leaves a trail of points, newest first, each fading over its remaining life.
#include <cfloat>

#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"

struct ggPlanetTransportVehicle
{
    struct TrailPoint
    {
        P3f m_Position;
        f32 m_fLife;
    };

    // Moves by step along the great circle towards the target; false once it has arrived (within
    // 1e-6 of the target, or no longer closer to it).
    bool Move(f32 step);
    // Every trail point loses dt of life; those with none left go.
    void AgeTrail(f32 dt);

    // Negative at departure, so that the first trail point is laid at the first update.
    f32 m_fTimeToNextPoint = -1e-7f;
    P3f m_Position = P3f(0.0f, 0.0f, 0.0f);
    P3f m_PreviousPosition = P3f(0.0f, 0.0f, 0.0f);
    P3f m_Start = P3f(0.0f, 0.0f, 0.0f);
    P3f m_Target = P3f(0.0f, 0.0f, 0.0f);
    f32 m_fLastDistance = FLT_MAX;
    oxVector<TrailPoint> m_vTrail;
};
