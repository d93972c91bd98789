#pragma once
// The icon manager: the icons drawn over entities.
// Its life cycle answers true and its saved parts are empty chunks of version 0 (the base's).
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class diIconManager : public cmBaseManager, public cmManagerInstance<diIconManager>
{
public:
    static constexpr const char* s_szInstanceName = "diIconManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    diIconManager();
    ~diIconManager() override;

    // The tick while the game runs, with the display step (nothing to move here).
    virtual void Update(f32 displayStep);
};
