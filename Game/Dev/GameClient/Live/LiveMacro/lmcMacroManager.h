#pragma once
// The live layer's macro manager, one of the live managers the live controller
// creates, steps and deletes: a live singleton that runs the manager base's steps.
#include "clManagerBase.h"
#include "clSingleton.h"

class lmcMacroManager : public clSingleton<lmcMacroManager, clManagerBase>
{
public:
    lmcMacroManager();
    ~lmcMacroManager() override;

    static lmcMacroManager* s_GetInstance() { return clSingleton<lmcMacroManager, clManagerBase>::s_GetInstance(); }
};
