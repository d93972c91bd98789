#pragma once
// The context controller of decorations: it spawns a pooled actor for each ACTOR entry of an
// object's layout, at the entry's place, and lets it go with the object's range. Each entry keeps
// a weak hold on its actor (so it is skipped while the actor is out and spawned again once the
// actor went back to the pool).
#include "clSingleton.h"
#include "lsnContextController.h"

class lsnDecorationController : public clSingleton<lsnDecorationController, lsnContextController>
{
public:
    lsnDecorationController() = default;
    ~lsnDecorationController() override;

    static lsnDecorationController* s_GetInstance()
    {
        return clSingleton<lsnDecorationController, lsnContextController>::s_GetInstance();
    }

    // Out of range, any binding is removed (always-visible ones too); in range, the base rule.
    void UpdateBinding(lsnBinding* binding) override;
    // One actor per free ACTOR entry of the object's layout, asked of the factory at the entry's
    // placement, bound, placed at once, opaque, shown after the entry's "defaultvisible" and held
    // by its entry; false.
    bool TryBind(lsnCoContext* context, bool force) override;
    // Does nothing: decoration bindings are activated when they are added.
    void ActivateBinding(lsnBinding* binding) override;
};
