/*
 * Runs a table of small drawing cases on 32x32 targets and compares chosen pixels with exact
 * colours. A case calls Begin, which makes and clears two targets and binds a simple pipeline,
 * then changes the state it is about, draws, and returns probes: a pixel, its colour and its
 * target. The one parameterised test at the end runs a case by its table index, reads both targets
 * back afterwards and checks the probes. Buffers drawn from are collected in the fixture and
 * released when it is destroyed.
 */
#include <functional>

#include "tfGlTestRig.h"

namespace
{
// Positions in pixels of a 32x32 target, a depth, a colour; one per-instance offset in pixels.
const char* kSolidVs = R"(
struct VIn { float3 pos : POSITION; float4 col : COLOR0; float2 shift : TEXCOORD5; };
struct VOut { float4 pos : SV_Position; float4 col : COLOR0; float2 uv : TEXCOORD0; };
VOut main(VIn v)
{
    VOut o;
    float2 p = v.pos.xy + v.shift;
    o.pos = float4(p.x / 16 - 1, 1 - p.y / 16, v.pos.z, 1);
    o.col = v.col;
    o.uv = v.col.xy;
    return o;
}
)";
const char* kSolidPs = R"(
float4 main(float4 pos : SV_Position, float4 col : COLOR0) : SV_Target { return col; }
)";
// The second output is the inverse of the first with full alpha, so swapped or duplicated targets
// give wrong colours.
const char* kTwoTargetsPs = R"(
struct O { float4 a : SV_Target0; float4 b : SV_Target1; };
O main(float4 pos : SV_Position, float4 col : COLOR0) { O o; o.a = col; o.b = float4(1 - col.rgb, 1); return o; }
)";
// The colour's red and green are the texture coordinates.
const char* kTexturedPs = R"(
Texture2D image : register(t0);
SamplerState nearest : register(s0);
float4 main(float4 pos : SV_Position, float2 uv : TEXCOORD0) : SV_Target { return image.Sample(nearest, uv); }
)";
// The constant buffer, texture and sampler sit in slots 1, 2 and 0; the case must bind to these
// same numbers.
const char* kCubePs = R"(
cbuffer Look : register(b1) { float3 direction; };
TextureCube sky : register(t2);
SamplerState nearest : register(s0);
float4 main(float4 pos : SV_Position) : SV_Target { return sky.Sample(nearest, direction); }
)";
// The texture is in slot 3 here, again apart from its sampler in slot 0 and its constants in slot
// 1.
const char* kVolumePs = R"(
cbuffer Look : register(b1) { float3 where; };
Texture3D<float4> volume : register(t3);
SamplerState nearest : register(s0);
float4 main(float4 pos : SV_Position) : SV_Target { return volume.Sample(nearest, where); }
)";

// Passes each triangle on, moved 16 pixels right, its colour taken from a constant buffer.
const char* kShiftGs = R"(
cbuffer Paint : register(b3) { float4 paint; };
struct VOut { float4 pos : SV_Position; float4 col : COLOR0; float2 uv : TEXCOORD0; };
[maxvertexcount(3)]
void main(triangle VOut tri[3], inout TriangleStream<VOut> stream)
{
    for (int i = 0; i < 3; ++i)
    {
        VOut v = tri[i];
        v.pos.x += 1.0;
        v.col = paint;
        stream.Append(v);
    }
    stream.RestartStrip();
}
)";

// Tightly packed, 28 bytes: the position at offset 0 and the colour at 12, as the input layout in
// Begin states. A change here must be made there too.
struct Vertex
{
    float x, y, z, r, g, b, a;
};

// An expected pixel, counted from the top left; target picks which of the two render targets is
// read.
struct Probe
{
    UINT x, y;
    tfRgba colour;
    int target = 0;
};

// Declared ahead because a case takes the fixture by reference before the class is defined.
class GlFeatures;
struct FeatureCase
{
    const char* name;
    std::function<std::vector<Probe>(GlFeatures&)> run;
};

class GlFeatures : public tfGlRig
{
public:
    // Target 0 (and 1), cleared to the clear colour; the solid pipeline bound.
    void Begin(UINT samples = 1, bool depth = false, const char* ps = kSolidPs)
    {
        // Both targets are made and cleared even though only the first is bound, because the test
        // reads both back after every case.
        for (int i = 0; i < 2; ++i)
        {
            m_aTarget[i].p = Texture(32, 32, DXGI_FORMAT_R8G8B8A8_UNORM,
                                     D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE, samples);
            m_aRtv[i].p = TargetView(m_aTarget[i]);
            m_Context->ClearRenderTargetView(m_aRtv[i], kClear);
        }
        if (depth)
        {
            // The depth buffer takes the sample count of the colour targets, since the two can
            // only be bound together when the counts match.
            m_Depth.p = Texture(32, 32, DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_BIND_DEPTH_STENCIL, samples);
            EXPECT_EQ(m_Device->CreateDepthStencilView(m_Depth, nullptr, &m_Dsv), S_OK);
            m_Context->ClearDepthStencilView(m_Dsv, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.f, 0);
        }
        ID3D11RenderTargetView* targets[] = {m_aRtv[0]};
        // Without depth m_Dsv is still null, which binds no depth buffer.
        m_Context->OMSetRenderTargets(1, targets, m_Dsv);
        D3D11_VIEWPORT vp{0, 0, 32, 32, 0, 1};
        m_Context->RSSetViewports(1, &vp);
        m_Vs.p = VertexShader(kSolidVs, &m_VsCode);
        m_Ps.p = PixelShader(ps);
        // Slot 0 advances per vertex and slot 1 once per instance, so the two come from separate
        // buffers.
        m_Layout.p = Layout({{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
                             {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
                             {"TEXCOORD", 5, DXGI_FORMAT_R32G32_FLOAT, 1, 0, D3D11_INPUT_PER_INSTANCE_DATA, 1}},
                            m_VsCode);
        m_Context->IASetInputLayout(m_Layout);
        m_Context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        m_Context->VSSetShader(m_Vs, nullptr, 0);
        m_Context->PSSetShader(m_Ps, nullptr, 0);
        // The vertex shader adds the shift in every draw, so a plain draw needs one too: a single
        // zero offset, read as instance 0.
        SetShifts({0.f, 0.f});
    }
    // Takes two floats, x and y in pixels, per instance; the 8 byte stride relies on that. An
    // instanced draw needs as many pairs as it has instances.
    void SetShifts(const std::vector<float>& shifts)
    {
        m_Shifts.Reset(Buffer(shifts.data(), (UINT)(shifts.size() * 4), D3D11_BIND_VERTEX_BUFFER));
        ID3D11Buffer* b[] = {m_Shifts};
        const UINT stride = 8, offset = 0;
        m_Context->IASetVertexBuffers(1, 1, b, &stride, &offset);
    }
    // Two triangles, clockwise on screen unless reversed.
    static std::vector<Vertex> Rect(float x0, float y0, float x1, float y1, float z, tfRgba c, bool reversed = false)
    {
        // Bytes become 0..1 floats, so an 8-bit target gives the same bytes back when nothing is
        // blended.
        const float r = c[0] / 255.f, g = c[1] / 255.f, b = c[2] / 255.f, a = c[3] / 255.f;
        Vertex tl{x0, y0, z, r, g, b, a}, tr{x1, y0, z, r, g, b, a}, bl{x0, y1, z, r, g, b, a},
            br{x1, y1, z, r, g, b, a};
        // Swapping two corners of each triangle turns it counter-clockwise, which the default
        // rasterizer state treats as a back face.
        if (reversed)
            return {tl, bl, tr, tr, bl, br};
        return {tl, tr, bl, tr, br, bl};
    }
    void Bind(ID3D11Buffer* vb)
    {
        ID3D11Buffer* b[] = {vb};
        const UINT stride = sizeof(Vertex), offset = 0;
        m_Context->IASetVertexBuffers(0, 1, b, &stride, &offset);
    }
    // Every call makes its own buffer and hands it to m_vKeep, so several draws in a case do not
    // overwrite each other's vertices.
    void Draw(const std::vector<Vertex>& vertices)
    {
        m_vKeep.emplace_back(
            Buffer(vertices.data(), (UINT)(vertices.size() * sizeof(Vertex)), D3D11_BIND_VERTEX_BUFFER));
        Bind(m_vKeep.back());
        m_Context->Draw((UINT)vertices.size(), 0);
    }
    std::vector<uint8_t> Frame(int target = 0) { return Read(m_aTarget[target]); }

    // The body runs before the base class is torn down, so the buffers and the depth view go while
    // the rig still exists. Null entries, left by a failed creation, are skipped.
    ~GlFeatures() override
    {
        for (ID3D11Buffer* b : m_vKeep)
            if (b)
                b->Release();
        if (m_Dsv)
            m_Dsv->Release();
    }

    // The clear colour as floats and, below, as the bytes read back; the two must agree.
    static constexpr float kClear[4] = {0.f, 0.f, 1.f, 1.f};
    static constexpr tfRgba kClearRgba = {0, 0, 255, 255};
    tfGlRef<ID3D11Texture2D> m_aTarget[2];
    tfGlRef<ID3D11RenderTargetView> m_aRtv[2];
    tfGlRef<ID3D11Texture2D> m_Depth;
    // Held as a plain pointer and released in the destructor; null unless Begin was asked for
    // depth.
    ID3D11DepthStencilView* m_Dsv = nullptr;
    tfGlRef<ID3DBlob> m_VsCode;
    tfGlRef<ID3D11VertexShader> m_Vs;
    tfGlRef<ID3D11PixelShader> m_Ps;
    tfGlRef<ID3D11InputLayout> m_Layout;
    tfGlRef<ID3D11Buffer> m_Shifts;
    // Owns one reference per entry. Cases that add a buffer give that reference away and must not
    // release it themselves.
    std::vector<ID3D11Buffer*> m_vKeep;
};

// Blue is the clear colour, so a blue probe says that nothing was drawn there.
const tfRgba kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kBlue = GlFeatures::kClearRgba;

// Point filtering keeps texels unmixed, so probes can ask for exact colours. The caller owns the
// returned sampler.
ID3D11SamplerState* PointSampler(ID3D11Device* device)
{
    D3D11_SAMPLER_DESC sd{D3D11_FILTER_MIN_MAG_MIP_POINT,
                          D3D11_TEXTURE_ADDRESS_CLAMP,
                          D3D11_TEXTURE_ADDRESS_CLAMP,
                          D3D11_TEXTURE_ADDRESS_CLAMP,
                          0.f,
                          1,
                          D3D11_COMPARISON_NEVER,
                          {0, 0, 0, 0},
                          0.f,
                          1000.f};
    ID3D11SamplerState* s = nullptr;
    device->CreateSamplerState(&sd, &s);
    return s;
}

// A full-target rectangle whose colour's red and green run 0..1 across it (texture coordinates).
std::vector<Vertex> UvRect()
{
    // The corners go in the same clockwise order as in Rect, so the rectangle is not culled.
    return {{0, 0, 0, 0, 0, 0, 1},  {32, 0, 0, 1, 0, 0, 1},  {0, 32, 0, 0, 1, 0, 1},
            {32, 0, 0, 1, 0, 0, 1}, {32, 32, 0, 1, 1, 0, 1}, {0, 32, 0, 0, 1, 0, 1}};
}

// Binds the texture to slot 0 and stretches it over the current viewport. The returned list is
// empty; the calling case supplies its own probes. The view starts at firstMip, which makes that
// level the one sampled at full size.
std::vector<Probe> SampleTexture(GlFeatures& f, ID3D11Texture2D* texture, UINT firstMip = 0)
{
    tfGlRef<ID3D11ShaderResourceView> srv;
    srv.p = f.ResourceViewPublic(texture, firstMip);
    tfGlRef<ID3D11SamplerState> sampler;
    sampler.p = PointSampler(f.DevicePublic());
    ID3D11ShaderResourceView* views[] = {srv};
    ID3D11SamplerState* samplers[] = {sampler};
    f.ContextPublic()->PSSetShaderResources(0, 1, views);
    f.ContextPublic()->PSSetSamplers(0, 1, samplers);
    f.Draw(UvRect());
    return {};
}

std::vector<Probe> BlockTextures(GlFeatures& f)
{
    f.Begin(1, false, kTexturedPs);
    // BC1: colour 0 red, colour 1 blue; the top row uses colour 1, the rest colour 0.
    const uint8_t bc1[8] = {0x00, 0xF8, 0x1F, 0x00, 0x55, 0x00, 0x00, 0x00};
    D3D11_SUBRESOURCE_DATA init1{bc1, 8, 0};
    tfGlRef<ID3D11Texture2D> t1;
    t1.p = f.TexturePublic(4, 4, DXGI_FORMAT_BC1_UNORM, D3D11_BIND_SHADER_RESOURCE, 1, 1, 1, 0, &init1);
    // The two formats share one target, each drawn into its own half. A 4x4 texture over 16x32
    // pixels makes a texel 4 wide and 8 high, so y = 2 falls in the top row of texels and y = 20
    // in the third.
    D3D11_VIEWPORT left{0, 0, 16, 32, 0, 1};
    f.ContextPublic()->RSSetViewports(1, &left);
    SampleTexture(f, t1);
    // BC3: alpha 0 = 200 everywhere; colour 0 green everywhere.
    const uint8_t bc3[16] = {200, 100, 0, 0, 0, 0, 0, 0, 0xE0, 0x07, 0x00, 0x00, 0, 0, 0, 0};
    D3D11_SUBRESOURCE_DATA init3{bc3, 16, 0};
    tfGlRef<ID3D11Texture2D> t3;
    t3.p = f.TexturePublic(4, 4, DXGI_FORMAT_BC3_UNORM, D3D11_BIND_SHADER_RESOURCE, 1, 1, 1, 0, &init3);
    D3D11_VIEWPORT right{16, 0, 16, 32, 0, 1};
    f.ContextPublic()->RSSetViewports(1, &right);
    SampleTexture(f, t3);
    return {
        {4, 2, {0, 0, 255, 255}}, {4, 20, kRed}, {12, 30, kRed}, {20, 2, {0, 255, 0, 200}}, {28, 30, {0, 255, 0, 200}}};
}

// Each row is a test of its own, with a fresh fixture. The lambdas only draw and return what they
// expect; the comparison is done after they return.
const FeatureCase kCases[] = {
    {"alpha blending",
     [](GlFeatures& f) -> std::vector<Probe> {
         f.Begin();
         // With alpha 153 / 255 = 0.6, red is 255 * 0.6 = 153 and the blue below keeps 255 * 0.4 =
         // 102. Alpha uses factors one and zero, so the source's 153 is stored as it is.
         D3D11_BLEND_DESC bd{FALSE,
                             FALSE,
                             TRUE,
                             D3D11_COLOR_WRITE_ENABLE_ALL,
                             D3D11_BLEND_SRC_ALPHA,
                             D3D11_BLEND_INV_SRC_ALPHA,
                             D3D11_BLEND_OP_ADD,
                             D3D11_BLEND_ONE,
                             D3D11_BLEND_ZERO,
                             D3D11_BLEND_OP_ADD};
         tfGlRef<ID3D11BlendState> blend;
         EXPECT_EQ(f.DevicePublic()->CreateBlendState(&bd, &blend), S_OK);
         f.ContextPublic()->OMSetBlendState(blend, nullptr, 0xFFFFFFFFu);
         f.Draw(GlFeatures::Rect(8, 8, 24, 24, 0, {255, 0, 0, 153})); // 60 % red over blue
         return {{16, 16, {153, 0, 102, 153}}, {4, 4, kBlue}};
     }},
    {"depth test less, second quad behind",
     [](GlFeatures& f) -> std::vector<Probe> {
         // No depth state is set, so the default applies: pass when less, and write. On the left
         // 0.75 fails against the 0.25 already stored; on the right it passes against the cleared
         // 1.
         f.Begin(1, true);
         f.Draw(GlFeatures::Rect(0, 0, 16, 32, 0.25f, kRed));
         f.Draw(GlFeatures::Rect(0, 0, 32, 32, 0.75f, kGreen));
         return {{8, 16, kRed}, {24, 16, kGreen}};
     }},
    {"scissor",
     [](GlFeatures& f) -> std::vector<Probe> {
         f.Begin();
         // The scissor rectangle has an effect only when the rasterizer state enables it, here the
         // second TRUE.
         D3D11_RASTERIZER_DESC rd{D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0.f, 0.f, TRUE, TRUE, FALSE, FALSE};
         tfGlRef<ID3D11RasterizerState> rs;
         EXPECT_EQ(f.DevicePublic()->CreateRasterizerState(&rd, &rs), S_OK);
         f.ContextPublic()->RSSetState(rs);
         // Right and bottom are exclusive: columns 8 to 15 and rows 4 to 11 are drawn. The probes
         // sit on both sides of these edges.
         D3D11_RECT scissor{8, 4, 16, 12};
         f.ContextPublic()->RSSetScissorRects(1, &scissor);
         f.Draw(GlFeatures::Rect(0, 0, 32, 32, 0, kGreen));
         return {{8, 4, kGreen}, {15, 11, kGreen}, {7, 4, kBlue}, {8, 3, kBlue}, {16, 8, kBlue}, {10, 12, kBlue}};
     }},
    {"viewport offset",
     [](GlFeatures& f) -> std::vector<Probe> {
         f.Begin();
         // The whole clip space is squeezed into columns 16 to 31 and rows 8 to 15. Rows are
         // counted from the top; counted from the bottom, as OpenGL does, they would be 16 to 23,
         // and the probe at (20, 16) would turn green.
         D3D11_VIEWPORT vp{16, 8, 16, 8, 0, 1};
         f.ContextPublic()->RSSetViewports(1, &vp);
         f.Draw(GlFeatures::Rect(0, 0, 32, 32, 0, kGreen));
         return {{16, 8, kGreen}, {31, 15, kGreen}, {15, 8, kBlue}, {16, 7, kBlue}, {20, 16, kBlue}};
     }},
    {"back faces culled",
     [](GlFeatures& f) -> std::vector<Probe> {
         f.Begin();
         // The red half is wound backwards and vanishes, leaving the clear colour; the green half
         // shows that front faces are still drawn.
         f.Draw(GlFeatures::Rect(0, 0, 16, 32, 0, kRed, true));
         f.Draw(GlFeatures::Rect(16, 0, 32, 32, 0, kGreen));
         return {{8, 16, kBlue}, {24, 16, kGreen}};
     }},
    {"indexed draw with a base vertex",
     [](GlFeatures& f) -> std::vector<Probe> {
         f.Begin();
         // Vertex 0 (red, bottom right) is skipped by the base vertex; the indices make a square.
         const std::vector<Vertex> v = {{24, 24, 0, 1, 0, 0, 1},
                                        {4, 4, 0, 0, 1, 0, 1},
                                        {20, 4, 0, 0, 1, 0, 1},
                                        {4, 20, 0, 0, 1, 0, 1},
                                        {20, 20, 0, 0, 1, 0, 1}};
         // The two nines are traps. The 2 byte buffer offset skips the first and the start index 1
         // skips the second, leaving 0, 1, 2, 1, 3, 2. The base vertex 1 turns these into 1, 2, 3,
         // 2, 4, 3, the four green corners.
         const uint16_t indices[] = {9, 9, 0, 1, 2, 1, 3, 2};
         f.m_vKeep.emplace_back(f.BufferPublic(v.data(), (UINT)(v.size() * sizeof(Vertex)), D3D11_BIND_VERTEX_BUFFER));
         f.Bind(f.m_vKeep.back());
         tfGlRef<ID3D11Buffer> ib;
         ib.p = f.BufferPublic(indices, sizeof(indices), D3D11_BIND_INDEX_BUFFER);
         f.ContextPublic()->IASetIndexBuffer(ib, DXGI_FORMAT_R16_UINT, 2);
         f.ContextPublic()->DrawIndexed(6, 1, 1);
         return {{5, 5, kGreen}, {19, 19, kGreen}, {12, 12, kGreen}, {21, 21, kBlue}, {3, 12, kBlue}};
     }},
    {"instanced draw",
     [](GlFeatures& f) -> std::vector<Probe> {
         f.Begin();
         // Three offsets for three instances: in place, 16 to the right and 16 down. The lower
         // right quarter gets none and must stay blue.
         f.SetShifts({0.f, 0.f, 16.f, 0.f, 0.f, 16.f});
         const std::vector<Vertex> v = GlFeatures::Rect(2, 2, 10, 10, 0, kGreen);
         f.m_vKeep.emplace_back(f.BufferPublic(v.data(), (UINT)(v.size() * sizeof(Vertex)), D3D11_BIND_VERTEX_BUFFER));
         f.Bind(f.m_vKeep.back());
         f.ContextPublic()->DrawInstanced(6, 3, 0, 0);
         return {{4, 4, kGreen}, {20, 4, kGreen}, {4, 20, kGreen}, {20, 20, kBlue}, {12, 4, kBlue}};
     }},
    {"dynamic buffer rewritten between draws",
     [](GlFeatures& f) -> std::vector<Probe> {
         f.Begin();
         // Created without data, with room for the six vertices of one rectangle.
         f.m_vKeep.emplace_back(
             f.BufferPublic(nullptr, 6 * sizeof(Vertex), D3D11_BIND_VERTEX_BUFFER, D3D11_USAGE_DYNAMIC));
         ID3D11Buffer* vb = f.m_vKeep.back();
         f.Bind(vb);
         for (int pass = 0; pass < 2; ++pass)
         {
             const std::vector<Vertex> v =
                 pass == 0 ? GlFeatures::Rect(0, 0, 16, 16, 0, kRed) : GlFeatures::Rect(16, 16, 32, 32, 0, kGreen);
             D3D11_MAPPED_SUBRESOURCE m{};
             // The same buffer is refilled after it was drawn from. The first draw must keep the
             // vertices it was issued with, or the red square at the top left would be missing.
             EXPECT_EQ(f.ContextPublic()->Map(vb, 0, D3D11_MAP_WRITE_DISCARD, 0, &m), S_OK);
             std::memcpy(m.pData, v.data(), v.size() * sizeof(Vertex));
             f.ContextPublic()->Unmap(vb, 0);
             f.ContextPublic()->Draw(6, 0);
         }
         return {{8, 8, kRed}, {24, 24, kGreen}, {24, 8, kBlue}};
     }},
    {"UpdateSubresource of one mip",
     [](GlFeatures& f) -> std::vector<Probe> {
         f.Begin(1, false, kTexturedPs);
         tfGlRef<ID3D11Texture2D> t;
         // Three levels of 4x4, 2x2 and 1x1, made without initial data; only level 1 is filled
         // below.
         t.p = f.TexturePublic(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, 1, 3);
         const uint8_t mip1[16] = {255, 0, 0, 255, 0, 255, 0, 255, 10, 20, 30, 255, 40, 50, 60, 255};
         // Level 1 is 2x2, so a row is 8 bytes. Stretched over the target, each of its texels
         // fills a 16x16 quarter, and the probes read one in each.
         f.ContextPublic()->UpdateSubresource(t, 1, nullptr, mip1, 8, 0);
         SampleTexture(f, t, 1);
         return {{4, 4, kRed}, {28, 4, kGreen}, {4, 28, {10, 20, 30, 255}}, {28, 28, {40, 50, 60, 255}}};
     }},
    {"CopySubresourceRegion",
     [](GlFeatures& f) -> std::vector<Probe> {
         f.Begin();
         f.Draw(GlFeatures::Rect(0, 0, 8, 8, 0, kGreen));
         // Target 0's top-left 8x8 (green, and blue beside it) into target 1 at (20, 4).
         D3D11_BOX box{4, 0, 0, 12, 8, 1};
         // The box takes columns 4 to 11 of rows 0 to 7, of which 4 to 7 are green and the rest
         // blue. Placed at (20, 4), the green lands on columns 20 to 23 and rows 4 to 11.
         f.ContextPublic()->CopySubresourceRegion(f.m_aTarget[1], 0, 20, 4, 0, f.m_aTarget[0], 0, &box);
         return {{20, 4, kGreen, 1}, {23, 11, kGreen, 1}, {24, 4, kBlue, 1}, {19, 4, kBlue, 1}, {20, 12, kBlue, 1}};
     }},
    {"4x multisampled target resolved",
     [](GlFeatures& f) -> std::vector<Probe> {
         f.Begin(4, true);
         // The edges lie on whole pixels, so all samples of a pixel agree and the resolved colours
         // stay pure, right up to the border.
         f.Draw(GlFeatures::Rect(8, 8, 24, 24, 0.5f, kGreen));
         return {{8, 8, kGreen}, {23, 23, kGreen}, {7, 8, kBlue}, {24, 24, kBlue}};
     }},
    {"BC1 and BC3 textures", [](GlFeatures& f) -> std::vector<Probe> { return BlockTextures(f); }},
    {"BC1 and BC3 textures decoded on the CPU",
     [](GlFeatures& f) -> std::vector<Probe> {
         // The switch is not part of the fixture, so it is turned off again before returning, or
         // later cases would run with it. The probes are those of the case before, as both paths
         // must give the same picture.
         tfD3D11GlDecodeBlocksOnCpu(true);
         std::vector<Probe> probes = BlockTextures(f);
         tfD3D11GlDecodeBlocksOnCpu(false);
         return probes;
     }},
    {"cube map face",
     [](GlFeatures& f) -> std::vector<Probe> {
         f.Begin(1, false, kCubePs);
         uint8_t faces[6][4];
         for (int i = 0; i < 6; ++i)
         {
             // A different colour per face, so a wrong face order shows. Face 5 is 200, 50, 35 and
             // face 1 is 40, 210, 7.
             faces[i][0] = (uint8_t)(40 * i);
             faces[i][1] = (uint8_t)(250 - 40 * i);
             faces[i][2] = (uint8_t)(7 * i);
             faces[i][3] = 255;
         }
         // One entry for each face, in the order +X, -X, +Y, -Y, +Z, -Z.
         D3D11_SUBRESOURCE_DATA init[6];
         for (int i = 0; i < 6; ++i)
             init[i] = {faces[i], 4, 0};
         tfGlRef<ID3D11Texture2D> cube;
         cube.p = f.TexturePublic(1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, 1, 1, 6,
                                  D3D11_RESOURCE_MISC_TEXTURECUBE, init);
         tfGlRef<ID3D11ShaderResourceView> srv;
         srv.p = f.ResourceViewPublic(cube, 0);
         tfGlRef<ID3D11SamplerState> sampler;
         sampler.p = PointSampler(f.DevicePublic());
         ID3D11ShaderResourceView* views[] = {srv};
         ID3D11SamplerState* samplers[] = {sampler};
         f.ContextPublic()->PSSetShaderResources(2, 1, views);
         f.ContextPublic()->PSSetSamplers(0, 1, samplers);
         // The component with the largest magnitude picks the face: in the second direction that
         // is x = -1, so -X. The fourth float only pads the constants to 16 bytes, as constant
         // buffer sizes are multiples of 16.
         const float looks[2][4] = {{0, 0, -1, 0}, {-1, 0.1f, 0.2f, 0}}; // faces -Z (5) and -X (1)
         for (int i = 0; i < 2; ++i)
         {
             tfGlRef<ID3D11Buffer> cb;
             cb.p = f.BufferPublic(looks[i], 16, D3D11_BIND_CONSTANT_BUFFER);
             ID3D11Buffer* cbs[] = {cb};
             f.ContextPublic()->PSSetConstantBuffers(1, 1, cbs);
             // Each direction paints one half of the target. The pixel shader ignores the
             // rectangle's colour.
             f.Draw(GlFeatures::Rect(16.f * i, 0, 16.f * (i + 1), 32, 0, kGreen));
         }
         return {{8, 16, {200, 50, 35, 255}}, {24, 16, {40, 210, 7, 255}}};
     }},
    {"volume slices",
     [](GlFeatures& f) -> std::vector<Probe> {
         f.Begin(1, false, kVolumePs);
         // A 1x1x4 volume: one colour per slice.
         uint8_t slices[4][4];
         for (int i = 0; i < 4; ++i)
         {
             // Slice 0 is 0, 200, 0 and slice 3 is 180, 50, 33, so reading a neighbouring slice
             // changes the result.
             slices[i][0] = (uint8_t)(60 * i);
             slices[i][1] = (uint8_t)(200 - 50 * i);
             slices[i][2] = (uint8_t)(11 * i);
             slices[i][3] = 255;
         }
         // One texel per slice makes both the row pitch and the slice pitch 4 bytes.
         const D3D11_SUBRESOURCE_DATA init{slices, 4, 4};
         D3D11_TEXTURE3D_DESC desc{
             1, 1, 4, 1, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE, 0, 0};
         tfGlRef<ID3D11Texture3D> volume;
         EXPECT_EQ(S_OK, f.DevicePublic()->CreateTexture3D(&desc, &init, &volume.p));
         tfGlRef<ID3D11ShaderResourceView> srv;
         EXPECT_EQ(S_OK, f.DevicePublic()->CreateShaderResourceView(volume.p, nullptr, &srv.p));
         tfGlRef<ID3D11SamplerState> sampler;
         sampler.p = PointSampler(f.DevicePublic());
         ID3D11ShaderResourceView* views[] = {srv};
         ID3D11SamplerState* samplers[] = {sampler};
         f.ContextPublic()->PSSetShaderResources(3, 1, views);
         f.ContextPublic()->PSSetSamplers(0, 1, samplers);
         // Slice centres lie at (i + 0.5) / 4, which is 0.125 for slice 0 and 0.875 for slice 3.
         const float looks[2][4] = {{0.5f, 0.5f, 0.125f, 0}, {0.5f, 0.5f, 0.875f, 0}}; // slices 0 and 3
         for (int i = 0; i < 2; ++i)
         {
             tfGlRef<ID3D11Buffer> cb;
             cb.p = f.BufferPublic(looks[i], 16, D3D11_BIND_CONSTANT_BUFFER);
             ID3D11Buffer* cbs[] = {cb};
             f.ContextPublic()->PSSetConstantBuffers(1, 1, cbs);
             f.Draw(GlFeatures::Rect(16.f * i, 0, 16.f * (i + 1), 32, 0, kGreen));
         }
         return {{8, 16, {0, 200, 0, 255}}, {24, 16, {180, 50, 33, 255}}};
     }},
    {"geometry shader between the stages",
     [](GlFeatures& f) -> std::vector<Probe> {
         f.Begin();
         tfGlRef<ID3DBlob> code;
         code.p = f.CompilePublic(kShiftGs, "gs_5_0");
         tfGlRef<ID3D11GeometryShader> gs;
         // If the compile fails, the geometry stage stays empty and the square is drawn unmoved in
         // green, so the probes fail as well.
         if (code)
         {
             EXPECT_EQ(
                 f.DevicePublic()->CreateGeometryShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, &gs),
                 S_OK);
         }
         const float paint[4] = {1.f, 0.f, 0.f, 1.f};
         tfGlRef<ID3D11Buffer> cb;
         cb.p = f.BufferPublic(paint, 16, D3D11_BIND_CONSTANT_BUFFER);
         ID3D11Buffer* cbs[] = {cb};
         f.ContextPublic()->GSSetConstantBuffers(3, 1, cbs);
         f.ContextPublic()->GSSetShader(gs, nullptr, 0);
         // The shader adds 1 to x in clip space, half of its width of 2 and so 16 of 32 pixels:
         // the square moves from columns 0 to 7 to 16 to 23 and turns red. Blue at (4, 4) shows
         // that the original is not drawn too.
         f.Draw(GlFeatures::Rect(0, 0, 8, 8, 0, kGreen));
         // Begin does not touch the geometry stage, so the case empties it itself.
         f.ContextPublic()->GSSetShader(nullptr, nullptr, 0);
         return {{20, 4, kRed}, {4, 4, kBlue}};
     }},
    {"two render targets at once",
     [](GlFeatures& f) -> std::vector<Probe> {
         f.Begin(1, false, kTwoTargetsPs);
         ID3D11RenderTargetView* targets[] = {f.m_aRtv[0], f.m_aRtv[1]};
         // Replaces the single target bound by Begin. The second one must show the inverse: 255 -
         // 51 = 204 in green and 255 - 0 = 255 in blue.
         f.ContextPublic()->OMSetRenderTargets(2, targets, nullptr);
         f.Draw(GlFeatures::Rect(0, 0, 16, 16, 0, {255, 51, 0, 255}));
         return {{8, 8, {255, 51, 0, 255}, 0}, {8, 8, {0, 204, 255, 255}, 1}, {24, 24, kBlue, 0}, {24, 24, kBlue, 1}};
     }},
};

// Adds the table index as test parameter to the fixture that the cases receive.
class GlFeatureTable : public GlFeatures, public ::testing::WithParamInterface<size_t>
{};

TEST_P(GlFeatureTable, ExpectedPixels)
{
    const FeatureCase& c = kCases[GetParam()];
    SCOPED_TRACE(c.name);
    const std::vector<Probe> probes = c.run(*this);
    // Read only after the case has run, and once per target instead of once per probe.
    std::vector<uint8_t> frames[2] = {Frame(0), Frame(1)};
    for (const Probe& p : probes)
        EXPECT_EQ(tfRgbaText(At(frames[p.target], 32, p.x, p.y)), tfRgbaText(p.colour))
            << c.name << ": pixel " << p.x << "," << p.y << " of target " << p.target;
}

// The range follows the table's size, so a row added to kCases becomes a test without a change
// here.
INSTANTIATE_TEST_SUITE_P(Cases, GlFeatureTable, ::testing::Range<size_t>(0, std::size(kCases)));
} // namespace
