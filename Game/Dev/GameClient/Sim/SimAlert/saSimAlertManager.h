#pragma once
// Alerts on entities. Its alerts come later; here the manager the simulation
// drives and saves.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class saSimAlertManager : public cmBaseManager, public cmManagerInstance<saSimAlertManager>
{
public:
    static constexpr const char* s_szInstanceName = "saSimAlertManager";
    static constexpr const char* s_szInstanceModule = "SimAlert";

    saSimAlertManager();
    ~saSimAlertManager() override;
};
