#pragma once
// The building highlight display: every building of the building display manager tinted by the
// gradient colour of the layer's normalised value at the building's base position. Applied when
// made active, removed when made inactive or released; buildings added later are tinted at the
// next activation.
#include "dlaLayerDisplayStrategy.h"

class dbBuildingDisplayManager;
class dlaLayerGradient;

class dlaLayerBuildingHighlightDisplayStrategy : public dlaLayerDisplayStrategy
{
public:
    // The highlights removed.
    void Release() override;
    bool IsKindOf(dlaELayerDisplayStrategy kind) const override
    {
        return kind == dlaELayerDisplayStrategy_BuildingHighlight || dlaLayerDisplayStrategy::IsKindOf(kind);
    }
    // On: ApplyHighlights; off: ClearHighlights.
    void SetActive(bool on) override;

    // Every building display of the manager's list loses its layer highlight. Without a building
    // display manager the assertion "m_pBuildingDisplayManager != 0" (module "CORE") and nothing.
    void ClearHighlights();
    // Every building display whose entity has a base position takes the gradient's colour at the
    // normalised value there; one without keeps what it had. Without the gradient or the manager
    // the assertion "m_pGradient != 0 && m_pBuildingDisplayManager != 0" (module "CORE") and
    // nothing.
    void ApplyHighlights();

    void SetGradient(const dlaLayerGradient* gradient) { m_pGradient = gradient; }
    const dlaLayerGradient* GetGradient() const { return m_pGradient; }
    void SetBuildingDisplayManager(dbBuildingDisplayManager* buildings) { m_pBuildingDisplayManager = buildings; }
    dbBuildingDisplayManager* GetBuildingDisplayManager() const { return m_pBuildingDisplayManager; }

private:
    const dlaLayerGradient* m_pGradient = nullptr;
    dbBuildingDisplayManager* m_pBuildingDisplayManager = nullptr;
};
