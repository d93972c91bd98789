#pragma once
// The building highlight display: the buildings of the building display manager tinted by the
// layer's value under them, with colours of the factory's palette (red to green).
#include "dlaLayerDisplayStrategy.h"
#include "mpColor.h"
#include "oxVector.h"

class dbBuildingDisplayManager;

class dlaLayerBuildingHighlightDisplayStrategy : public dlaLayerDisplayStrategy
{
public:
    bool IsKindOf(dlaELayerDisplayStrategy kind) const override
    {
        return kind == dlaELayerDisplayStrategy_BuildingHighlight || dlaLayerDisplayStrategy::IsKindOf(kind);
    }

    void SetPalette(const oxVector<mgColor>* palette) { m_pPalette = palette; }
    const oxVector<mgColor>* GetPalette() const { return m_pPalette; }
    void SetBuildingDisplayManager(dbBuildingDisplayManager* buildings) { m_pBuildings = buildings; }
    dbBuildingDisplayManager* GetBuildingDisplayManager() const { return m_pBuildings; }
    void SetHighlighting(bool on) { m_bHighlighting = on; }
    bool IsHighlighting() const { return m_bHighlighting; }

private:
    const oxVector<mgColor>* m_pPalette = nullptr;
    dbBuildingDisplayManager* m_pBuildings = nullptr;
    bool m_bHighlighting = false;
};
