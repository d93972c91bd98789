/*
 * Wraps a driver handle and offers the listener's state either piece by piece or as one parameter
 * block, which SetParams writes and GetParams fills.
 */
#pragma once
// The driver's single 3D listener.
#include "oxTypes.h"
#include "tfMilesTypes.h"

struct msSoundListenerParams
{
    f32 f32PosX = 0, f32PosY = 0, f32PosZ = 0;
    f32 f32VelX = 0, f32VelY = 0, f32VelZ = 0; // units per second
    // The default listener looks along +Z with +Y up; the two vectors must stay perpendicular.
    f32 f32FaceX = 0, f32FaceY = 0, f32FaceZ = 1;
    f32 f32UpX = 0, f32UpY = 1, f32UpZ = 0;
    f32 f32DistanceFactor = 1, f32RolloffFactor = 1, f32DopplerFactor = 1;
};

class msSoundListener
{
public:
    explicit msSoundListener(HDIGDRIVER driver) : m_hDriver(driver) {}

    void GetPosition(f32* position) const; // 3 floats
    void SetPosition(f32 x, f32 y, f32 z);
    void SetVelocity(f32 x, f32 y, f32 z);
    void SetOrientation(f32 fx, f32 fy, f32 fz, f32 ux, f32 uy, f32 uz);
    void SetDopplerFactor(f32 factor);
    void SetRolloffFactor(f32 factor);
    void Update(f32 elapsedSeconds);
    void SetParams(const msSoundListenerParams& params);
    void GetParams(msSoundListenerParams& params) const;

private:
    // Borrowed: this class does not close the driver, which has to outlive it.
    HDIGDRIVER m_hDriver;
};
