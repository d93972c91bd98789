#pragma once
// Engine with its texture controller and shader parser, plus effect files of the test under
// Data/Shader (names unique to the process, removed afterwards).
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Effect.h"
#include "EffectFactory.h"
#include "Param.h"
#include "ParamFactory.h"
#include "Parser.h"
#include "TestSupport/tfStringTable.h"
#include "mgTextureTestFixture.h"
#include "shdStdmat.h"
#include "tfEffects11.h"

class mgShaderTest : public mgTextureTest
{
protected:
    explicit mgShaderTest(const char16_t* windowClass) : mgTextureTest(windowClass) {}

    void SetUp() override
    {
        tfEnsureStringTable(); // shader names are interned
        mgTextureTest::SetUp();
    }
    void TearDown() override
    {
        std::error_code ec;
        for (const std::string& file : m_vFiles)
            std::filesystem::remove(file, ec);
        mgTextureTest::TearDown();
    }

    // Writes Data/Shader/<name><pid>.fx; answers the shader name to use.
    std::string WriteShader(const std::string& name, const std::string& text)
    {
        const std::string shader = name + std::to_string(getpid());
        const std::string path = "Data/Shader/" + shader + ".fx";
        std::ofstream(path, std::ios::binary) << text;
        m_vFiles.push_back(path);
        return shader;
    }
    WrapperDx11::EffectPtr LoadEffect(const std::string& name, const std::string& text)
    {
        const std::string shader = WriteShader(name, text);
        return m_pEngine->GetEffectFactory()->Create(oxString(("Data/Shader/" + shader + ".fx").c_str()),
                                                     ShaderDx11::shdFXMacroPtr());
    }
    ShaderDx11::Parser& Parser() { return *m_pEngine->GetShaderParser(); }
    static ID3DX11EffectVariable* Variable(const WrapperDx11::EffectPtr& effect, const char* name)
    {
        return effect->GetFX()->GetVariableByName(name);
    }
    // The bytes of a variable as the constant buffer holds them.
    static std::vector<f32> Floats(const WrapperDx11::EffectPtr& effect, const char* name, u32 count)
    {
        std::vector<f32> out(count, -1.f);
        Variable(effect, name)->GetRawValue(out.data(), 0, count * 4);
        return out;
    }

    std::vector<std::string> m_vFiles;
};
