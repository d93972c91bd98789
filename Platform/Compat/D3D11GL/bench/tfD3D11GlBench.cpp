// 10,000 small textured triangles at 1280x720 in 100 draws, a constant-buffer change per draw:
// through the Direct3D 11 stand-in on its GL back end, and the same frame drawn by GL directly;
// and the null back end's clear of a large target against that of a small one.
#include <benchmark/benchmark.h>

// Times one frame drawn two ways, and separately the cost of null back end clears at two target
// sizes. Both frame benchmarks take their vertices and texture from the same helpers, do their
// setup before the timed loop, and then clear, draw with a new tint per draw and read the picture
// back in each iteration. The two must stay alike in geometry, formats and draw count, or the
// ratio that main reports compares different work. The clear benchmark uses neither helper and
// yields a ratio of its own. The macro has to precede the GL header, which declares its function
// prototypes only when it is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "tfD3D11Gl.h"
#include "tfD3DCompiler.h"

namespace
{
// kPerDraw counts triangles, so vertex counts and offsets multiply it by 3. 100 draws of 100 make
// the 10,000 triangles.
constexpr int kWidth = 1280, kHeight = 720, kDraws = 100, kPerDraw = 100;

// Triangles of 10 pixels on a grid, x y u v per vertex, in clip space.
std::vector<float> Triangles()
{
    std::vector<float> v;
    for (int t = 0; t < kDraws * kPerDraw; ++t)
    {
        // 120 columns 10 pixels apart and rows 8 pixels apart, starting at (20, 20). Triangle 121
        // is column 1 of row 1, at (30, 28). The last row is 83, whose triangles end at y = 694,
        // so the whole grid stays inside the 720 lines.
        const float x = (float)(t % 120) * 10.f + 20.f, y = (float)(t / 120) * 8.f + 20.f;
        const float corners[3][2] = {{x, y}, {x + 10, y}, {x, y + 10}};
        for (const auto& c : corners)
        {
            // Pixels to clip space: x = 20 gives 20 / 640 - 1 = -0.96875. The next line flips y,
            // because pixel rows count downwards and clip space points up.
            v.push_back(c[0] / (kWidth / 2.f) - 1.f);
            v.push_back(1.f - c[1] / (kHeight / 2.f));
            // Dividing by the texture's side of 64 maps one texel to one pixel.
            v.push_back(c[0] / 64.f);
            v.push_back(c[1] / 64.f);
        }
    }
    return v;
}

std::vector<uint8_t> Checker()
{
    std::vector<uint8_t> t(64 * 64 * 4);
    for (int i = 0; i < 64 * 64; ++i)
    {
        // Squares of 8 texels: the column and row of the square are added and an odd sum is the
        // bright colour. Texel 8 of row 0 gives 1 + 0 and is bright; texel 8 of row 8 gives 1 + 1
        // and is dark.
        const bool on = ((i % 64) / 8 + (i / 64) / 8) % 2;
        t[i * 4 + 0] = on ? 220 : 30;
        t[i * 4 + 1] = on ? 180 : 60;
        t[i * 4 + 2] = 90;
        t[i * 4 + 3] = 255;
    }
    return t;
}

const char* kVs = R"(
cbuffer Draw : register(b0) { float4 tint; };
struct VOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; float4 col : COLOR0; };
VOut main(float2 pos : POSITION, float2 uv : TEXCOORD0) { VOut o; o.pos = float4(pos, 0, 1); o.uv = uv; o.col = tint; return o; }
)";
const char* kPs = R"(
Texture2D image : register(t0);
SamplerState s : register(s0);
float4 main(float4 pos : SV_Position, float2 uv : TEXCOORD0, float4 col : COLOR0) : SV_Target { return image.Sample(s, uv) * col; }
)";

void ThroughStandIn(benchmark::State& state)
{
    // The last argument 0 keeps a value the user has already set. DirectGl makes the same call, so
    // both sides ask for the same kind of renderer.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // The returned name is compared, so the benchmark is skipped rather than timed on some other
    // back end.
    if (std::string(tfD3D11SelectBackend("gl")) != "gl")
    {
        state.SkipWithError("no OpenGL");
        return;
    }
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &device, nullptr,
                      &context);
    ID3DBlob *vsCode = nullptr, *psCode = nullptr;
    D3DCompile(kVs, strlen(kVs), "bench", nullptr, nullptr, "main", "vs_5_0", 0, 0, &vsCode, nullptr);
    D3DCompile(kPs, strlen(kPs), "bench", nullptr, nullptr, "main", "ps_5_0", 0, 0, &psCode, nullptr);
    ID3D11VertexShader* vs = nullptr;
    ID3D11PixelShader* ps = nullptr;
    device->CreateVertexShader(vsCode->GetBufferPointer(), vsCode->GetBufferSize(), nullptr, &vs);
    device->CreatePixelShader(psCode->GetBufferPointer(), psCode->GetBufferSize(), nullptr, &ps);
    // Position and uv are two floats each, so uv starts at byte 8 and a vertex takes 16, the
    // stride bound below.
    const D3D11_INPUT_ELEMENT_DESC elements[] = {{"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, 0, 0},
                                                 {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 8, 0, 0}};
    ID3D11InputLayout* layout = nullptr;
    device->CreateInputLayout(elements, 2, vsCode->GetBufferPointer(), vsCode->GetBufferSize(), &layout);
    const std::vector<float> verts = Triangles();
    // 30,000 vertices of 4 floats, 480,000 bytes in all.
    D3D11_BUFFER_DESC vbd{(UINT)(verts.size() * 4), D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    D3D11_SUBRESOURCE_DATA vinit{verts.data(), 0, 0};
    ID3D11Buffer* vb = nullptr;
    device->CreateBuffer(&vbd, &vinit, &vb);
    // One float4 is 16 bytes, and Direct3D wants constant buffer sizes in multiples of 16. Dynamic
    // usage with CPU write access is what allows the discarding Map in the loop.
    D3D11_BUFFER_DESC cbd{16, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    ID3D11Buffer* cb = nullptr;
    device->CreateBuffer(&cbd, nullptr, &cb);
    const std::vector<uint8_t> checker = Checker();
    D3D11_TEXTURE2D_DESC td{
        64, 64, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
    // The row pitch is 64 texels of 4 bytes.
    D3D11_SUBRESOURCE_DATA tinit{checker.data(), 256, 0};
    ID3D11Texture2D* texture = nullptr;
    device->CreateTexture2D(&td, &tinit, &texture);
    ID3D11ShaderResourceView* srv = nullptr;
    device->CreateShaderResourceView(texture, nullptr, &srv);
    D3D11_TEXTURE2D_DESC rd{
        kWidth, kHeight, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET, 0, 0};
    ID3D11Texture2D* target = nullptr;
    device->CreateTexture2D(&rd, nullptr, &target);
    ID3D11RenderTargetView* rtv = nullptr;
    device->CreateRenderTargetView(target, nullptr, &rtv);
    // CopyResource needs matching size and format, so the description starts from the target's. A
    // staging texture may have no bind flags, and CPU read access is what lets it be mapped.
    D3D11_TEXTURE2D_DESC sd = rd;
    sd.BindFlags = 0;
    sd.Usage = D3D11_USAGE_STAGING;
    sd.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    ID3D11Texture2D* staging = nullptr;
    device->CreateTexture2D(&sd, nullptr, &staging);

    context->OMSetRenderTargets(1, &rtv, nullptr);
    D3D11_VIEWPORT vp{0, 0, kWidth, kHeight, 0, 1};
    context->RSSetViewports(1, &vp);
    context->IASetInputLayout(layout);
    const UINT stride = 16, offset = 0;
    context->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->VSSetShader(vs, nullptr, 0);
    context->PSSetShader(ps, nullptr, 0);
    context->VSSetConstantBuffers(0, 1, &cb);
    context->PSSetShaderResources(0, 1, &srv);
    for (auto _ : state)
    {
        const float clear[4] = {0.1f, 0.1f, 0.1f, 1.f};
        context->ClearRenderTargetView(rtv, clear);
        for (int d = 0; d < kDraws; ++d)
        {
            D3D11_MAPPED_SUBRESOURCE m{};
            // Discarding hands out fresh contents for the buffer, so draws already issued keep the
            // tint they were given.
            context->Map(cb, 0, D3D11_MAP_WRITE_DISCARD, 0, &m);
            // Draw 25 gets (1, 0.25, 0.75, 1); DirectGl must use the same formula.
            const float tint[4] = {1.f, d / 100.f, 1.f - d / 100.f, 1.f};
            memcpy(m.pData, tint, 16);
            context->Unmap(cb, 0);
            // 300 vertices per draw, so draw 2 starts at vertex 600.
            context->Draw(kPerDraw * 3, (UINT)(d * kPerDraw * 3));
        }
        // Reading the picture back makes the frame finish inside the timed loop. Without it, work
        // still queued could fall outside the measurement.
        context->CopyResource(staging, target);
        D3D11_MAPPED_SUBRESOURCE m{};
        context->Map(staging, 0, D3D11_MAP_READ, 0, &m);
        benchmark::DoNotOptimize(m.pData);
        context->Unmap(staging, 0);
    }
    for (IUnknown* o :
         std::initializer_list<IUnknown*>{staging, rtv, target, srv, texture, cb, vb, layout, ps, vs, psCode, vsCode})
        o->Release();
    // The context still refers to the objects bound before the loop, so the state is cleared to
    // let go of them before the context itself is released.
    context->ClearState();
    context->Release();
    device->Release();
}

GLuint Stage(GLenum type, const char* text)
{
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
}

void DirectGl(benchmark::State& state)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // The function belongs to an EGL extension, so it is fetched at run time. If it is absent the
    // display stays EGL_NO_DISPLAY and the benchmark is skipped. The surfaceless platform needs no
    // window system.
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display =
        getDisplay ? getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr) : EGL_NO_DISPLAY;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API))
    {
        state.SkipWithError("no OpenGL");
        return;
    }
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           4,       EGL_CONTEXT_MINOR_VERSION, 5, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // Neither a config nor a surface is given, so there is no default framebuffer to draw to; all
    // drawing goes to the framebuffer object made below.
    EGLContext ctx = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx);
    const GLuint program = glCreateProgram();
    glAttachShader(program,
                   Stage(GL_VERTEX_SHADER, "#version 450\nlayout(location=0) in vec2 p; layout(location=1) in vec2 t;\n"
                                           "uniform vec4 tint; out vec2 uv; out vec4 col;\n"
                                           "void main(){ gl_Position = vec4(p, 0, 1); uv = t; col = tint; }\n"));
    glAttachShader(program,
                   Stage(GL_FRAGMENT_SHADER, "#version 450\nin vec2 uv; in vec4 col; uniform sampler2D image;\n"
                                             "out vec4 o; void main(){ o = texture(image, uv) * col; }\n"));
    glLinkProgram(program);
    glUseProgram(program);
    const GLint tintAt = glGetUniformLocation(program, "tint");
    const std::vector<float> verts = Triangles();
    GLuint vao = 0, vbo = 0, tex = 0, rt = 0, fbo = 0;
    glCreateVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glCreateBuffers(1, &vbo);
    glNamedBufferData(vbo, (GLsizeiptr)(verts.size() * 4), verts.data(), GL_STATIC_DRAW);
    // Both attributes read from binding 0 with stride 16, at offsets 0 and 8, the same layout as
    // the input elements in ThroughStandIn.
    glVertexArrayVertexBuffer(vao, 0, vbo, 0, 16);
    glVertexArrayAttribFormat(vao, 0, 2, GL_FLOAT, GL_FALSE, 0);
    glVertexArrayAttribFormat(vao, 1, 2, GL_FLOAT, GL_FALSE, 8);
    glVertexArrayAttribBinding(vao, 0, 0);
    glVertexArrayAttribBinding(vao, 1, 0);
    glEnableVertexArrayAttrib(vao, 0);
    glEnableVertexArrayAttrib(vao, 1);
    const std::vector<uint8_t> checker = Checker();
    glCreateTextures(GL_TEXTURE_2D, 1, &tex);
    glTextureStorage2D(tex, 1, GL_RGBA8, 64, 64);
    glTextureSubImage2D(tex, 0, 0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, checker.data());
    // GL's default minification filter works across mip levels and this texture has one. Linear is
    // also Direct3D's default when no sampler is bound, as in ThroughStandIn.
    glTextureParameteri(tex, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glBindTextureUnit(0, tex);
    glCreateTextures(GL_TEXTURE_2D, 1, &rt);
    glTextureStorage2D(rt, 1, GL_RGBA8, kWidth, kHeight);
    glCreateFramebuffers(1, &fbo);
    glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, rt, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, kWidth, kHeight);
    // Allocated once, outside the loop, so the frames do not pay for it.
    std::vector<uint8_t> pixels((size_t)kWidth * kHeight * 4);
    for (auto _ : state)
    {
        const float clear[4] = {0.1f, 0.1f, 0.1f, 1.f};
        glClearNamedFramebufferfv(fbo, GL_COLOR, 0, clear);
        for (int d = 0; d < kDraws; ++d)
        {
            // The uniform stands in for the constant buffer change of the other side.
            glUniform4f(tintAt, 1.f, d / 100.f, 1.f - d / 100.f, 1.f);
            glDrawArrays(GL_TRIANGLES, d * kPerDraw * 3, kPerDraw * 3);
        }
        // Reading into client memory returns only once the draws are done, the counterpart of the
        // staging copy and Map.
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, ctx);
}

// The null back end keeps no texels: a clear of a 4096 x 4096 target costs what a clear of a
// 64 x 64 one does. Each side is 1,000 clears of its target (call log on, as in the game), the
// two in turn; counter "ratio" is the large target's time over the small one's.
void NullClearLargeOverSmallInTurn(benchmark::State& state)
{
    if (std::string(tfD3D11SelectBackend("null")) != "null")
    {
        state.SkipWithError("the null back end could not be chosen");
        return;
    }
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &device, nullptr,
                      &context);
    ID3D11Texture2D* textures[2] = {};
    ID3D11RenderTargetView* views[2] = {};
    // Index 0 is the large target and index 1 the small one. The large one has 4,096 times the
    // texels, so a clear that touched them would show plainly in the ratio.
    const UINT sides[2] = {4096, 64};
    for (int i = 0; i < 2; ++i)
    {
        D3D11_TEXTURE2D_DESC d{
            sides[i], sides[i], 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET,
            0,        0};
        device->CreateTexture2D(&d, nullptr, &textures[i]);
        device->CreateRenderTargetView(textures[i], nullptr, &views[i]);
    }
    const float colour[4] = {0.1f, 0.2f, 0.3f, 1.f};
    auto clears = [&](ID3D11RenderTargetView* view) {
        // Times the clears by CPU time instead of elapsed time, so moments when the thread is not
        // running do not count.
        const double start = tfThreadCPUSeconds();
        for (int i = 0; i < 1000; ++i)
            context->ClearRenderTargetView(view, colour);
        return tfThreadCPUSeconds() - start;
    };
    // The order of the two callables matters: the large target comes first, as the numerator of
    // the ratio.
    tfBenchSidesInTurn(
        state, [&] { return clears(views[0]); }, [&] { return clears(views[1]); });
    for (int i = 0; i < 2; ++i)
    {
        views[i]->Release();
        textures[i]->Release();
    }
    context->Release();
    device->Release();
    // Leaves the GL back end selected instead of the null one chosen at the top.
    tfD3D11SelectBackend("gl");
}
} // namespace

// Process CPU time: the software rasteriser's threads draw for both sides, and the main thread's
// time alone leaves out whatever they did.
BENCHMARK(ThroughStandIn)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DirectGl)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(NullClearLargeOverSmallInTurn)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The names are those the two frame benchmarks are registered under, so renaming either
    // function means changing it here as well.
    return tfRunBenchmarksWithRatio(argc, argv, "ThroughStandIn", "DirectGl",
                                    "the stand-in's frame time over direct GL's (target: at most 1.3)");
}
