#pragma once
// The building-map settings of a zone: the footprint ranges of the buildings that may stand on
// its plots, read from the prototypes a PLACINGZONE section lists, and the two layout options
// of that section. The road-map zone settings ask it for the deepest footprint.
#include "oxTypes.h"
#include "vplzResultList.h"

class ceEntityPrototype;
class vplPsPlacingZone;

class vplzPsBuildingMap
{
public:
    vplzPsBuildingMap() = default;
    virtual ~vplzPsBuildingMap() = default;

    // Forgets the candidate buildings; the ranges and options stay.
    virtual bool Clear();
    // The section's candidates become the buildings, "TurnToIntern" (true when missing) and
    // "SortStripBuildingByLength" (false when missing) the options; then Rebuild.
    bool InitFromSection(vplPsPlacingZone& section);
    // The settings of a building-map prototype: false for none.
    bool LoadFromEntity(ceEntityPrototype* prototype);
    // The ranges again from the candidates: maxima from -3.4028235e38 and minima from
    // 3.4028235e38 up, each building counted in both orientations.
    bool Rebuild();
    // Widens the ranges by the ENTITYPOSITION footprint; false for a null prototype or one
    // without that section.
    bool AddPrototype(ceEntityPrototype* prototype);

    f32 GetMaxY() const { return m_fMaxY; }
    f32 GetMinY() const { return m_fMinY; }
    f32 GetMaxX() const { return m_fMaxX; }
    f32 GetMinX() const { return m_fMinX; }
    bool GetTurnToIntern() const { return m_bTurnToIntern; }
    bool GetSortStripBuildingByLength() const { return m_bSortStripBuildingByLength; }
    const vplzResultList& GetCandidates() const { return m_Candidates; }

private:
    f32 m_fMaxY = 0.f;
    f32 m_fMinY = 0.f;
    f32 m_fMaxX = 0.f;
    f32 m_fMinX = 0.f;
    bool m_bTurnToIntern = true;
    bool m_bSortStripBuildingByLength = false;
    vplzResultList m_Candidates;
};
