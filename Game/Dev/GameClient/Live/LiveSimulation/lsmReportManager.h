#pragma once
// The live layer's report manager, one of the live managers the live controller
// creates, steps and deletes: a live singleton that runs the manager base's steps.
#include "clManagerBase.h"
#include "clSingleton.h"

class lsmReportManager : public clSingleton<lsmReportManager, clManagerBase>
{
public:
    lsmReportManager();
    ~lsmReportManager() override;

    static lsmReportManager* s_GetInstance() { return clSingleton<lsmReportManager, clManagerBase>::s_GetInstance(); }
};
