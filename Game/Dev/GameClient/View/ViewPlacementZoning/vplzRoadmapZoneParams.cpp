/*
 * Turns the design data of a road-map zone into the settings the road maps read. ReadEntity hands
 * a PLACINGZONE section on to ReadSection, or reads the few "Zone/..." values itself. ReadSection
 * resolves the prototypes first, then the values and filter passes, and sets up the building-map
 * settings last because they start from the building map stored by SetPrototypes. The vplzRead
 * helpers report a missing path, so a setting keeps its former value or the default put in just
 * before.
 */
#include "vplzRoadmapZoneParams.h"

#include <algorithm>

#include <cmath>
#include <cstring>
#include <string>

#include "ceEntityManager.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "mpBaseVariable.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "sbEPrototypeSection.h"
#include "stPsTransportLine.h"
#include "vplPsPlacingZone.h"

namespace
{
constexpr const char* k_Module = "VIEWPLACEMENTZONING";
constexpr const char* k_BuildingMapKind = "BUILDINGMAPZONE";
// Degrees to radians as a float, the way the slope limit is converted.
constexpr f32 k_fDegToRad = 0.017453292f;

// A section without a tree, a path without a node and a node without a variable all give null,
// which the vplzRead functions take as a missing value.
mpBaseVariable* Variable(const vplPsPlacingZone& section, const char* path)
{
    mpPropertyTree* tree = section.GetParameters();
    mpProperty* node = tree ? tree->FindByPath(path) : nullptr;
    return node ? node->GetVariable(mpPropertyTree::s_GetPlaceholderInstance()) : nullptr;
}

mpBaseVariable* PrototypeVariable(ceEntityPrototype& prototype, const char* path)
{
    return prototype.GetProperty(path);
}

f32 LineWidth(const ceEntityPrototype* prototype, f32 kept)
{
    const auto* line =
        prototype
            ? static_cast<const stPsTransportLine*>(prototype->GetSection(sbEPrototypeSection_TRANSPORTLINE, false))
            : nullptr;
    return line ? line->GetDimension().y : kept;
}

ceEntityPrototype* FindByName(const oxString& name)
{
    ceEntityManager* entities = name.IsEmpty() ? nullptr : ceEntityManager::s_FindInstance();
    return entities ? entities->GetPrototype(name.c_str()) : nullptr;
}

// Words are cut at white space and at every ASCII punctuation mark but those that may stand
// inside a name.
bool IsWordSeparator(char c)
{
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        return true;
    // Tested before the ranges below, since each of these marks lies inside one of them: '_' sits
    // between '[' and '`', '$' between '!' and '/'.
    if (std::strchr("_#$&@|~", c))
        return false;
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

// The filter a word names (its name or its number), or false when it names none.
bool FilterOfWord(const std::string& word, vplzERoadsFilterType& out)
{
    s32 value = -1;
    if (!oxEnumText<vplzERoadsFilterType>::s_GetInstance()->FromText(word.c_str(), value))
    {
        // Nine digits at most keep std::stoi within an s32 (999999999 still fits), so it cannot
        // throw here.
        if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
            return false;
        value = std::stoi(word);
    }
    // COUNT is an enumerator too but names no filter, so the word "4" is turned down here.
    if (value < vplzERoadsFilterType_STANDARD || value >= vplzERoadsFilterType_COUNT)
        return false;
    out = (vplzERoadsFilterType)value;
    return true;
}
} // namespace

bool vplzReadFloat(const vplPsPlacingZone& section, const char* path, f32& out)
{
    mpBaseVariable* variable = Variable(section, path);
    // The conversion goes to a local first, so a failed one cannot touch out; ReadValues counts on
    // that when it passes members that hold their defaults.
    f32 value = 0.f;
    if (!variable || !variable->GetAsF32(value))
        return false;
    out = value;
    return true;
}

bool vplzReadU32(const vplPsPlacingZone& section, const char* path, u32& out)
{
    mpBaseVariable* variable = Variable(section, path);
    u32 value = 0;
    if (!variable || !variable->GetAsU32(value))
        return false;
    out = value;
    return true;
}

bool vplzReadText(const vplPsPlacingZone& section, const char* path, oxString& out)
{
    mpBaseVariable* variable = Variable(section, path);
    return variable && variable->ToString(out);
}

bool vplzReadBool(const vplPsPlacingZone& section, const char* path, bool fallback)
{
    mpBaseVariable* variable = Variable(section, path);
    if (!variable)
        return fallback;
    // The text is tried before the number. An empty text means false and not fallback; any other
    // text goes on to the number, where 2 reads as true. fallback is left for a missing variable
    // or one that is no number.
    oxString text;
    if (variable->ToString(text))
    {
        if (strcasecmp(text.c_str(), "true") == 0)
            return true;
        if (strcasecmp(text.c_str(), "false") == 0 || text.IsEmpty())
            return false;
    }
    s32 number = 0;
    return variable->GetAsS32(number) ? number != 0 : fallback;
}

vplzRoadmapZoneParams::vplzRoadmapZoneParams() : m_pPlacingZone(std::make_unique<vplPsPlacingZone>())
{
    // One filter per pass from the start, so a section without a filter order still leaves a list
    // to work through.
    for (oxVector<vplzERoadsFilterType>& pass : m_oRoadsFilter)
        pass.push_back(vplzERoadsFilterType_STANDARD);
}

vplzRoadmapZoneParams::~vplzRoadmapZoneParams() = default;

bool vplzRoadmapZoneParams::SetPrototypes(ceEntityPrototype* externRoad, ceEntityPrototype* internRoad,
                                          ceEntityPrototype* buildingMap)
{
    // With nothing stored, extern A alone sets both roads to A. A later call with extern B alone
    // changes only the outer road, as the inner one is no longer null.
    if (externRoad || !m_pExternRoad)
        m_pExternRoad = externRoad ? externRoad : internRoad;
    if (internRoad || !m_pInternRoad)
        m_pInternRoad = internRoad ? internRoad : externRoad;
    m_fExternRoadDimension = LineWidth(m_pExternRoad, m_fExternRoadDimension);
    m_fInternRoadDimension = LineWidth(m_pInternRoad, m_fInternRoadDimension);
    if (buildingMap)
        m_pBuildingMap = buildingMap;
    const bool ready = m_oBuildingMap.LoadFromEntity(m_pBuildingMap);
    return ready && m_pExternRoad && m_pInternRoad && m_pBuildingMap;
}

bool vplzRoadmapZoneParams::SetPrototypesByName(const oxString& externRoad, const oxString& internRoad,
                                                const oxString& buildingMap)
{
    return SetPrototypes(FindByName(externRoad), FindByName(internRoad), FindByName(buildingMap));
}

bool vplzRoadmapZoneParams::ReadSection(vplPsPlacingZone& section)
{
    // A new section and not a merge into the old one, otherwise values of the previous section
    // would linger. References taken from GetPlacingZone or GetSection before this read end here.
    m_pPlacingZone = std::make_unique<vplPsPlacingZone>();
    m_pPlacingZone->Merge(&section, nullptr);

    ceEntityPrototype* internRoad = section.GetFirstPrototype("InternRoad");
    ceEntityPrototype* externRoad = section.GetFirstPrototype("ExternRoad");
    ceEntityPrototype* buildingMap = section.GetFirstPrototype("BuildingMap");
    // Unlike the roads and the building map, this one is replaced even by null.
    m_pMultilines = section.GetFirstPrototype("Multilines");
    if (!buildingMap)
    {
        vplzResultList defaults;
        section.FillResult(defaults, 0);
        for (u32 i = 0; !buildingMap && i < defaults.GetCount(); ++i)
            for (ceEntityPrototype* prototype : defaults[i].m_vpPrototypes)
            {
                const ceEntityPattern* kind = prototype ? prototype->GetPattern() : nullptr;
                if (kind && kind->GetName() == k_BuildingMapKind)
                {
                    buildingMap = prototype;
                    break;
                }
            }
    }
    SetPrototypes(externRoad, internRoad, buildingMap);
    ReadValues(section);
    for (u32 pass = 0; pass < k_uPassCount; ++pass)
        ReadFilterPass(section, pass);

    vplPsPlacingZone buildings;
    auto* own = m_pBuildingMap
                    ? static_cast<vplPsPlacingZone*>(m_pBuildingMap->GetSection(sbEPrototypeSection_PLACINGZONE, false))
                    : nullptr;
    if (own)
        buildings.Merge(own, nullptr);
    m_oBuildingMap.InitFromSection(buildings);
    return true;
}

// Two kinds of settings are read here. Type, tile, depth, depth type and road slope keep their
// former value when the section has none. Area limits, interior slope, division, water test and
// building side go back to their default first, so nothing of them carries over from the previous
// section.
void vplzRoadmapZoneParams::ReadValues(vplPsPlacingZone& section)
{
    oxString text;
    u32 pos = 0;
    if (vplzReadText(section, "RoadmapType", text))
        m_eRoadmapType.ReadText(text, pos);
    if (!vplzReadU32(section, "RoadmapTile", m_uRoadmapTile) && m_uRoadmapTile == 0)
        m_uRoadmapTile = 3;
    vplzReadFloat(section, "RoadmapDepth", m_fRoadmapDepth);
    pos = 0;
    if (vplzReadText(section, "RoadmapDepthType", text))
        m_eRoadmapDepthType.ReadText(text, pos);
    f32 degrees = 0.f;
    if (vplzReadFloat(section, "RoadMaxSlopeDegConstraint", degrees))
    {
        // A limit of 90 degrees or more has no tangent the road checks can use.
        if (degrees >= 0.f && degrees <= k_fMaxRoadSlopeDeg)
            m_fRoadMaxSlope = std::tan(degrees * k_fDegToRad);
        else
            OX_ERROR(k_Module,
                     "vplzRoadmapZoneParams: RoadMaxSlopeDegConstraint %g is outside [0, %g] degrees, the slope "
                     "limit stays %g",
                     (double)degrees, (double)k_fMaxRoadSlopeDeg, (double)m_fRoadMaxSlope);
    }
    m_fInteriorMaxSlope = -1.f;
    vplzReadFloat(section, "InteriorMaxSlope", m_fInteriorMaxSlope);
    m_fMaxArea = -1.f;
    vplzReadFloat(section, "MaxArea", m_fMaxArea);
    m_bDivision = vplzReadBool(section, "Division", true);
    m_fMinArea = -1.f;
    vplzReadFloat(section, "MinArea", m_fMinArea);
    m_bCheckWater = vplzReadBool(section, "CheckWater", false);
    m_sBuildingSide.Clear();
    m_bHasBuildingSide = vplzReadText(section, "BuildingSide", m_sBuildingSide);
}

// Replaces one pass's list by the filters its text names, in text order: "1, 3 1" gives L_CUT then
// EMPTY, and a warning for the repeat. A missing or empty text keeps the former list, while a text
// without one valid word leaves it empty.
void vplzRoadmapZoneParams::ReadFilterPass(vplPsPlacingZone& section, u32 pass)
{
    char path[64];
    std::snprintf(path, sizeof(path), "RoadsFilter/Pass%u_Order", pass);
    oxString text;
    if (!vplzReadText(section, path, text) || text.IsEmpty())
        return;
    oxVector<vplzERoadsFilterType>& filters = m_oRoadsFilter[pass];
    filters.clear();
    // One entry per word at most, so the list never outgrows its text.
    const std::string all = text.c_str();
    std::string word;
    // One step past the end acts as a final separator, so that the last word is handled too.
    for (size_t i = 0; i <= all.size(); ++i)
    {
        if (i < all.size() && !IsWordSeparator(all[i]))
        {
            word += all[i];
            continue;
        }
        vplzERoadsFilterType filter = vplzERoadsFilterType_STANDARD;
        if (FilterOfWord(word, filter))
        {
            // Each pass tries a filter kind once: a repeat would only repeat the search.
            if (std::find(filters.begin(), filters.end(), filter) == filters.end())
                filters.push_back(filter);
            else
                OX_WARNING(k_Module, "vplzRoadmapZoneParams: %s lists the filter \"%s\" again, the repeat is dropped",
                           path, word.c_str());
        }
        word.clear();
    }
}

bool vplzRoadmapZoneParams::ReadEntity(ceEntityPrototype* prototype)
{
    if (!prototype)
        return false;
    if (auto* section = static_cast<vplPsPlacingZone*>(prototype->GetSection(sbEPrototypeSection_PLACINGZONE, false)))
        return ReadSection(*section);
    // Without a section just the three prototypes, the type and the tile are read; every other
    // setting stays as it was.
    oxString paths[3];
    const char* const names[3] = {"Zone/ExternRoad", "Zone/InternRoad", "Zone/BuildingMap"};
    for (u32 i = 0; i < 3; ++i)
        if (mpBaseVariable* variable = PrototypeVariable(*prototype, names[i]))
            variable->ToString(paths[i]);
    if (mpBaseVariable* variable = PrototypeVariable(*prototype, "Zone/RoadmapType"))
    {
        oxString text;
        u32 pos = 0;
        if (variable->ToString(text))
            m_eRoadmapType.ReadText(text, pos);
    }
    if (mpBaseVariable* variable = PrototypeVariable(*prototype, "Zone/RoadmapTile"))
    {
        u32 tile = 0;
        if (variable->GetAsU32(tile))
            m_uRoadmapTile = tile;
    }
    // A path left empty looks up nothing and arrives as null, which SetPrototypes treats as not
    // given.
    SetPrototypesByName(paths[0], paths[1], paths[2]);
    return true;
}

f32 vplzRoadmapZoneParams::GetRoadmapDepth() const
{
    // With a deepest footprint of 20 and a stored depth of 0.5 the three types give 0.5, 20.5 and
    // 10: PERCENTAGE takes a factor and not a number of hundredths.
    switch (m_eRoadmapDepthType.GetValue())
    {
    case vplzERoadmapDepthType_ABSOLUTE:
        return m_fRoadmapDepth;
    case vplzERoadmapDepthType_RELATIVE:
        return m_oBuildingMap.GetMaxY() + m_fRoadmapDepth;
    case vplzERoadmapDepthType_PERCENTAGE:
        return m_oBuildingMap.GetMaxY() * m_fRoadmapDepth;
    default:
        return k_fDefaultDepth;
    }
}

// Values, widths and filter passes stay. With both roads null the next SetPrototypes can again use
// one road for both.
bool vplzRoadmapZoneParams::Reset()
{
    m_pExternRoad = nullptr;
    m_pInternRoad = nullptr;
    m_pBuildingMap = nullptr;
    m_pMultilines = nullptr;
    m_oBuildingMap.Clear();
    // Replaced and not set to null, because GetPlacingZone dereferences the pointer.
    m_pPlacingZone = std::make_unique<vplPsPlacingZone>();
    return true;
}

const oxVector<vplzERoadsFilterType>& vplzRoadmapZoneParams::GetRoadsFilter(u32 pass) const
{
    static const oxVector<vplzERoadsFilterType> s_None;
    return pass < k_uPassCount ? m_oRoadsFilter[pass] : s_None;
}
