#pragma once
// Screenshots drawn for real on the GL back end: a fill effect whose quads go through a
// projection, painting into the engine's frame or the current target, files found below the
// pictures folder and decoded with FreeImage as rows of "r,g,b,a" texts (top row first).
#include <FreeImage.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "DeviceContext.h"
#include "Effect.h"
#include "EffectFactory.h"
#include "Surface.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "mgTextureUtils.h"
#include "mgViewport.h"
#include "oxFileUtils.h"
#include "oxPath.h"

typedef std::vector<std::vector<std::string>> ShotPixels;

// A rectangle in pixels of a frame (right and bottom excluded) and its colour.
struct ShotRect
{
    u32 left, top, right, bottom;
    mgColor colour;
};

inline const char* const kFxShotFill = R"(
float4 Colour;
float4x4 Proj;
VOut VSP(float3 p : POSITION, float2 uv : TEXCOORD0) { VOut o; o.Pos = mul(float4(p, 1), Proj); o.Uv = uv; return o; }
float4 Fill(VOut i) : SV_Target { return Colour; }
technique11 fill { pass p0 { VS_COMPILE_COMMAND VSP(); PS_COMPILE_COMMAND Fill(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
)";

class ScreenShotGlTest : public mgGlPixelTestOn<mgEngineTest>
{
protected:
    explicit ScreenShotGlTest(const char16_t* windowClass) : mgGlPixelTestOn<mgEngineTest>(windowClass) {}
    void SetUp() override
    {
        mgGlPixelTestOn<mgEngineTest>::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        m_pEffect = LoadPixelEffect("ScreenShotGl", std::string(kFxPixelCommon) + kFxShotFill);
        ASSERT_TRUE(m_pEffect && m_pEffect->GetFX());
    }
    void TearDown() override
    {
        m_pEffect.reset();
        mgGlPixelTestOn<mgEngineTest>::TearDown();
    }

    // Clip-space quad at depth z (view space for a projection), drawn with the given matrix.
    void DrawRect(f32 left, f32 bottom, f32 right, f32 top, f32 z, const mgColor& colour, const mmMatrix44& proj)
    {
        f32 rgba[4];
        colour.ToVector4(rgba);
        m_pEffect->SetFloatVector("Colour", rgba, 4);
        m_pEffect->SetMatrix("Proj", proj.m);
        DrawQuad(*m_pEffect, "fill", left, bottom, right, top, z);
    }
    // Pixel rectangles of a width x height frame drawn straight in clip space.
    void DrawPixelRects(const std::vector<ShotRect>& rects, u32 width, u32 height)
    {
        for (const ShotRect& r : rects)
            DrawRect(-1.f + 2.f * r.left / width, 1.f - 2.f * r.bottom / height, -1.f + 2.f * r.right / width,
                     1.f - 2.f * r.top / height, 0.f, r.colour, mmMatrix44(true));
    }
    // Binds the engine's colour target, clears it and draws the rectangles; the back buffer gets it.
    void PaintFrame(const std::vector<ShotRect>& rects, const mgColor& background)
    {
        const boost::shared_ptr<WrapperDx11::Texture>& colour = m_pEngine->GetColorTarget();
        DeviceContext* context = m_pEngine->GetDeviceContext();
        context->SetRenderTarget(colour->GetRenderTargetView(), nullptr);
        const u32 w = colour->GetWidth(), h = colour->GetHeight();
        context->SetViewport(mgViewport(0, 0, (f32)w, (f32)h, 0, 1));
        f32 clear[4];
        background.ToVector4(clear);
        context->ClearRenderTarget(colour->GetRenderTargetView(), clear);
        DrawPixelRects(rects, w, h);
        m_pEngine->ResolveBackBuffer();
    }
    // What the rectangles give, drawn in order over the background.
    static ShotPixels Expected(const std::vector<ShotRect>& rects, const mgColor& background, u32 width, u32 height)
    {
        ShotPixels out(height, std::vector<std::string>(width, Text(background)));
        for (const ShotRect& r : rects)
            for (u32 y = r.top; y < r.bottom && y < height; ++y)
                for (u32 x = r.left; x < r.right && x < width; ++x)
                    out[y][x] = Text(r.colour);
        return out;
    }
    static std::string Text(const mgColor& c) { return mgGlPixelTestOn<mgEngineTest>::Text(c.r, c.g, c.b, c.a); }

    // The system path of a name below the pictures folder.
    static std::string Disk(const oxString& name)
    {
        std::string path;
        EXPECT_TRUE(oxFileFunc::GetDiskPath(name, oxPathTypeValues::E_MYPICTURES, path));
        return path;
    }
    static bool Exists(const char* name) { return std::filesystem::exists(Disk(oxString(name))); }
    // A bitmap as texts, top row first; empty without one.
    static ShotPixels Texts(FIBITMAP* image)
    {
        ShotPixels out;
        if (!image)
            return out;
        FIBITMAP* plain = FreeImage_ConvertTo32Bits(image);
        const u32 w = FreeImage_GetWidth(plain), h = FreeImage_GetHeight(plain);
        for (u32 y = 0; y < h; ++y)
        {
            out.emplace_back();
            const BYTE* line = FreeImage_GetScanLine(plain, (int)(h - 1 - y));
            for (u32 x = 0; x < w; ++x)
            {
                const BYTE* p = line + x * 4;
                out.back().push_back(
                    Text(mgColor(p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE], p[FI_RGBA_ALPHA])));
            }
        }
        FreeImage_Unload(plain);
        return out;
    }
    static ShotPixels Decode(const char* name)
    {
        const std::string path = Disk(oxString(name));
        const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
        FIBITMAP* image = format == FIF_UNKNOWN ? nullptr : FreeImage_Load(format, path.c_str(), 0);
        ShotPixels out = Texts(image);
        if (image)
            FreeImage_Unload(image);
        return out;
    }
    // Level 0 of a surface as texts.
    static ShotPixels SurfaceTexts(const WrapperDx11::SurfacePtr& s) { return s ? Read(*s) : ShotPixels(); }

    WrapperDx11::EffectPtr m_pEffect;
};
