#pragma once
// The first context controller: the owner of the traffic bindings of roads, junctions and
// buildings, and of the traffic sampler, which it creates in Init, starts and stops with itself
// and deletes in Destroy; it hands the sampler the live layer's settings. It makes no traffic
// bindings: TryBind binds nothing and answers false, the reset step and the traffic rebuild of
// one context find nothing to do.
#include <string>

#include <boost/signals2/connection.hpp>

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

    // The gem name the traffic shows (lower case, as the live script table sets it).
    const std::string& GetGemName() const { return m_sGemName; }
    void SetGemName(const char* name) { m_sGemName = name ? name : ""; }
    // The controller's signal connection, blocked by the live script table while it replaces
    // the gem name. Test seam: SetGemConnection hands it a connection made by a test.
    const boost::signals2::connection& GetGemConnection() const { return m_oGemConnection; }
    void SetGemConnection(const boost::signals2::connection& connection) { m_oGemConnection = connection; }
    // The reset step of each free binding, handed while the live layer is switched off; the
    // controller holds no binding with such a step.
    void ResetBindings();
    // The traffic of one context built again after its layout changed; there is none to build.
    void RebuildContext(lsnCoContext* context);

    // Null outside Init..Destroy.
    lsnTraficSampler* GetSampler() const { return m_pSampler; }

private:
    lsnTraficSampler* m_pSampler = nullptr;
    std::string m_sGemName;
    boost::signals2::connection m_oGemConnection;
};
