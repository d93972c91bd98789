#pragma once
// The fifth context controller: it looks at the BEACON entries of an object's layout and binds
// nothing.
#include "clSingleton.h"
#include "lsnContextController.h"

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
