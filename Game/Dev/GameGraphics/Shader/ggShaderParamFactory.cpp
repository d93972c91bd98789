#include "ggShaderParamFactory.h"

#include "ParamFactory.h"
#include "ggParamCreator.h"
#include "ggParams.h"
#include "oxLog.h"

ggShaderParamFactory* ggShaderParamFactory::ms_pInstance = nullptr;

namespace
{
struct ggParamEntry
{
    const char* m_szName;
    ShaderDx11::ParamCreatorPtr (*m_pMake)();
    // Settings-bound creators receive the factory's settings.
    void (*m_pBind)(ShaderDx11::ParamCreator&, ggShaderSettings*);
};

template <class P>
void ggBindSettings(ShaderDx11::ParamCreator& creator, ggShaderSettings* settings)
{
    static_cast<ggTGlobalParamCreator<P>&>(creator).SetSettings(settings);
}

template <class P>
constexpr ggParamEntry ggGlobal(const char* name)
{
    return {name, &ggTGlobalParamCreator<P>::s_Create, &ggBindSettings<P>};
}

template <class P>
constexpr ggParamEntry ggPlain(const char* name)
{
    return {name, &ggTParamCreator<P>::s_Create, nullptr};
}

const ggParamEntry s_ParamTable[] = {
    ggGlobal<ggParamSunColor>("SunColor"),
    ggGlobal<ggParamSunDir>("SunDir"),
    ggGlobal<ggParamAmbientMultiplier>("AmbientMultiplier"),
    ggGlobal<ggParamReflSkyBox0>("ReflCubeTex0"),
    ggGlobal<ggParamReflSkyBox1>("ReflCubeTex1"),
    ggGlobal<ggParamReflSkyLerp>("ReflCubeLerp"),
    ggGlobal<ggParamAmbientSkyBox>("DiffCubeTex"),
    ggGlobal<ggParamAmbientTreesSkyBox>("AmbientTreesCubeTex"),
    ggGlobal<ggParamOccTex>("OccTex"),
    ggGlobal<ggParamSelfIllum>("SelfIllumFactor"),
    ggGlobal<ggParamShadowMap>("ShadowTex"),
    ggGlobal<ggParamShadowViewProjMatrix>("ShadowViewProjMatrix"),
    ggGlobal<ggParamShadowSplitDist>("SplitDist"),
    ggGlobal<ggParamShadowSplitOffset>("SplitOffsetArray"),
    ggGlobal<ggParamShadowCasterPos>("ShadowCasterPos"),
    ggGlobal<ggParamShadowBias>("ShadowBias"),
    ggGlobal<ggParamShadowFar>("ShadowFar"),
    ggGlobal<ggParamShadowMapSize>("ShadowMapSize"),
    ggGlobal<ggParamShadowMapTexelSize>("ShadowMapTexelSize"),
    ggGlobal<ggParamShadowCameraPos>("ShadowCameraPos"),
    ggGlobal<ggParamGameLayers>("GameLayersTex"),
    ggGlobal<ggParamSimInfos>("SimInfosTex"),
    ggGlobal<ggParamGameTime>("GameTime"),
    ggGlobal<ggParamWaterRefraction>("WaterRefractionTex"),
    ggGlobal<ggParamWaterReflection>("WaterReflectionTex"),
    ggGlobal<ggParamWaterWorldSize>("WaterWorldSize"),
    ggGlobal<ggParamWaterHeight>("WaterHeight"),
    ggGlobal<ggParamWaterHeightMap>("WaterHeightMap"),
    ggGlobal<ggParamWaterSpec>("WaterSpec"),
    ggGlobal<ggParamWaterColor>("WaterColor"),
    ggGlobal<ggParamWaterUvScale>("WaterUvScale"),
    ggGlobal<ggParamWaterUvSpeed>("WaterUvSpeed"),
    ggGlobal<ggParamWaterFresnel>("WaterReflFresnel"),
    ggGlobal<ggParamWaterTransparency>("WaterTransparency"),
    ggGlobal<ggParamWaterPerturbation>("WaterPerturbation"),
    ggGlobal<ggParamWaterNormalMap>("WaterNormalTex"),
    ggGlobal<ggParamWaterUnderwaterMap>("UnderwaterTex"),
    ggGlobal<ggParamWaterUnderwaterUV>("UnderwaterUvScale"),
    ggGlobal<ggParamWaterFar>("WaterFar"),
    ggGlobal<ggParamPlanetIconScale>("PlanetIconScale"),
    ggGlobal<ggParamScattering>("HGg"),
    ggGlobal<ggParamScatteringDistanceMax>("ScatteringDistanceMax"),
    ggGlobal<ggNightLightMapTex>("NightLightMapTex"),
    ggGlobal<ggWorldSize>("WorldSize"),
    ggGlobal<ggIsNight>("IsNight"),
    ggPlain<ggParamAlphaValue>("AlphaValue"),
    ggPlain<ggParamHighlight>("HighlightColor"),
    ggPlain<ggParamDirtIntensity>("DirtIntensity"),
    ggPlain<ggParamBuildingConstructionOffset>("BuildingConstructionOffset"),
    ggPlain<ggParamBillboardingOffsets>("BillboardingOffsets"),
    ggPlain<ggParamBillboardingVerticalOffsets>("BillboardingVerticalOffsetX"),
    ggPlain<ggParamViewportSize>("ViewportSize"),
    ggPlain<ggParamQuadCornerCoords>("QuadCornerCoords"),
    ggPlain<ggParamObjectZRange>("ObjectZRange"),
};
static_assert(sizeof(s_ParamTable) / sizeof(s_ParamTable[0]) == ggShaderParamFactory::k_ParamCount,
              "one entry per registered name");
} // namespace

ggShaderParamFactory::ggShaderParamFactory()
{
    OX_ASSERT_TEXT(ms_pInstance == nullptr, "GAMEGRAPHICS", "ms_pInstance == NULL",
                   "ggShaderParamFactory is a singleton");
    if (!ms_pInstance)
        ms_pInstance = this;
}

ggShaderParamFactory::~ggShaderParamFactory()
{
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

const char* ggShaderParamFactory::GetParamName(u32 index)
{
    return index < k_ParamCount ? s_ParamTable[index].m_szName : nullptr;
}

void ggShaderParamFactory::RegisterParams(ShaderDx11::ParamFactory& factory)
{
    for (const ggParamEntry& entry : s_ParamTable)
    {
        ShaderDx11::ParamCreatorPtr creator = entry.m_pMake();
        if (!creator)
            continue;
        if (entry.m_pBind)
        {
            OX_ASSERT_TEXT(m_pShaderSettings != nullptr, "GAMEGRAPHICS", "m_pShaderSettings != NULL",
                           "sequencial coupling...");
            entry.m_pBind(*creator, m_pShaderSettings);
        }
        factory.RegisterCreator(oxString(entry.m_szName), creator);
    }
}
