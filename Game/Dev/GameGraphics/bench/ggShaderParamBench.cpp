// The 54 game parameters applied by a shader (Shader::ApplyParams over the test effect that
// declares every registered name) against the same framework writes made directly on the
// Effects 11 stand-in with handles looked up beforehand (companions written by name on both
// sides); and one Effect::SetVector by handle against the same by name. Both ratios are
// printed at the end: the first should stay at or below 1.3, the second at or above 5.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Effect.h"
#include "Shader.h"
#include "TestSupport/tfBenchRatio.h"
#include "ggParams.h"
#include "ggShaderParamFactory.h"
#include "ggShaderSettings.h"
#include "ggSimInfoTextures.h"
#include "mgBenchEngine.h"
#include "mgEngineDx.h"
#include "mgViewport.h"
#include "mmAABB.h"
#include "Parser.h"
#include "ParamFactory.h"
#include "sgRenderContext.h"
#include "tfEffects11.h"

namespace
{
// Times shader parameter writes through a single fixture, built the first time a case calls
// World() and kept until the process exits. The constructor moves into a temporary directory,
// starts the engine, registers the parameter factory and then creates the shader, and it caches
// one framework handle per parameter name. ApplyParams and SetDirectly both draw on the fixture's
// settings and object values, so a value added to one side has to be added to the other for the
// ratio to mean anything. The two SetVector cases use the same effect, and main prints the ratios
// once the run has finished.
struct ggBenchWorld
{
    ggBenchWorld()
    {
        const std::filesystem::path source(TF_GG_SOURCE_DIR);
        // The process id in the name keeps runs apart; copy_file without options throws if its
        // target already exists.
        m_Root = std::filesystem::temp_directory_path() / ("tfggparambench." + std::to_string(getpid()));
        std::filesystem::create_directories(m_Root / "Data/Shader");
        std::filesystem::create_directories(m_Root / "Data/Engine");
        std::filesystem::copy_file(source / "Data/Engine/DefaultCubemap.dds",
                                   m_Root / "Data/Engine/DefaultCubemap.dds");
        // The effect is stored under the name that Create asks for below, so the two must change
        // together.
        std::filesystem::copy_file(source / "Game/Dev/GameGraphics/Shader/tests/data/ggAllParams.fx",
                                   m_Root / "Data/Shader/ggBench.fx");
        // Saved before the working directory changes: the shader copy reads from it and the
        // destructor returns to it.
        m_Previous = std::filesystem::current_path();
        mgBenchCopyShaders(m_Previous, m_Root);
        std::filesystem::current_path(m_Root);
        m_pEngine = mgBenchStartEngine(m_Root, u"ggShaderParamBench");
        m_pSettings = ggShaderSettingsPtr(OX_NEW(25) ggShaderSettings());
        m_pSettings->Init();
        m_pSettings->m_pShadow = ggShadowStatePtr(OX_NEW(25) ggShadowState());
        // Must not be zero, since SetDirectly divides by it: 2048 makes write 18 equal 1/2048,
        // about 0.000488.
        m_pSettings->m_pShadow->m_uMapSize = 2048;
        // SetDirectly writes variable 6 only when this texture is set, so it borrows the first
        // reflection's cube map.
        m_pSettings->m_pDiffuseCube = m_pSettings->m_aReflection[0].GetCubeMap();
        m_pFactory = new ggShaderParamFactory();
        // The settings go to the factory, and the factory's parameters to the parser, before the
        // shader is created. GameParamsApply later checks that the shader ended up with the full
        // count.
        m_pFactory->SetShaderSettings(m_pSettings.Get());
        m_pFactory->RegisterParams(*m_pEngine->GetShaderParser()->GetParamFactory());
        m_pShader = new ShaderDx11::Shader();
        m_pShader->Create(oxString("ggBench"), oxString(), false);
        m_pEffect = m_pShader->GetEffect();
        m_pFx = m_pEffect->GetFX();
        // The slot number is the factory's own index for the name. SetDirectly relies on this
        // order through V(), so reordering the factory's names would send its writes to other
        // variables.
        for (u32 i = 0; i < ggShaderParamFactory::k_ParamCount; ++i)
            m_apVariables[i] = m_pFx->GetVariableByName(ggShaderParamFactory::GetParamName(i));
        // If the parameter is absent or of another type, m_pBlack stays empty and SetDirectly
        // binds a null view instead.
        if (auto* night = dynamic_cast<ggNightLightMapTex*>(m_pShader->FindParam("NightLightMapTex")))
            m_pBlack = night->GetBlack();
        m_pThreshold = m_pFx->GetVariableByName("AlphaThreshold");
        m_Object.m_bHighlight = true;
        m_Object.m_HighlightColor = mgColor(255, 0, 0, 255);
        m_Context.m_uPassNumber = 1;
        // The context keeps plain pointers to two members of this object, which therefore must not
        // be moved or copied while it is in use.
        m_Context.m_pRenderValues = &m_Object;
        m_Context.m_pBox = &m_Box;
    }
    // Releases the shader and effect first, then the factory and settings, and the engine last of
    // these. The working directory is restored before the temporary tree is deleted, and the
    // error_code overload keeps a failed removal from throwing out of a destructor.
    ~ggBenchWorld()
    {
        delete m_pShader;
        m_pEffect.reset();
        delete m_pFactory;
        m_pSettings = nullptr;
        OX_DELETE(m_pEngine);
        std::filesystem::current_path(m_Previous);
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }

    ID3DX11EffectVariable* V(u32 index) const { return m_apVariables[index]; }
    // Looks the name up on each call, so unlike V() its cost is part of the direct side's time.
    ID3DX11EffectVariable* N(const char* name) const { return m_pFx->GetVariableByName(name); }
    static ID3D11ShaderResourceView* View(const WrapperDx11::TexturePtr& t)
    {
        return t ? t->GetShaderResourceView() : nullptr;
    }
    void Float(u32 index, f32 value) const { V(index)->AsScalar()->SetFloat(value); }
    // The count is in bytes: 12 writes three floats, 8 writes two, and the rest of the variable is
    // left alone.
    void Raw(ID3DX11EffectVariable* v, const void* data, u32 bytes) const
    {
        v->AsVector()->SetRawValue(data, 0, bytes);
    }
    void Tex(ID3DX11EffectVariable* v, const WrapperDx11::TexturePtr& t) const
    {
        v->AsShaderResource()->SetResource(View(t));
    }

    // The writes the 54 parameters make, in their order, straight on the framework.
    void SetDirectly()
    {
        ggShaderSettings& s = *m_pSettings;
        const ggShadowState& shadow = *s.m_pShadow;
        const ggWaterState& water = *s.m_pWater;
        // Intensity scales all four components, w included: a component of 0.5 at intensity 2 is
        // written as 1.
        const P4f sun = ggColorToVector(s.m_pSunLight->m_Color);
        const f32 k = s.m_pSunLight->m_fIntensity;
        const P4f sunColour(sun.x * k, sun.y * k, sun.z * k, sun.w * k);
        V(0)->AsVector()->SetFloatVector(&sunColour.x);
        Raw(V(1), &s.m_pSunLight->m_Direction.x, 12);
        Float(2, s.m_fAmbientMultiplier);
        Tex(V(3), s.m_aReflection[0].GetCubeMap());
        Tex(V(4), s.m_aReflection[1].GetCubeMap());
        Float(5, s.m_fReflectionBlend);
        if (s.m_pDiffuseCube)
            Tex(V(6), s.m_pDiffuseCube);
        Tex(V(7), s.m_pAmbientTreesCube);
        Tex(V(8), s.m_pDefaultTexture);
        Float(9, s.m_fSelfIllum);
        Tex(V(10), shadow.m_pShadowMap);
        V(11)->AsMatrix()->SetMatrixArray(shadow.m_aViewProj[0].m, 0, 4);
        V(12)->AsVector()->SetFloatVector(&shadow.m_SplitDist.x);
        V(13)->AsScalar()->SetFloatArray(shadow.m_aSplitOffsets, 0, 8);
        Raw(V(14), &shadow.m_CasterPos.x, 12);
        Raw(V(15), &shadow.m_Bias.x, 12);
        Float(16, shadow.m_fFar);
        // Sent as four raw bytes because the value is an unsigned integer; a float setter would
        // convert it.
        V(17)->SetRawValue(&shadow.m_uMapSize, 0, 4);
        Float(18, 1.f / (f32)shadow.m_uMapSize);
        Raw(V(19), &shadow.m_CameraPos.x, 12);
        // These two calls take the place of V(20) and V(21). They go through the Effect wrapper,
        // not through the cached handles.
        s.m_pSimInfoTextures->SetGameLayerParameters(*m_pEffect);
        s.m_pSimInfoTextures->SetSimInfoParameters(*m_pEffect);
        Float(22, s.m_fGameTime);
        Tex(V(23), water.m_pRefraction);
        // With the reflection switched off an empty texture is bound, which clears what an earlier
        // write left there.
        Tex(V(24), water.m_uReflection ? water.m_pReflection : WrapperDx11::TexturePtr());
        // Packs the two horizontal extents and the water height into three consecutive floats for
        // one 12-byte write.
        const P3f worldSize(water.m_afWorldSize[0], water.m_afWorldSize[1], water.m_fHeight);
        Raw(V(25), &worldSize.x, 12);
        Float(26, water.m_fHeight);
        Tex(V(27), water.m_pHeightMap);
        Raw(V(28), &water.m_Spec.x, 8);
        V(29)->AsVector()->SetFloatVector(&water.m_Color.x);
        V(30)->AsVector()->SetFloatVector(&water.m_UvScale.x);
        V(31)->AsVector()->SetFloatVector(&water.m_UvSpeed.x);
        Raw(V(32), &water.m_Fresnel.x, 8);
        Raw(V(33), &water.m_Transparency.x, 8);
        Float(34, water.m_fPerturbation);
        Tex(V(35), water.m_pNormalMap);
        Tex(V(36), water.m_pUnderwater);
        Float(37, water.m_fUnderwaterUvScale);
        Float(38, water.m_fFar);
        Float(39, s.m_fPlanetIconScale);
        // Fills the place of index 40 with a group of constants looked up by name. Each sends only
        // its own width: a width of 3 writes 12 of the 16 bytes in its P4f.
        P4f constants[ggScatteringSettings::k_ConstantCount];
        s.m_pScattering->GetConstants(ggScatteringSettings::k_ModeObjects, constants);
        for (u32 i = 0; i < ggScatteringSettings::k_ConstantCount; ++i)
            N(ggScatteringSettings::GetConstantName(i))
                ->SetRawValue(&constants[i].x, 0, 4 * ggScatteringSettings::GetConstantWidth(i));
        Float(41, s.m_pScattering->m_fDistanceMax);
        Tex(V(42), m_pBlack);
        Tex(N("NightLightMapTexNeighbor"), m_pBlack);
        V(43)->AsVector()->SetFloatVector(&s.m_WorldSize.x);
        Float(44, s.m_uNight ? 1.f : 0.f);
        // Per object.
        const f32 alpha = m_Object.m_fAlphaFirst * m_Object.m_fAlphaSecond;
        Float(45, alpha);
        // The threshold follows the combined alpha: 0.5 gives 100.
        m_pThreshold->AsScalar()->SetFloat(alpha * 200.f); // looked up once, as the parameter does
        const P4f highlight = ggColorToVector(m_Object.m_HighlightColor);
        V(46)->AsVector()->SetFloatVector(&highlight.x);
        Float(47, m_Object.m_bDirt ? m_Object.m_fDirtIntensity : 0.f);
        // Objects that are not of type 3 get the fixed 1000 in place of their own offset.
        Float(48, m_Object.IsOfType(3) ? m_Object.m_fConstructionOffset : 1000.f);
        // Elements 0, 4, 8 and 1, 5, 9 give the view's right and up axes in world space. With an
        // identity view the first corner is (-0.707, 0.707, 0), and the corners run in the same
        // order as s_Quad below.
        const mmMatrix44& view = m_pEngine->GetViewMatrix();
        const P3f r(view.m[0], view.m[4], view.m[8]);
        const P3f u(view.m[1], view.m[5], view.m[9]);
        const P4f corners[4] = {P4f((u - r).GetNormalized(), 0.f), P4f((-u - r).GetNormalized(), 0.f),
                                P4f((r - u).GetNormalized(), 0.f), P4f((u + r).GetNormalized(), 0.f)};
        N("BillboardingOffsets")->AsVector()->SetFloatVectorArray(&corners[0].x, 0, 4);
        // Setting z to 0 flattens the view direction onto the ground, so the quad stays upright
        // when the camera tilts. For a first row of (1,0,0) and a forward of (0,1,0), y becomes
        // (0,0,1) and x (1,0,0).
        const mmMatrix44& m = m_pEngine->GetInvViewMatrix();
        const P3f forward = P3f(m.m[8], m.m[9], 0.f).GetNormalized();
        const P3f y = P3f::Cross(P3f(m.m[0], m.m[1], m.m[2]), forward).GetNormalized();
        const P3f x = P3f::Cross(forward, y).GetNormalized();
        Raw(N("BillboardingVerticalOffsetX"), &x.x, 12);
        Raw(N("BillboardingVerticalOffsetY"), &y.x, 12);
        const mgViewport& viewport = m_pEngine->GetViewport();
        const P2f size(viewport.m_fWidth, viewport.m_fHeight);
        Raw(N("ViewportSize"), &size.x, 8);
        static const P4f s_Quad[4] = {P4f(-1.f, 1.f, 0.f, 0.f), P4f(-1.f, -1.f, 0.f, 0.f), P4f(1.f, -1.f, 0.f, 0.f),
                                      P4f(1.f, 1.f, 0.f, 0.f)};
        N("QuadCornerCoords")->AsVector()->SetFloatVectorArray(&s_Quad[0].x, 0, 4);
        // Only the box's height range is sent; the default m_Box gives (-1, 2, 0, 0).
        const P4f z(m_Box.p0.z, m_Box.p1.z, 0.f, 0.f);
        V(53)->AsVector()->SetFloatVector(&z.x);
    }

    std::filesystem::path m_Root;
    std::filesystem::path m_Previous;
    mgEngineDx* m_pEngine = nullptr;
    ggShaderSettingsPtr m_pSettings;
    ggShaderParamFactory* m_pFactory = nullptr;
    ShaderDx11::Shader* m_pShader = nullptr;
    WrapperDx11::EffectPtr m_pEffect;
    // Borrowed from m_pEffect, as are the cached variables, so none of them may be used after that
    // pointer is reset.
    ID3DX11Effect* m_pFx = nullptr;
    ID3DX11EffectVariable* m_apVariables[ggShaderParamFactory::k_ParamCount] = {};
    WrapperDx11::TexturePtr m_pBlack;
    ID3DX11EffectVariable* m_pThreshold = nullptr;
    sgRenderValues m_Object;
    mmAABB m_Box = mmAABB(P3f(0.f, 0.f, -1.f), P3f(1.f, 1.f, 2.f));
    sgRenderContext m_Context;
};

// The static is built inside the first case that runs, before its timed loop, so set-up is not
// measured and happens once.
ggBenchWorld& World()
{
    static ggBenchWorld s_World;
    return s_World;
}

void GameParamsApply(benchmark::State& state)
{
    ggBenchWorld& world = World();
    // After SkipWithError the loop below runs no iterations, so a wrong parameter count shows as
    // an error and not as a time.
    if (world.m_pShader->GetParams().size() != ggShaderParamFactory::k_ParamCount)
        state.SkipWithError("the shader does not have its 54 parameters");
    for (auto _ : state)
        world.m_pShader->ApplyParams(&world.m_Context, false);
}
BENCHMARK(GameParamsApply);

void GameParamsDirect(benchmark::State& state)
{
    ggBenchWorld& world = World();
    for (auto _ : state)
        world.SetDirectly();
}
BENCHMARK(GameParamsDirect);

void SetVectorByHandle(benchmark::State& state)
{
    ggBenchWorld& world = World();
    // Found before the loop, so that only the write is timed; SetVectorByName passes the name on
    // each iteration instead.
    ID3DX11EffectVariable* colour = world.m_pFx->GetVariableByName("WaterColor");
    const P4f value(0.25f, 0.5f, 0.75f, 1.f);
    for (auto _ : state)
        world.m_pEffect->SetVector(colour, value);
}
BENCHMARK(SetVectorByHandle);

void SetVectorByName(benchmark::State& state)
{
    ggBenchWorld& world = World();
    const P4f value(0.25f, 0.5f, 0.75f, 1.f);
    for (auto _ : state)
        world.m_pEffect->SetVector("WaterColor", value);
}
BENCHMARK(SetVectorByName);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // One reporter collects the results of the whole run, which lets both ratios be printed from
    // it afterwards.
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("GameParamsApply", "GameParamsDirect",
                        "the 54 game parameters over the same writes made directly (at most 1.3 expected)");
    reporter.PrintRatio("SetVectorByName", "SetVectorByHandle",
                        "Effect::SetVector by name over by handle (at least 5 expected)");
    return 0;
}
