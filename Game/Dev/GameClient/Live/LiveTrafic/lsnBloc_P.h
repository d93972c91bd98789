#pragma once
// The pedestrian blocs after p_init: p_walk walks the person along its chain of attachments
// behind its own target point and, when its idle countdown has run out and the scene script
// chose an idle animation, walks on to its spot and hands over to "p_animation"; p_animation
// plays that motion, or runs that scene with the person as "x0", and hands back to "p_walk".
// A person at the end of its known path ends its program when it reaches its target.
#include "cglTimeDesc.h"
#include "lsnBloc.h"

class lsnBehaviour_P;
class lsnSaynete;

class lsnBloc_P_Walk : public lsnBloc_P
{
public:
    // At most this many attachments are taken into the chain in one frame.
    static constexpr u32 s_uMaxLookAhead = 64;

    bool OnStart() override;
    bool OnExecute(cglTimeDesc time) override;

    // Lets the scene script "sampleMotion" replace the walking motion's name; true when it gave
    // a name (of at most 260 characters). False without a Lua state.
    bool ResolveMotion(oxString& name);
};

class lsnBloc_P_Animation : public lsnBloc_P
{
public:
    ~lsnBloc_P_Animation() override;

    bool OnStart() override;
    bool OnExecute(cglTimeDesc time) override;
    bool OnStop() override;

    // The idle scene running; null without one.
    const lsnSaynete* GetScene() const { return m_pScene; }

private:
    void DestroyScene();

    lsnSaynete* m_pScene = nullptr;
};

// The lateral offset of a person starting on, or entering, the attachment: f x the right extent
// walking with the track (positive sign), -(f x the left extent) against it, f in [0.25, 0.75].
f32 lsnDrawWalkingOffset(f32 sign, f32 leftExtent, f32 rightExtent, f32 unitDraw);
