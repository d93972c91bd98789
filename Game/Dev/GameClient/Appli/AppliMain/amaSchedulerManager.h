#pragma once
// The scheduler: owns the game-loop timer and the two per-frame update signals,
// and fixes the order in which the framework's managers run each frame.
#include "cglTimer.h"
#include "cmBaseManager.h"

class cglTimerSignal;

// The frame handlers the scheduler connects at its Ignite, in their order.
enum amaEFrameSlot : s32
{
    // front of the first signal
    amaEFrameSlot_SCRIPT = 0,
    amaEFrameSlot_INPUT,
    amaEFrameSlot_COMMAND,
    amaEFrameSlot_CURSOR,
    // back of the first signal
    amaEFrameSlot_ENTITY,
    amaEFrameSlot_VIEWMESSENGER,
    amaEFrameSlot_SIMMESSENGER,
    amaEFrameSlot_VIEWSTATE,
    // back of the second signal
    amaEFrameSlot_INTERFACE,
    amaEFrameSlot_DISPLAY,
    amaEFrameSlot_COUNT
};

class amaSchedulerManager : public cmBaseManager
{
public:
    // Finds a slot's manager through its accessor (at Ignite) and gives its frame
    // handler; an empty handler when the manager is missing.
    typedef cglTimerHandler (*FrameHandlerSource)();

    amaSchedulerManager();
    ~amaSchedulerManager() override;

    // Base Init, then the timer's clock, delta limit ("Timer/LimitDeltaCPUTime", 5 s
    // by default) and delta override (the video recorder's frame time).
    bool Init() override;
    // Base Ignite, then the slots' handlers connected in their order.
    bool Ignite(const cmIgniteContext& context) override;
    // Drops the scheduler's own connections, then the base Stop.
    bool Stop() override;

    // Once a frame: the timer, then the first signal, then the second.
    bool Update();

    cglTimerSignal* GetFirstSignal() const { return m_pFirstSignal; }
    cglTimerSignal* GetSecondSignal() const { return m_pSecondSignal; }
    cglTimer& GetTimer() { return m_oTimer; }
    const cglTimer& GetTimer() const { return m_oTimer; }

    static amaSchedulerManager* s_GetInstance();

    // The managers of later subsystems register how they are found; null clears a slot.
    static void s_SetFrameHandlerSource(amaEFrameSlot slot, FrameHandlerSource source);
    static FrameHandlerSource s_GetFrameHandlerSource(amaEFrameSlot slot);

private:
    struct Connections;

    void DropConnections();

    cglTimerSignal* m_pFirstSignal;
    cglTimerSignal* m_pSecondSignal;
    cglTimer m_oTimer;
    Connections* m_pConnections; // what Ignite connected

    static amaSchedulerManager* ms_pInstance;
};
