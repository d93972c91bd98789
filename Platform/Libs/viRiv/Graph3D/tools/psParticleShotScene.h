#pragma once
// The particle shot's scene: a fountain (a spray thrown up and falling back), a smoke column
// (grey particles carried up by the wind) and an editable ring of twelve particles placed by
// handle, at a fixed clock, seen by an orthographic camera 8 units wide looking down z.
#include "mmMatrix44.h"
#include "oxString.h"
#include "psManager.h"

class psParticleShotScene
{
public:
    enum : u32
    {
        k_RingParticles = 12,
    };
    static constexpr f32 k_Clock = 1.25f;
    static constexpr f32 k_RingRadius = 2.5f;

    psParticleShotScene();
    ~psParticleShotScene();

    // Makes the particle manager and the three effects; needs a running engine.
    bool Build();
    // Draws into the current target (cleared black first) at the fixed clock.
    void Render();
    // Renders into the back buffer and saves a copy of it through the screenshot tool under the
    // name and path type (an existing file is not replaced).
    bool RenderAndSave(const oxString& fileName, u32 pathType);

    psSystemInstancePtr m_pFountain, m_pSmoke, m_pRing;

private:
    psEmitterPtr AddEmitter(const psSystemPtr& system, u32 count, f32 life);
    psSystemInstancePtr Place(const psSystemPtr& system, const P3f& at, bool editable);

    oxRefPtr<psManager> m_pManager;
};
