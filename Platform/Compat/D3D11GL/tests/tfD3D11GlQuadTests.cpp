/*
 * Draws a tinted, textured quad through the D3D11 interface and checks the bytes read back.
 * DrawQuadFrame is the common path: it builds the resources, clears, binds, draws and returns the
 * 64x64 frame, which the tests compare with computed colours, with a second draw, with frames from
 * child processes and with the null back end's zeros. Child runs are told apart by
 * TF_GL_FRAME_FILE in the environment, which also names the file that carries the frame back. Two
 * further tests work without the quad, on a plain clear and on the present reader.
 */
#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tfGlTestRig.h"
#include "TestSupport/tfFileBytes.h"

// POSIX leaves it to the program to declare this variable; FrameFromChild copies the child's
// environment from it.
extern char** environ;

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
    static tfRgba Texel(UINT i, UINT j)
    {
        // No channel overflows its byte: the largest values, at texel (3, 3), are 196, 200 and
        // 124. Red tells the column and green the row, so a flipped or shifted image gives other
        // colours.
        return {(uint8_t)(64 * i + 4), (uint8_t)(64 * j + 8), (uint8_t)(4 * (i + j) + 100), 255};
    }

    // Returns the target's bytes, or an empty vector when a shader could not be made, so callers
    // check for empty before they compare: two failed frames would be equal. All resources are
    // made anew in each call, while the context keeps its bindings between calls.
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
        // Five floats a vertex, position then texture coordinate, in strip order. The v coordinate
        // grows downwards while y falls from 1 to -1, so texel row 0 is at the top of the quad.
        const float quad[] = {-1, 1, 0, 0, 0, 1, 1, 0, 1, 0, -1, -1, 0, 0, 1, 1, -1, 0, 1, 1};
        tfGlRef<ID3D11Buffer> vb;
        vb.p = Buffer(quad, sizeof(quad), D3D11_BIND_VERTEX_BUFFER);
        // Column-major storage of scale (0.5, 0.25) and translation (0.25, -0.25), then the tint.
        const float camera[] = {0.5f, 0, 0, 0.25f, 0, 0.25f, 0, -0.25f, 0, 0, 1, 0, 0, 0, 0, 1, 1.f, 0.5f, 0.25f, 1.f};
        // Each group of four floats is a column, and mul with the vector on the left takes its dot
        // product with each. So x becomes 0.5 x + 0.25, running from -0.25 to 0.75, which is
        // pixels 24 to 56 of 64; y becomes 0.25 y - 0.25, running from 0 down to -0.5, which is
        // rows 32 to 48.
        tfGlRef<ID3D11Buffer> cb;
        cb.p = Buffer(camera, sizeof(camera), D3D11_BIND_CONSTANT_BUFFER);
        uint8_t texels[4 * 4 * 4];
        for (UINT j = 0; j < 4; ++j)
            for (UINT i = 0; i < 4; ++i)
                std::memcpy(texels + (j * 4 + i) * 4, Texel(i, j).data(), 4);
        // The row pitch is 16 bytes: four texels of four bytes, without padding.
        D3D11_SUBRESOURCE_DATA init{texels, 16, 0};
        tfGlRef<ID3D11Texture2D> image;
        image.p = Texture(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, 1, 1, 1, 0, &init);
        tfGlRef<ID3D11ShaderResourceView> srv;
        srv.p = ResourceView(image);
        // Point filtering gives every pixel the unmixed value of one texel, which lets the test
        // expect exact bytes.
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
        tfGlRef<ID3D11SamplerState> sampler;
        // An EXPECT, because googletest's ASSERT macros return without a value and so cannot be
        // used in a function that returns a vector.
        EXPECT_EQ(m_Device->CreateSamplerState(&sd, &sampler), S_OK);
        tfGlRef<ID3D11Texture2D> target;
        target.p = Texture(64, 64, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
        tfGlRef<ID3D11RenderTargetView> rtv;
        rtv.p = TargetView(target);

        const float clear[4] = {0.f, 0.2f, 0.4f, 1.f};
        // The clear comes before the draw, so its colour remains around the quad and shows where
        // the edges are.
        m_Context->ClearRenderTargetView(rtv, clear);
        ID3D11RenderTargetView* targets[] = {rtv};
        m_Context->OMSetRenderTargets(1, targets, nullptr);
        D3D11_VIEWPORT vp{0, 0, 64, 64, 0, 1};
        m_Context->RSSetViewports(1, &vp);
        m_Context->IASetInputLayout(layout);
        ID3D11Buffer* vbs[] = {vb};
        // Twenty bytes are the three position floats and the two coordinate floats; the layout
        // above finds the coordinates at byte 12.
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
    // The BGRA format shows whether the channels are put in the order of the format: red 1.0 must
    // arrive in the third byte and blue 0 in the first. Green 0.5 is 127.5 of 255 and is expected
    // as 128.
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
        // The tint of (1, 0.5, 0.25) divides without remainder, as the greens are even and the
        // blues multiples of 4. Texel (1, 1) is (68, 72, 108) and is expected as (68, 36, 27).
        const tfRgba expected = {texel[0], (uint8_t)(texel[1] / 2), (uint8_t)(texel[2] / 4), 255};
        // The middle of the texel's 8x4 block, away from its edges: texel (1, 1) is looked up at x
        // = 24 + 8 + 4 = 36 and y = 32 + 4 + 2 = 38.
        const UINT x = 24 + 8 * t.first + 4, y = 32 + 4 * t.second + 2;
        EXPECT_EQ(tfRgbaText(At(frame, 64, x, y)), tfRgbaText(expected)) << "texel " << t.first << "," << t.second;
    }
    const tfRgba clear = {0, 51, 102, 255};
    // Besides two corners of the target, these points lie one pixel beyond the left, right, top
    // and bottom edges, so a quad one pixel too large on a side fails.
    const std::pair<UINT, UINT> outside[] = {{0, 0}, {23, 40}, {56, 40}, {40, 31}, {40, 48}, {63, 63}};
    for (const auto& p : outside)
        EXPECT_EQ(tfRgbaText(At(frame, 64, p.first, p.second)), tfRgbaText(clear)) << p.first << "," << p.second;
}

// Runs this test program again for the frame-writing test below, with extra environment.
std::vector<uint8_t> FrameFromChild(const std::string& file, const std::vector<std::string>& extraEnv)
{
    // The child gets this process's whole environment, then the file name, then the caller's
    // additions.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back("TF_GL_FRAME_FILE=" + file);
    for (const std::string& e : extraEnv)
        env.push_back(e);
    // These pointers lead into the strings of env, so env must be complete before they are taken
    // and must outlive the spawn: a later push_back could move the strings. The null entry ends
    // the list.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // The filter names the one writing test, so the child does not start children of its own. Both
    // strings are variables because argv needs writable char pointers.
    std::string self = "/proc/self/exe", filter = "--gtest_filter=GlQuad.WritesTheFrameForAParent";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0)
        return {};
    // A child that was killed by a signal or exited with a failure gives an empty vector, which
    // cannot equal the caller's frame, already checked as not empty.
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return tfReadBytes<std::vector<uint8_t>>(file);
}

// The child's half of the next test. In an ordinary run the variable is not set and the test
// skips; in a child it draws the frame and writes the raw bytes to the named file.
TEST_F(GlQuad, WritesTheFrameForAParent)
{
    const char* file = std::getenv("TF_GL_FRAME_FILE");
    if (!file)
        GTEST_SKIP() << "run by FrameIsTheSameInOtherProcesses";
    const std::vector<uint8_t> frame = DrawQuadFrame();
    ASSERT_FALSE(frame.empty());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the child exits and the parent reads the file.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(frame.data()), (std::streamsize)frame.size());
}

TEST_F(GlQuad, FrameIsTheSameInOtherProcesses)
{
    // The variable is set in the children, so this test cannot start further processes from inside
    // one, whatever filter is used.
    if (std::getenv("TF_GL_FRAME_FILE"))
        GTEST_SKIP() << "inside a child run";
    const std::vector<uint8_t> here = DrawQuadFrame();
    ASSERT_FALSE(here.empty());
    // mkdtemp overwrites the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/tfglframeXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string base = folder;
    const std::vector<uint8_t> other = FrameFromChild(base + "/other.bin", {});
    // LP_NUM_THREADS is read by Mesa's llvmpipe software rasteriser; with it the frame must not
    // depend on how the work is split between threads.
    const std::vector<uint8_t> oneThread = FrameFromChild(base + "/one.bin", {"LP_NUM_THREADS=1"});
    EXPECT_EQ(other, here) << "another process";
    EXPECT_EQ(oneThread, here) << "one rasteriser thread";
    // The comparisons above are EXPECTs, so a difference still reaches this cleanup. The files go
    // first because rmdir removes only an empty folder.
    std::remove((base + "/other.bin").c_str());
    std::remove((base + "/one.bin").c_str());
    rmdir(folder);
}

// Keeps a copy of what the present reader was handed. Take is static so that it can serve as a
// plain callback, and finds its object through the user pointer.
struct PresentCapture
{
    std::vector<uint8_t> m_vBytes;
    UINT m_uWidth = 0, m_uHeight = 0;
    DXGI_FORMAT m_eFormat = DXGI_FORMAT_UNKNOWN;
    static void Take(void* user, const uint8_t* bytes, UINT width, UINT height, UINT pitch, DXGI_FORMAT format)
    {
        auto* self = static_cast<PresentCapture*>(user);
        // Copies pitch times height bytes, so any padding at the ends of the rows is copied too.
        self->m_vBytes.assign(bytes, bytes + (size_t)pitch * height);
        self->m_uWidth = width;
        self->m_uHeight = height;
        self->m_eFormat = format;
    }
};

TEST_F(GlQuad, PresentHandsTheDrawnBackBufferToTheReader)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"tfGlPresent";
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(0, u"tfGlPresent", u"", 0, 0, 0, 16, 16, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    tfGlRef<IDXGISwapChain> chain;
    chain.p = SwapChain(window, 16, 8);
    ASSERT_NE(chain.p, nullptr);
    tfGlRef<ID3D11Texture2D> back;
    ASSERT_EQ(chain->GetBuffer(0, &back), S_OK);
    tfGlRef<ID3D11RenderTargetView> rtv;
    rtv.p = TargetView(back);
    const float colour[4] = {0.2f, 0.4f, 0.6f, 1.f};
    m_Context->ClearRenderTargetView(rtv, colour);
    PresentCapture capture;
    // The reader holds the address of a local object, so it is set just before Present and removed
    // right after it, ahead of the ASSERTs that could leave the test.
    tfD3D11SetPresentReader(&PresentCapture::Take, &capture);
    EXPECT_EQ(chain->Present(0, 0), S_OK);
    tfD3D11SetPresentReader(nullptr, nullptr);
    ASSERT_EQ(capture.m_uWidth, 16u);
    ASSERT_EQ(capture.m_uHeight, 8u);
    EXPECT_EQ(capture.m_eFormat, DXGI_FORMAT_R8G8B8A8_UNORM);
    // The last pixel of the 16x8 buffer, so the copy must reach its end. The clear's 0.2, 0.4 and
    // 0.6 become 51, 102 and 153.
    EXPECT_EQ(tfRgbaText(At(capture.m_vBytes, 16, 15, 7)), "51,102,153,255");
    DestroyWindow(window);
}

// The null back end keeps no texels: the clear and the draw are recorded, and the frame read
// back is zeros, the read recorded as such.
TEST_F(GlQuad, NullBackendRecordsTheDrawWithoutDrawing)
{
    // Both names are asked for before the switch, since the null back end reports an empty drawing
    // adapter. The adapter text must begin with the renderer's name and a comma, with more text
    // after them.
    const std::string renderer = tfD3D11GlRenderer();
    const std::string drawing = tfD3D11DrawingAdapter();
    EXPECT_FALSE(renderer.empty());
    EXPECT_EQ(0u, drawing.find(renderer + ", ")) << "the renderer, then the driver: " << drawing;
    EXPECT_GT(drawing.size(), renderer.size() + 2) << drawing;
    ASSERT_STREQ(tfD3D11SelectBackend("null"), "null");
    EXPECT_EQ("", tfD3D11DrawingAdapter()) << "nothing draws";
    // Emptied after the switch and before the frame, so the counts of one Draw and one clear below
    // belong to this frame alone.
    tfD3D11ClearCallLog();
    const std::vector<uint8_t> frame = DrawQuadFrame();
    const uint64_t zeroReads = tfD3D11CountCalls("ZeroReadBack");
    // The GL back end is selected again before the checks on the frame, because a failed ASSERT
    // leaves the test at once.
    ASSERT_STREQ(tfD3D11SelectBackend("gl"), "gl");
    ASSERT_EQ(frame.size(), 64u * 64u * 4u);
    // Pixel (40, 40) lies inside the quad's area, where the GL back end would leave a tinted
    // texel. The count that follows extends the check to the whole frame.
    EXPECT_EQ(tfRgbaText(At(frame, 64, 40, 40)), "0,0,0,0"); // neither the clear nor the quad
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), (std::ptrdiff_t)frame.size());
    EXPECT_EQ(tfD3D11CountCalls("Draw"), 1u);
    EXPECT_EQ(tfD3D11CountCalls("ClearRenderTargetView"), 1u);
    EXPECT_GE(zeroReads, 1u);
}

TEST_F(GlQuad, SameFrameTwiceGivesTheSameBytes)
{
    const std::vector<uint8_t> first = DrawQuadFrame();
    // The second frame is drawn on a context that still has the bindings of the first, so equal
    // bytes also show that they do not influence the result.
    const std::vector<uint8_t> second = DrawQuadFrame();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}
} // namespace
