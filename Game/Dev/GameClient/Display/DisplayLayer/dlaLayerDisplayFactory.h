#pragma once
// Turns a display name into a layer display strategy and hands each kind what it draws with:
// the render target and its circle batch, the highlight palette and the building display
// manager, or the texture.
#include "Texture.h"
#include "oxString.h"

class dbBuildingDisplayManager;
class dlaLayerDisplayStrategy;
class dlaLayerGradient;
class dlaLayerRenderTarget;
class slaLayerBase;

class dlaLayerDisplayFactory
{
public:
    dlaLayerDisplayFactory() = default;
    ~dlaLayerDisplayFactory();
    dlaLayerDisplayFactory(const dlaLayerDisplayFactory&) = delete;
    dlaLayerDisplayFactory& operator=(const dlaLayerDisplayFactory&) = delete;

    // The gradient of six colours from red to green (a second call replaces the first one).
    void CreatePalette();
    const dlaLayerGradient* GetPalette() const { return m_pPalette; }
    void SetBuildingDisplayManager(dbBuildingDisplayManager* buildings) { m_pBuildings = buildings; }
    void SetRenderTarget(dlaLayerRenderTarget* target) { m_pRenderTarget = target; }
    void SetTexture(const WrapperDx11::TexturePtr& texture) { m_pTexture = texture; }
    const WrapperDx11::TexturePtr& GetTexture() const { return m_pTexture; }

    // A new display for the name (compared without case) with its name and layer set; null,
    // allocating nothing, for a name of no display.
    dlaLayerDisplayStrategy* CreateDisplay(slaLayerBase* layer, const oxString& name);
    // A texture display gets the factory's texture again and is set active; others stay.
    void ReactivateDisplay(dlaLayerDisplayStrategy* display);
    // Release, then the destructor and the memory.
    void DestroyDisplay(dlaLayerDisplayStrategy* display);
    // The palette freed and the texture dropped.
    void Shutdown();

private:
    dlaLayerGradient* m_pPalette = nullptr;
    dbBuildingDisplayManager* m_pBuildings = nullptr;
    dlaLayerRenderTarget* m_pRenderTarget = nullptr;
    WrapperDx11::TexturePtr m_pTexture;
};
