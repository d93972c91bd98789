#pragma once
// The ski bloc: moves a skier down the chain of its slope's attachments turn by turn. Each
// start (the first, and after every turn or used-up chain of attachments) plans the next turn
// on the current track and asks the scene script "sampleSkiBehaviour" for the motion, the speed
// and whether the motion is the skier's last; by night every motion counts as the last. A skier
// without a script value only lives 2 to 5 s after each start by day. The program ends when a
// last motion has played, when the skier reaches the end of its path, or when the script gives
// no motion or a motion the actor lacks.
#include "cglTimeDesc.h"
#include "lsnBloc.h"

class lsnBloc_S_Ski : public lsnBloc_S
{
public:
    // At most this many attachments are taken into the chain in one frame.
    static constexpr u32 s_uMaxLookAhead = 64;

    // Without a graphics manager or a night-and-day manager (reported) it is day.
    bool OnStart() override;
    bool OnExecute(cglTimeDesc time) override;

    // The next turn on the track of the behaviour's current attachment: on the first call the
    // counter is first moved past the nodes behind the skier's target; then the turn ends at
    // the node of the counter (the counter grows by one), its slope class tells whether that
    // node is higher than where the last turn ended, and a new variant in [1, 4] is drawn.
    void PlanTurn();

    s32 GetTurnCounter() const { return m_iTurnCounter; }
    s32 GetSlopeClass() const { return m_iSlopeClass; }
    s32 GetVariant() const { return m_iVariant; }
    f32 GetTurnDistance() const { return m_fTurnDistance; }
    bool IsPlanned() const { return m_bPlanned; }

    // Whether it is night; without a graphics manager or a night-and-day manager (each
    // reported as an assertion) it is day.
    static bool s_IsNight();

private:
    s32 m_iTurnCounter = 0;
    s32 m_iSlopeClass = 0;
    s32 m_iVariant = 0;
    f32 m_fTurnDistance = 0.0f;
    bool m_bPlanned = false;
};
