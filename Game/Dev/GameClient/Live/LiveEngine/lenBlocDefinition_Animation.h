#pragma once
// The ANIMATION bloc's parameters: which actor plays which motion, from where in it, how fast,
// looping or not, whether the bloc ends after the first cycle, and whether the actor goes back
// to its default motion at the end. And the two restrictions the motion blocs share.
#include "lenBlocDefinition.h"
#include "mpPropertySet.h"
#include "oxString.h"

class mpIterator;
class mpProperty;

// The editors' file choice "*.motion" below "./" on the property, when the restriction
// registry supplies one; the name reaches only the motion bank.
void lenSetMotionFileRestriction(mpProperty* property);
// A limit restriction (minimum, maximum) on an f32 or an s32 property.
void lenSetLimitRestriction(mpProperty* property, f32 minimum, f32 maximum);
void lenSetLimitRestriction(mpProperty* property, s32 minimum, s32 maximum);

class lenBlocDefinition_Animation : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Animation)

public:
    lenBlocDefinition_Animation();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    const oxString& GetReference() const { return m_strReference; }
    void SetReference(const char* reference) { m_strReference = reference; }
    const oxString& GetAnimation() const { return m_strAnimation; }
    void SetAnimation(const char* animation) { m_strAnimation = animation; }
    f32 GetStartTime() const { return m_fStartTime; }
    f32 GetSpeed() const { return m_fSpeed; }
    bool IsLooping() const { return m_bIsLooping; }
    void SetLooping(bool looping) { m_bIsLooping = looping; }
    bool IsBreakOnLoop() const { return m_bIsBreakOnLoop; }
    void SetBreakOnLoop(bool breakOnLoop) { m_bIsBreakOnLoop = breakOnLoop; }
    bool IsRevertToDefault() const { return m_bIsRevertToDefault; }

private:
    oxString m_strReference;
    oxString m_strAnimation;
    f32 m_fStartTime = 0.0f;
    f32 m_fSpeed = 1.0f;
    bool m_bIsLooping = false;
    bool m_bIsBreakOnLoop = false;
    bool m_bIsRevertToDefault = true;
};
