#pragma once
// The game's landscape manager: the landscape manager with the game's terrain pass object, the
// game's texture container (which owns the terrain texture atlas), the relief render settings
// (the "tReliefLandscape" technique while the landscape grid is shown) and the game's terrain
// shader.
#include "lndManager.h"

class lgReliefRenderSettings;

class lgManager : public lndManager
{
public:
    // The game's texture container when there is none, the relief render settings with the
    // event manager and shader settings, then the base Init.
    bool Init(sgGraphEngine* _pGraphEngine, sgNode* _pGameSceneRoot, ggShaderSettings* _pShaderSettings,
              lndEventManager* _pEventManager) override;
    // As the base, with the game's shader ("LandscapeGame" and the sim-info techniques).
    void CreateShader() override;
    // The game's pass object (lgPassRenderer, the terrain under a depth-biased projection) when
    // there is none, then the base operation, which then makes nothing.
    void CreatePassRenderer() override;
    // The relief settings; null before Init and after Exit.
    lgReliefRenderSettings* GetReliefSettings() const;
};
typedef oxRefPtr<lgManager> lgManagerPtr;
