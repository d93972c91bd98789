// Shader::ApplyParams over twelve engine and material parameters against the same twelve
// effect sets made directly on variables looked up beforehand; the ratio is printed at the
// end and should stay at or below 1.2.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Effect.h"
#include "Shader.h"
#include "TestSupport/tfBenchRatio.h"
#include "mgBenchEngine.h"
#include "mgEngineDx.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"
#include "shdStdmat.h"
#include "tfEffects11.h"
#include "tfWin32.h"

namespace
{
// Both benchmarks work on one ShaderBenchWorld, so they write the same variables of the same
// effect from the same engine and material state. Building it moves the process into a temporary
// folder, writes the effect text below to disk there, starts an engine, loads the shader through a
// material and looks the variables up; destroying it undoes this and moves the process back. The
// vertex shader reads each of the twelve globals. main passes both benchmark names to the ratio
// runner.
const char* const kBenchShader = R"(
float4x4 World;
float4x4 ViewProj;
float4x4 View;
float4x4 InvView;
float4x4 Proj;
float4x4 WorldViewProj;
float3 EyePos;
float3 ViewDir;
float4 Ambient;
float4 Diffuse;
float4 Specular;
float SpecPower;
float4 VS(float3 p : POSITION) : SV_Position
{
    float4 q = float4(p, 1);
    float4 r = mul(q, World) + mul(q, ViewProj) + mul(q, View) + mul(q, InvView) + mul(q, Proj) + mul(q, WorldViewProj);
    return r + float4(EyePos + ViewDir, SpecPower) + Ambient + Diffuse + Specular;
}
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
technique11 t0 { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
)";

struct ShaderBenchWorld
{
    ShaderBenchWorld()
    {
        m_Root = std::filesystem::temp_directory_path() / ("tfshaderbench." + std::to_string(getpid()));
        std::filesystem::create_directories(m_Root / "Data/Shader");
        // Read before the switch below, because it is both the source of the drawers' effects and
        // the folder the destructor returns to.
        m_Previous = std::filesystem::current_path();
        mgBenchCopyShaders(m_Previous, m_Root);
        std::filesystem::current_path(m_Root);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the material asks for it. The relative path lands below m_Root because the switch has
        // already happened.
        std::ofstream("Data/Shader/Bench.fx") << kBenchShader;
        m_pEngine = mgBenchStartEngine(m_Root, u"ShaderBench");
        m_pMaterial = shdStdmat::s_Create();
        m_pMaterial->m_ShaderName = "Bench";
        m_pShader = new ShaderDx11::Shader();
        m_pShader->InitFromMaterial(m_pMaterial, oxString(), false, false);
        // Held for as long as the variable pointers below are used: they belong to the effect and
        // keep no reference of their own.
        m_pEffect = m_pShader->GetEffect();
        ID3DX11Effect* fx = m_pEffect->GetFX();
        for (u32 i = 0; i < 6; ++i)
            m_apMatrices[i] = fx->GetVariableByName(s_MatrixNames[i])->AsMatrix();
        for (u32 i = 0; i < 6; ++i)
            m_apRaw[i] = fx->GetVariableByName(s_RawNames[i]);
    }
    // Shader, effect and material go before the engine they were made on. The working folder is
    // restored before m_Root is removed, and the error_code overload keeps a failed removal from
    // throwing out of a destructor.
    ~ShaderBenchWorld()
    {
        delete m_pShader;
        m_pEffect.reset();
        m_pMaterial.reset();
        OX_DELETE(m_pEngine);
        std::filesystem::current_path(m_Previous);
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }
    // The twelve values written straight into the variables.
    void SetDirectly()
    {
        mgEngineDx& e = *m_pEngine;
        // Same order as s_MatrixNames: index i ties a matrix to its variable.
        const mmMatrix44* matrices[6] = {&e.GetWorldMatrix(),   &e.GetViewProjMatrix(), &e.GetViewMatrix(),
                                         &e.GetInvViewMatrix(), &e.GetProjMatrix(),     &e.GetWorldViewProjMatrix()};
        for (u32 i = 0; i < 6; ++i)
            m_apMatrices[i]->SetMatrix(matrices[i]->m);
        m_apRaw[0]->SetRawValue(&e.GetCameraPosition().x, 0, 12);
        m_apRaw[1]->SetRawValue(&e.GetViewDirection().x, 0, 12);
        m_apRaw[2]->SetRawValue(&m_pMaterial->m_Ambient.x, 0, 16);
        m_apRaw[3]->SetRawValue(&m_pMaterial->m_Diffuse.x, 0, 16);
        m_apRaw[4]->SetRawValue(&m_pMaterial->m_Specular.x, 0, 16);
        const f32 power = m_pMaterial->GetSpecPower();
        m_apRaw[5]->SetRawValue(&power, 0, 4);
    }

    static constexpr const char* s_MatrixNames[6] = {"World", "ViewProj", "View", "InvView", "Proj", "WorldViewProj"};
    // SetDirectly addresses these by literal index and byte size: 0 and 1 are float3 (12 bytes), 2
    // to 4 float4 (16), 5 a single float (4). Reordering the names means reordering the calls
    // there.
    static constexpr const char* s_RawNames[6] = {"EyePos", "ViewDir", "Ambient", "Diffuse", "Specular", "SpecPower"};
    std::filesystem::path m_Root;
    std::filesystem::path m_Previous;
    mgEngineDx* m_pEngine = nullptr;
    boost::shared_ptr<shdStdmat> m_pMaterial;
    ShaderDx11::Shader* m_pShader = nullptr;
    WrapperDx11::EffectPtr m_pEffect;
    ID3DX11EffectMatrixVariable* m_apMatrices[6] = {};
    ID3DX11EffectVariable* m_apRaw[6] = {};
};

ShaderBenchWorld& BenchWorld()
{
    // Built by whichever benchmark runs first, ahead of its timed loop.
    static ShaderBenchWorld s_World;
    return s_World;
}

void ShaderApplyParams(benchmark::State& state)
{
    ShaderBenchWorld& world = BenchWorld();
    // With another count the two benchmarks would do different amounts of work. An error raised
    // before the loop makes it run no iterations.
    if (world.m_pShader->GetParams().size() != 12)
        state.SkipWithError("the shader does not have its twelve parameters");
    for (auto _ : state)
        world.m_pShader->ApplyParams(nullptr, false);
}
BENCHMARK(ShaderApplyParams);

void DirectEffectSets(benchmark::State& state)
{
    ShaderBenchWorld& world = BenchWorld();
    for (auto _ : state)
        world.SetDirectly();
}
BENCHMARK(DirectEffectSets);
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "ShaderApplyParams", "DirectEffectSets",
                                    "Shader::ApplyParams over the same sets made directly (at most 1.2 expected)");
}
