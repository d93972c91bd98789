/*
 * Connects effect variable names to the creators of the parameters that fill them. A constant
 * table pairs each name with one of two creation functions; RegisterParams walks it, makes each
 * creator and passes it to the engine's parameter factory, going through RegisterSettingsParam
 * when the creator needs the shading state. SetShaderSettings must therefore run before
 * registration. The constructor and destructor maintain the current instance that Destroy and
 * s_GetInstance use.
 */
#include "ggShaderParamFactory.h"

#include "ParamFactory.h"
#include "Parser.h"
#include "mgEngineDx.h"
#include "oxMem.h"
#include "ggParamCreator.h"
#include "ggParams.h"
#include "oxLog.h"

ggShaderParamFactory* ggShaderParamFactory::ms_pInstance = nullptr;

namespace
{
// Exactly one of the two pointers is set in an entry. RegisterParams tests m_pMakeSettings and
// otherwise calls m_pMakePlain unchecked, so an entry with neither would call through null.
struct ggParamEntry
{
    const char* m_szName;
    // One of the two: a settings-bound creator or a plain one.
    ggSettingsParamCreatorPtr (*m_pMakeSettings)();
    ShaderDx11::ParamCreatorPtr (*m_pMakePlain)();
};

// Stores only the address of s_Create; no creator is made until RegisterParams calls it.
template <class P>
constexpr ggParamEntry ggGlobal(const char* name)
{
    return {name, &ggTGlobalParamCreator<P>::s_Create, nullptr};
}

// The null in the settings position is what sends these entries to RegisterParam directly, without
// the shading state.
template <class P>
constexpr ggParamEntry ggPlain(const char* name)
{
    return {name, nullptr, &ggTParamCreator<P>::s_Create};
}

// The name is the effect's variable name and often differs from the class name, as with
// ggParamScattering and "HGg". "AlphaThreshold" and "NightLightMapTexNeighbor" have no entry
// because the parameters of "AlphaValue" and "NightLightMapTex" write them as well.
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
// GetParamName bounds its index with k_ParamCount: a count above the table size would let it read
// past the end, a smaller one would hide the last names. A new entry needs k_SettingsParamCount or
// k_ObjectParamCount raised with it.
static_assert(sizeof(s_ParamTable) / sizeof(s_ParamTable[0]) == ggShaderParamFactory::k_ParamCount,
              "one entry per registered name");
} // namespace

ggShaderParamFactory::ggShaderParamFactory()
{
    OX_ASSERT_TEXT(ms_pInstance == nullptr, "GAMEGRAPHICS", "ms_pInstance == NULL",
                   "ggShaderParamFactory is a singleton");
    ms_pInstance = this;
}

ggShaderParamFactory::~ggShaderParamFactory()
{
    // The test keeps an older instance, already replaced by a second one, from clearing the
    // pointer to the newer one.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

ggShaderParamFactory* ggShaderParamFactory::Create() { return OX_NEW(25) ggShaderParamFactory(); }

void ggShaderParamFactory::Destroy()
{
    // The destructor resets ms_pInstance, so a second call finds null and does nothing.
    if (ggShaderParamFactory* instance = ms_pInstance)
        OX_DELETE(instance);
}

const char* ggShaderParamFactory::GetParamName(u32 index)
{
    // Index 0 gives "SunColor", 53 gives "ObjectZRange" and 54 gives null.
    return index < k_ParamCount ? s_ParamTable[index].m_szName : nullptr;
}

void ggShaderParamFactory::RegisterParam(ShaderDx11::ParamFactory& factory, const char* name,
                                         const ShaderDx11::ParamCreatorPtr& creator)
{
    // A null creator is skipped without a report, and its name stays unregistered by this call.
    if (creator)
        factory.RegisterCreator(oxString(name), creator);
}

void ggShaderParamFactory::RegisterSettingsParam(ShaderDx11::ParamFactory& factory, const char* name,
                                                 const ggSettingsParamCreatorPtr& creator)
{
    OX_ASSERT_TEXT(m_pShaderSettings != nullptr, "GAMEGRAPHICS", "m_pShaderSettings != NULL", "sequencial coupling...");
    // The settings are handed over at registration; a later SetShaderSettings changes only this
    // object's pointer and does not reach creators registered before it.
    if (creator)
        creator->SetSettings(m_pShaderSettings);
    RegisterParam(factory, name, creator);
}

void ggShaderParamFactory::RegisterParams(ShaderDx11::ParamFactory& factory)
{
    for (const ggParamEntry& entry : s_ParamTable)
    {
        if (entry.m_pMakeSettings)
            RegisterSettingsParam(factory, entry.m_szName, entry.m_pMakeSettings());
        else
            RegisterParam(factory, entry.m_szName, entry.m_pMakePlain());
    }
}

bool ggShaderParamFactory::RegisterParams()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    ShaderDx11::Parser* parser = engine ? engine->GetShaderParser() : nullptr;
    ShaderDx11::ParamFactory* factory = parser ? parser->GetParamFactory() : nullptr;
    if (!factory)
    {
        OX_ERROR("GAMEGRAPHICS", "no engine shader parser: the game's shader parameters are not registered");
        return false;
    }
    RegisterParams(*factory);
    // True means the parameter factory was reached; it does not tell whether a null creator was
    // skipped on the way.
    return true;
}
