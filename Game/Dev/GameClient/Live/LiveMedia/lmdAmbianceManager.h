#pragma once
// The live layer's ambiance manager, one of the live managers the live controller
// creates, steps and deletes: a live singleton that runs the manager base's steps.
#include "clManagerBase.h"
#include "clSingleton.h"

class lmdAmbianceManager : public clSingleton<lmdAmbianceManager, clManagerBase>
{
public:
    lmdAmbianceManager();
    ~lmdAmbianceManager() override;

    static lmdAmbianceManager* s_GetInstance()
    {
        return clSingleton<lmdAmbianceManager, clManagerBase>::s_GetInstance();
    }
};
