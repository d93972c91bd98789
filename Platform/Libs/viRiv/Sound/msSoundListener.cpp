/*
 * Passes the listener's placement and the 3D factors straight to the sound library, keeping no
 * copy, so getters read back what the driver holds. Callers work in seconds and the library in
 * milliseconds, so speeds and elapsed times are converted on the way through.
 */
#include "msSoundListener.h"

#include "tfMiles.h"

void msSoundListener::GetPosition(f32* position) const
{
    AIL_listener_3D_position(m_hDriver, &position[0], &position[1], &position[2]);
}

void msSoundListener::SetPosition(f32 x, f32 y, f32 z) { AIL_set_listener_3D_position(m_hDriver, x, y, z); }

void msSoundListener::SetVelocity(f32 x, f32 y, f32 z)
{
    // Units per second become units per millisecond: 5 becomes 0.005.
    AIL_set_listener_3D_velocity_vector(m_hDriver, x * 0.001f, y * 0.001f, z * 0.001f);
}

void msSoundListener::SetOrientation(f32 fx, f32 fy, f32 fz, f32 ux, f32 uy, f32 uz)
{
    AIL_set_listener_3D_orientation(m_hDriver, fx, fy, fz, ux, uy, uz);
}

void msSoundListener::SetDopplerFactor(f32 factor) { AIL_set_3D_doppler_factor(m_hDriver, factor); }

void msSoundListener::SetRolloffFactor(f32 factor) { AIL_set_3D_rolloff_factor(m_hDriver, factor); }

void msSoundListener::Update(f32 elapsedSeconds)
{
    // The library moves the listener along its velocity by this many milliseconds, so 0.02 s is
    // passed as 20.
    AIL_update_listener_3D_position(m_hDriver, elapsedSeconds * 1000.0f);
}

void msSoundListener::SetParams(const msSoundListenerParams& p)
{
    SetPosition(p.f32PosX, p.f32PosY, p.f32PosZ);
    SetVelocity(p.f32VelX, p.f32VelY, p.f32VelZ);
    SetOrientation(p.f32FaceX, p.f32FaceY, p.f32FaceZ, p.f32UpX, p.f32UpY, p.f32UpZ);
    // The distance, rolloff and Doppler factors are set on the driver, so they affect the other 3D
    // sounds played through it too.
    AIL_set_3D_distance_factor(m_hDriver, p.f32DistanceFactor);
    SetRolloffFactor(p.f32RolloffFactor);
    SetDopplerFactor(p.f32DopplerFactor);
}

void msSoundListener::GetParams(msSoundListenerParams& p) const
{
    AIL_listener_3D_position(m_hDriver, &p.f32PosX, &p.f32PosY, &p.f32PosZ);
    AIL_listener_3D_velocity(m_hDriver, &p.f32VelX, &p.f32VelY, &p.f32VelZ);
    // Undoes the scaling of SetVelocity, so the result of GetParams can be given back to SetParams
    // unchanged in unit.
    p.f32VelX *= 1000.0f;
    p.f32VelY *= 1000.0f;
    p.f32VelZ *= 1000.0f;
    AIL_listener_3D_orientation(m_hDriver, &p.f32FaceX, &p.f32FaceY, &p.f32FaceZ, &p.f32UpX, &p.f32UpY, &p.f32UpZ);
    p.f32DistanceFactor = AIL_3D_distance_factor(m_hDriver);
    p.f32RolloffFactor = AIL_3D_rolloff_factor(m_hDriver);
    p.f32DopplerFactor = AIL_3D_doppler_factor(m_hDriver);
}
