#include "tfGlTestRig.h"

namespace
{
const char* kQuadVs = R"(
cbuffer Camera : register(b0) { float4x4 wvp; float4 tint; };
struct VIn { float3 pos : POSITION; float2 uv : TEXCOORD0; };
struct VOut { float4 col : COLOR0; float2 uv : TEXCOORD0; float4 pos : SV_Position; };
VOut main(VIn v)
{
    VOut o;
    o.pos = mul(float4(v.pos, 1), wvp);
    o.uv = v.uv;
    o.col = tint;
    return o;
}
)";
// Inputs declared in another order than the vertex outputs: linkage goes by semantic.
const char* kQuadPs = R"(
Texture2D image : register(t0);
SamplerState nearest : register(s0);
float4 main(float4 pos : SV_Position, float2 uv : TEXCOORD0, float4 col : COLOR0) : SV_Target
{
    return image.Sample(nearest, uv) * col;
}
)";

class GlQuad : public tfGlRig
{
protected:
    // The 4x4 texture: texel (i, j) = (64 i + 4, 64 j + 8, 4 (i + j) + 100, 255).
    static tfRgba Texel(UINT i, UINT j) { return {(uint8_t)(64 * i + 4), (uint8_t)(64 * j + 8), (uint8_t)(4 * (i + j) + 100), 255}; }

    std::vector<uint8_t> DrawQuadFrame()
    {
        tfGlRef<ID3DBlob> vsCode;
        tfGlRef<ID3D11VertexShader> vs;
        vs.p = VertexShader(kQuadVs, &vsCode);
        tfGlRef<ID3D11PixelShader> ps;
        ps.p = PixelShader(kQuadPs);
        if (!vs || !ps)
            return {};
        tfGlRef<ID3D11InputLayout> layout;
        layout.p = Layout({{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
                           {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0}},
                          vsCode);
        const float quad[] = {-1, 1, 0, 0, 0, 1, 1, 0, 1, 0, -1, -1, 0, 0, 1, 1, -1, 0, 1, 1};
        tfGlRef<ID3D11Buffer> vb;
        vb.p = Buffer(quad, sizeof(quad), D3D11_BIND_VERTEX_BUFFER);
        // Column-major storage of scale (0.5, 0.25) and translation (0.25, -0.25), then the tint.
        const float camera[] = {0.5f, 0, 0, 0.25f, 0, 0.25f, 0, -0.25f, 0, 0, 1, 0, 0, 0, 0, 1, 1.f, 0.5f, 0.25f, 1.f};
        tfGlRef<ID3D11Buffer> cb;
        cb.p = Buffer(camera, sizeof(camera), D3D11_BIND_CONSTANT_BUFFER);
        uint8_t texels[4 * 4 * 4];
        for (UINT j = 0; j < 4; ++j)
            for (UINT i = 0; i < 4; ++i)
                std::memcpy(texels + (j * 4 + i) * 4, Texel(i, j).data(), 4);
        D3D11_SUBRESOURCE_DATA init{texels, 16, 0};
        tfGlRef<ID3D11Texture2D> image;
        image.p = Texture(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, 1, 1, 1, 0, &init);
        tfGlRef<ID3D11ShaderResourceView> srv;
        srv.p = ResourceView(image);
        D3D11_SAMPLER_DESC sd{D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP, D3D11_TEXTURE_ADDRESS_CLAMP,
                              D3D11_TEXTURE_ADDRESS_CLAMP, 0.f, 1, D3D11_COMPARISON_NEVER, {0, 0, 0, 0}, 0.f, 1000.f};
        tfGlRef<ID3D11SamplerState> sampler;
        EXPECT_EQ(m_Device->CreateSamplerState(&sd, &sampler), S_OK);
        tfGlRef<ID3D11Texture2D> target;
        target.p = Texture(64, 64, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
        tfGlRef<ID3D11RenderTargetView> rtv;
        rtv.p = TargetView(target);

        const float clear[4] = {0.f, 0.2f, 0.4f, 1.f};
        m_Context->ClearRenderTargetView(rtv, clear);
        ID3D11RenderTargetView* targets[] = {rtv};
        m_Context->OMSetRenderTargets(1, targets, nullptr);
        D3D11_VIEWPORT vp{0, 0, 64, 64, 0, 1};
        m_Context->RSSetViewports(1, &vp);
        m_Context->IASetInputLayout(layout);
        ID3D11Buffer* vbs[] = {vb};
        const UINT stride = 20, offset = 0;
        m_Context->IASetVertexBuffers(0, 1, vbs, &stride, &offset);
        m_Context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
        m_Context->VSSetShader(vs, nullptr, 0);
        m_Context->PSSetShader(ps, nullptr, 0);
        ID3D11Buffer* cbs[] = {cb};
        m_Context->VSSetConstantBuffers(0, 1, cbs);
        ID3D11ShaderResourceView* srvs[] = {srv};
        m_Context->PSSetShaderResources(0, 1, srvs);
        ID3D11SamplerState* samplers[] = {sampler};
        m_Context->PSSetSamplers(0, 1, samplers);
        m_Context->Draw(4, 0);
        return Read(target);
    }
};

TEST_F(GlQuad, ClearFillsTheTarget)
{
    tfGlRef<ID3D11Texture2D> target;
    target.p = Texture(8, 8, DXGI_FORMAT_B8G8R8A8_UNORM, D3D11_BIND_RENDER_TARGET);
    tfGlRef<ID3D11RenderTargetView> rtv;
    rtv.p = TargetView(target);
    const float colour[4] = {1.f, 0.5f, 0.f, 1.f};
    m_Context->ClearRenderTargetView(rtv, colour);
    const std::vector<uint8_t> bytes = Read(target);
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 8; ++x)
            ASSERT_EQ(At(bytes, 8, x, y), (tfRgba{0, 128, 255, 255})) << x << "," << y; // stored B, G, R, A
}

TEST_F(GlQuad, TexturedQuadHitsTheExpectedTexels)
{
    const std::vector<uint8_t> frame = DrawQuadFrame();
    ASSERT_EQ(frame.size(), 64u * 64u * 4u);
    // The quad covers x 24..55 and y 32..47; each texel 8 pixels wide and 4 high.
    const std::pair<UINT, UINT> texels[] = {{0, 0}, {3, 0}, {1, 1}, {2, 2}, {0, 3}, {3, 3}};
    for (const auto& t : texels)
    {
        const tfRgba texel = Texel(t.first, t.second);
        const tfRgba expected = {texel[0], (uint8_t)(texel[1] / 2), (uint8_t)(texel[2] / 4), 255};
        const UINT x = 24 + 8 * t.first + 4, y = 32 + 4 * t.second + 2;
        EXPECT_EQ(tfRgbaText(At(frame, 64, x, y)), tfRgbaText(expected)) << "texel " << t.first << "," << t.second;
    }
    const tfRgba clear = {0, 51, 102, 255};
    const std::pair<UINT, UINT> outside[] = {{0, 0}, {23, 40}, {56, 40}, {40, 31}, {40, 48}, {63, 63}};
    for (const auto& p : outside)
        EXPECT_EQ(tfRgbaText(At(frame, 64, p.first, p.second)), tfRgbaText(clear)) << p.first << "," << p.second;
}

TEST_F(GlQuad, SameFrameTwiceGivesTheSameBytes)
{
    const std::vector<uint8_t> first = DrawQuadFrame();
    const std::vector<uint8_t> second = DrawQuadFrame();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}
} // namespace
