#pragma once
// The live layer's saynete manager, one of the live managers the live controller
// creates, steps and deletes: a live singleton that runs the manager base's steps and owns the
// actors' post-transform list, the running scenes' deferred list and the switch blocs' stack.
#include "clManagerBase.h"
#include "clSingleton.h"

class lsnSayneteManager : public clSingleton<lsnSayneteManager, clManagerBase>
{
public:
    // Room the actors' post-transform list is made with.
    static constexpr u32 s_uTransformActorsRoom = 128;

    lsnSayneteManager();
    ~lsnSayneteManager() override;

    static lsnSayneteManager* s_GetInstance() { return clSingleton<lsnSayneteManager, clManagerBase>::s_GetInstance(); }

    // The base Init; when it succeeded, the actors' post-transform list, the deferred scenes'
    // list and the switch stack of the running switch blocs.
    bool Init() override;
    // The switch stack, the deferred list and the post-transform list deleted, then the base
    // Exit.
    bool Exit() override;
};
