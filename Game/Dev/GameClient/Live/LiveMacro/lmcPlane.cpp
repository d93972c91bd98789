/*
 * Simulates one plane as a position, a heading, a speed and a queue of waypoints, and copies the
 * result to a live actor each frame. Spawn has to succeed before there is an actor to show, but
 * Update works on the plain state and tolerates a missing one. Update moves first, then refills
 * the queue from the camera, then steers towards the front waypoint, so a change of heading shows
 * in the next frame's movement. The height is fixed at spawn and all steering is horizontal.
 */
#include "lmcPlane.h"

#include <algorithm>
#include <cmath>

#include "cglTimeDesc.h"
#include "dbDisplayManager.h"
#include "dlActor.h"
#include "ggDummy.h"
#include "ggLodActor.h"
#include "ggManager.h"
#include "ggVehicle.h"
#include "lbLiveLinks.h"
#include "lgManager.h"
#include "lmdLiveRandom.h"
#include "lndLandscape.h"
#include "lsnActor.h"
#include "lsnFactory.h"
#include "mmTransform.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxString.h"
#include "oxVector.h"
#include "psManager.h"
#include "psSystemInstance.h"
#include "sgGraphEngine.h"
#include "sgTypes.h"

namespace
{
const char* const kPlaneModule = "LIVE";
constexpr f32 kTwoPi = 6.28318530717958647692f;

// One unit draw of the live generator; 0 without one (reported by its accessor).
f32 UnitDraw()
{
    lmdLiveRandom* random = lmdLiveRandom::s_GetInstance();
    return random ? random->GetGenerator().GetUnitFloat() : 0.0f;
}

// The display's graphics root, else the registered one; null without either.
ggManager* Graphics()
{
    if (dbDisplayManager* display = dbDisplayManager::s_FindInstance())
        if (const ggManagerPtr graphics = display->GetGraphicsManager())
            return graphics.Get();
    return ggManager::s_GetInstanceIfAny();
}

// The graphics root's landscape while it has one.
lndLandscape* CurrentLandscape()
{
    ggManager* graphics = Graphics();
    lgManager* landscapes = graphics ? graphics->GetLandscapeManager() : nullptr;
    return landscapes ? landscapes->GetLandscape() : nullptr;
}

f32 HorizontalDistance(const P3f& a, const P3f& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The unit horizontal vector from a to b; the plain difference when they stand on one point.
P3f HorizontalUnit(const P3f& a, const P3f& b)
{
    P3f d(b.x - a.x, b.y - a.y, 0.f);
    const f32 length = std::hypot(d.x, d.y);
    // Guards the division when both points coincide; a difference of (3, 4) has length 5 and gives
    // (0.6, 0.8).
    if (length > 0.f)
    {
        d.x /= length;
        d.y /= length;
    }
    return d;
}
} // namespace

lmcPlane::lmcPlane()
{
    // A draw of 0.5 gives a heading of about 3.14, and the same draw below gives a turn rate of
    // 0.1. The order of the draws matters: swapping them changes the flight a given random
    // sequence produces.
    m_fHeading = kTwoPi * UnitDraw();
    m_fTurnRate = 0.075f + 0.05f * UnitDraw();
    // Update stops adding at this same limit, so the vector does not reallocate in flight.
    m_vWaypoints.reserve(s_uMaxWaypoints);
}

lmcPlane::~lmcPlane()
{
    if (m_pActor)
        lsnFactory::DestroyActor(m_pActor);
    m_pActor = nullptr;
    m_pMeshNode = nullptr;
    m_vWaypoints.clear();
}

void lmcPlane::SetFlight(const P3f& position, f32 heading, f32 speed)
{
    m_Position = position;
    // Update rewrites z from the altitude each frame, so the altitude has to follow the new
    // position or the plane would jump back to its old height.
    m_fAltitude = position.z;
    m_fHeading = heading;
    m_fSpeed = speed;
}

bool lmcPlane::Spawn()
{
    m_pActor = lsnFactory::SpawnByName(s_szQuery);
    if (!m_pActor)
    {
        OX_WARNING(kPlaneModule, "[lmcPlane] Spawn : no airplane prototype matches '%s'.", s_szQuery);
        return false;
    }
    lndLandscape* landscape = CurrentLandscape();
    const f32 top = landscape ? landscape->GetMaximumHeight() : 0.0f;
    // With a top of 200 and a draw of 0.5 the plane flies at 200 + 500 + 500 = 1200. Without a
    // landscape the top and the size are 0, which puts it above the origin.
    m_fAltitude = top + 500.0f + 1000.0f * UnitDraw();
    const P2f size = landscape ? landscape->GetSize() : P2f(0.f, 0.f);
    // Drawn in separate statements because C++ does not fix the order in which constructor
    // arguments are evaluated.
    const f32 r1 = UnitDraw();
    const f32 r2 = UnitDraw();
    // The landscape is centred on the origin: a width of 4000 and a draw of 0.25 give x = -1000.
    m_Position = P3f((r1 - 0.5f) * size.x, (r2 - 0.5f) * size.y, m_fAltitude);
    m_pActor->SetPosition(m_Position);
    m_pActor->SetVisible(true);

    dlActor* display = m_pActor->GetDisplayObject();
    const sgNodePtr node = display ? display->GetNodePtr() : sgNodePtr();
    ggManager* graphics = Graphics();
    if (graphics && graphics->GetParticleManager())
    {
        OX_ASSERT_TEXT(node && node->IsClassCompatible(sgEObjectClassID_LOD_ACTOR), kPlaneModule,
                       "m_pActor->GetDisplayObject()->GetNodePtr()->IsClassCompatible(sgEObjectClassID_LOD_ACTOR)",
                       "Incompatible Class ID.");
        AttachTrails();
    }
    dbDisplayManager* displays = dbDisplayManager::s_FindInstance();
    const sgGraphEnginePtr engine = displays ? displays->GetSceneObject() : sgGraphEnginePtr();
    if (node && engine)
    {
        oxVector<sgNodePtr> meshes;
        engine->CollectByClassID(sgEObjectClassID_MESH, meshes, node);
        // The first mesh found below the node is the one lmcPlaneManager::OnScene inserts into the
        // traversal; without one the plane is skipped there.
        if (!meshes.empty())
            m_pMeshNode = meshes[0];
    }
    OX_ASSERT_TEXT(node && node->IsClassCompatible(sgEObjectClassID_VEHICLE), kPlaneModule,
                   "m_pActor->GetDisplayObject()->GetNodePtr()->IsClassCompatible(sgEObjectClassID_VEHICLE)",
                   "Incompatible Class ID.");
    // High above the city the vehicle distances would drop the mesh: the plane keeps it.
    if (node && node->IsClassCompatible(sgEObjectClassID_VEHICLE))
    {
        ggVehicle* vehicle = static_cast<ggVehicle*>(node.Get());
        vehicle->SetVehicleFlags((u8)(vehicle->GetVehicleFlags() & ~ggVehicle::k_FlagFarCutOff));
    }
    return true;
}

void lmcPlane::AttachTrails()
{
    dlActor* display = m_pActor->GetDisplayObject();
    const sgNodePtr node = display ? display->GetNodePtr() : sgNodePtr();
    if (!node || !node->IsClassCompatible(sgEObjectClassID_LOD_ACTOR))
        return;
    ggLodActor* actorNode = static_cast<ggLodActor*>(node.Get());
    // Neither pointer is tested here: the caller must have checked that the graphics root and its
    // particle manager exist, as Spawn does.
    psManager* particles = Graphics()->GetParticleManager();
    for (const f32 side : {s_fTrailOffset, -s_fTrailOffset})
    {
        psSystemInstancePtr system = particles->CreateSystemInstance(oxString(s_szTrailFile), m_Position, false);
        // A system that cannot be made costs its own trail; the other side is still tried.
        if (!system)
            continue;
        ggParticleDummy* trail = OX_NEW(0) ggParticleDummy(system, oxString(s_szTrailFile));
        trail->GetLocalTransform().m_Position = P3f(side, 0.f, 0.f);
        actorNode->AttachDummy(trail);
    }
}

void lmcPlane::Update(const cglTimeDesc& time)
{
    const f32 dt = time.m_fRasterDelta[0];
    if (dt == 0.0f)
        return;
    // Taken before the turn and used again for the actor at the end, so the actor faces the way it
    // moved this frame.
    const P3f direction(std::cos(m_fHeading), std::sin(m_fHeading), 0.f);
    m_Position.x += direction.x * m_fSpeed * dt;
    m_Position.y += direction.y * m_fSpeed * dt;

    P3f eye, target;
    const lbLiveLinks& links = lbLiveLinks::s_Get();
    // The camera link is optional and may report no camera. The plane then follows the waypoints
    // it has, or flies straight on when there are none.
    if (links.m_pfnCameraEyeTarget && links.m_pfnCameraEyeTarget(eye, target))
    {
        const P3f camera(eye.x, eye.y, m_fAltitude);
        if (m_vWaypoints.empty())
        {
            m_vWaypoints.push_back(camera);
            P3f away = HorizontalUnit(m_Position, camera);
            // A plane right above the camera looks on along its own heading.
            if (away.x == 0.f && away.y == 0.f)
                away = direction;
            // With the plane at (0, 0) and the camera at (1000, 0), the queue becomes (1000, 0)
            // and (11000, 0).
            m_vWaypoints.push_back(P3f(camera.x + s_fFarPoint * away.x, camera.y + s_fFarPoint * away.y, m_fAltitude));
        }
        // Right after seeding, the last waypoint is the far point 10000 away, so the camera is
        // queued again in the same frame and the plane will come back. After that a new point
        // needs the camera to be more than 2500 from the last one.
        if (HorizontalDistance(camera, m_vWaypoints.back()) > s_fWaypointSpacing &&
            m_vWaypoints.size() < s_uMaxWaypoints)
            m_vWaypoints.push_back(camera);
    }

    if (!m_vWaypoints.empty())
    {
        const P3f& goal = m_vWaypoints.front();
        const P3f bearing = HorizontalUnit(m_Position, goal);
        // The cosine of the angle to the goal: 1 dead ahead, 0 abeam, -1 behind. The turn
        // therefore scales from 0 up to twice the turn rate.
        const f32 d = bearing.x * direction.x + bearing.y * direction.y;
        // The negated cross product of direction and bearing. Heading along +x with the goal along
        // +y gives -1, so the heading grows towards it. A goal exactly behind gives 0 and takes
        // the other branch, so the plane still turns.
        const f32 s = direction.y * bearing.x - direction.x * bearing.y;
        const f32 turn = m_fTurnRate * (1.0f - d) * dt;
        if (s < 0.0f)
            m_fHeading += turn;
        else
            m_fHeading -= turn;
        // True while the cosine is at least 0.5, that is within 60 degrees of the goal.
        if (1.0f - d <= 0.5f)
            m_fSpeed = std::min(m_fSpeed + m_fAcceleration * dt, m_fMaximumSpeed);
        else
            m_fSpeed = std::max(m_fSpeed - m_fDeceleration * dt, m_fMinimumSpeed);
        // The erase shifts the queue under the goal reference, so goal must not be read after it.
        if (HorizontalDistance(m_Position, goal) < s_fWaypointReached)
            m_vWaypoints.erase(m_vWaypoints.begin());
    }

    m_Position.z = m_fAltitude;
    if (m_pActor)
    {
        m_pActor->SetPosition(m_Position);
        m_pActor->SetDirection(direction, true, true);
    }
}
