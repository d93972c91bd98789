/*
 * Keeps the list of shown layer displays and turns it into a picture each frame. SetLayerDisplay
 * adds or removes strategies through the factory and records the current overlay name; that name
 * alone decides whether Render fills the circle target and which mode the terrain shader gets.
 * Init makes the target and the factory, IgniteWithBuildings connects them, and Exit or the
 * destructor takes everything down. Device signals drop and remake the target's textures, while
 * PlaceOverlay keeps the terrain's texture and placement in step with them.
 */
#include "dlaLayerDisplayManager.h"

#include <algorithm>
#include <strings.h>

#include "dlaLayerDisplayCameraData.h"
#include "dlaLayerDisplayFactory.h"
#include "dlaLayerDisplayStrategy.h"
#include "dlaLayerRenderTarget.h"
#include "dlaLayerTransportDisplayStrategy.h"
#include "ggManager.h"
#include "ggShaderSettings.h"
#include "ggSimInfoTextures.h"
#include "lgManager.h"
#include "lgShader.h"
#include "lndHeightMap.h"
#include "lndLandscape.h"
#include "mgEngineDx.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sbSceneManager.h"
#include "slaLayerBase.h"

namespace
{
// s_GetShowValuesSetting returns entry 0, so the show-values setting has to stay first when
// entries are added.
constexpr cbSettingDecl kLayerDisplaySettings[] = {
    cbSettingDecl::Bool(dlaLayerTransportDisplayStrategy::s_szShowValuesSetting, "0"),
};

bool dlaSameName(const oxString& name, const char* text) { return strcasecmp(name.c_str(), text) == 0; }

// The names that become the current overlay when shown.
bool dlaIsOverlayName(const oxString& name)
{
    // The first three names need the circle target; "LayerTexture" does not. Transport and
    // highlight names are absent, so showing them leaves the current overlay as it is.
    return dlaSameName(name, "LayerIntensitySum") || dlaSameName(name, "LayerIntensityMax") ||
           dlaSameName(name, "LayerBuildingsRadii") || dlaSameName(name, "LayerTexture");
}
} // namespace

cbSettingTable dlaLayerDisplayManager::s_GetSettings() { return cbMakeSettingTable(kLayerDisplaySettings); }

const cbSettingDecl& dlaLayerDisplayManager::s_GetShowValuesSetting() { return kLayerDisplaySettings[0]; }

dlaLayerDisplayManager::dlaLayerDisplayManager()
{
    m_sName = "dlaLayerDisplayManager";
    // The traffic filter switches the layer displays of the instance.
    if (s_FindInstance() == this)
        s_Hold(this);
}

dlaLayerDisplayManager::~dlaLayerDisplayManager()
{
    // Disconnected first, so that no device signal can reach a manager that is being taken apart.
    m_LostDevice.disconnect();
    m_ResetDevice.disconnect();
    // A manager destroyed without Exit frees what Init made.
    ClearDisplays();
    if (m_pFactory)
        OX_DELETE(m_pFactory);
    if (m_pRenderTarget)
        OX_DELETE(m_pRenderTarget);
}

void dlaLayerDisplayManager::OnNotify(s32 type, s32 param, void* data)
{
    // The loop walks the live list, so a display must not show or hide displays from its OnNotify.
    for (dlaLayerDisplayStrategy* display : m_vDisplays)
        display->OnNotify(type, param, data);
}

bool dlaLayerDisplayManager::Init()
{
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
    {
        m_LostDevice = engine->ConnectOnLostDevice([this] { OnLostDevice(); });
        m_ResetDevice = engine->ConnectOnResetDevice([this] { OnResetDevice(); });
    }
    // A repeated Init keeps the existing target and factory; only the palette is built anew.
    if (!m_pRenderTarget)
        m_pRenderTarget = OX_NEW(2) dlaLayerRenderTarget();
    if (!m_pFactory)
        m_pFactory = OX_NEW(2) dlaLayerDisplayFactory();
    m_pFactory->CreatePalette();
    return cmBaseManager::Init();
}

bool dlaLayerDisplayManager::IgniteWithBuildings(const cmIgniteContext& context, dbBuildingDisplayManager* buildings)
{
    m_pBuildings = buildings;
    // Init has to come first: without the target or the factory the matching step is skipped and
    // displays created later lack those resources.
    if (m_pRenderTarget)
        m_pRenderTarget->CreateCircleRenderer();
    if (m_pFactory)
    {
        m_pFactory->SetRenderTarget(m_pRenderTarget);
        m_pFactory->SetBuildingDisplayManager(buildings);
    }
    // Every camera the graphics root makes from now on carries the layer settings.
    if (ggManager* graphics = ggManager::s_GetInstanceIfAny())
    {
        const auto& creators = graphics->GetCameraDataCreators();
        // Looking for the creator first keeps a second ignite from registering it twice, which
        // would give each new camera two sets of layer settings.
        if (std::find(creators.begin(), creators.end(), &dlaLayerDisplayCameraData::s_Create) == creators.end())
            graphics->AddCameraDataCreator(&dlaLayerDisplayCameraData::s_Create);
    }
    m_iRichness = 1;
    return Ignite(context);
}

bool dlaLayerDisplayManager::Stop()
{
    // Displays and target textures survive Stop. The effects are loaded again at the next Select
    // call of the target.
    if (m_pRenderTarget)
        m_pRenderTarget->ReleaseEffects();
    return cmBaseManager::Stop();
}

bool dlaLayerDisplayManager::Exit()
{
    m_LostDevice.disconnect();
    m_ResetDevice.disconnect();
    // Displays go before the factory because DestroyDisplay is the factory's; without it they
    // would be deleted with no Release call.
    ClearDisplays();
    if (m_pFactory)
    {
        m_pFactory->Shutdown();
        OX_DELETE(m_pFactory);
        // Nulled here and below so that the destructor, which tests the same pointers, frees
        // nothing twice.
        m_pFactory = nullptr;
    }
    if (m_pRenderTarget)
        OX_DELETE(m_pRenderTarget);
    m_pRenderTarget = nullptr;
    return cmBaseManager::Exit();
}

bool dlaLayerDisplayManager::Reset(s32)
{
    // The target, the factory and the palette stay, so layers can be shown again without another
    // Init.
    ClearDisplays();
    return true;
}

void dlaLayerDisplayManager::SetLayerDisplay(slaLayerBase* layer, const oxString& name, bool show)
{
    if (!layer)
    {
        OX_ASSERT_TEXT(false, "CORE", "_pLayer != 0", "no layer to display");
        return;
    }
    // Taken from the layer on hiding as well as on showing.
    m_fGradient = layer->GetGradient();
    if (!show)
    {
        dlaLayerDisplayStrategy* display = FindDisplay(layer, name);
        if (!display)
            return;
        // With the name emptied HasOverlay becomes false, and Render no longer fills the circle
        // target.
        if (!strcasecmp(display->GetName().c_str(), m_CurrentDisplayName.c_str()))
            m_CurrentDisplayName = oxString();
        display->SetActive(false);
        // Unlinked before it is destroyed, so the list holds no freed pointer. The find succeeds
        // because FindDisplay took the display from this same list.
        m_vDisplays.erase(std::find(m_vDisplays.begin(), m_vDisplays.end(), display));
        if (m_pFactory)
            m_pFactory->DestroyDisplay(display);
        else
            OX_DELETE(display);
        return;
    }
    // The terrain colours the values through the data-layer gradient.
    if (ggShaderSettings* shading = GetShading())
        shading->m_pSimInfoTextures->SetGradient(true);
    // A layer and name pair has at most one display: showing it again only refreshes a texture
    // display and adds nothing to the list.
    if (dlaLayerDisplayStrategy* display = FindDisplay(layer, name))
    {
        if (m_pFactory)
            m_pFactory->ReactivateDisplay(display);
        return;
    }
    if (dlaLayerDisplayStrategy* display = m_pFactory ? m_pFactory->CreateDisplay(layer, name) : nullptr)
    {
        display->SetActive(true);
        m_vDisplays.push_back(display);
    }
    // The overlay name shown last wins, since the terrain has a single overlay mode.
    if (dlaIsOverlayName(name))
        m_CurrentDisplayName = name;
}

dlaLayerDisplayStrategy* dlaLayerDisplayManager::FindDisplay(const slaLayerBase* layer, const oxString& name) const
{
    for (dlaLayerDisplayStrategy* display : m_vDisplays)
        if (display->GetLayer() == layer && !strcasecmp(display->GetName().c_str(), name.c_str()))
            return display;
    return nullptr;
}

bool dlaLayerDisplayManager::IsLayerDisplayed(const slaLayerBase* layer) const
{
    return layer && std::any_of(m_vDisplays.begin(), m_vDisplays.end(),
                                [layer](const dlaLayerDisplayStrategy* d) { return d->GetLayer() == layer; });
}

dlaLayerDisplayStrategy* dlaLayerDisplayManager::FindDisplayOfStrategy(dlaELayerDisplayStrategy kind) const
{
    for (dlaLayerDisplayStrategy* display : m_vDisplays)
        if (display->IsKindOf(kind))
            return display;
    return nullptr;
}

void dlaLayerDisplayManager::ClearDisplays()
{
    for (dlaLayerDisplayStrategy* display : m_vDisplays)
    {
        if (m_pFactory)
            m_pFactory->DestroyDisplay(display);
        else
            OX_DELETE(display);
    }
    m_vDisplays.clear();
    m_CurrentDisplayName = oxString();
}

bool dlaLayerDisplayManager::IsBuildingsRadiiShown() const
{
    return dlaSameName(m_CurrentDisplayName, "LayerBuildingsRadii");
}

bool dlaLayerDisplayManager::IsTextureShown() const { return dlaSameName(m_CurrentDisplayName, "LayerTexture"); }

bool dlaLayerDisplayManager::IsIntensityShown() const
{
    return !IsBuildingsRadiiShown() && (dlaSameName(m_CurrentDisplayName, "LayerIntensitySum") ||
                                        dlaSameName(m_CurrentDisplayName, "LayerIntensityMax"));
}

void dlaLayerDisplayManager::SetGradient(const f32* gradient)
{
    // A null pointer leaves the last value in place; SetRichness follows the same rule.
    if (gradient)
        m_fGradient = *gradient;
}

void dlaLayerDisplayManager::SetRichness(const s32* richness)
{
    if (richness)
        m_iRichness = *richness;
}

lgManager* dlaLayerDisplayManager::GetLandscape() const
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    return graphics ? graphics->GetLandscapeManager() : nullptr;
}

ggShaderSettings* dlaLayerDisplayManager::GetShading() const
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    // Null when there is no graphics root or no shading state, so callers test the result before
    // using it.
    return graphics ? graphics->GetShaderSettings().Get() : nullptr;
}

// Works in three steps: the circle target, then the transport displays, then the terrain shader's
// mode. The first needs a circle overlay name and the last needs any overlay name, while transport
// displays are drawn regardless of the name.
void dlaLayerDisplayManager::Render(const mgCamera&)
{
    lgManager* landscapes = GetLandscape();
    lndLandscape* landscape = landscapes ? landscapes->GetLandscape() : nullptr;
    if (NeedsCircleTarget() && m_pRenderTarget)
    {
        // The overlay covers the whole landscape, whatever the camera sees.
        if (landscape && landscape->GetHeightMap())
        {
            const lndHeightMap& map = *landscape->GetHeightMap();
            m_ViewBounds.Set(map.GetMinCorner(), map.GetMaxCorner());
        }
        // Has to precede BeginRender, which activates the camera that these bounds define.
        m_pRenderTarget->SetBounds(m_ViewBounds);
        m_pRenderTarget->BeginRender();
        // Comes after BeginRender because that call creates missing targets, whose texture is
        // handed to the terrain here.
        PlaceOverlay();
        for (dlaLayerDisplayStrategy* display : m_vDisplays)
            display->Render();
        // The batch is drawn while the target is still bound, then emptied for the next frame.
        m_pRenderTarget->DrawCircles();
        m_pRenderTarget->EndRender();
    }
    // Runs after EndRender, which has closed the target's scene and restored the matrices, so
    // these displays use the frame's own view.
    for (dlaLayerDisplayStrategy* display : m_vDisplays)
        if (display->IsKindOf(dlaELayerDisplayStrategy_Transport) ||
            display->IsKindOf(dlaELayerDisplayStrategy_TransportPreview))
            display->Render();
    if (!HasOverlay())
        return;
    auto* shader = landscapes ? dynamic_cast<lgShader*>(landscapes->GetShader()) : nullptr;
    // "LayerIntensityMax" gives mode 1, "LayerTexture" mode 2.
    if (shader)
        shader->SetSimInfoMode(NeedsCircleTarget() ? 1 : 2);
}

void dlaLayerDisplayManager::PlaceOverlay()
{
    ggShaderSettings* shading = GetShading();
    if (!shading || !m_pRenderTarget)
        return;
    ggSimInfoTextures& layer = *shading->m_pSimInfoTextures;
    // The targets are made at the first frame that has a viewport: the terrain gets the texture
    // then, not only at a device reset.
    if (m_pRenderTarget->HasTargets() && layer.GetGameLayerTexture() != m_pRenderTarget->GetTexture())
        layer.SetGameLayerTexture(m_pRenderTarget->GetTexture());
    const P3f& centre = m_pRenderTarget->GetCameraPosition();
    const f32 size = m_pRenderTarget->GetOrthoSize();
    // Centre and size come from the camera that drew the circles, so the terrain samples each one
    // where it was placed.
    layer.SetLayerCentre(centre.x, centre.y);
    layer.SetLayerViewSize(size, size);
    f32 world = size;
    if (const sbSceneManager* scenes = sbSceneManager::s_FindInstance())
    {
        const sbSceneDimension dimension = scenes->GetSceneDimension(0);
        // The larger side serves both axes: a scene of 2000 by 1500 gives 2000 and 2000. Without a
        // scene manager the view size stands in.
        world = std::max(dimension.m_fX, dimension.m_fY);
    }
    layer.SetSceneExtent(world, world);
}

void dlaLayerDisplayManager::OnLostDevice()
{
    if (m_pRenderTarget)
        m_pRenderTarget->ReleaseTargets();
}

void dlaLayerDisplayManager::OnResetDevice()
{
    if (!m_pRenderTarget)
        return;
    m_pRenderTarget->CreateTargets();
    // CreateTargets can leave no target, for example with an empty viewport. BeginRender then
    // tries again, and PlaceOverlay passes the texture on.
    if (ggShaderSettings* shading = GetShading(); shading && m_pRenderTarget->HasTargets())
        shading->m_pSimInfoTextures->SetGameLayerTexture(m_pRenderTarget->GetTexture());
}
