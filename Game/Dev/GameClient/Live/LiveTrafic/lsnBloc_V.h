#pragma once
// The vehicle stop bloc: holds a halted vehicle (the stopped bit set while it runs), checks
// every half second whether the way is free again (then hands over to "v_drive"), and gives
// up when its time-out runs out or the vehicle ahead overlaps it.
#include "cglTimeDesc.h"
#include "lsnBloc.h"

class lsnBehaviour_V;
class strTrackBase;
struct lsnSpeedProfile;

// The profile's current maximum: its nominal maximum, cut to the track's speed limit for its
// vehicle type when the type is known. A track without a speed for the type limits it to 0.
void lsnRecomputeProfile(lsnSpeedProfile& profile, const strTrackBase* track);

// The vehicle drive bloc: every frame it extends the vehicle's chain of attachments ahead of
// its goal, passes finished tracks, keeps its distance to the vehicle ahead and moves the
// position after the goal. A halted vehicle hands over to "v_stop"; at the end of its path it
// fades out and the program ends. A vehicle whose speed is 0 (a track without a speed for its
// type) stands and hands over to "v_stop".
class lsnBloc_V_Drive : public lsnBloc_V
{
public:
    // At most this many attachments are taken into the chain in one frame.
    static constexpr u32 s_uMaxLookAhead = 64;

    bool OnExecute(cglTimeDesc time) override;
    bool IsPathOver() const { return m_bPathEnd; }

private:
    bool m_bPathEnd = false;
};

class lsnBloc_V_Stop : public lsnBloc_V
{
public:
    bool OnStart() override;
    bool OnExecute(cglTimeDesc time) override;
    bool OnStop() override;

    // The definition as a stop's; one of another type is an assertion and still given.
    const lsnBlocDefinition_V_Stop* GetDefinition() const;

    f32 GetTimeLeft() const { return m_fTimeLeft; }

private:
    // One half-second check; false ends the bloc.
    bool Check(lsnBehaviour_V& behaviour);

    f32 m_fTimeLeft = 0.0f;
    // Carries over a later start: the half-second phase is the bloc's, not the stop's.
    f32 m_fAccumulator = 0.0f;
};
