#pragma once
// The surface display manager: the display of painted surfaces and their overlays.
// Its life cycle answers true and its saved parts are empty chunks of version 0 (the base's).
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class dispContext;

class dsfSurfaceManager : public cmBaseManager, public cmManagerInstance<dsfSurfaceManager>
{
public:
    static constexpr const char* s_szInstanceName = "dsfSurfaceManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    dsfSurfaceManager();
    ~dsfSurfaceManager() override;

    // The frame's surface overlays among the simulation overlays (nothing drawn here).
    virtual void RenderOverlays(dispContext& view);
};
