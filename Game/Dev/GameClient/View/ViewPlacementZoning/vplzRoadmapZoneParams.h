#pragma once
// The road-map zone settings of one zone kind: which road prototypes make the outer and the
// inner roads, which building-map prototype fills the blocks, the road-map pattern and tile,
// the block depth, area and slope limits, block division, the water test and the two passes of
// road filters. The road-map zone component fills it from its zone prototype, the road-map
// zone reads a placing-zone section into it at every pass, and the road-map generators read it.
#include <memory>

#include "oxEnumText.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "vplzPsBuildingMap.h"
#include "vplzRoadmap.h"
#include "vplzRoadsFilter.h"

class ceEntityPrototype;
class vplPsPlacingZone;

OX_ENUM(vplzERoadmapDepthType, vplzERoadmapDepthType_ABSOLUTE = 0, vplzERoadmapDepthType_RELATIVE = 1,
        vplzERoadmapDepthType_PERCENTAGE = 2)

// Values of a placing-zone section's parameters by path: true when the path holds one
// (false and out unchanged otherwise). A boolean reads "true"/"false" in any case, or a number.
bool vplzReadFloat(const vplPsPlacingZone& section, const char* path, f32& out);
bool vplzReadU32(const vplPsPlacingZone& section, const char* path, u32& out);
bool vplzReadText(const vplPsPlacingZone& section, const char* path, oxString& out);
bool vplzReadBool(const vplPsPlacingZone& section, const char* path, bool fallback);

class vplzRoadmapZoneParams
{
public:
    static constexpr u32 k_uPassCount = 2;
    // The depth when the depth type is none of the three.
    static constexpr f32 k_fDefaultDepth = 30.0f;
    // The steepest road slope a zone may ask for, in degrees.
    static constexpr f32 k_fMaxRoadSlopeDeg = 89.0f;

    vplzRoadmapZoneParams();
    virtual ~vplzRoadmapZoneParams();
    vplzRoadmapZoneParams(const vplzRoadmapZoneParams&) = delete;
    vplzRoadmapZoneParams& operator=(const vplzRoadmapZoneParams&) = delete;

    // A given road replaces the stored one; a missing one is taken from the other road only
    // while none is stored (a zone of one road kind uses it for both). The widths follow the
    // stored roads' TRANSPORTLINE sections, a given building map replaces the stored one, and
    // the building-map settings are set up from it. True when that setup succeeded and all
    // three prototypes are known.
    bool SetPrototypes(ceEntityPrototype* externRoad, ceEntityPrototype* internRoad, ceEntityPrototype* buildingMap);
    // The three design files looked up through the entity manager (an empty name gives none).
    bool SetPrototypesByName(const oxString& externRoad, const oxString& internRoad, const oxString& buildingMap);
    // The prototypes of the section's "InternRoad", "ExternRoad" and "BuildingMap" lists (the
    // building map else the first prototype of the default list whose entity kind is
    // "BUILDINGMAPZONE"), then its values and filter passes, then the building-map settings
    // from the building map's own section. Always true.
    bool ReadSection(vplPsPlacingZone& section);
    // A zone prototype: its PLACINGZONE section when it has one, else its "Zone/..." values.
    // False without a prototype.
    bool ReadEntity(ceEntityPrototype* prototype);
    // The depth band kept along the roads: ABSOLUTE the depth, RELATIVE the building map's
    // deepest footprint plus the depth, PERCENTAGE that footprint times the depth; 30 for any
    // other depth type.
    f32 GetRoadmapDepth() const;
    // Forgets the prototypes, the building-map settings' buildings and the kept section.
    virtual bool Reset();

    ceEntityPrototype* GetExternRoad() const { return m_pExternRoad; }
    ceEntityPrototype* GetInternRoad() const { return m_pInternRoad; }
    ceEntityPrototype* GetBuildingMap() const { return m_pBuildingMap; }
    const vplzPsBuildingMap& GetBuildingMapSettings() const { return m_oBuildingMap; }
    f32 GetExternRoadDimension() const { return m_fExternRoadDimension; }
    f32 GetInternRoadDimension() const { return m_fInternRoadDimension; }
    u32 GetRoadmapTile() const { return m_uRoadmapTile; }
    f32 GetRoadmapDepthValue() const { return m_fRoadmapDepth; }
    // An unset type (a text that named none) is reported when read.
    vplzERoadmapType GetRoadmapType() const { return m_eRoadmapType.Get(); }
    const oxEnum<vplzERoadmapType>& GetRoadmapTypeHolder() const { return m_eRoadmapType; }
    const oxEnum<vplzERoadmapDepthType>& GetRoadmapDepthType() const { return m_eRoadmapDepthType; }
    f32 GetMaxArea() const { return m_fMaxArea; }
    f32 GetMinArea() const { return m_fMinArea; }
    f32 GetInteriorMaxSlope() const { return m_fInteriorMaxSlope; }
    // The tangent of the steepest road slope.
    f32 GetRoadMaxSlope() const { return m_fRoadMaxSlope; }
    bool GetDivision() const { return m_bDivision; }
    bool GetCheckWater() const { return m_bCheckWater; }
    // Pass 0 or 1 (an empty list for any other pass).
    const oxVector<vplzERoadsFilterType>& GetRoadsFilter(u32 pass) const;
    // The section last read; its values read through that section, which must stay alive until
    // the next read (zone prototypes and their working sections do).
    const vplPsPlacingZone& GetPlacingZone() const { return *m_pPlacingZone; }
    // The line road map's entries of the section last read: the "Multilines"
    // prototype (null without) and the "BuildingSide" text (false without).
    ceEntityPrototype* GetMultilines() const { return m_pMultilines; }
    bool GetBuildingSideText(oxString& out) const
    {
        out = m_sBuildingSide;
        return m_bHasBuildingSide;
    }

    // The operations above under the names the road-map zone component and the road maps use.
    using FilterPasses = oxVector<vplzERoadsFilterType>[k_uPassCount];
    bool ReadFromSection(vplPsPlacingZone& section) { return ReadSection(section); }
    bool LoadFromPrototype(ceEntityPrototype* prototype) { return ReadEntity(prototype); }
    bool SetPrototypesFromPaths(const oxString& externRoad, const oxString& internRoad, const oxString& buildingMap)
    {
        return SetPrototypesByName(externRoad, internRoad, buildingMap);
    }
    f32 GetRoadDepth() const { return GetRoadmapDepth(); }
    bool Clear() { return Reset(); }
    const FilterPasses& GetFilterPasses() const { return m_oRoadsFilter; }
    const vplzPsBuildingMap* GetPsBuildingMap() const { return &m_oBuildingMap; }
    f32 GetExternRoadWidth() const { return m_fExternRoadDimension; }
    f32 GetInternRoadWidth() const { return m_fInternRoadDimension; }
    const vplPsPlacingZone* GetSection() const { return m_pPlacingZone.get(); }

private:
    void ReadValues(vplPsPlacingZone& section);
    void ReadFilterPass(vplPsPlacingZone& section, u32 pass);

    f32 m_fExternRoadDimension = 0.f;
    f32 m_fInternRoadDimension = 0.f;
    u32 m_uRoadmapTile = 3;
    f32 m_fRoadmapDepth = 0.f;
    f32 m_fMaxArea = -1.f;
    f32 m_fMinArea = -1.f;
    f32 m_fInteriorMaxSlope = -1.f;
    bool m_bDivision = true;
    ceEntityPrototype* m_pExternRoad = nullptr;
    ceEntityPrototype* m_pInternRoad = nullptr;
    ceEntityPrototype* m_pBuildingMap = nullptr;
    vplzPsBuildingMap m_oBuildingMap;
    oxEnum<vplzERoadmapType> m_eRoadmapType = vplzERoadmapType_RADIAL;
    oxVector<vplzERoadsFilterType> m_oRoadsFilter[k_uPassCount];
    oxEnum<vplzERoadmapDepthType> m_eRoadmapDepthType = vplzERoadmapDepthType_ABSOLUTE;
    f32 m_fRoadMaxSlope = 0.f;
    bool m_bCheckWater = false;
    std::unique_ptr<vplPsPlacingZone> m_pPlacingZone;
    ceEntityPrototype* m_pMultilines = nullptr;
    oxString m_sBuildingSide;
    bool m_bHasBuildingSide = false;
};
