#pragma once
// One airliner over the city: a live actor of an airplane prototype flying at a fixed height
// above the landscape. Each frame it moves along its heading, drops waypoints where the camera
// stands (and one far beyond it), turns towards the first waypoint at a rate that grows with the
// angle to it, speeds up while the waypoint lies ahead and slows down in turns. Two smoke trails
// hang at its wing tips.
#include <vector>

#include "mmPnt.h"
#include "oxTypes.h"
#include "sgNode.h"

class cglTimeDesc;
class lsnActor;

class lmcPlane
{
public:
    static constexpr const char* s_szQuery = "/type==LargeAirplane,MediumAirplane";
    static constexpr const char* s_szTrailFile = "Data/gfx/Particles/Plane_trail.particles";
    static constexpr f32 s_fTrailOffset = 7.0f;
    static constexpr u32 s_uMaxWaypoints = 32;
    static constexpr f32 s_fFarPoint = 10000.0f;
    static constexpr f32 s_fWaypointSpacing = 2500.0f;
    static constexpr f32 s_fWaypointReached = 3000.0f;

    // Heading and turn rate drawn from the live random generator (heading first).
    lmcPlane();
    // The actor's Shutdown and Destroy steps and its deletion, then the mesh node let go.
    ~lmcPlane();
    lmcPlane(const lmcPlane&) = delete;
    lmcPlane& operator=(const lmcPlane&) = delete;

    // The actor of a random airplane prototype, its height above the landscape's top, its place
    // inside the landscape, the two trails (with a particle manager), its mesh node and its
    // vehicle node's settings. False, with a Warning, when no airplane prototype gives an actor.
    bool Spawn();
    // One frame of the first raster step (nothing while it is 0).
    void Update(const cglTimeDesc& time);

    f32 GetAltitude() const { return m_fAltitude; }
    f32 GetSpeed() const { return m_fSpeed; }
    f32 GetHeading() const { return m_fHeading; }
    f32 GetTurnRate() const { return m_fTurnRate; }
    f32 GetMinimumSpeed() const { return m_fMinimumSpeed; }
    f32 GetMaximumSpeed() const { return m_fMaximumSpeed; }
    const P3f& GetPosition() const { return m_Position; }
    const std::vector<P3f>& GetWaypoints() const { return m_vWaypoints; }
    lsnActor* GetActor() const { return m_pActor; }
    const sgNodePtr& GetMeshNode() const { return m_pMeshNode; }

    // Test seam (only tests call it): places the plane and sets its heading and speed.
    void SetFlight(const P3f& position, f32 heading, f32 speed);

private:
    void AttachTrails();

    f32 m_fAltitude = 0.0f;
    f32 m_fSpeed = 300.0f;
    f32 m_fAcceleration = 40.0f; // (maximum - minimum) / 5
    f32 m_fDeceleration = 2.0f;  // (maximum - minimum) / 100
    f32 m_fMinimumSpeed = 100.0f;
    f32 m_fMaximumSpeed = 300.0f;
    f32 m_fHeading = 0.0f;
    f32 m_fTurnRate = 0.0f;
    P3f m_Position{0.f, 0.f, 0.f};
    std::vector<P3f> m_vWaypoints;
    lsnActor* m_pActor = nullptr;
    sgNodePtr m_pMeshNode;
};
