#pragma once
// Drawing for real on the GL back end and reading the pixels back: a fixture wrapper that
// selects the back end (skipping without OpenGL) and checks it reported no error, render
// targets, a read-back as "r,g,b,a" texts, and a clip-space quad drawn through an effect.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "DeviceContext.h"
#include "Effect.h"
#include "EffectFactory.h"
#include "Surface.h"
#include "TestSupport/tfStringTable.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "mgEngineDx.h"
#include "mgRenderTextureDx.h"
#include "oxMem.h"
#include "tfD3D11Control.h"
#include "tfD3D11Gl.h"

// What the pixel effects share: a point sampler, no culling, no depth, and a vertex shader
// passing clip-space positions and texture coordinates through.
inline const char* const kFxPixelCommon = R"(
SamplerState Point { Filter = MIN_MAG_MIP_POINT; AddressU = Clamp; AddressV = Clamp; };
RasterizerState NoCull { CullMode = NONE; };
DepthStencilState NoDepth { DepthEnable = FALSE; DepthWriteMask = ZERO; };
struct VOut { float4 Pos : SV_Position; float2 Uv : TEXCOORD0; };
VOut VS(float3 p : POSITION, float2 uv : TEXCOORD0) { VOut o; o.Pos = float4(p, 1); o.Uv = uv; return o; }
)";

template <class Base>
class mgGlPixelTestOn : public Base
{
protected:
    using Base::Base;

    void SetUp() override
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        std::string why;
        if (!tfD3D11GlAvailable(&why))
            GTEST_SKIP() << "no OpenGL here: " << why;
        ASSERT_STREQ(tfD3D11SelectBackend("gl"), "gl");
        m_bGl = true;
        m_uGlErrors = tfD3D11GlErrorCount();
        tfEnsureStringTable(); // vertex buffer names are interned
        Base::SetUp();
    }
    void TearDown() override
    {
        if (!m_bGl)
            return;
        m_pQuadDeclaration = oxRefPtr<WrapperDx11::VertexDeclaration>();
        m_pQuad.reset();
        Base::TearDown();
        EXPECT_EQ(tfD3D11GlErrorCount(), m_uGlErrors) << "GL errors during the test";
        tfD3D11UseCpuReference();
    }

    static boost::shared_ptr<mgRenderTextureDx> MakeTarget(u32 w, u32 h, DXGI_FORMAT depth)
    {
        boost::shared_ptr<mgRenderTextureDx> t(OX_NEW(24) mgRenderTextureDx(),
                                               [](mgRenderTextureDx* p) { OX_DELETE(p); });
        EXPECT_TRUE(t->Create(w, h, DXGI_FORMAT_R8G8B8A8_UNORM, depth));
        return t;
    }
    // Level 0 as rows of "r,g,b,a" texts, top row first.
    static std::vector<std::vector<std::string>> Read(const WrapperDx11::Texture& t)
    {
        std::vector<std::vector<std::string>> out;
        WrapperDx11::SurfacePtr s = t.ExtractMipLevel(0);
        D3D11_MAPPED_SUBRESOURCE m{};
        if (!s || !s->Map(m) || !m.pData)
            return out;
        for (u32 y = 0; y < t.GetHeight(); ++y)
        {
            out.emplace_back();
            const uint8_t* row = static_cast<const uint8_t*>(m.pData) + (size_t)y * m.RowPitch;
            for (u32 x = 0; x < t.GetWidth(); ++x)
                out.back().push_back(Text(row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]));
        }
        s->Unmap();
        return out;
    }
    static std::string Text(u32 r, u32 g, u32 b, u32 a)
    {
        return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + "," + std::to_string(a);
    }
    // Position (float3) and texture coordinates (float2).
    WrapperDx11::VertexDeclaration* QuadDeclaration()
    {
        if (!m_pQuadDeclaration)
        {
            m_pQuadDeclaration = oxRefPtr<WrapperDx11::VertexDeclaration>(OX_NEW(1) WrapperDx11::VertexDeclaration());
            m_pQuadDeclaration->AddElement(WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_POSITION);
            m_pQuadDeclaration->AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD);
        }
        return m_pQuadDeclaration.Get();
    }
    // Binds the clip-space rectangle (left, bottom) to (right, top) at depth z, texture coordinates
    // 0 to 1 from its top left corner; the caller draws 6 vertices for each pass. The buffer is kept.
    void BindQuad(f32 left, f32 bottom, f32 right, f32 top, f32 z = 0.f)
    {
        const f32 v[6 * 5] = {left, top,    z, 0, 0, right, top, z, 1, 0, left,  bottom, z, 0, 1,
                              left, bottom, z, 0, 1, right, top, z, 1, 0, right, bottom, z, 1, 1};
        m_pQuad = WrapperDx11::VertexBuffer::s_Create(6, 20, "PixelQuad", v, false, false);
        ASSERT_TRUE(m_pQuad);
        DeviceContext* context = mgDevCtx();
        context->ApplyRenderStates();
        context->SetVertexBuffer(0, *m_pQuad, 0);
        context->SetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    }
    void DrawQuad(WrapperDx11::Effect& effect, const char* technique, f32 left, f32 bottom, f32 right, f32 top,
                  f32 z = 0.f)
    {
        BindQuad(left, bottom, right, top, z);
        ASSERT_EQ(effect.SetTechnique(technique), S_OK);
        const u32 passes = effect.Begin();
        for (u32 pass = 0; pass < passes; ++pass)
        {
            effect.BeginPass(pass, QuadDeclaration());
            mgDevCtx()->Draw(6, 0);
        }
    }
    // An effect made by the engine's factory from the text (written to a scratch file named
    // after name and removed again); empty when it does not compile.
    static WrapperDx11::EffectPtr LoadPixelEffect(const char* name, const std::string& text)
    {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / (name + std::string("_") + std::to_string(::getpid()) + ".fx");
        std::ofstream(path) << text;
        mgEngineDx* engine = mgEngineDx::s_GetInstance();
        WrapperDx11::EffectPtr effect;
        if (engine && engine->GetEffectFactory())
            effect = engine->GetEffectFactory()->Create(oxString(path.string().c_str()), ShaderDx11::shdFXMacroPtr());
        std::filesystem::remove(path);
        return effect;
    }

    bool m_bGl = false;
    uint64_t m_uGlErrors = 0;
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_pQuad;
    oxRefPtr<WrapperDx11::VertexDeclaration> m_pQuadDeclaration;
};
