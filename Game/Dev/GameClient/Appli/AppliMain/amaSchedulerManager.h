#pragma once
// The scheduler: owns the game-loop timer and the two per-frame update signals,
// and fixes the order in which the framework's managers run each frame.
#include "cglFrameSlots.h"
#include "cglTimer.h"
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

struct cbSettingTable;

class cglTimerSignal;

class amaSchedulerManager : public cmBaseManager, public cmManagerInstance<amaSchedulerManager>
{
public:
    static constexpr const char* s_szInstanceName = "amaSchedulerManager";
    static constexpr const char* s_szInstanceModule = "UNKNOWN";
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();

    amaSchedulerManager();
    ~amaSchedulerManager() override;

    // Base Init, then the timer's clock, delta limit ("Timer/LimitDeltaCPUTime", 5 s
    // by default) and delta override (the video recorder's frame time).
    bool Init() override;
    // Base Ignite, then the handlers of the frame slots (cglFrameSlots) connected in their order.
    bool Ignite(const cmIgniteContext& context) override;
    // Drops the scheduler's own connections, then the base Stop.
    bool Stop() override;

    // Once a frame: the timer, then the first signal, then the second.
    bool Update();

    cglTimerSignal* GetFirstSignal() const { return m_pFirstSignal; }
    cglTimerSignal* GetSecondSignal() const { return m_pSecondSignal; }
    cglTimer& GetTimer() { return m_oTimer; }
    const cglTimer& GetTimer() const { return m_oTimer; }

private:
    struct Connections;

    void DropConnections();

    cglTimerSignal* m_pFirstSignal;
    cglTimerSignal* m_pSecondSignal;
    cglTimer m_oTimer;
    Connections* m_pConnections; // what Ignite connected
};
