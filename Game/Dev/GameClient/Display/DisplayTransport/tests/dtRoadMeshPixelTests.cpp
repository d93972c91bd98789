// A WAY model bent along a quarter circle by eight instances, one per section, each vertex
// warped on the processor from the instance as the road shader does, drawn in a flat colour on
// the GL back end and written as a PNG file; the pixels decoded from the file: the arc is
// road-coloured, the middle of its chord is not.
#include <FreeImage.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "DeviceContext.h"
#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "dtRoadMesh.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadMeshModel.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"

namespace
{
const char* const kFxRoad = R"(
float4 Flat(VOut i) : SV_Target { return float4(0.8, 0.2, 0.1, 1.0); }
technique11 flat { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND Flat(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
)";

class TransportRoadInstancePixels : public mgGlPixelTestOn<mgEngineTest>
{
protected:
    TransportRoadInstancePixels() : mgGlPixelTestOn<mgEngineTest>(u"TransportRoadInstancePixels", 64, 64) {}

    // The rows of "r,g,b,a" texts written as a PNG file at path, then decoded from it; empty when the
    // file cannot be written or read.
    static std::vector<std::vector<std::string>> ThroughPng(const std::vector<std::vector<std::string>>& rows,
                                                            const std::string& path)
    {
        std::vector<std::vector<std::string>> decoded;
        const u32 height = (u32)rows.size(), width = height ? (u32)rows[0].size() : 0;
        FIBITMAP* image = width ? FreeImage_Allocate((int)width, (int)height, 32) : nullptr;
        if (!image)
            return decoded;
        for (u32 y = 0; y < height; ++y)
        {
            BYTE* line = FreeImage_GetScanLine(image, (int)(height - 1 - y)); // bottom-up
            for (u32 x = 0; x < width; ++x)
            {
                unsigned r = 0, g = 0, b = 0, a = 0;
                std::sscanf(rows[y][x].c_str(), "%u,%u,%u,%u", &r, &g, &b, &a);
                line[x * 4 + FI_RGBA_RED] = (BYTE)r;
                line[x * 4 + FI_RGBA_GREEN] = (BYTE)g;
                line[x * 4 + FI_RGBA_BLUE] = (BYTE)b;
                line[x * 4 + FI_RGBA_ALPHA] = (BYTE)a;
            }
        }
        const bool saved = FreeImage_Save(FIF_PNG, image, path.c_str(), PNG_DEFAULT) != 0;
        FreeImage_Unload(image);
        FIBITMAP* read = saved ? FreeImage_Load(FIF_PNG, path.c_str(), PNG_DEFAULT) : nullptr;
        // An opaque picture may be stored without its alpha channel: decoded as 32-bit pixels.
        FIBITMAP* loaded = read ? FreeImage_ConvertTo32Bits(read) : nullptr;
        if (read)
            FreeImage_Unload(read);
        if (!loaded)
            return decoded;
        if (FreeImage_GetBPP(loaded) == 32 && FreeImage_GetWidth(loaded) == width &&
            FreeImage_GetHeight(loaded) == height)
            for (u32 y = 0; y < height; ++y)
            {
                const BYTE* line = FreeImage_GetScanLine(loaded, (int)(height - 1 - y));
                decoded.emplace_back();
                for (u32 x = 0; x < width; ++x)
                    decoded.back().push_back(Text(line[x * 4 + FI_RGBA_RED], line[x * 4 + FI_RGBA_GREEN],
                                                  line[x * 4 + FI_RGBA_BLUE], line[x * 4 + FI_RGBA_ALPHA]));
            }
        FreeImage_Unload(loaded);
        return decoded;
    }
};

// World (0..48, 0..48) onto the 64 x 64 target.
constexpr f32 k_World = 48.0f;

TEST_F(TransportRoadInstancePixels, QuarterCircleIsDrawnAlongTheArc)
{
    if (!m_bGl)
        return;
    dtPsRoadMeshModel model;
    ASSERT_TRUE(model.ParseName(oxString(), oxString("r_wy_twolanes_10x40"), false));
    dtPsRoadMesh entry;
    ASSERT_TRUE(entry.Create(P3f(0, 0, 0), false, 0.0f, &model));

    const f32 radius = 36.0f, pi = 3.14159265f;
    const u32 sections = 8, steps = 4;
    std::vector<f32> vertices; // position (3) and texture coordinates (2)
    auto add = [&](const dtRoadMeshInstance& instance, f32 x, f32 y) {
        bool inRange = false;
        const P3f w = instance.LocalToWorld(P3f(x, y, 0.0f), inRange);
        EXPECT_TRUE(inRange);
        for (f32 v : {w.x / k_World * 2.0f - 1.0f, w.y / k_World * 2.0f - 1.0f, 0.0f, 0.0f, 0.0f})
            vertices.push_back(v);
    };
    for (u32 i = 0; i < sections; ++i)
    {
        const f32 a0 = pi * 0.5f * i / sections, a1 = pi * 0.5f * (i + 1) / sections;
        dtSectionPlacement section;
        section.m_aEnds[0].m_Point = P3f(radius * std::cos(a0), radius * std::sin(a0), 0.0f);
        section.m_aEnds[1].m_Point = P3f(radius * std::cos(a1), radius * std::sin(a1), 0.0f);
        // Lateral axis pointing out of the circle at each end.
        section.m_aEnds[0].m_Side = P2f(std::cos(a0), std::sin(a0));
        section.m_aEnds[1].m_Side = P2f(std::cos(a1), std::sin(a1));
        section.m_fReferenceLength = 40.0f;
        section.m_fWidth = 10.0f;
        dtRoadMeshInstance instance;
        instance.PlaceAlong(entry, section, P3f(0, 0, 0));
        // The model: a 40 x 10 strip cut in four along its length.
        for (u32 s = 0; s < steps; ++s)
        {
            const f32 x0 = 40.0f * s / steps, x1 = 40.0f * (s + 1) / steps;
            add(instance, x0, -5.0f);
            add(instance, x1, -5.0f);
            add(instance, x1, 5.0f);
            add(instance, x0, -5.0f);
            add(instance, x1, 5.0f);
            add(instance, x0, 5.0f);
        }
    }
    WrapperDx11::EffectPtr effect = LoadPixelEffect("RoadArc", std::string(kFxPixelCommon) + kFxRoad);
    ASSERT_TRUE(effect);
    const u32 count = (u32)(vertices.size() / 5);
    boost::shared_ptr<WrapperDx11::VertexBuffer> buffer =
        WrapperDx11::VertexBuffer::s_Create(count, 20, "RoadArc", vertices.data(), false, false);
    ASSERT_TRUE(buffer);
    auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
    target->SetClearColor(mgColor(0, 0, 0, 255));
    target->BeginScene(nullptr, true, false, false);
    DeviceContext* context = mgDevCtx();
    context->ApplyRenderStates();
    context->SetVertexBuffer(0, *buffer, 0);
    context->SetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    ASSERT_EQ(effect->SetTechnique("flat"), S_OK);
    const u32 passes = effect->Begin();
    for (u32 pass = 0; pass < passes; ++pass)
    {
        effect->BeginPass(pass, QuadDeclaration());
        context->Draw(count, 0);
    }
    target->EndScene();
    const std::vector<std::vector<std::string>> drawnRows = Read(*target);
    ASSERT_EQ(64u, drawnRows.size());
    const std::vector<std::vector<std::string>> pixels =
        ThroughPng(drawnRows, std::string(tfTestTempRoot()) + "/road_quarter_circle.png");
    ASSERT_FALSE(pixels.empty()) << "the PNG file could not be written or read";
    ASSERT_TRUE(drawnRows == pixels) << "the PNG file holds the drawn pixels";
    const std::string road = Text(204, 51, 26, 255), ground = Text(0, 0, 0, 255);
    auto at = [&](f32 x, f32 y) {
        const u32 column = (u32)(x / k_World * 64.0f), row = (u32)((k_World - y) / k_World * 64.0f);
        return pixels[row][column];
    };
    for (f32 degrees : {5.0f, 30.0f, 45.0f, 60.0f, 85.0f})
    {
        const f32 a = degrees * pi / 180.0f;
        EXPECT_EQ(road, at(radius * std::cos(a), radius * std::sin(a))) << degrees << " degrees";
        EXPECT_EQ(ground, at((radius - 9.0f) * std::cos(a), (radius - 9.0f) * std::sin(a))) << degrees;
    }
    // The middle of the arc's chord lies inside the circle, off the road.
    EXPECT_EQ(ground, at(radius * 0.5f, radius * 0.5f));
    u32 drawn = 0;
    for (const auto& row : pixels)
        for (const std::string& p : row)
            drawn += p == road;
    // About a quarter of a 10-wide ring of radius 36: 565 m2, 1,000 pixels of 0.5625 m2.
    EXPECT_GT(drawn, 800u);
    EXPECT_LT(drawn, 1200u);
}
} // namespace
