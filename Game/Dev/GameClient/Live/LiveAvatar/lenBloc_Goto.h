#pragma once
// A bloc of LiveEngine's bloc types that stands with the avatars because it walks the player's
// avatar too; its definition stays in LiveEngine (lenBlocDefinition_Goto.h) and the bloc
// factory makes it through lenBlocFactoryScene.h.
// The GOTO bloc: moves a pawn of the running scene (pedestrian, vehicle, the player's avatar)
// to a target place along a path, at "speed", playing its move motion. The path is the straight
// line or one found on the scene entity's walk network (the avatar's given path comes first
// when it has one); its points stand on the building surface under them. The path place P runs
// along the path; the shown place S follows it, trailing by up to "distance2Ghost" for a vehicle,
// which glides and turns into the final rotation at the end. The avatar stays on the surfaces
// under it and stops in front of steps. The bloc ends when S has reached the last point.
#include "cglTimeDesc.h"
#include "lenBloc_Action.h"
#include "mmPnt.h"
#include "motActorMotion.h"
#include "oxVector.h"

class lenBlocDefinition_Goto;

class lenBloc_Goto : public lenBloc_Actor
{
public:
    // The place and rotation angles to go to, taken when the definition names no target
    // (and kept over restarts).
    void SetTarget(const P3f& position, const P3f& rotation);

    // False (the actor untouched) without a pawn, without a target, or when the actor stands
    // exactly on it; otherwise the path is built, the motion started and the first segment opened.
    bool OnStart() override;
    // One frame of movement; false in the frame the actor arrives.
    bool OnExecute(cglTimeDesc time) override;
    // The motion stopped, a vehicle's wheels held, the actor set down on the building.
    bool OnStop() override;

    // Opens the segment to the next path point; false when no point is left.
    bool NextWaypoint();
    // The first hit of the ray on the display's scene that lies ahead of the origin and belongs
    // to an entity with a base position; false for none.
    static bool CastSupportRay(const P3f& origin, const P3f& direction, P3f& point, f32& distance);

    const oxVector<P3f>& GetPath() const { return m_vPath; }
    const P3f& GetShownPosition() const { return m_vShown; }
    const P3f& GetPathPosition() const { return m_vPathPosition; }
    const P3f& GetSegmentStart() const { return m_vSegmentStart; }
    const P3f& GetSegmentDirection() const { return m_vSegmentDirection; }
    f32 GetSegmentLength() const { return m_fSegmentLength; }
    f32 GetDistanceRun() const { return m_fDistanceRun; }
    const motActorMotionPtr& GetAnimation() const { return m_ptrAnimation; }
    bool IsTargetValid() const { return m_bTargetValid; }
    bool IsGhostTurning() const { return m_bGhostTurn; }
    bool IsEndReached() const { return m_bEndReached; }

private:
    const lenBlocDefinition_Goto* GotoDefinition() const;
    void BuildPath(const lenBlocDefinition_Goto& definition);
    void ChooseMotion(const lenBlocDefinition_Goto& definition);
    // Pauses (or resumes) the own motion of a vehicle drawn by a vehicle display.
    void HoldVehicleWheels(bool hold, const f32* moved) const;
    // The avatar's shown place set on the ground or the surface under it.
    void SupportAvatar(P3f& shown) const;

    oxVector<P3f> m_vPath;
    P3f m_vShown{0.0f, 0.0f, 0.0f};
    P3f m_vPathPosition{0.0f, 0.0f, 0.0f};
    f32 m_fDistanceRun = 0.0f;
    P3f m_vSegmentStart{0.0f, 0.0f, 0.0f};
    P3f m_vSegmentDirection{0.0f, 0.0f, 0.0f};
    f32 m_fSegmentLength = 0.0f;
    P3f m_vFinalRotation{0.0f, 0.0f, 0.0f};
    motActorMotionPtr m_ptrAnimation;
    P3f m_vTargetPosition{0.0f, 0.0f, 0.0f};
    P3f m_vTargetRotation{0.0f, 0.0f, 0.0f};
    bool m_bTargetValid = false;
    f32 m_fGhostGap = 0.0f;
    P3f m_vGhostDelta{0.0f, 0.0f, 0.0f};
    P3f m_vGhostStart{0.0f, 0.0f, 0.0f};
    bool m_bGhostTurn = false;
    // Set once the path has no point left; S then closes on the last one.
    bool m_bEndReached = false;
    P3f m_vStartPosition{0.0f, 0.0f, 0.0f};
};
