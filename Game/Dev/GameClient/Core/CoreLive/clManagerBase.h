#pragma once
// The base layer of the live managers: a game manager that adds nothing and keeps every
// behaviour of cmBaseManager (states, registration by name, saves, notifications).
#include "cmBaseManager.h"

class clManagerBase : public cmBaseManager
{
public:
    clManagerBase();
    ~clManagerBase() override;
};
