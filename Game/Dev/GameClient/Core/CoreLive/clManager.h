#pragma once
// The second layer of the live managers, over clManagerBase: a game manager that adds nothing
// but its destructor and keeps every behaviour of cmBaseManager.
#include "clManagerBase.h"

class clManager : public clManagerBase
{
public:
    clManager();
    ~clManager() override;
};
