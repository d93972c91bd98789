#pragma once
// A bloc of LiveEngine's bloc types that stands with the avatars because it walks its actors
// with GOTO blocs (lenBloc_Goto.h) first; its definition stays in LiveEngine
// (lenBlocDefinition_MultAnimation.h) and the bloc factory makes it through
// lenBlocFactoryScene.h.
// The MULT_ANIMATION bloc: one motion with a biped per actor ("Bip01" drives the first actor,
// "Bip02" the second, ...) played on several pedestrians of the scene at once, in a common frame
// (the placement of the "animReference" actor, else the scene's). Actors standing more than 0.33
// from where their biped begins first walk there through GOTO blocs of this bloc's own; then the
// motion starts on all of them and the bloc lasts while the first actor plays it. Inside a LOOP
// the walk and the framing happen on the first pass only, later passes replay the motion, and
// the actors are released from the frame after the last pass.
#include "cglTimeDesc.h"
#include "lenBloc.h"
#include "lsnActorAttachements.h"
#include "mmMatrix44.h"
#include "mmPnt.h"
#include "mmTransform.h"
#include "motActorMotion.h"
#include "oxString.h"
#include "oxVector.h"

class lenBlocDefinition;
class lenBlocDefinition_MultAnimation;

class lenBloc_MultAnimation : public lenBloc
{
public:
    ~lenBloc_MultAnimation() override;

    // The actors let go of the motion frame, the walkers and their definitions destroyed, then
    // the base step (the program's stop and destruction come this way).
    bool Shutdown() override;
    bool OnStart() override;
    // While walking: every walker updated, the motion started once all have arrived. Then true
    // while the lead actor plays the motion (not yet ending).
    bool OnExecute(cglTimeDesc time) override;
    // After the last pass: the actors let go of the motion frame; then the base stop.
    bool OnStop() override;
    // The walkers and their definitions destroyed (and, after the last pass, the actors
    // forgotten); then the base reset.
    bool Reset() override;
    void CollectAnimations(oxVString& list) override;

    const oxVector<lsnActorPtr>& GetActors() const { return m_oCtActors; }
    const lsnActorPtr& GetLeadActor() const { return m_ptrLeadActor; }
    const motActorMotionPtr& GetAnimation() const { return m_ptrAnimation; }
    bool HasArrived() const { return m_bArrived; }
    const P3f& GetFramePosition() const { return m_vFramePosition; }
    const P3f& GetFrameRotation() const { return m_vFrameRotation; }

private:
    struct lenWalkRecord
    {
        P3f m_vPosition;
        P3f m_vRotation;
        oxString m_strReference;
    };

    const lenBlocDefinition_MultAnimation* MultDefinition() const;
    lsnActorPtr Resolve(const oxString& reference) const;
    void SetFrame(const P3f& position, const P3f& rotation);
    void CreateGotoBlocs(const oxVector<lenWalkRecord>& records);
    void PlayOnAllActors();
    void ReplayOnAllActors();
    void ReleaseAllActors();
    void DestroyWalkers();
    // Whether the direct parent, when it is a LOOP, runs its first (or last) pass; true otherwise.
    bool IsFirstPass() const;
    bool IsLastPass() const;

    oxVector<lsnActorPtr> m_oCtActors;
    motActorMotionPtr m_ptrAnimation;
    bool m_bArrived = true;
    P3f m_vFramePosition{0.0f, 0.0f, 0.0f};
    P3f m_vFrameRotation{0.0f, 0.0f, 0.0f};
    mmTransform m_oFrameTransform;
    mmMatrix44 m_oFrameMatrix;
    lsnActorPtr m_ptrLeadActor;
    // The definitions of the walking children, destroyed with them.
    oxVector<lenBlocDefinition*> m_vpGotoDefinitions;
    // Set while the actors play in the motion frame, so that they are let go once.
    bool m_bFramed = false;
};
