#pragma once
// The live layer's saynete manager, one of the live managers the live controller
// creates, steps and deletes: a live singleton that runs the manager base's steps.
#include "clManagerBase.h"
#include "clSingleton.h"

class lsnSayneteManager : public clSingleton<lsnSayneteManager, clManagerBase>
{
public:
    lsnSayneteManager();
    ~lsnSayneteManager() override;

    // Make and delete the shared switch stack of the running switch blocs, around the
    // manager base's steps.
    bool Init() override;
    bool Exit() override;

    static lsnSayneteManager* s_GetInstance() { return clSingleton<lsnSayneteManager, clManagerBase>::s_GetInstance(); }
};
