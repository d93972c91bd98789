/*
 * Places a sample in space and lowers its priority as the listener moves away. Position, speed,
 * cone and distances live in the library's sample and are read back from there, so CreateHandle
 * must have succeeded first. UpdatePriority combines them with the instance's own priority and a
 * factor shared by all 3D sounds.
 */
#include "msSoundWave3D.h"

#include <algorithm>

#include "mmPnt.h"
#include "tfMiles.h"

namespace
{
// Priority points lost per unit of distance past the maximum.
f32 s_f32DistancePriorityFactor = 0.625f;
}

void msSoundWave3D::SetDistancePriorityFactor(f32 factor) { s_f32DistancePriorityFactor = factor; }

f32 msSoundWave3D::GetDistancePriorityFactor() { return s_f32DistancePriorityFactor; }

void msSoundWave3D::Set3DParams(const msSound3DParams& p)
{
    AIL_set_sample_3D_position(m_hSampleHandle, p.f32PosX, p.f32PosY, p.f32PosZ);
    // Callers give units per second, the library takes units per millisecond: 20 becomes 0.02.
    AIL_set_sample_3D_velocity_vector(m_hSampleHandle, p.f32VelX * 0.001f, p.f32VelY * 0.001f, p.f32VelZ * 0.001f);
    AIL_set_sample_3D_cone(m_hSampleHandle, p.f32ConeInnerAngle, p.f32ConeOuterAngle, p.f32ConeOuterVolume);
    AIL_set_sample_3D_orientation(m_hSampleHandle, p.f32FaceX, p.f32FaceY, p.f32FaceZ, p.f32UpX, p.f32UpY, p.f32UpZ);
    // The library wants the maximum before the minimum, the reverse of SetDistances.
    AIL_set_sample_3D_distances(m_hSampleHandle, p.f32MaxDistance, p.f32MinDistance, 1);
}

void msSoundWave3D::Get3DParams(msSound3DParams& p)
{
    AIL_sample_3D_position(m_hSampleHandle, &p.f32PosX, &p.f32PosY, &p.f32PosZ);
    AIL_sample_3D_velocity(m_hSampleHandle, &p.f32VelX, &p.f32VelY, &p.f32VelZ);
    p.f32VelX *= 1000.0f;
    p.f32VelY *= 1000.0f;
    p.f32VelZ *= 1000.0f;
    AIL_sample_3D_cone(m_hSampleHandle, &p.f32ConeInnerAngle, &p.f32ConeOuterAngle, &p.f32ConeOuterVolume);
    AIL_sample_3D_orientation(m_hSampleHandle, &p.f32FaceX, &p.f32FaceY, &p.f32FaceZ, &p.f32UpX, &p.f32UpY, &p.f32UpZ);
    // The library returns this setting too, but the parameter block has no field for it, so it is
    // dropped.
    s32 wet = 0;
    AIL_sample_3D_distances(m_hSampleHandle, &p.f32MaxDistance, &p.f32MinDistance, &wet);
}

void msSoundWave3D::SetPosition3D(f32 x, f32 y, f32 z) { AIL_set_sample_3D_position(m_hSampleHandle, x, y, z); }

void msSoundWave3D::GetPosition(f32& x, f32& y, f32& z) { AIL_sample_3D_position(m_hSampleHandle, &x, &y, &z); }

void msSoundWave3D::SetDistances(f32 minDistance, f32 maxDistance)
{
    AIL_set_sample_3D_distances(m_hSampleHandle, maxDistance, minDistance, 1);
}

void msSoundWave3D::GetDistances(f32& minDistance, f32& maxDistance)
{
    s32 wet = 0;
    AIL_sample_3D_distances(m_hSampleHandle, &maxDistance, &minDistance, &wet);
}

void msSoundWave3D::UpdatePriority(const P3f& listenerPosition)
{
    P3f position;
    GetPosition(position.x, position.y, position.z);
    f32 minDistance = 0.0f, maxDistance = 0.0f;
    GetDistances(minDistance, maxDistance);
    // A fixed priority keeps whatever value m_s32CurrentPriority has at this point.
    if (m_bFixedPriority)
        return;
    const f32 d = P3f::Distance(listenerPosition, position);
    // Starts from the sound's own priority each time, so losses do not add up over calls and the
    // priority recovers when the listener returns.
    s32 priority = m_tVariables.s32Priority;
    // With priority 80, maximum 100, distance 140 and factor 0.625, the loss is 40 * 0.625 = 25,
    // leaving 55.
    if (d >= maxDistance)
        priority -= (s32)((d - maxDistance) * s_f32DistancePriorityFactor);
    // The range holds even within the maximum distance: a sound with priority 150 counts as 100
    // here.
    m_s32CurrentPriority = std::clamp(priority, 0, 100);
}
