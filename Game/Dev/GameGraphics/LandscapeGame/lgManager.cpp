/*
 * Puts the game's own container, settings, shader and pass object into the base manager's slots,
 * then lets the base class do the rest.
 */
#include "lgManager.h"

#include "lgPassRenderer.h"
#include "lgReliefRenderSettings.h"
#include "lgShader.h"
#include "lgTextureContainer.h"

bool lgManager::Init(sgGraphEngine* _pGraphEngine, sgNode* _pGameSceneRoot, ggShaderSettings* _pShaderSettings,
                     lndEventManager* _pEventManager)
{
    if (!GetTexContainer())
    {
        std::unique_ptr<lgTextureContainer> container = std::make_unique<lgTextureContainer>();
        container->Init();
        SetTexContainer(std::move(container));
    }
    // A call on a manager already initialised keeps its settings, and with them the relief flag.
    if (!IsInitialised())
    {
        std::unique_ptr<lgReliefRenderSettings> settings = std::make_unique<lgReliefRenderSettings>();
        settings->SetEventManager(_pEventManager);
        settings->SetShaderSettings(_pShaderSettings);
        SetRenderSettings(std::move(settings));
    }
    // Runs last, so the base finds the container and settings already installed.
    return lndManager::Init(_pGraphEngine, _pGameSceneRoot, _pShaderSettings, _pEventManager);
}

lgReliefRenderSettings* lgManager::GetReliefSettings() const
{
    // The cast relies on Init having installed settings of this very type.
    return IsInitialised() ? static_cast<lgReliefRenderSettings*>(GetRenderSettings()) : nullptr;
}

void lgManager::CreateShader() { InstallShader(std::make_unique<lgShader>()); }

void lgManager::CreatePassRenderer()
{
    if (!GetPassRenderer())
        InstallPassRenderer(std::make_unique<lgPassRenderer>());
    lndManager::CreatePassRenderer();
}
