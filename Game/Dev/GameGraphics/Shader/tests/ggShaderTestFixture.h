/*
 * Sets up the shading settings and the parameter factory around a running test engine, and tears
 * them down in reverse. A derived test changes m_pSettings, builds a shader with MakeShader or
 * AllParams, applies its parameters and reads the outcome back through Bound or ExpectFloats.
 * Shaders stay owned by the fixture until TearDown, so a test may keep the references it gets.
 */
#pragma once
// Engine with the game's parameters registered on filled shading settings, and shaders built
// from effect texts (the test effect declaring every registered name among them).
#include <fstream>
#include <memory>
#include <sstream>

#include "Param.h"
#include "Shader.h"
#include "ggShaderParamFactory.h"
#include "ggShaderSettings.h"
#include "mgShaderTestFixture.h"
#include "mgTextureCtrl.h"
#include "oxMem.h"
#include "sgRenderContext.h"

class ggShaderTest : public mgShaderTest
{
protected:
    explicit ggShaderTest(const char16_t* windowClass) : mgShaderTest(windowClass) {}

    void SetUp() override
    {
        mgShaderTest::SetUp();
        m_pSettings = ggShaderSettingsPtr(OX_NEW(25) ggShaderSettings());
        ASSERT_TRUE(m_pSettings->Init());
        m_pFactory = std::make_unique<ggShaderParamFactory>();
        // The factory gets its settings before RegisterParams, as the parameters are registered on
        // them.
        m_pFactory->SetShaderSettings(m_pSettings.Get());
        ASSERT_TRUE(m_pFactory->RegisterParams());
        // Messages from the set-up are dropped, so CountAsserts in a test sees only what the test
        // itself caused.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // Shaders go first, then the factory, then the settings they draw on, and the engine last.
        m_vShaders.clear();
        m_pFactory.reset();
        m_pSettings = nullptr;
        mgShaderTest::TearDown();
    }

    // A file that cannot be opened gives an empty text and no error here.
    static std::string ReadData(const char* name)
    {
        std::ifstream in(std::string(TF_TEST_DATA_DIR) + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A shader over the effect text, with its parameters made.
    ShaderDx11::Shader& MakeShader(const std::string& name, const std::string& text)
    {
        const std::string shader = WriteShader(name, text);
        // Each shader has its own allocation, so references returned earlier stay valid when the
        // vector grows.
        m_vShaders.push_back(std::make_unique<ShaderDx11::Shader>());
        m_vShaders.back()->Create(oxString(shader.c_str()), oxString(), false);
        return *m_vShaders.back();
    }
    ShaderDx11::Shader& AllParams() { return MakeShader("ggAllParams", ReadData("ggAllParams.fx")); }

    WrapperDx11::TexturePtr Colour(u8 v) { return m_pEngine->GetTextureCtrl()->GetColorTexture(mgColor(v, v, v, v)); }
    // The view comes back without a reference of its own: compare it, but do not keep or release
    // it. Null means nothing is bound.
    static ID3D11ShaderResourceView* Bound(const WrapperDx11::EffectPtr& effect, const char* name)
    {
        ID3D11ShaderResourceView* view = nullptr;
        Variable(effect, name)->AsShaderResource()->GetResource(&view);
        if (view)
            view->Release(); // the effect keeps its own reference
        return view;
    }
    // A variable and the floats its constant buffer should hold.
    struct FloatRow
    {
        const char* m_szName;
        std::vector<f32> m_vExpected;
    };
    // The number of floats read follows from each row's expected values, so a row states its width
    // by its length.
    template <size_t N>
    static void ExpectFloats(const WrapperDx11::EffectPtr& effect, const FloatRow (&rows)[N])
    {
        for (const FloatRow& row : rows)
            EXPECT_EQ(row.m_vExpected, Floats(effect, row.m_szName, (u32)row.m_vExpected.size())) << row.m_szName;
    }

    ggShaderSettingsPtr m_pSettings;
    std::unique_ptr<ggShaderParamFactory> m_pFactory;
    std::vector<std::unique_ptr<ShaderDx11::Shader>> m_vShaders;
};
