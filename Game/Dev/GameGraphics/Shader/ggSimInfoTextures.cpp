/*
 * Keeps the overlay textures and placement floats and copies them into an effect on request. The
 * setters only store; a shader sees the values when SetGameLayerParameters or SetSimInfoParameters
 * writes them. Gradients come lazily from the engine's texture controller, and m_pCurrentGradient
 * decides which of the two the sim-info write binds.
 */
#include "ggSimInfoTextures.h"

#include <algorithm>

#include "Effect.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"

using namespace WrapperDx11;

const char* const ggSimInfoTextures::s_SimInfoGradientPath = "Data/Engine/SimInfosGradient.tga";
const char* const ggSimInfoTextures::s_StaticLayerGradientPath = "Data/Engine/StaticLayersGradiants.png";

namespace
{
// A texture the controller could not read comes back as its missing placeholder; that is no
// gradient.
TexturePtr ggUsable(const TexturePtr& texture, mgTextureCtrl& ctrl)
{
    // Returning an empty pointer instead of the placeholder lets LoadGradients see the gradient as
    // missing and request it again.
    if (!texture || !texture->GetResource() || texture == ctrl.GetMissingTexture())
        return TexturePtr();
    return texture;
}
} // namespace

void ggSimInfoTextures::LoadGradients()
{
    if (m_pCurrentGradient)
        return;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* ctrl = engine ? engine->GetTextureCtrl() : nullptr;
    // With no engine or controller yet, nothing is stored, so a later call tries again.
    if (!ctrl)
        return;
    if (!m_pSimInfoGradient)
        m_pSimInfoGradient = ggUsable(ctrl->GetTextureDXT5(oxString(s_SimInfoGradientPath), 0, false), *ctrl);
    if (!m_pStaticLayerGradient)
        m_pStaticLayerGradient = ggUsable(ctrl->LoadTexture(oxString(s_StaticLayerGradientPath)), *ctrl);
    m_pCurrentGradient = m_pSimInfoGradient;
}

void ggSimInfoTextures::SetGradient(bool useSimInfoGradient)
{
    LoadGradients();
    m_pCurrentGradient = useSimInfoGradient ? m_pSimInfoGradient : m_pStaticLayerGradient;
}

void ggSimInfoTextures::PlaceLayer(f32 minX, f32 minY, f32 maxX, f32 maxY, f32 sceneDimensionX, f32 sceneDimensionY)
{
    SetLayerCentre((minX + maxX) * 0.5f, (minY + maxY) * 0.5f);
    // The view is square so that the whole box fits: (0, 0)-(100, 40) gives centre (50, 20) and a
    // view size of 100.
    const f32 view = std::max(maxX - minX, maxY - minY);
    SetLayerViewSize(view, view);
    const f32 extent = std::max(sceneDimensionX, sceneDimensionY);
    SetSceneExtent(extent, extent);
}

void ggSimInfoTextures::OnLostDevice()
{
    m_pGameLayer.reset();
    m_pSimInfo.reset();
}

void ggSimInfoTextures::SetGameLayerParameters(Effect& effect) const
{
    P3f dimensions(0.f, 0.f, 0.f);
    P2f centre(0.f, 0.f);
    if (m_pGameLayer)
    {
        // Only the first float of each pair is sent, which is enough because PlaceLayer stores
        // equal values in both.
        dimensions = P3f(m_afSceneExtent[0], m_afLayerViewSize[0], (f32)m_pGameLayer->GetWidth());
        centre = P2f(m_afLayerCentre[0], m_afLayerCentre[1]);
    }
    effect.SetTexture("GameLayersTex", m_pGameLayer);
    effect.SetVector("DimensionParams", dimensions);
    effect.SetVector("DimensionParams2", centre);
}

void ggSimInfoTextures::SetSimInfoParameters(Effect& effect)
{
    effect.SetTexture("SimInfosTex", m_pSimInfo);
    if (!m_pCurrentGradient)
        LoadGradients();
    effect.SetTexture("SimInfosGradientTex", m_pCurrentGradient);
}
