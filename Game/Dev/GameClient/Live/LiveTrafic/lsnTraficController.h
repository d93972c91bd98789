#pragma once
// The first context controller: the owner of the traffic bindings of roads, junctions and
// buildings, and of the traffic sampler, which it creates in Init, starts and stops with itself
// and deletes in Destroy; it hands the sampler the live layer's settings. It makes no traffic
// bindings: TryBind binds nothing and answers false, the reset step and the traffic rebuild of
// one context find nothing to do.
#include "clSingleton.h"
#include "lsnContextController.h"

class lsnTraficSampler;

class lsnTraficController : public clSingleton<lsnTraficController, lsnContextController>
{
public:
    lsnTraficController() = default;
    ~lsnTraficController() override;

    static lsnTraficController* s_GetInstance()
    {
        return clSingleton<lsnTraficController, lsnContextController>::s_GetInstance();
    }

    // The base step, then the sampler made and initialised.
    bool Init() override;
    // The base step, then the sampler's Start (its configuration read).
    bool Start() override;
    // The sampler's Shutdown, then the base step.
    bool Shutdown() override;
    // The sampler's Destroy and the sampler deleted, then the base step.
    bool Destroy() override;
    // The sampler's properties registered on the live layer's set.
    void RegisterSettings(mpBasePropertySet* settings) override;
    void UnregisterSettings(mpBasePropertySet* settings) override;

    // Binds nothing; false.
    bool TryBind(lsnCoContext* context, bool force) override;
    // The reset step of each free binding, handed while the live layer is switched off; the
    // controller holds no binding with such a step.
    void ResetBindings();
    // The traffic of one context built again after its layout changed; there is none to build.
    void RebuildContext(lsnCoContext* context);

    // Null outside Init..Destroy.
    lsnTraficSampler* GetSampler() const { return m_pSampler; }

private:
    lsnTraficSampler* m_pSampler = nullptr;
};
