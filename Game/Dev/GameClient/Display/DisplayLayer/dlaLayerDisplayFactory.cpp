/*
 * Builds display strategies by name and wires each to resources the factory has been given or has
 * made itself. The palette belongs to the factory; the render target and the building manager are
 * borrowed, so they must be set before CreateDisplay for a new display to receive them. Displays
 * belong to the caller, which gives them back through DestroyDisplay.
 */
#include "dlaLayerDisplayFactory.h"

#include <strings.h>

#include "dlaLayerBuildingHighlightDisplayStrategy.h"
#include "dlaLayerGradient.h"
#include "dlaLayerRenderTarget.h"
#include "dlaLayerShapeDisplayStrategy.h"
#include "dlaLayerTextureDisplayStrategy.h"
#include "dlaLayerTransportDisplayStrategy.h"
#include "oxMem.h"

namespace
{
bool dlaNameIs(const oxString& name, const char* text) { return strcasecmp(name.c_str(), text) == 0; }

// Six stops lie 0.2 apart when sampled: share 0 is red, 0.2 orange and 1 green.
const mgColor k_aPalette[] = {mgColor(255, 0, 0, 255),   mgColor(255, 128, 0, 255), mgColor(255, 224, 0, 255),
                              mgColor(255, 255, 0, 255), mgColor(0, 255, 144, 255), mgColor(0, 255, 0, 255)};
} // namespace

dlaLayerDisplayFactory::~dlaLayerDisplayFactory() { Shutdown(); }

void dlaLayerDisplayFactory::CreatePalette()
{
    if (m_pPalette)
        OX_DELETE(m_pPalette);
    m_pPalette = OX_NEW(2) dlaLayerGradient();
    for (const mgColor& colour : k_aPalette)
        m_pPalette->AddStop(colour);
}

dlaLayerDisplayStrategy* dlaLayerDisplayFactory::CreateDisplay(slaLayerBase* layer, const oxString& name)
{
    dlaLayerDisplayStrategy* display = nullptr;
    if (dlaNameIs(name, "LayerTexture"))
    {
        auto* texture = OX_NEW(2) dlaLayerTextureDisplayStrategy();
        texture->SetTexture(m_pTexture);
        display = texture;
    }
    else if (dlaNameIs(name, "LayerBuildingsRadii") || dlaNameIs(name, "LayerIntensityMax") ||
             dlaNameIs(name, "LayerIntensitySum"))
    {
        auto* circles = OX_NEW(2) dlaLayerShapeRenderToTextureDisplayStrategy();
        circles->SetRenderTarget(m_pRenderTarget);
        // Without a target the display is still created, but gets no circle batch and no effect is
        // selected.
        if (m_pRenderTarget)
        {
            circles->SetCircleRenderer(m_pRenderTarget->GetCircleRenderer());
            // The selected effect is state of the shared target, not of the display: the latest
            // circle display created decides how the whole batch is drawn.
            if (dlaNameIs(name, "LayerBuildingsRadii"))
                m_pRenderTarget->SelectSelection();
            else if (dlaNameIs(name, "LayerIntensityMax"))
                m_pRenderTarget->SelectMax();
            else
                m_pRenderTarget->SelectSum();
        }
        display = circles;
    }
    else if (dlaNameIs(name, "LayerBuildingsHighlight"))
    {
        auto* highlight = OX_NEW(2) dlaLayerBuildingHighlightDisplayStrategy();
        highlight->SetGradient(m_pPalette);
        highlight->SetBuildingDisplayManager(m_pBuildings);
        display = highlight;
    }
    else if (dlaNameIs(name, "LayerTransport"))
        display = OX_NEW(2) dlaLayerTransportDisplayStrategy();
    else if (dlaNameIs(name, "LayerTransportPreview"))
        display = OX_NEW(2) dlaLayerTransportPreviewDisplayStrategy();
    if (!display)
        return nullptr;
    display->SetName(name);
    display->SetLayer(layer);
    return display;
}

void dlaLayerDisplayFactory::ReactivateDisplay(dlaLayerDisplayStrategy* display)
{
    if (!display || !display->IsKindOf(dlaELayerDisplayStrategy_Texture))
        return;
    // The IsKindOf test above is what makes this static_cast valid.
    static_cast<dlaLayerTextureDisplayStrategy*>(display)->SetTexture(m_pTexture);
    display->SetActive(true);
}

void dlaLayerDisplayFactory::DestroyDisplay(dlaLayerDisplayStrategy* display)
{
    if (!display)
        return;
    // Release is virtual and has to run while the derived object is still whole, hence before the
    // delete.
    display->Release();
    OX_DELETE(display);
}

void dlaLayerDisplayFactory::Shutdown()
{
    if (m_pPalette)
        OX_DELETE(m_pPalette);
    // The destructor calls Shutdown too, so the null pointer keeps a second call from freeing the
    // palette twice.
    m_pPalette = nullptr;
    m_pTexture.reset();
}
