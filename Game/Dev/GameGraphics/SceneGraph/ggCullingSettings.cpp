/*
 * Carries the culling options between this block's fields and the live objects that act on them.
 * RegisterProperties exposes the fields by address under a common prefix, and Apply moves the
 * values in one of two directions depending on store. The view distance is a static of
 * ggFurniture, so one call changes the fade range of every piece at once.
 */
#include "ggCullingSettings.h"

#include "ggLodMesh.h"
#include "ggScatteringSettings.h"
#include "ggShaderSettings.h"
#include "mpPropertySet.h"

void ggCullingSettings::Apply(bool store)
{
    if (!store)
    {
        // Reading back covers the furniture pair alone; the icon switch and the scattering limit
        // keep the values they hold here.
        m_fFurnitureMaxViewDistance = ggFurniture::s_fViewDistance;
        if (m_pTarget)
            m_bFurnitureVisible = m_pTarget->IsFurnitureVisible();
        return;
    }
    if (m_pTarget)
    {
        m_pTarget->SetFurnitureVisible(m_bFurnitureVisible);
        m_pTarget->SetShowSimIcons(m_bShowSimIcons);
    }
    ggFurniture::s_fViewDistance = m_fFurnitureMaxViewDistance;
    if (m_pShading && m_pShading->m_pScattering)
        m_pShading->m_pScattering->m_fDistanceMax = m_fScatteringDistanceMax;
}

void ggCullingSettings::RegisterProperties(mpPropertyTree& set, const oxString& prefix)
{
    // The prefix is joined without a separator because each path brings its own slash: "Options"
    // gives "Options/Culling/FurnitureVisible".
    const std::string base = prefix.c_str();
    set.AddVariable((base + "/Culling/FurnitureVisible").c_str(), &m_bFurnitureVisible, mpEFlag_SAVABLE,
                    "Furniture shown");
    set.AddVariable((base + "/Culling/FurnitureMaxViewDistance").c_str(), &m_fFurnitureMaxViewDistance, mpEFlag_SAVABLE,
                    "Furniture view distance");
    set.AddVariable((base + "/Culling/ShowSimIcons").c_str(), &m_bShowSimIcons, mpEFlag_SAVABLE,
                    "Simulation icons shown");
    set.AddVariable((base + "/Culling/ScatteringDistanceMax").c_str(), &m_fScatteringDistanceMax, mpEFlag_SAVABLE,
                    "Scattering distance limit");
}
