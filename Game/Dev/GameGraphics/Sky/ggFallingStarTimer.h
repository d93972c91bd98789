#pragma once
// Calls its callback once the elapsed time passes the current period, then draws the next period
// between the minimum and the minimum plus the random range (or stops, without the random
// switch). A current period of 0 is stopped.
#include <functional>

#include "oxRefCounted.h"
#include "oxTypes.h"

class ggFallingStarTimer : public oxRefCounted
{
public:
    explicit ggFallingStarTimer(std::function<void()> callback, f32 minimum = 120.0f, f32 range = 120.0f)
        : m_Callback(std::move(callback))
        , m_fMinimum(minimum)
        , m_fRange(range)
        , m_fPeriod(minimum)
    {}

    void Advance(f32 dt);
    f32 GetElapsed() const { return m_fElapsed; }
    f32 GetPeriod() const { return m_fPeriod; }
    void SetRandom(bool on) { m_bRandom = on; }

private:
    std::function<void()> m_Callback;
    f32 m_fElapsed = 0.0f;
    f32 m_fMinimum;
    f32 m_fRange;
    f32 m_fPeriod;
    bool m_bRandom = true;
};
typedef oxRefPtr<ggFallingStarTimer> ggFallingStarTimerPtr;
