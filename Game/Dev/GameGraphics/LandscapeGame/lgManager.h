#pragma once
// The game's landscape manager: the landscape manager with the relief render settings (the
// "tReliefLandscape" technique while the landscape grid is shown).
#include "lndManager.h"

class lgReliefRenderSettings;

class lgManager : public lndManager
{
public:
    // The relief render settings with the event manager and shader settings, then the base Init.
    bool Init(sgGraphEngine* _pGraphEngine, sgNode* _pGameSceneRoot, ggShaderSettings* _pShaderSettings,
              lndEventManager* _pEventManager) override;
    // The relief settings; null before Init and after Exit.
    lgReliefRenderSettings* GetReliefSettings() const;
};
typedef oxRefPtr<lgManager> lgManagerPtr;
