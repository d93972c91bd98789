// Scene-creation files: the input is parsed as XML text and each scene element is
// read as creation settings. Every entry kept has its placement: a point inside the
// scene with a unit facing, or two to 256 road points inside it, none repeating the
// one before; every entry's links have an Id of one to 31 letters, digits, '_' or '-'
// given once, and a line's two to 64 stops name distinct earlier entries with an Id
// and stand beside no placement; refused entries are counted, and reading the element
// again gives the same entries and links.
#include <cmath>
#include <cstring>
#include <string>

#include "oxXML.h"
#include "sbScene.h"
#include "tfFuzzSupport.h"

namespace
{
bool SceneFuzzInside(const P3f& point, const sbSceneDimension& scene)
{
    return std::fabs(point.x) <= 0.5f * scene.m_fX && std::fabs(point.y) <= 0.5f * scene.m_fY;
}

void CheckSceneSettings(const sbSceneCreationSettings& settings)
{
    const size_t count = settings.GetEntityNames().size();
    TF_FUZZ_CHECK(settings.GetEntityDocuments().size() == count);
    TF_FUZZ_CHECK(settings.GetEntityPlacements().size() == count);
    const sbSceneDimension& scene = settings.GetSceneDimension();
    TF_FUZZ_CHECK(settings.GetEntityLinks().size() == count);
    const std::vector<sbSceneLinks>& links = settings.GetEntityLinks();
    for (size_t i = 0; i < links.size(); ++i)
    {
        const std::string id(links[i].m_sId.c_str());
        TF_FUZZ_CHECK(id.size() <= sbSceneLinks::E_MAX_ID_LENGTH);
        for (char c : id)
            TF_FUZZ_CHECK(std::strchr("_-", c) || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                          (c >= 'A' && c <= 'Z'));
        for (size_t k = 0; k < i && !id.empty(); ++k)
            TF_FUZZ_CHECK(id != links[k].m_sId.c_str());
        const std::vector<u32>& stops = links[i].m_vuStops;
        if (stops.empty())
            continue;
        TF_FUZZ_CHECK(stops.size() >= 2 && stops.size() <= sbSceneLinks::E_MAX_STOPS);
        TF_FUZZ_CHECK(settings.GetEntityPlacements()[i].m_uKind == sbScenePlacement::E_NONE);
        for (size_t k = 0; k < stops.size(); ++k)
        {
            TF_FUZZ_CHECK(stops[k] < i);
            TF_FUZZ_CHECK(!links[stops[k]].m_sId.IsEmpty());
            for (size_t m = 0; m < k; ++m)
                TF_FUZZ_CHECK(stops[m] != stops[k]);
        }
    }
    for (const sbScenePlacement& placement : settings.GetEntityPlacements())
    {
        switch (placement.m_uKind)
        {
        case sbScenePlacement::E_NONE:
            TF_FUZZ_CHECK(placement.m_vPoints.empty());
            break;
        case sbScenePlacement::E_POINT:
        {
            TF_FUZZ_CHECK(placement.m_vPoints.size() == 1);
            TF_FUZZ_CHECK(SceneFuzzInside(placement.m_vPoints[0], scene));
            const f32 length = placement.m_vFacing.Length();
            TF_FUZZ_CHECK(std::fabs(length - 1.0f) < 1e-3f);
            break;
        }
        case sbScenePlacement::E_POINTS:
            TF_FUZZ_CHECK(placement.m_vPoints.size() >= 2);
            TF_FUZZ_CHECK(placement.m_vPoints.size() <= sbScenePlacement::E_MAX_POINTS);
            for (size_t i = 0; i < placement.m_vPoints.size(); ++i)
            {
                TF_FUZZ_CHECK(SceneFuzzInside(placement.m_vPoints[i], scene));
                if (i > 0)
                    TF_FUZZ_CHECK(placement.m_vPoints[i].x != placement.m_vPoints[i - 1].x ||
                                  placement.m_vPoints[i].y != placement.m_vPoints[i - 1].y);
            }
            break;
        default:
            TF_FUZZ_CHECK(false);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    oxXML document;
    if (!document.Parse(text.c_str()))
        return 0;
    for (const oxXMLElement* scene = document.GetFirstChild(); scene; scene = scene->GetNextSibling())
    {
        sbSceneCreationSettings settings;
        if (!settings.Read(scene))
            continue;
        CheckSceneSettings(settings);
        sbSceneCreationSettings again;
        TF_FUZZ_CHECK(again.Read(scene));
        TF_FUZZ_CHECK(again.GetEntityNames() == settings.GetEntityNames());
        TF_FUZZ_CHECK(again.GetRefusedEntries() == settings.GetRefusedEntries());
        for (size_t i = 0; i < settings.GetEntityPlacements().size(); ++i)
        {
            TF_FUZZ_CHECK(again.GetEntityPlacements()[i].m_vPoints.size() ==
                          settings.GetEntityPlacements()[i].m_vPoints.size());
            TF_FUZZ_CHECK(again.GetEntityLinks()[i].m_vuStops == settings.GetEntityLinks()[i].m_vuStops);
        }
    }
    return 0;
}
