/*
 * Draws a full-target quad whose pixel shader mixes a float, an int, a bool, a vector and a uint
 * from one constant buffer, and checks one pixel for each set of values. The shaders, layout,
 * vertices and target are made once; the buffer is filled by hand and made anew per row, then
 * bound, drawn with and read back.
 */
#include "tfGlTestRig.h"

namespace
{
const char* kMixedVs = R"(
float4 main(float3 pos : POSITION) : SV_Position { return float4(pos, 1); }
)";
// Floats, an int, a bool and a uint in one buffer, as the engine's $Globals has them.
const char* kMixedPs = R"(
cbuffer Mixed : register(b0) { float scale; int count; bool flag; float3 colour; uint mask; };
float4 main(float4 pos : SV_Position) : SV_Target
{
    float alpha = (flag ? 0.6 : 0.2) + (mask == 7 ? 0.2 : 0.0);
    return float4(colour * scale, alpha) * (count == 2 ? 1.0 : 0.0);
}
)";

class GlMixedBuffer : public tfGlRig
{};
} // namespace

TEST_F(GlMixedBuffer, ABufferOfMixedTypesReachesTheShaderByteForByte)
{
    tfGlRef<ID3DBlob> vsCode;
    tfGlRef<ID3D11VertexShader> vs;
    vs.p = VertexShader(kMixedVs, &vsCode);
    tfGlRef<ID3D11PixelShader> ps;
    ps.p = PixelShader(kMixedPs);
    ASSERT_TRUE(vs && ps);
    tfGlRef<ID3D11InputLayout> layout;
    layout.p = Layout({{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0}}, vsCode);
    const float quad[] = {-1, 1, 0, 1, 1, 0, -1, -1, 0, 1, -1, 0};
    tfGlRef<ID3D11Buffer> vb;
    vb.p = Buffer(quad, sizeof(quad), D3D11_BIND_VERTEX_BUFFER);
    // With count 2, flag 1 and mask 7 the alpha is 0.6 + 0.2 = 0.8, stored as 204; flag 0 gives
    // 0.2 + 0.2 = 0.4, or 102. A count of 3 multiplies all four channels by zero.
    struct Row
    {
        int32_t count;
        uint32_t flag;
        uint32_t mask;
        tfRgba expected;
    };
    // HLSL packing: scale 0, count 4, flag 8, colour 16 (it would cross the first register), mask 28.
    const Row rows[] = {{2, 1, 7, {255, 51, 153, 204}}, {2, 0, 7, {255, 51, 153, 102}}, {3, 1, 7, {0, 0, 0, 0}}};
    tfGlRef<ID3D11Texture2D> target;
    target.p = Texture(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
    tfGlRef<ID3D11RenderTargetView> rtv;
    rtv.p = TargetView(target);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.count * 100 + row.flag);
        // Two registers of 16 bytes, as D3D11 wants constant buffer sizes in multiples of 16.
        // Bytes 12 to 15 are the padding before colour and stay zero.
        uint8_t bytes[32] = {};
        const float scale = 1.f, colour[3] = {1.f, 0.2f, 0.6f};
        std::memcpy(bytes + 0, &scale, 4);
        std::memcpy(bytes + 4, &row.count, 4);
        std::memcpy(bytes + 8, &row.flag, 4);
        std::memcpy(bytes + 16, colour, 12);
        std::memcpy(bytes + 28, &row.mask, 4);
        tfGlRef<ID3D11Buffer> cb;
        cb.p = Buffer(bytes, sizeof(bytes), D3D11_BIND_CONSTANT_BUFFER);
        const float clear[4] = {0, 0, 0, 0};
        BindTarget(rtv, 8, 8, clear);
        // The stride of 12 is the three floats of a position.
        BindStrip(layout, vb, 12);
        m_Context->VSSetShader(vs, nullptr, 0);
        m_Context->PSSetShader(ps, nullptr, 0);
        ID3D11Buffer* cbs[] = {cb};
        m_Context->PSSetConstantBuffers(0, 1, cbs);
        m_Context->Draw(4, 0);
        const std::vector<uint8_t> pixels = Read(target);
        EXPECT_EQ(tfRgbaText(At(pixels, 8, 4, 4)), tfRgbaText(row.expected));
    }
}
