// The MULT_ANIMATION bloc of LiveEngine's bloc types, kept with the GOTO bloc it drives (see
// lenBloc_MultAnimation.h).
#include "lenBloc_MultAnimation.h"

#include <algorithm>

#include "cbPools.h"
#include "dlActor.h"
#include "ggNodeKinds.h"
#include "lenBloc_Animation.h"
#include "lenBloc_Flow.h"
#include "lenBloc_Goto.h"
#include "lenBlocDefinition_Goto.h"
#include "lenBlocDefinition_MultAnimation.h"
#include "lenBlocFactoryScene.h"
#include "lsnActor.h"
#include "lsnActorStatic.h"
#include "lsnSaynete.h"
#include "mgEngineDx.h"
#include "motActorMotionBank.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgNode.h"
#include "sgTypes.h"

namespace
{
// The frame transform of a position and three actor angles (the actors' own convention).
mmTransform lenFrameTransform(const P3f& position, const P3f& rotation)
{
    mmTransform frame;
    lsnActor::s_BuildWorldTransform(position, rotation, P3f(1.0f, 1.0f, 1.0f), frame);
    return frame;
}

// Whether the actor is drawn by a character node that plays motions.
bool lenIsPlaceable(const lsnActor& actor)
{
    // An actor without a display or node counts as not placeable, and OnStart then makes no walker
    // for it.
    const dlActor* display = actor.GetDisplayObject();
    const sgNodePtr node = display ? display->GetNodePtr() : sgNodePtr();
    return node && node->IsClassCompatible(ggEClassID_CHARACTER) && node->IsClassCompatible(sgEObjectClassID_ACTOR);
}
} // namespace

// The walkers and their definitions are owned here, so they go with the bloc even without a
// Shutdown; after one, the lists are already empty.
lenBloc_MultAnimation::~lenBloc_MultAnimation() { DestroyWalkers(); }

const lenBlocDefinition_MultAnimation* lenBloc_MultAnimation::MultDefinition() const
{
    return dynamic_cast<const lenBlocDefinition_MultAnimation*>(m_pDefinition);
}

lsnActorPtr lenBloc_MultAnimation::Resolve(const oxString& reference) const
{
    const lsnSaynete* scene = dynamic_cast<const lsnSaynete*>(m_pContext);
    return scene ? scene->GetActor(reference.c_str()) : lsnActorPtr();
}

// Outside a loop bloc both this and IsLastPass are true, so a single play sets everything up and
// also releases it. The parent's definition is asked only once the cast has shown that there is a
// parent.
bool lenBloc_MultAnimation::IsFirstPass() const
{
    const auto* loop = dynamic_cast<const lenBloc_Loop*>(m_pParent);
    if (!loop || !m_pParent->IsDefinitionKindOf(lenEBlocType_LOOP))
        return true;
    return loop->IsFirstPass();
}

bool lenBloc_MultAnimation::IsLastPass() const
{
    const auto* loop = dynamic_cast<const lenBloc_Loop*>(m_pParent);
    if (!loop || !m_pParent->IsDefinitionKindOf(lenEBlocType_LOOP))
        return true;
    return loop->IsLastPass();
}

// Keeps the frame in several forms that must agree: OnStart multiplies poses by the matrix, while
// PlayOnAllActors rebuilds the transform from the position and angles.
void lenBloc_MultAnimation::SetFrame(const P3f& position, const P3f& rotation)
{
    m_vFramePosition = position;
    m_vFrameRotation = rotation;
    m_oFrameTransform = lenFrameTransform(position, rotation);
    m_oFrameTransform.GetMatrix(m_oFrameMatrix);
}

bool lenBloc_MultAnimation::OnStart()
{
    if (!lenBloc::OnStart())
        return false;
    // Later passes of a loop only start the motion again: the actors were resolved and placed in
    // the first pass, and Reset keeps them until the last.
    if (!IsFirstPass())
    {
        ReplayOnAllActors();
        return true;
    }
    const lenBlocDefinition_MultAnimation* definition = MultDefinition();
    if (!definition)
        return false;
    if (m_pContext)
    {
        m_ptrLeadActor.reset();
        m_oCtActors.clear();
        // One slot is pushed for each reference, an empty one where no pedestrian is found,
        // because the slot's index picks the figure in the animation. If the second of three is
        // missing, the third still plays figure 3. The first pedestrian found becomes the lead,
        // whose motion OnExecute watches.
        for (u32 i = 0; i < definition->GetReferenceCount(); ++i)
        {
            lsnActorPtr actor = Resolve(definition->GetReference(i));
            if (actor && actor->IsKindOf(lsnEActorClass_PEDESTRIAN))
            {
                if (!m_ptrLeadActor)
                    m_ptrLeadActor = actor;
                m_oCtActors.push_back(actor);
            }
            else
                m_oCtActors.push_back(lsnActorPtr());
        }
    }
    if (definition->GetAnimation().IsEmpty())
        return false;
    // The motion is fetched once and kept for later starts.
    if (!m_ptrAnimation)
    {
        mgEngineDx* engine = mgEngineDx::s_GetInstance();
        motActorMotionBank* bank = engine ? engine->GetMotionBank() : nullptr;
        if (bank)
            m_ptrAnimation = bank->GetMotion(definition->GetAnimation());
        if (!m_ptrAnimation)
            return true;
    }
    if (definition->IsPlayingHere() || !m_pContext)
        return true;
    // Holds the animation back: OnExecute plays it only after every walker made below is done.
    m_bArrived = false;

    if (!definition->GetAnimReference().IsEmpty())
    {
        if (const lsnActorPtr frame = Resolve(definition->GetAnimReference()))
            SetFrame(frame->GetPosition(), frame->GetRotation());
    }
    else if (const lsnSaynete* scene = dynamic_cast<const lsnSaynete*>(m_pContext))
    {
        // Without a reference actor the scene's own placement is the frame. The angles come out as
        // yaw, pitch and roll and go to z, x and y in the actors' convention; the scale is read
        // but not used, as frames have scale 1.
        mmMatrix44 placement;
        scene->GetTransform().GetMatrix(placement);
        P3f scale;
        P3f angles(0.0f, 0.0f, 0.0f);
        placement.GetYawPitchRoll(scale, angles.z, angles.x, angles.y);
        SetFrame(scene->GetTransform().m_Position, angles);
    }

    OX_ASSERT_TEXT(m_oCtActors.size() == definition->GetReferenceCount(), "LIVE",
                   "m_oCtActors.size() == pDefinition->m_oCtActors.size()",
                   "Inconsistency in the MultiAnim: '%s' The number of actors in the animation (%d) does not match "
                   "the definition (%d).",
                   definition->GetAnimation().c_str(), (int)m_oCtActors.size(), (int)definition->GetReferenceCount());

    oxVector<lenWalkRecord> records;
    // The smaller of the two counts keeps both the actor and the reference index in range.
    const u32 count = (u32)std::min<size_t>(m_oCtActors.size(), definition->GetReferenceCount());
    for (u32 i = 0; i < count; ++i)
    {
        const lsnActorPtr& actor = m_oCtActors[i];
        if (!actor || !lenIsPlaceable(*actor))
            continue;
        // Figures are numbered from 1, so slot 0 asks for figure 1. The root is taken at the
        // definition's start time, the moment from which PlayOnAllActors plays.
        const mmTransform start =
            lsnActorStatic::s_GetBipedRootTransform(m_ptrAnimation, definition->GetStartTime(), i + 1);
        mmMatrix44 pose;
        start.GetMatrix(pose);
        // The pose is relative to the frame, so the frame stands on the left of the product; it is
        // copied first because the multiplication changes its left side.
        mmMatrix44 placed = m_oFrameMatrix;
        placed *= pose;
        mmTransform place;
        place.SetFromMatrix(placed);
        // An actor 0.2 from its starting place gets no walker, one 0.5 away walks there. The
        // walker's final rotation is the frame's, not the figure's.
        if ((place.m_Position - actor->GetPosition()).Length() > 0.33f)
            records.push_back(lenWalkRecord{place.m_Position, m_vFrameRotation, definition->GetReference(i)});
    }
    CreateGotoBlocs(records);
    return true;
}

// Gives each record its own GOTO definition, with the walking settings of this bloc's definition
// and the record's actor. No target is named in it; the place is handed to the walker directly.
void lenBloc_MultAnimation::CreateGotoBlocs(const oxVector<lenWalkRecord>& records)
{
    const lenBlocDefinition_MultAnimation* definition = MultDefinition();
    if (!definition)
        return;
    const lenBlocDefinition_Goto& walking = definition->GetGoto();
    for (const lenWalkRecord& record : records)
    {
        const lsnActorPtr actor = Resolve(record.m_strReference);
        if (!actor || !actor->IsKindOf(lsnEActorClass_STATIC))
            continue;
        auto* made = dynamic_cast<lenBlocDefinition_Goto*>(lenBlocDefinition::s_Create(lenEBlocType_GOTO, nullptr));
        if (!made)
            continue;
        made->SetReference(record.m_strReference.c_str());
        made->SetAnimation(walking.GetAnimation().c_str());
        made->SetSpeed(walking.GetSpeed());
        made->SetDistance2Ghost(walking.GetDistance2Ghost());
        made->SetLooking(walking.IsLooking());
        made->SetUsingPathfind(walking.IsUsingPathfind());
        made->SetUsingPathfindShortcut(walking.IsUsingPathfindShortcut());
        lenBloc* bloc = lenBloc::s_Create(lenEBlocType_GOTO, made);
        auto* walker = dynamic_cast<lenBloc_Goto*>(bloc);
        // The bloc is destroyed before the definition it was made from. Both must be freed here,
        // as neither is in a list yet.
        if (!walker)
        {
            lenBloc::s_Destroy(bloc);
            lenBlocDefinition::s_Destroy(made);
            continue;
        }
        walker->Start(m_pContext);
        walker->SetTarget(record.m_vPosition, record.m_vRotation);
        // The bloc goes to the children and its definition to a list of its own; DestroyWalkers
        // empties both.
        AddChild(walker);
        m_vpGotoDefinitions.push_back(made);
    }
}

bool lenBloc_MultAnimation::OnExecute(cglTimeDesc time)
{
    if (!m_bArrived)
    {
        bool walking = false;
        // The loop doesn't stop at the first unfinished walker: every child needs its update each
        // frame, or the actors would walk one after another.
        for (lenBloc* child : m_vpChildren)
            if (child->Update(time) != lenEBlocStatus_DONE)
                walking = true;
        if (walking)
            return true;
        // Runs in the same call that finds the last walker done, or in the first call when no
        // walker was needed.
        PlayOnAllActors();
        m_bArrived = true;
    }
    if (m_oCtActors.empty() || !m_ptrLeadActor)
        return false;
    const auto* lead = dynamic_cast<const lsnActorStatic*>(m_ptrLeadActor.get());
    // The bloc lasts as long as the lead plays this very motion; another motion started on the
    // lead ends it too.
    return lead && lead->GetPlayingMotion() == m_ptrAnimation && lead->IsMotionPlaying(true);
}

// Starts all figures in one call with the same start time and speed, so that they stay in step.
// Each actor's transform is then suspended with the common frame until ReleaseAllActors gives it
// back.
void lenBloc_MultAnimation::PlayOnAllActors()
{
    const lenBlocDefinition_MultAnimation* definition = MultDefinition();
    if (!definition)
        return;
    const mmTransform frame = lenFrameTransform(m_vFramePosition, m_vFrameRotation);
    for (u32 i = 0; i < m_oCtActors.size(); ++i)
    {
        auto* actor = dynamic_cast<lsnActorStatic*>(m_oCtActors[i].get());
        if (!actor)
            continue;
        actor->PlayMotion(m_ptrAnimation, definition->GetStartTime(), definition->GetSpeed(),
                          definition->IsLooping() ? 1 : 0, (s32)(i + 1), 1);
        actor->SuspendTransform(&frame);
        m_bFramed = true;
    }
}

// The same call as in PlayOnAllActors but without the frame, which the actors still have from the
// first pass.
void lenBloc_MultAnimation::ReplayOnAllActors()
{
    const lenBlocDefinition_MultAnimation* definition = MultDefinition();
    if (!definition || !m_ptrAnimation)
        return;
    for (u32 i = 0; i < m_oCtActors.size(); ++i)
        if (auto* actor = dynamic_cast<lsnActorStatic*>(m_oCtActors[i].get()))
            actor->PlayMotion(m_ptrAnimation, definition->GetStartTime(), definition->GetSpeed(),
                              definition->IsLooping() ? 1 : 0, (s32)(i + 1), 1);
}

void lenBloc_MultAnimation::ReleaseAllActors()
{
    // OnStop and Shutdown may both come here; the flag makes the second call do nothing, so no
    // actor is resumed or set down twice.
    if (!m_bFramed)
        return;
    m_bFramed = false;
    for (const lsnActorPtr& entry : m_oCtActors)
        if (auto* actor = dynamic_cast<lsnActorStatic*>(entry.get()))
        {
            // The transform is resumed before the actor is set down on the building, as the actor
            // is still bound to the frame until then.
            actor->ResumeTransform();
            SnapActorToBuilding(*actor);
        }
}

bool lenBloc_MultAnimation::OnStop()
{
    // Between the passes of a loop the actors stay bound to the frame, ready for
    // ReplayOnAllActors.
    if (IsLastPass())
        ReleaseAllActors();
    return lenBloc::OnStop();
}

void lenBloc_MultAnimation::DestroyWalkers()
{
    // The walkers go first because they still refer to their definitions.
    DestroyChildren();
    for (lenBlocDefinition* walking : m_vpGotoDefinitions)
        lenBlocDefinition::s_Destroy(walking);
    m_vpGotoDefinitions.clear();
}

bool lenBloc_MultAnimation::Shutdown()
{
    // Unlike OnStop, this releases the actors in any pass, so a scene ended in mid-loop doesn't
    // leave them bound to the frame.
    ReleaseAllActors();
    DestroyWalkers();
    return lenBloc::Shutdown();
}

bool lenBloc_MultAnimation::Reset()
{
    // The list must outlive the earlier passes, since ReplayOnAllActors and ReleaseAllActors go
    // through it. The walkers are needed only for the first pass and go every time.
    if (IsLastPass())
        m_oCtActors.clear();
    DestroyWalkers();
    return lenBloc::Reset();
}

void lenBloc_MultAnimation::CollectAnimations(oxVString& list)
{
    if (const lenBlocDefinition_MultAnimation* definition = MultDefinition())
        lenCollectAnimationName(list, definition->GetAnimation());
    lenBloc::CollectAnimations(list);
}

lenBloc* lenCreateMultAnimationBloc() { return OX_NEW(E_POOL_LIVE) lenBloc_MultAnimation(); }
