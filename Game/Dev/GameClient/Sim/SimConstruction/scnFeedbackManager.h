#pragma once
// Placement feedback. Its feedback comes later; here the manager the simulation
// drives and saves.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class scnFeedbackManager : public cmBaseManager, public cmManagerInstance<scnFeedbackManager>
{
public:
    static constexpr const char* s_szInstanceName = "scnFeedbackManager";
    static constexpr const char* s_szInstanceModule = "SimConstruction";

    scnFeedbackManager();
    ~scnFeedbackManager() override;
};
