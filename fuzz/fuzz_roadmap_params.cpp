// The road-map zone settings read from a PLACINGZONE element: the input is the element's text,
// built into a section by its pool and read into the settings twice. Every filter pass holds
// filter values only, never more entries than its text has characters; the slope limit is a
// finite tangent of at most 89 degrees; a second read of the same section changes nothing.
#include <cmath>
#include <string>
#include <vector>

#include "cmNameRegistry.h"
#include "oxXML.h"
#include "sbEPrototypeSection.h"
#include "tfFuzzProperties.h"
#include "vplPsPlacingZone.h"
#include "vplzRoadmapZoneParams.h"

namespace
{
std::vector<vplzERoadsFilterType> Pass(const vplzRoadmapZoneParams& params, u32 pass)
{
    const oxVector<vplzERoadsFilterType>& list = params.GetRoadsFilter(pass);
    return std::vector<vplzERoadsFilterType>(list.begin(), list.end());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUpProperties(false);
    const std::string text((const char*)data, size);
    oxXML document;
    if (!document.Parse(text.c_str()) || !document.GetFirstChild())
        return 0;
    cmRegistrySet registries;
    vplPsPlacingZonePool zones;
    zones.SetName(vplPsPlacingZone::s_szPoolName);
    zones.SetElementName("PlacingZone");
    zones.SetTypeId(sbEPrototypeSection_PLACINGZONE);
    zones.Init();
    {
        vplPsPlacingZone section;
        section.Create(&document, document.GetFirstChild());
        vplzRoadmapZoneParams params;
        TF_FUZZ_CHECK(params.ReadSection(section));
        const f32 steepest = std::tan(vplzRoadmapZoneParams::k_fMaxRoadSlopeDeg * 0.017453292f);
        TF_FUZZ_CHECK(std::isfinite(params.GetRoadMaxSlope()) && params.GetRoadMaxSlope() >= 0.f &&
                      params.GetRoadMaxSlope() <= steepest);
        for (u32 pass = 0; pass < vplzRoadmapZoneParams::k_uPassCount; ++pass)
        {
            TF_FUZZ_CHECK(params.GetRoadsFilter(pass).size() <= size + 1);
            for (vplzERoadsFilterType filter : params.GetRoadsFilter(pass))
                TF_FUZZ_CHECK(filter >= vplzERoadsFilterType_STANDARD && filter < vplzERoadsFilterType_COUNT);
        }
        // No entity manager runs here: no prototype resolves.
        TF_FUZZ_CHECK(!params.GetExternRoad() && !params.GetInternRoad() && !params.GetBuildingMap());
        const std::vector<vplzERoadsFilterType> first[2] = {Pass(params, 0), Pass(params, 1)};
        const f32 slope = params.GetRoadMaxSlope();
        const u32 tile = params.GetRoadmapTile();
        TF_FUZZ_CHECK(params.ReadSection(section));
        TF_FUZZ_CHECK(Pass(params, 0) == first[0] && Pass(params, 1) == first[1]);
        TF_FUZZ_CHECK(params.GetRoadMaxSlope() == slope && params.GetRoadmapTile() == tile);
        params.GetRoadmapDepth();
        section.Destroy();
    }
    zones.Exit();
    return 0;
}
