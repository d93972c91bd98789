/*
 * Adds placement in space to a sample, set in one block or by single calls. Pan is switched off,
 * since the place of the sound relative to the listener decides what each side hears.
 */
#pragma once
#include "mmPntFwd.h"
#include "msSoundWave.h"

struct msSound3DParams
{
    f32 f32PosX = 0, f32PosY = 0, f32PosZ = 0;
    f32 f32VelX = 0, f32VelY = 0, f32VelZ = 0; // units per second
    // Two full circles mean the sound is equally loud in each direction, and the outer volume has
    // no effect.
    f32 f32ConeInnerAngle = 360, f32ConeOuterAngle = 360;
    f32 f32FaceX = 0, f32FaceY = 0, f32FaceZ = 1;
    f32 f32UpX = 0, f32UpY = 1, f32UpZ = 0;
    f32 f32ConeOuterVolume = 1;
    // A maximum this large keeps the priority from dropping unless a real distance is set.
    f32 f32MinDistance = 1, f32MaxDistance = 1e9f;
};

// A sample placed in 3D; its priority drops with the distance past its maximum.
class msSoundWave3D : public msSoundWave
{
public:
    msSoundWave3D() : m_bFixedPriority(false) {}
    s32 GetPan() override { return 0; }
    void SetPan(s32) override {}

    void Set3DParams(const msSound3DParams& params);
    void Get3DParams(msSound3DParams& params);
    // Named apart from the inherited SetPosition, which moves the play position in bytes.
    void SetPosition3D(f32 x, f32 y, f32 z);
    void GetPosition(f32& x, f32& y, f32& z);
    void SetDistances(f32 minDistance, f32 maxDistance);
    void GetDistances(f32& minDistance, f32& maxDistance);
    void UpdatePriority(const P3f& listenerPosition);
    void SetFixedPriority(bool fixed) { m_bFixedPriority = fixed; }
    bool IsFixedPriority() const { return m_bFixedPriority; }
    // One factor for all 3D instances, used from their next UpdatePriority on.
    static void SetDistancePriorityFactor(f32 factor);
    static f32 GetDistancePriorityFactor();

private:
    bool m_bFixedPriority;
};
