#pragma once
// Test doubles for the game loop (tests that link gc_core): a clock set by hand and a night/day cycle,
// with a scope that registers the cycle as the graphics layer would.
#include <cmath>

#include "cglGraphicsLink.h"
#include "cglLinks.h"
#include "oxTimer.h"

class cglTestClock : public oxTimer
{
public:
    s64 GetTime() override { return m_iMs; }
    void Set(s64 ms) { m_iMs = ms; }
    void Advance(s64 ms) { m_iMs += ms; }

    s64 m_iMs = 0;
};

class cglTestNightDay : public cglNightDayClock
{
public:
    bool IsPaused() const override { return m_bPaused; }
    void SetPaused(bool paused) override { m_bPaused = paused; }
    f32 GetTimeOfDay() const override { return m_fTime; }
    void SetTime(f32 time) override
    {
        ++m_iSetTimeCalls;
        m_fTime = std::fmod(time, m_fDayLength);
    }

    bool m_bPaused = false;
    f32 m_fTime = 0.0f;
    f32 m_fDayLength = 24.0f;
    int m_iSetTimeCalls = 0;
};

// Registers a graphics layer for the scope: with a cycle, without one (graphics
// manager but no night/day manager), without its graphics manager, or no layer at all.
class cglScopedGraphics
{
public:
    enum Kind
    {
        E_NONE,
        E_NO_MANAGER,
        E_NO_NIGHTDAY,
        E_NIGHTDAY,
    };

    explicit cglScopedGraphics(Kind kind, cglTestNightDay* nightDay = nullptr)
    {
        s_pNightDay = nightDay;
        m_pPrevious = cglLinks::s_Get().m_pfnNightDaySource;
        if (kind == E_NONE)
            cglLinks::s_Get().m_pfnNightDaySource = nullptr;
        else if (kind == E_NO_MANAGER)
            cglLinks::s_Get().m_pfnNightDaySource = &NoManager;
        else if (kind == E_NO_NIGHTDAY)
            cglLinks::s_Get().m_pfnNightDaySource = &NoNightDay;
        else
            cglLinks::s_Get().m_pfnNightDaySource = &WithNightDay;
    }
    ~cglScopedGraphics()
    {
        cglLinks::s_Get().m_pfnNightDaySource = m_pPrevious;
        s_pNightDay = nullptr;
    }

private:
    static cglNightDayClock* NoManager(bool* pHasGraphics)
    {
        *pHasGraphics = false;
        return nullptr;
    }
    static cglNightDayClock* NoNightDay(bool* pHasGraphics)
    {
        *pHasGraphics = true;
        return nullptr;
    }
    static cglNightDayClock* WithNightDay(bool* pHasGraphics)
    {
        *pHasGraphics = true;
        return s_pNightDay;
    }

    static inline cglTestNightDay* s_pNightDay = nullptr;
    cglLinks::NightDaySourceFn m_pPrevious;
};
