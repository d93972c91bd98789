#pragma once
// Runs every active game effect once a frame through one root list (auto-remove and looping on,
// made by Reset): effects added to it are ticked with the frame's step and dropped once stopped.
#include "fxEffectList.h"

class fxEffectManager
{
public:
    // A second manager is the "ms_pInstance == NULL" assertion and replaces the first.
    static fxEffectManager* Create();
    static void Destroy();
    static fxEffectManager* GetInstance() { return ms_pInstance; }

    fxEffectManager();
    virtual ~fxEffectManager();
    fxEffectManager(const fxEffectManager&) = delete;
    fxEffectManager& operator=(const fxEffectManager&) = delete;

    // A new root list replaces the old one.
    void Reset();
    void Add(const fxEffectPtr& effect);
    void Remove(const fxEffect* effect);
    // Every effect stopped for good; the root list keeps running.
    void StopAll();
    // The root list ticked with the step, when there is one and the manager is enabled.
    virtual void Update(f32 step);

    const fxEffectListPtr& GetRootList() const { return m_pRootList; }
    void SetEnabled(bool on) { m_uEnabled = on ? 1 : 0; }
    bool IsEnabled() const { return m_uEnabled != 0; }

private:
    static fxEffectManager* ms_pInstance;

    fxEffectListPtr m_pRootList;
    u8 m_uEnabled = 1;
};
