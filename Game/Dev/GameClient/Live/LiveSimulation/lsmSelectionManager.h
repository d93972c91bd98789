#pragma once
// The live layer's selection manager, one of the live managers the live controller
// creates, steps and deletes: a live singleton that runs the manager base's steps.
#include "clManagerBase.h"
#include "clSingleton.h"

class lsmSelectionManager : public clSingleton<lsmSelectionManager, clManagerBase>
{
public:
    lsmSelectionManager();
    ~lsmSelectionManager() override;

    static lsmSelectionManager* s_GetInstance()
    {
        return clSingleton<lsmSelectionManager, clManagerBase>::s_GetInstance();
    }
};
