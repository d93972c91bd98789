#pragma once
// The city's construction states: made by the city manager, which forwards it
// the frame time. It holds no construction countdown.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class cglTimeDesc;

class scnConstructionManager : public cmBaseManager, public cmManagerInstance<scnConstructionManager>
{
public:
    static constexpr const char* s_szInstanceName = "scnConstructionManager";
    static constexpr const char* s_szInstanceModule = "SimConstruction";

    scnConstructionManager();
    ~scnConstructionManager() override;

    // Once a frame, after the clock.
    void Update(const cglTimeDesc& time);
};
