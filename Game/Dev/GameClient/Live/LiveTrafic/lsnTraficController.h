#pragma once
// The first context controller: the owner of the traffic bindings of roads, junctions and
// buildings. It makes no traffic bindings: TryBind binds nothing and answers false,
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
