#pragma once
// The first context controller: the owner of the traffic bindings of roads, junctions and
// buildings. This program has no traffic bindings yet: TryBind binds nothing and answers false,
// the reset step and the traffic rebuild of one context find nothing to do.
#include "clSingleton.h"
#include "lsnContextController.h"

class lsnTraficController : public clSingleton<lsnTraficController, lsnContextController>
{
public:
    lsnTraficController() = default;
    ~lsnTraficController() override;

    static lsnTraficController* s_GetInstance()
    {
        return clSingleton<lsnTraficController, lsnContextController>::s_GetInstance();
    }

    // Binds nothing; false.
    bool TryBind(lsnCoContext* context, bool force) override;
    // The reset step of each free binding, handed while the live layer is switched off; the
    // controller holds no binding with such a step.
    void ResetBindings();
    // The traffic of one context built again after its layout changed; there is none to build.
    void RebuildContext(lsnCoContext* context);
};

// The fifth context controller: it looks at the BEACON entries of an object's layout and binds
// nothing.
class lsnBeaconController : public clSingleton<lsnBeaconController, lsnContextController>
{
public:
    lsnBeaconController() = default;
    ~lsnBeaconController() override;

    static lsnBeaconController* s_GetInstance()
    {
        return clSingleton<lsnBeaconController, lsnContextController>::s_GetInstance();
    }

    // Counts the BEACON entries of the context's layout (GetBeaconCount) and binds nothing; true.
    bool TryBind(lsnCoContext* context, bool force) override;
    // The BEACON entries the last TryBind saw.
    u32 GetBeaconCount() const { return m_uBeaconCount; }

private:
    u32 m_uBeaconCount = 0;
};
