/*
 * Colours buildings by sampling the layer at each one's base position and passing that value
 * through the gradient, and takes the colours off again. Which displays were tinted is not
 * remembered: both passes walk the manager's current list, so clearing also reaches displays that
 * were skipped.
 */
#include "dlaLayerBuildingHighlightDisplayStrategy.h"

#include "ceEntity.h"
#include "dbBuildingDisplayManager.h"
#include "dbCoBuildingDisplay.h"
#include "dbDisplayUtils.h"
#include "dlaLayerGradient.h"
#include "oxLog.h"
#include "sbCoBasePosition.h"

// The manager has to be still set here, or the clearing stops at its assertion.
void dlaLayerBuildingHighlightDisplayStrategy::Release() { ClearHighlights(); }

void dlaLayerBuildingHighlightDisplayStrategy::SetActive(bool on)
{
    if (on)
        ApplyHighlights();
    else
        ClearHighlights();
}

void dlaLayerBuildingHighlightDisplayStrategy::ClearHighlights()
{
    if (!m_pBuildingDisplayManager)
    {
        OX_ASSERT_TEXT(false, "CORE", "m_pBuildingDisplayManager != 0", "no building display manager");
        return;
    }
    for (dbCoBuildingDisplay* display : m_pBuildingDisplayManager->GetDisplayComponents())
        if (display)
            display->SetLayerHighlight(false, nullptr);
}

void dlaLayerBuildingHighlightDisplayStrategy::ApplyHighlights()
{
    if (!m_pGradient || !m_pBuildingDisplayManager)
    {
        OX_ASSERT_TEXT(false, "CORE", "m_pGradient != 0 && m_pBuildingDisplayManager != 0",
                       "no gradient or building display manager");
        return;
    }
    for (dbCoBuildingDisplay* display : m_pBuildingDisplayManager->GetDisplayComponents())
    {
        // A null display, a missing entity and a missing component all end as a null base, so one
        // test skips all three.
        ceEntity* entity = display ? display->GetEntity() : nullptr;
        auto* base =
            entity ? static_cast<sbCoBasePosition*>(entity->GetComponent(dbDisplayUtils::E_BASE_POSITION_COMPONENT))
                   : nullptr;
        if (!base)
            continue;
        P3f position(0.f, 0.f, 0.f);
        base->CopyPosition(position);
        const mgColor colour = m_pGradient->GetColor(GetNormalizedValueAt(position));
        // The pointer is to a local of this iteration, which ends right after the call.
        display->SetLayerHighlight(true, &colour);
    }
}
