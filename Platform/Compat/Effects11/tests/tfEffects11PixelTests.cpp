#include <cstring>

#include "tfEffects11.h"
#include "tfGlTestRig.h"

namespace
{
// A quad through an effect: the pass blends by source alpha, the matrix is column-major.
const char* const kFxBlendQuad = R"(
float4x4 WorldViewProj;
float4 Colour = float4(1, 0, 0, 0.25);
BlendState AlphaBlend { BlendEnable[0] = TRUE; SrcBlend = SRC_ALPHA; DestBlend = INV_SRC_ALPHA; };
RasterizerState NoCull { CullMode = NONE; };
float4 VS(float3 p : POSITION) : SV_Position { return mul(float4(p, 1), WorldViewProj); }
float4 PS() : SV_Target { return Colour; }
technique11 t0
{
    pass p0
    {
        SetVertexShader(CompileShader(vs_5_0, VS()));
        SetPixelShader(CompileShader(ps_5_0, PS()));
        SetBlendState(AlphaBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
        SetRasterizerState(NoCull);
    }
}
)";

class Effects11Pixels : public tfGlRig
{};
} // namespace

TEST_F(Effects11Pixels, AQuadDrawsThroughAnEffectPass)
{
    tfGlRef<ID3DBlob> code;
    ID3DBlob* errors = nullptr;
    ASSERT_EQ(D3DCompile(kFxBlendQuad, std::strlen(kFxBlendQuad), "quad.fx", nullptr, nullptr, nullptr, "fx_5_0", 0, 0,
                         &code, &errors),
              S_OK)
        << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    if (errors)
        errors->Release();
    tfGlRef<ID3DX11Effect> effect;
    ASSERT_EQ(D3DX11CreateEffectFromMemory(code->GetBufferPointer(), code->GetBufferSize(), 0, m_Device, &effect),
              S_OK);
    // Row vectors: scale by a half, then move right and down, so only the lower right quarter is
    // covered; a matrix stored the wrong way round puts the move into w instead.
    const float wvp[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.5f, -0.5f, 0, 1};
    ASSERT_EQ(effect->GetVariableByName("WorldViewProj")->AsMatrix()->SetMatrix(wvp), S_OK);
    ID3DX11EffectPass* pass = effect->GetTechniqueByName("t0")->GetPassByIndex(0);
    D3DX11_PASS_DESC desc{};
    ASSERT_EQ(pass->GetDesc(&desc), S_OK);
    const D3D11_INPUT_ELEMENT_DESC element{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, 0, 0};
    tfGlRef<ID3D11InputLayout> layout;
    ASSERT_EQ(m_Device->CreateInputLayout(&element, 1, desc.pIAInputSignature, desc.IAInputSignatureSize, &layout),
              S_OK);
    const float quad[] = {-1, 1, 0, 1, 1, 0, -1, -1, 0, 1, -1, 0};
    tfGlRef<ID3D11Buffer> vb;
    vb.p = Buffer(quad, sizeof(quad), D3D11_BIND_VERTEX_BUFFER);
    tfGlRef<ID3D11Texture2D> target;
    target.p = Texture(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
    tfGlRef<ID3D11RenderTargetView> rtv;
    rtv.p = TargetView(target);
    const float clear[4] = {0, 0, 1, 1};
    BindTarget(rtv, 8, 8, clear);
    BindStrip(layout, vb, 12);
    ASSERT_EQ(pass->Apply(0, m_Context), S_OK);
    m_Context->Draw(4, 0);
    const std::vector<uint8_t> pixels = Read(target);
    struct Row
    {
        UINT x, y;
        tfRgba expected;
    };
    // Blended: red 0.25, blue 0.75; alpha ONE x 0.25 + ZERO.
    const Row rows[] = {{6, 6, {64, 0, 191, 64}}, {4, 4, {64, 0, 191, 64}}, {1, 1, {0, 0, 255, 255}},
                        {6, 1, {0, 0, 255, 255}}, {1, 6, {0, 0, 255, 255}}, {3, 4, {0, 0, 255, 255}}};
    for (const Row& row : rows)
        EXPECT_EQ(tfRgbaText(At(pixels, 8, row.x, row.y)), tfRgbaText(row.expected)) << row.x << "," << row.y;
}
