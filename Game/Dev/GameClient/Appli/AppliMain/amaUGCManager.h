#pragma once
// The subscribed workshop items' installer: the singleton, construction,
// shutdown and the two per-frame hooks of the main loop, which do nothing (no
// workshop item is handled).
class amaUGCManager
{
public:
    amaUGCManager();
    ~amaUGCManager();
    amaUGCManager(const amaUGCManager&) = delete;
    amaUGCManager& operator=(const amaUGCManager&) = delete;

    // Called by the application before the manager is freed.
    void Shutdown();

    // The two per-frame hooks of the main loop (both empty).
    void Update();
    void PostUpdate();

    // Null, without a report, when none exists.
    static amaUGCManager* s_GetInstance() { return ms_pInstance; }

private:
    static amaUGCManager* ms_pInstance;
};
