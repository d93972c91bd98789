#pragma once
// The application's own log modules, registered once at start so that their
// ids exist before anything reports on them.
#include "oxTypes.h"

class amaLogModules
{
public:
    amaLogModules();
    ~amaLogModules();
    amaLogModules(const amaLogModules&) = delete;
    amaLogModules& operator=(const amaLogModules&) = delete;

    // Registers "HEARTBEAT", "APPLI", "STATEMANAGER" and "PLACEMENT" with the
    // global log and keeps their ids. Safe to call again (ids are stable).
    void Setup();

    u32 GetHeartbeat() const { return m_uHeartbeat; }
    u32 GetAppli() const { return m_uAppli; }
    u32 GetStateManager() const { return m_uStateManager; }
    u32 GetPlacement() const { return m_uPlacement; }

    // The global instance (null, without a report, when none exists).
    static amaLogModules* s_GetInstance() { return ms_pInstance; }

private:
    u32 m_uHeartbeat = 0;
    u32 m_uAppli = 0;
    u32 m_uStateManager = 0;
    u32 m_uPlacement = 0;

    static amaLogModules* ms_pInstance;
};
