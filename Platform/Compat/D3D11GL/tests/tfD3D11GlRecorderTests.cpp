// The draw recorder: the clears and draws the GL back end issues, as GL names and values, kept
// only while recording is on.
#include "tfGlTestRig.h"

namespace
{
const char* kRecordVs = R"(
float4 main(float3 pos : POSITION) : SV_Position { return float4(pos, 1); }
)";
const char* kRecordPs = R"(
cbuffer Tint : register(b0) { float4 tint; };
float4 main(float4 pos : SV_Position) : SV_Target { return tint; }
)";

// The values of GL_TRIANGLES, GL_UNSIGNED_INT and GL_FLOAT, against which the recorded numbers are
// compared.
constexpr unsigned kGlTriangles = 0x0004, kGlUnsignedInt = 0x1405, kGlFloat = 0x1406;

// Draw issues one clear and one draw whether or not recording is on, so the test can use it for
// both states. It also returns a pixel, which shows that the recorded draw really reached the
// target.
class GlRecorder : public tfGlRig
{
protected:
    // A clear, then a full-target quad on an 8x8 target in the constant buffer's colour,
    // indexed or plain; returns the pixel (4, 4).
    tfRgba Draw(bool indexed)
    {
        tfGlRef<ID3DBlob> vsCode;
        tfGlRef<ID3D11VertexShader> vs;
        vs.p = VertexShader(kRecordVs, &vsCode);
        tfGlRef<ID3D11PixelShader> ps;
        ps.p = PixelShader(kRecordPs);
        tfGlRef<ID3D11InputLayout> layout;
        layout.p = Layout({{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0}}, vsCode);
        // The first four vertices are the corners the indices use; the plain draw runs through all
        // six. Vertices 3, 4 and 5 repeat the indexed triangle 1, 3, 2 from another starting
        // corner, so both ways cover the whole target with the same winding.
        const float v[] = {-1, 1, 0, 1, 1, 0, -1, -1, 0, 1, -1, 0, -1, -1, 0, 1, 1, 0};
        const uint32_t indices[] = {0, 1, 2, 1, 3, 2};
        tfGlRef<ID3D11Buffer> vb, ib, cb;
        vb.p = Buffer(v, sizeof(v), D3D11_BIND_VERTEX_BUFFER);
        ib.p = Buffer(indices, sizeof(indices), D3D11_BIND_INDEX_BUFFER);
        // The shader's colour comes straight from m_afTint, and the test later compares the
        // recorded constants with the same array.
        cb.p = Buffer(m_afTint, sizeof(m_afTint), D3D11_BIND_CONSTANT_BUFFER);
        tfGlRef<ID3D11Texture2D> target;
        target.p = Texture(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
        tfGlRef<ID3D11RenderTargetView> rtv;
        rtv.p = TargetView(target);
        const float black[4] = {0, 0, 0, 1};
        // The clear happens here, ahead of the draw, which is why it is the first of the two
        // records. Its alpha of 1 is the value the test looks for.
        BindTarget(rtv, 8, 8, black);
        m_Context->IASetInputLayout(layout);
        ID3D11Buffer* vbs[] = {vb};
        const UINT stride = 12, offset = 0;
        m_Context->IASetVertexBuffers(0, 1, vbs, &stride, &offset);
        // Bound for the plain draw as well, which must nevertheless be recorded with no index
        // buffer and an index type of 0.
        m_Context->IASetIndexBuffer(ib, DXGI_FORMAT_R32_UINT, 0);
        m_Context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        m_Context->VSSetShader(vs, nullptr, 0);
        m_Context->PSSetShader(ps, nullptr, 0);
        ID3D11Buffer* cbs[] = {cb};
        m_Context->PSSetConstantBuffers(0, 1, cbs);
        if (indexed)
            m_Context->DrawIndexed(6, 0, 0);
        else
            m_Context->Draw(6, 0);
        return At(Read(target), 8, 4, 4);
    }
    // As stored bytes these are 64, 128, 255 and 255: 0.25 is 63.75 and 0.5 is 127.5 of 255, both
    // rounded up.
    float m_afTint[4] = {0.25f, 0.5f, 1.f, 1.f};
};

TEST_F(GlRecorder, ClearsAndDrawsAreRecordedAsIssuedOnlyWhileOn)
{
    // One row for each way of drawing; the index type is 0 where no indices are read.
    struct Row
    {
        bool m_bIndexed;
        unsigned m_uIndexType;
    };
    for (const Row& row : {Row{true, kGlUnsignedInt}, Row{false, 0u}})
    {
        SCOPED_TRACE(row.m_bIndexed ? "indexed" : "plain");
        // Recording covers the whole of Draw, including the making of resources and the read back,
        // and the test expects just two records from it: these other steps must add none.
        tfD3D11GlRecordDraws(true);
        const tfRgba pixel = Draw(row.m_bIndexed);
        tfD3D11GlRecordDraws(false);
        EXPECT_EQ(pixel, (tfRgba{64, 128, 255, 255}));
        const std::vector<tfD3D11GlDraw> records = tfD3D11GlTakeDraws();
        // An ASSERT, because the lines below index both records. The later size checks guard the
        // first attribute, binding and uniform block in the same way.
        ASSERT_EQ(2u, records.size());
        EXPECT_EQ(tfD3D11GlDraw::E_CLEAR_COLOUR, records[0].m_eKind);
        EXPECT_EQ(1.f, records[0].m_afClear[3]);
        const tfD3D11GlDraw& d = records[1];
        EXPECT_EQ(tfD3D11GlDraw::E_DRAW, d.m_eKind);
        EXPECT_EQ(records[0].m_uFramebuffer, d.m_uFramebuffer) << "the clear's target is the draw's";
        // Zero is GL's name for no program, as it is for no buffer in the checks below.
        EXPECT_NE(0u, d.m_uProgram);
        EXPECT_EQ(kGlTriangles, d.m_uMode);
        EXPECT_EQ(6, d.m_iCount);
        EXPECT_EQ(row.m_uIndexType, d.m_uIndexType);
        EXPECT_EQ(row.m_bIndexed, d.m_uIndexBuffer != 0);
        ASSERT_EQ(1u, d.m_vAttributes.size());
        EXPECT_EQ(3, d.m_vAttributes[0].m_iSize);
        EXPECT_EQ(kGlFloat, d.m_vAttributes[0].m_uType);
        ASSERT_EQ(1u, d.m_vBindings.size());
        // Three floats of four bytes, the stride handed to IASetVertexBuffers.
        EXPECT_EQ(12u, d.m_vBindings[0].m_uStride);
        EXPECT_NE(0u, d.m_vBindings[0].m_uBuffer);
        ASSERT_EQ(1u, d.m_vUniforms.size());
        // The recorded block may be longer than the 16 bytes of the tint; the comparison covers
        // the tint alone.
        ASSERT_GE(d.m_vUniforms[0].m_vBytes.size(), sizeof(m_afTint));
        EXPECT_EQ(0, std::memcmp(d.m_vUniforms[0].m_vBytes.data(), m_afTint, sizeof(m_afTint)))
            << "the constants the draw read";
        // Elements 2 and 3 are the viewport's width and height, here the 8x8 target.
        EXPECT_EQ(8.f, d.m_Fixed.m_afViewport[2]);
        EXPECT_EQ(8.f, d.m_Fixed.m_afViewport[3]);
        // Draw sets no blend state, so D3D11's defaults apply: every sample enabled, and the write
        // bits of all four channels, 1 + 2 + 4 + 8 = 15.
        EXPECT_EQ(0xFFFFFFFFu, d.m_Fixed.m_uSampleMask);
        EXPECT_EQ(15u, d.m_Fixed.m_uColourMask);
    }
    // Off: nothing is kept, and what was taken is gone.
    Draw(true);
    EXPECT_TRUE(tfD3D11GlTakeDraws().empty());
}
} // namespace
