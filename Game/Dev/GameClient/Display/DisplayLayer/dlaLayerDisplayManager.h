#pragma once
// The layer display manager: the data layers drawn over the city. Each shown (layer, display
// name) pair is one display strategy made by the factory; the circle displays draw into the
// square layer target seen from above, whose texture and placement the terrain's game-layer
// state receives, and the current overlay name tells the render passes what the terrain shows.
// Its life cycle answers true and nothing of it is saved.
#include <boost/signals2/connection.hpp>

#include "cbSettingDecl.h"
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "dlaELayerDisplayStrategy.h"
#include "dtrLayerDisplayTarget.h"
#include "mmAABB.h"
#include "oxString.h"
#include "oxVector.h"

class dbBuildingDisplayManager;
class dlaLayerDisplayFactory;
class dlaLayerDisplayStrategy;
class dlaLayerRenderTarget;
class ggShaderSettings;
class lgManager;
class mgCamera;
class slaLayerBase;

class dlaLayerDisplayManager : public cmBaseManager,
                               public cmManagerInstance<dlaLayerDisplayManager>,
                               public dtrLayerDisplayTarget
{
public:
    static constexpr const char* s_szInstanceName = "dlaLayerDisplayManager";
    // A missing instance is reported on the "UNKNOWN" channel.
    static constexpr const char* s_szInstanceModule = "UNKNOWN";

    dlaLayerDisplayManager();
    ~dlaLayerDisplayManager() override;

    // What the layer displays read: "Render/LayerValues" (the transport display writes its values).
    static cbSettingTable s_GetSettings();
    static const cbSettingDecl& s_GetShowValuesSetting();

    void OnNotify(s32 type, s32 param, void* data) override;
    // The device signals connected, the render target, the factory and its palette made.
    bool Init() override;
    bool Exit() override;
    // The render target's effects released.
    bool Stop() override;
    bool CanSave(s32) override { return true; }
    // Every display destroyed, whatever the flag.
    bool Reset(s32 arg) override;
    // The display manager's ignite: the circle batch, the factory given the render target and
    // the building display, the richness set to 1, then the base Ignite.
    bool IgniteWithBuildings(const cmIgniteContext& context, dbBuildingDisplayManager* buildings);
    using cmBaseManager::Ignite;
    dbBuildingDisplayManager* GetBuildingDisplay() const { return m_pBuildings; }

    // Shows or hides the display of that name for the layer; a null layer is reported and
    // changes nothing.
    void SetLayerDisplay(slaLayerBase* layer, const oxString& name, bool show) override;
    // The display of the layer whose name equals that one without case; null when none.
    dlaLayerDisplayStrategy* FindDisplay(const slaLayerBase* layer, const oxString& name) const;
    bool HasDisplay(const slaLayerBase* layer, const oxString& name) const { return FindDisplay(layer, name); }
    // True while any display shows the layer.
    bool IsLayerDisplayed(const slaLayerBase* layer) const;
    // The first display, in list order, of that kind; null when none.
    dlaLayerDisplayStrategy* FindDisplayOfStrategy(dlaELayerDisplayStrategy kind) const;
    // Every display destroyed and the current display name emptied.
    void ClearDisplays();
    const oxVector<dlaLayerDisplayStrategy*>& GetDisplays() const { return m_vDisplays; }

    // Queries on the current display name, compared without case.
    bool IsBuildingsRadiiShown() const;
    bool IsTextureShown() const;
    bool IsIntensityShown() const;
    bool NeedsCircleTarget() const { return IsIntensityShown() || IsBuildingsRadiiShown(); }
    bool HasOverlay() const { return NeedsCircleTarget() || IsTextureShown(); }
    const oxString& GetCurrentDisplayName() const { return m_CurrentDisplayName; }

    dlaLayerDisplayFactory* GetFactory() const { return m_pFactory; }
    dlaLayerRenderTarget* GetRenderTarget() const { return m_pRenderTarget; }
    void SetGradient(const f32* gradient) override;
    const f32* GetGradient() const { return &m_fGradient; }
    void SetRichness(const s32* richness);
    s32 GetRichness() const { return m_iRichness; }
    const mmAABB& GetViewBounds() const { return m_ViewBounds; }

    // The frame: the circle displays into the layer target placed over the landscape, the
    // transport displays into the scene, and the terrain's overlay mode.
    void Render(const mgCamera& camera);

    // The target's textures go with the device and come back with it; the terrain gets the
    // first one again.
    void OnLostDevice();
    void OnResetDevice();

    // The landscape the overlay covers and the shading state its terrain reads: the graphics
    // root's, when there is one.
    virtual lgManager* GetLandscape() const;
    virtual ggShaderSettings* GetShading() const;

private:
    // The terrain samples the first target with the render camera's placement.
    void PlaceOverlay();

    f32 m_fGradient = 0.f;
    oxVector<dlaLayerDisplayStrategy*> m_vDisplays;
    dlaLayerDisplayFactory* m_pFactory = nullptr;
    dlaLayerRenderTarget* m_pRenderTarget = nullptr;
    mmAABB m_ViewBounds;
    s32 m_iRichness = 0;
    oxString m_CurrentDisplayName;
    boost::signals2::scoped_connection m_LostDevice;
    boost::signals2::scoped_connection m_ResetDevice;
    dbBuildingDisplayManager* m_pBuildings = nullptr;
};
