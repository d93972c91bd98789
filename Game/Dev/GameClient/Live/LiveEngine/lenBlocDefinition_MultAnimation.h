#pragma once
// The MULT_ANIMATION bloc's parameters: one motion holding a biped per actor, the actors'
// references (one dynamic property "reference_%02d" per actor, "actorsCount" of them), where
// and how fast the motion plays, whether it loops, whether the bloc only follows a motion
// already playing, the actor whose placement frames the motion, and the walking settings of
// the GOTO blocs that bring the actors to their start places (the aggregated "goto" set).
#include <memory>

#include "lenBlocDefinition.h"
#include "lenBlocDefinition_Goto.h"
#include "mpPropertySet.h"
#include "oxString.h"
#include "oxVector.h"

class mpIterator;
class mpProperty;
class oxXMLElement;

class lenBlocDefinition_MultAnimation : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_MultAnimation)

public:
    // Files may ask for any count up to 10000; more than this many actors is refused on reading.
    static constexpr s32 s_iMaxActors = 64;

    lenBlocDefinition_MultAnimation();
    // The reference strings freed before the embedded walking definition goes.
    ~lenBlocDefinition_MultAnimation() override;

    mpIterator& GetProperties(mpIterator& out) override;
    // A class property, else one of the reference properties.
    mpProperty* GetProperty(const char* path) override;
    // Reading: the class properties, then "actorsCount" reference properties read from their
    // elements (a count outside 0 to 64 is reported and read as 0). Writing: the class
    // properties, then the references.
    bool SerializeXML(oxXMLElement* element, bool write) override;
    bool HasDynProperties() const override { return true; }

    const oxString& GetAnimation() const { return m_strAnimation; }
    void SetAnimation(const char* animation) { m_strAnimation = animation; }
    s32 GetActorsCount() const { return m_iActorsCount; }
    // The count's reference properties made anew, all empty (a count outside 0 to 64 gives none).
    void SetActorsCount(s32 count);
    u32 GetReferenceCount() const { return (u32)m_oCtActors.size(); }
    // The reference of actor index (from 0); empty past the end.
    const oxString& GetReference(u32 index) const;
    void SetReference(u32 index, const char* reference);
    f32 GetStartTime() const { return m_fStartTime; }
    f32 GetSpeed() const { return m_fSpeed; }
    bool IsLooping() const { return m_bIsLooping; }
    bool IsPlayingHere() const { return m_bIsPlayingHere; }
    void SetPlayingHere(bool here) { m_bIsPlayingHere = here; }
    const oxString& GetAnimReference() const { return m_strAnimReference; }
    void SetAnimReference(const char* reference) { m_strAnimReference = reference; }
    const lenBlocDefinition_Goto& GetGoto() const { return m_oGoto; }
    lenBlocDefinition_Goto& GetGoto() { return m_oGoto; }

private:
    // The reference strings and their properties, "actorsCount" of them.
    void CreateDynProperties();
    void ClearDynProperties();

    oxString m_strAnimation;
    oxVector<oxString*> m_oCtActors;
    s32 m_iActorsCount = 1;
    f32 m_fStartTime = 0.0f;
    f32 m_fSpeed = 1.0f;
    bool m_bIsLooping = false;
    bool m_bIsPlayingHere = false;
    oxString m_strAnimReference;
    lenBlocDefinition_Goto m_oGoto;
    std::unique_ptr<mpPropertyTree> m_pDynProperties;
};
