/*
 * Draws a green quad over an 8x8 target cleared black and reads one pixel back: green means the
 * draw went through, black means it was refused whole. DrawWith builds all its resources anew for
 * a single draw setup, steered by the fixture's fields, which a test sets before the call.
 * PlayIndexSteps instead keeps one index buffer alive and rewrites it between draws, so that a
 * range check remembered from earlier contents would show up as a wrong pixel.
 */
#include <cstring>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "tfGlTestRig.h"

namespace
{
const char* kFaultVs = R"(
float4 main(float3 pos : POSITION) : SV_Position { return float4(pos, 1); }
)";
// Constant green, so a covered pixel reads "0,255,0,255" and cannot be mistaken for the black
// clear, "0,0,0,255".
const char* kFaultPs = R"(
float4 main(float4 pos : SV_Position) : SV_Target { return float4(0, 1, 0, 1); }
)";

class GlFaults : public tfGlRig
{
protected:
    // Replaces the first of the six indices; 0 gives the proper quad, and 4 or more points past
    // the four vertices.
    uint32_t m_iFirstIndex = 0;
    UINT m_uPlainCount = 0; // non-zero: a plain Draw of this many vertices instead
    UINT m_uProbe = 4;      // the pixel read: (probe, probe)
    // A full-target pair of triangles on an 8x8 target cleared black; returns pixel (4, 4) after the draw.
    tfRgba DrawWith(ID3D11PixelShader* ps, UINT indexCount, UINT startIndex)
    {
        tfGlRef<ID3DBlob> vsCode;
        tfGlRef<ID3D11VertexShader> vs;
        vs.p = VertexShader(kFaultVs, &vsCode);
        tfGlRef<ID3D11InputLayout> layout;
        layout.p = Layout({{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0}}, vsCode);
        const float v[] = {-1, 1, 0, 1, 1, 0, -1, -1, 0, 1, -1, 0};
        // The first triangle is the upper left half, the second the lower right. The centre of
        // pixel (4, 4) is (4.5, 4.5), beyond the diagonal x + y = 8, so it belongs to the second
        // triangle. A bad first index spoils only the first one, and black at (4, 4) therefore
        // proves that the whole draw was dropped.
        const uint32_t indices[] = {m_iFirstIndex, 1, 2, 1, 3, 2};
        tfGlRef<ID3D11Buffer> vb, ib;
        vb.p = Buffer(v, sizeof(v), D3D11_BIND_VERTEX_BUFFER);
        ib.p = Buffer(indices, sizeof(indices), D3D11_BIND_INDEX_BUFFER);
        tfGlRef<ID3D11Texture2D> target;
        target.p = Texture(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
        tfGlRef<ID3D11RenderTargetView> rtv;
        rtv.p = TargetView(target);
        const float black[4] = {0, 0, 0, 1};
        m_Context->ClearRenderTargetView(rtv, black);
        ID3D11RenderTargetView* targets[] = {rtv};
        m_Context->OMSetRenderTargets(1, targets, nullptr);
        D3D11_VIEWPORT vp{0, 0, 8, 8, 0, 1};
        m_Context->RSSetViewports(1, &vp);
        m_Context->IASetInputLayout(layout);
        ID3D11Buffer* vbs[] = {vb};
        const UINT stride = 12, offset = 0;
        m_Context->IASetVertexBuffers(0, 1, vbs, &stride, &offset);
        m_Context->IASetIndexBuffer(ib, DXGI_FORMAT_R32_UINT, 0);
        m_Context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        m_Context->VSSetShader(vs, nullptr, 0);
        m_Context->PSSetShader(ps, nullptr, 0);
        // In this mode indexCount and startIndex are ignored, and the vertices are taken in buffer
        // order.
        if (m_uPlainCount)
            m_Context->Draw(m_uPlainCount, 0);
        else
        {
            // The same draw is issued twice so that a message logged per draw would be counted
            // twice; the picture is the same after one or two.
            m_Context->DrawIndexed(indexCount, startIndex, 0);
            m_Context->DrawIndexed(indexCount, startIndex, 0);
        }
        return At(Read(target), 8, m_uProbe, m_uProbe);
    }

    // One step of a life of an index buffer of kIndices indices: the indices written (the quad's
    // six over and over, index `at` set to `value`), then DrawIndexed(count, start).
    static constexpr UINT kIndices = 256;
    // A row sets one index in an otherwise valid buffer and names the range to draw. The buffer is
    // refilled for each step, so a bad value does not carry over to the next row.
    struct IndexStep
    {
        const char* m_szName;
        UINT m_uAt;
        uint32_t m_uValue;
        UINT m_uCount, m_uStart;
        const char* m_szPixel; // pixel (4, 4) after the draw
    };
    // The steps on one buffer, written by UpdateSubresource (default usage) or by Map (dynamic).
    void PlayIndexSteps(ID3D11PixelShader* ps, const std::vector<IndexStep>& steps, D3D11_USAGE usage)
    {
        tfGlRef<ID3DBlob> vsCode;
        tfGlRef<ID3D11VertexShader> vs;
        vs.p = VertexShader(kFaultVs, &vsCode);
        tfGlRef<ID3D11InputLayout> layout;
        layout.p = Layout({{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0}}, vsCode);
        const float v[] = {-1, 1, 0, 1, 1, 0, -1, -1, 0, 1, -1, 0};
        tfGlRef<ID3D11Buffer> vb, ib;
        vb.p = Buffer(v, sizeof(v), D3D11_BIND_VERTEX_BUFFER);
        // The buffer starts as all zeros; the first step fills it before anything is drawn from
        // it.
        std::vector<uint32_t> indices(kIndices);
        ib.p = Buffer(indices.data(), kIndices * 4, D3D11_BIND_INDEX_BUFFER, usage);
        tfGlRef<ID3D11Texture2D> target;
        target.p = Texture(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
        tfGlRef<ID3D11RenderTargetView> rtv;
        rtv.p = TargetView(target);
        for (const IndexStep& step : steps)
        {
            SCOPED_TRACE(step.m_szName);
            const uint32_t quad[] = {0, 1, 2, 1, 3, 2};
            // 256 is not a multiple of 6, so the last four indices are an unfinished quad; 252 is
            // the longest run of whole quads.
            for (UINT i = 0; i < kIndices; ++i)
                indices[i] = quad[i % 6];
            indices[step.m_uAt] = step.m_uValue;
            if (usage == D3D11_USAGE_DYNAMIC)
            {
                D3D11_MAPPED_SUBRESOURCE mapped{};
                // Discard leaves the old contents undefined, so all 256 indices are copied and not
                // just the changed one.
                ASSERT_EQ(m_Context->Map(ib, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
                std::memcpy(mapped.pData, indices.data(), kIndices * 4);
                m_Context->Unmap(ib, 0);
            }
            else
                m_Context->UpdateSubresource(ib, 0, nullptr, indices.data(), 0, 0);
            const float black[4] = {0, 0, 0, 1};
            // Cleared for every step, or the green of an earlier step would hide a refused draw.
            m_Context->ClearRenderTargetView(rtv, black);
            ID3D11RenderTargetView* targets[] = {rtv};
            m_Context->OMSetRenderTargets(1, targets, nullptr);
            D3D11_VIEWPORT vp{0, 0, 8, 8, 0, 1};
            m_Context->RSSetViewports(1, &vp);
            m_Context->IASetInputLayout(layout);
            ID3D11Buffer* vbs[] = {vb};
            const UINT stride = 12, offset = 0;
            m_Context->IASetVertexBuffers(0, 1, vbs, &stride, &offset);
            m_Context->IASetIndexBuffer(ib, DXGI_FORMAT_R32_UINT, 0);
            m_Context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
            m_Context->VSSetShader(vs, nullptr, 0);
            m_Context->PSSetShader(ps, nullptr, 0);
            m_Context->DrawIndexed(step.m_uCount, step.m_uStart, 0);
            m_Context->DrawIndexed(step.m_uCount, step.m_uStart, 0);
            EXPECT_EQ(tfRgbaText(At(Read(target), 8, 4, 4)), step.m_szPixel);
        }
    }
};

TEST_F(GlFaults, ValidPipelineDraws)
{
    tfGlRef<ID3D11PixelShader> ps;
    ps.p = PixelShader(kFaultPs);
    EXPECT_EQ(tfRgbaText(DrawWith(ps, 6, 0)), "0,255,0,255");
}

TEST_F(GlFaults, ForeignShaderBytesDrawNothingAndLogOnce)
{
    tfRecordingLog log;
    // Creation is expected to succeed even for these bytes; the error is expected once, though
    // DrawWith draws twice with the shader.
    const uint8_t junk[] = {'D', 'X', 'B', 'C', 1, 2, 3, 4, 5, 6, 7, 8};
    tfGlRef<ID3D11PixelShader> ps;
    ASSERT_EQ(m_Device->CreatePixelShader(junk, sizeof(junk), nullptr, &ps), S_OK);
    EXPECT_EQ(tfRgbaText(DrawWith(ps, 6, 0)), "0,0,0,255");
    EXPECT_EQ(log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ERROR && r.m_sText.find("Shader program") != std::string::npos;
    }),
              1u);
}

TEST_F(GlFaults, IndexPastTheVertexBufferIsRefused)
{
    tfGlRef<ID3D11PixelShader> ps;
    ps.p = PixelShader(kFaultPs);
    m_iFirstIndex = 7; // index 7 of 4 vertices
    EXPECT_EQ(tfRgbaText(DrawWith(ps, 6, 0)), "0,0,0,255");
}

TEST_F(GlFaults, PlainDrawPastTheVertexBufferIsRefused)
{
    tfGlRef<ID3D11PixelShader> ps;
    ps.p = PixelShader(kFaultPs);
    // Pixel (4, 4) lies in the second triangle, which three vertices do not reach, so the probe
    // moves to (2, 2).
    m_uProbe = 2;      // inside the first triangle (upper left)
    m_uPlainCount = 3; // the buffer holds 4 vertices
    EXPECT_EQ(tfRgbaText(DrawWith(ps, 6, 0)), "0,255,0,255");
    // Six vertices from a buffer of four. The first triangle alone would still cover the probe, so
    // black means nothing at all was drawn.
    m_uPlainCount = 6;
    EXPECT_EQ(tfRgbaText(DrawWith(ps, 6, 0)), "0,0,0,255");
}

// The indices a draw reads are checked against the vertex buffer however the index buffer last
// changed: a bad index outside the drawn range refuses nothing, one inside it (at the range's
// ends or deep inside) refuses the draw, and writing the buffer again lifts the refusal.
TEST_F(GlFaults, IndexCheckFollowsEveryUpdateOfTheIndexBuffer)
{
    tfGlRef<ID3D11PixelShader> ps;
    ps.p = PixelShader(kFaultPs);
    // A draw reads the indices from start to start + count - 1: 126 from 0 stops at 125 and 120
    // from 132 begins at 132, both missing index 130, while 186 from 6 ends exactly on 191. The
    // value 4 is the smallest bad one for four vertices. Starts are multiples of 6 to begin on a
    // whole quad.
    const std::vector<IndexStep> steps = {
        {"all in range, the whole buffer", 0, 0, 252, 0, "0,255,0,255"},
        {"bad index after the drawn quad", 200, 7, 6, 0, "0,255,0,255"},
        {"bad index in the drawn quad", 3, 7, 6, 0, "0,0,0,255"},
        {"written again, in range", 3, 1, 6, 0, "0,255,0,255"},
        {"bad index deep inside a long range", 130, 9, 252, 0, "0,0,0,255"},
        {"the same index, a range that ends before it", 130, 9, 126, 0, "0,255,0,255"},
        {"the same index, a range that starts after it", 130, 9, 120, 132, "0,255,0,255"},
        {"bad index at the last index drawn", 191, 4, 186, 6, "0,0,0,255"},
        {"bad index at the first index drawn", 66, 4, 60, 66, "0,0,0,255"},
        {"written again, the whole buffer", 66, 2, 252, 0, "0,255,0,255"},
    };
    for (D3D11_USAGE usage : {D3D11_USAGE_DEFAULT, D3D11_USAGE_DYNAMIC})
    {
        SCOPED_TRACE(usage == D3D11_USAGE_DEFAULT ? "UpdateSubresource" : "Map");
        PlayIndexSteps(ps, steps, usage);
    }
}

TEST_F(GlFaults, IndexRangePastTheBufferIsRefused)
{
    tfGlRef<ID3D11PixelShader> ps;
    ps.p = PixelShader(kFaultPs);
    // Six indices from 1 would read 1 to 6, one past the last of the buffer's six.
    EXPECT_EQ(tfRgbaText(DrawWith(ps, 6, 1)), "0,0,0,255");
    // The first six indices are valid and would paint the probe, so black shows that the draw is
    // not cut down to the part that fits.
    EXPECT_EQ(tfRgbaText(DrawWith(ps, 1000000, 0)), "0,0,0,255");
}
} // namespace
