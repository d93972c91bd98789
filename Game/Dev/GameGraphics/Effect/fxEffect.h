#pragma once
// A small timed animation: it runs from time 0 when made, moves on by the steps it is ticked
// with and stops once its time passes its duration; a looping effect then starts over, unless
// it was stopped for good (final). A negative time means stopped. Subclasses say what an update
// does, what the first tick captures and what a stop restores.
#include "oxRefCounted.h"
#include "oxTypes.h"

class fxEffect : public oxRefCounted
{
public:
    fxEffect() = default;
    ~fxEffect() override = default;

    // Gives up what the effect holds (its target, its children); the base holds nothing. (The
    // counted base's Release drops a reference, hence the name.)
    virtual void ReleaseContent() {}
    virtual f32 GetDuration() const { return 0.f; }
    virtual bool IsRunning() const { return m_fTime >= 0.f; }
    virtual void Update(f32) {}
    virtual void OnFirstTick() {}
    virtual void OnStop(bool) {}

    // Time -1, the stop hook, then time 0 again when the effect loops and the stop is not final.
    void Stop(bool final);
    // At time 0 with a positive step the first-tick hook; then, running, the update, and, still
    // running, the time moves on and the effect stops (not final) once it passes the duration.
    void Tick(f32 step);

    f32 GetTime() const { return m_fTime; }
    void SetTime(f32 time) { m_fTime = time; }
    bool IsLooping() const { return m_uLoop != 0; }
    void SetLooping(bool loop) { m_uLoop = loop ? 1 : 0; }

private:
    f32 m_fTime = 0.f;
    u8 m_uLoop = 0;
};

typedef oxRefPtr<fxEffect> fxEffectPtr;
