#pragma once
// The GOTO bloc's parameters: which pawn moves to which actor, how fast, playing which motion,
// how far its shown place may trail its path place, whether it takes the target's rotation at
// the end, whether it looks for a path on the scene building's network (with or without
// shortcuts), and whether it jumps to the target when it has no motion to play.
#include "lenBlocDefinition.h"
#include "mpPropertySet.h"
#include "oxString.h"

class mpIterator;
class mpProperty;

class lenBlocDefinition_Goto : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Goto)

public:
    lenBlocDefinition_Goto();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    const oxString& GetReference() const { return m_strReference; }
    void SetReference(const char* reference) { m_strReference = reference; }
    const oxString& GetTarget() const { return m_strTarget; }
    void SetTarget(const char* target) { m_strTarget = target; }
    f32 GetSpeed() const { return m_fSpeed; }
    void SetSpeed(f32 speed) { m_fSpeed = speed; }
    const oxString& GetAnimation() const { return m_strAnimation; }
    void SetAnimation(const char* animation) { m_strAnimation = animation; }
    f32 GetDistance2Ghost() const { return m_fDistance2Ghost; }
    void SetDistance2Ghost(f32 distance) { m_fDistance2Ghost = distance; }
    bool IsLooking() const { return m_bIsLooking; }
    void SetLooking(bool looking) { m_bIsLooking = looking; }
    bool IsUsingPathfind() const { return m_bIsUsingPathfind; }
    void SetUsingPathfind(bool pathfind) { m_bIsUsingPathfind = pathfind; }
    bool IsUsingPathfindShortcut() const { return m_bIsUsingPathfindShortcut; }
    void SetUsingPathfindShortcut(bool shortcut) { m_bIsUsingPathfindShortcut = shortcut; }
    bool IsInstantNoMotion() const { return m_bIsInstantNoMotion; }
    void SetInstantNoMotion(bool instant) { m_bIsInstantNoMotion = instant; }

private:
    oxString m_strReference;
    oxString m_strTarget;
    f32 m_fSpeed = 1.0f;
    oxString m_strAnimation;
    f32 m_fDistance2Ghost = 0.0f;
    bool m_bIsLooking = true;
    bool m_bIsUsingPathfind = true;
    bool m_bIsUsingPathfindShortcut = false;
    bool m_bIsInstantNoMotion = false;
};
