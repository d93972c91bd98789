/*
 * Gives pixel tests a fixture that starts the GL back end, creates a device and context, and
 * offers short helpers for shaders, textures, buffers, targets and read-back. A typical test
 * compiles shaders, creates resources, binds a target and a strip, draws, then passes the texture
 * through Read and picks pixels with At. The creating helpers report failure as a non-fatal test
 * failure and return null, so a test goes on after one. What they return belongs to the caller,
 * who can hold it in the small owning pointer defined here.
 */
#pragma once
// A device on the GL back end, render targets and read-back for the pixel tests.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tfD3D11Control.h"
#include "tfD3D11Gl.h"
#include "tfD3DCompiler.h"

using tfRgba = std::array<uint8_t, 4>;

// Owns one COM reference and releases it on destruction. It takes over a pointer without AddRef,
// and copying is deleted because two owners would release the same reference twice.
template <class T>
struct tfGlRef
{
    T* p = nullptr;
    tfGlRef() = default;
    tfGlRef(const tfGlRef&) = delete;
    tfGlRef& operator=(const tfGlRef&) = delete;
    ~tfGlRef()
    {
        if (p)
            p->Release();
    }
    // Takes `fresh` and releases what was held before.
    void Reset(T* fresh)
    {
        // The old reference goes before the new one is stored, so passing the pointer already held
        // needs a second reference owned by the caller.
        if (p)
            p->Release();
        p = fresh;
    }
    // Hands out the raw slot for functions that return an object through a pointer. It releases
    // nothing, so the holder must be empty or the reference it holds is lost.
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    operator T*() const { return p; }
};

// Each test gets its own device and context, while the back end behind them is started once for
// the whole process.
class tfGlRig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        std::string why;
        // The skip returns from SetUp with both pointers still null, which is why TearDown and the
        // destructor test them.
        if (!tfD3D11GlAvailable(&why))
            GTEST_SKIP() << "no OpenGL here: " << why;
        ASSERT_STREQ(tfD3D11SelectBackend("gl"), "gl");
        // Taken before the device is created, so GL errors raised by the creation itself count
        // against the test too.
        m_uErrorsBefore = tfD3D11GlErrorCount();
        D3D_FEATURE_LEVEL level;
        ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                    &m_Device, &level, &m_Context),
                  S_OK);
    }
    void TearDown() override
    {
        // A skipped test has no device and no starting count to compare with. Errors raised by the
        // releases in the destructor come after this check.
        if (m_Device)
        {
            EXPECT_EQ(tfD3D11GlErrorCount(), m_uErrorsBefore) << "GL errors during the test";
        }
    }

    // Returns the compiled code with one reference for the caller, or null after a failure. The
    // compiler's message becomes the text of the failed expectation, and its blob is released
    // here.
    ID3DBlob* Compile(const std::string& src, const char* target, const char* entry = "main")
    {
        ID3DBlob* code = nullptr;
        ID3DBlob* errors = nullptr;
        const HRESULT hr =
            D3DCompile(src.data(), src.size(), "rig.hlsl", nullptr, nullptr, entry, target, 0, 0, &code, &errors);
        std::string text = errors ? std::string(static_cast<const char*>(errors->GetBufferPointer())) : "";
        if (errors)
            errors->Release();
        EXPECT_EQ(hr, S_OK) << text;
        return code;
    }
    // The compiled code stays with the caller through `keep`, because Layout needs the same bytes
    // to match elements with shader inputs. The caller releases both objects.
    ID3D11VertexShader* VertexShader(const std::string& src, ID3DBlob** keep)
    {
        *keep = Compile(src, "vs_5_0");
        ID3D11VertexShader* vs = nullptr;
        if (*keep)
        {
            EXPECT_EQ(m_Device->CreateVertexShader((*keep)->GetBufferPointer(), (*keep)->GetBufferSize(), nullptr, &vs),
                      S_OK);
        }
        return vs;
    }
    ID3D11PixelShader* PixelShader(const std::string& src)
    {
        // The code is needed only while the shader is created, so the holder drops it on return.
        tfGlRef<ID3DBlob> code;
        code.p = Compile(src, "ps_5_0");
        ID3D11PixelShader* ps = nullptr;
        if (code)
        {
            EXPECT_EQ(m_Device->CreatePixelShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, &ps), S_OK);
        }
        return ps;
    }
    // `vs` is read without a null test, so check the blob from VertexShader before coming here.
    ID3D11InputLayout* Layout(const std::vector<D3D11_INPUT_ELEMENT_DESC>& elements, ID3DBlob* vs)
    {
        ID3D11InputLayout* layout = nullptr;
        EXPECT_EQ(m_Device->CreateInputLayout(elements.data(), (UINT)elements.size(), vs->GetBufferPointer(),
                                              vs->GetBufferSize(), &layout),
                  S_OK);
        return layout;
    }
    ID3D11Texture2D* Texture(UINT w, UINT h, DXGI_FORMAT format, UINT bind, UINT samples = 1, UINT mips = 1,
                             UINT slices = 1, UINT misc = 0, const D3D11_SUBRESOURCE_DATA* init = nullptr,
                             D3D11_USAGE usage = D3D11_USAGE_DEFAULT, UINT cpu = 0)
    {
        D3D11_TEXTURE2D_DESC d{w, h, mips, slices, format, {samples, 0}, usage, bind, cpu, misc};
        ID3D11Texture2D* t = nullptr;
        EXPECT_EQ(m_Device->CreateTexture2D(&d, init, &t), S_OK);
        return t;
    }
    ID3D11RenderTargetView* TargetView(ID3D11Texture2D* t)
    {
        ID3D11RenderTargetView* v = nullptr;
        EXPECT_EQ(m_Device->CreateRenderTargetView(t, nullptr, &v), S_OK);
        return v;
    }
    ID3D11ShaderResourceView* ResourceView(ID3D11Texture2D* t, UINT firstMip = 0)
    {
        D3D11_SHADER_RESOURCE_VIEW_DESC d{DXGI_FORMAT_UNKNOWN, firstMip, 0, 0, 0};
        ID3D11ShaderResourceView* v = nullptr;
        EXPECT_EQ(m_Device->CreateShaderResourceView(t, &d, &v), S_OK);
        return v;
    }
    ID3D11Buffer* Buffer(const void* bytes, UINT size, UINT bind, D3D11_USAGE usage = D3D11_USAGE_DEFAULT)
    {
        // Direct3D wants CPU write access on a dynamic buffer and refuses it on a default one, so
        // the flag follows the usage.
        D3D11_BUFFER_DESC d{size, usage, bind, usage == D3D11_USAGE_DYNAMIC ? (UINT)D3D11_CPU_ACCESS_WRITE : 0u, 0, 0};
        D3D11_SUBRESOURCE_DATA init{bytes, 0, 0};
        ID3D11Buffer* b = nullptr;
        // With null `bytes` the buffer is created without initial data.
        EXPECT_EQ(m_Device->CreateBuffer(&d, bytes ? &init : nullptr, &b), S_OK);
        return b;
    }
    // The texture's first subresource, read through a staging copy (multisampled ones resolved first).
    std::vector<uint8_t> Read(ID3D11Texture2D* t, UINT* pitch = nullptr)
    {
        D3D11_TEXTURE2D_DESC d{};
        t->GetDesc(&d);
        tfGlRef<ID3D11Texture2D> single;
        ID3D11Texture2D* source = t;
        // A multisampled texture cannot be mapped or copied into a single-sampled one, so its
        // samples are first resolved into a plain texture of the same size and format.
        if (d.SampleDesc.Count > 1)
        {
            single.p = Texture(d.Width, d.Height, d.Format, 0);
            m_Context->ResolveSubresource(single, 0, t, 0, d.Format);
            source = single;
        }
        tfGlRef<ID3D11Texture2D> staging;
        // CopyResource needs both textures to agree in size, format, mips and slices, so the
        // staging one repeats the description of `t`.
        staging.p = Texture(d.Width, d.Height, d.Format, 0, 1, d.MipLevels, d.ArraySize, d.MiscFlags, nullptr,
                            D3D11_USAGE_STAGING, D3D11_CPU_ACCESS_READ);
        m_Context->CopyResource(staging, source);
        D3D11_MAPPED_SUBRESOURCE m{};
        std::vector<uint8_t> out;
        EXPECT_EQ(m_Context->Map(staging, 0, D3D11_MAP_READ, 0, &m), S_OK);
        if (m.pData)
        {
            // Rows are copied with their padding, so the result holds RowPitch times Height bytes.
            // A failed Map leaves pData null and the result empty.
            out.assign(static_cast<uint8_t*>(m.pData), static_cast<uint8_t*>(m.pData) + m.RowPitch * d.Height);
            if (pitch)
                *pitch = m.RowPitch;
            m_Context->Unmap(staging, 0);
        }
        return out;
    }
    // A windowed RGBA8 swap chain of one buffer for the window (null when it cannot be made).
    IDXGISwapChain* SwapChain(HWND window, UINT width, UINT height)
    {
        tfGlRef<IDXGIFactory1> factory;
        EXPECT_EQ(CreateDXGIFactory1(&factory), S_OK);
        if (!factory)
            return nullptr;
        DXGI_SWAP_CHAIN_DESC desc{};
        desc.BufferDesc = {width,
                           height,
                           {60, 1},
                           DXGI_FORMAT_R8G8B8A8_UNORM,
                           DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED,
                           DXGI_MODE_SCALING_UNSPECIFIED};
        desc.SampleDesc = {1, 0};
        desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        desc.BufferCount = 1;
        desc.OutputWindow = window;
        desc.Windowed = TRUE;
        IDXGISwapChain* chain = nullptr;
        EXPECT_EQ(factory->CreateSwapChain(m_Device, &desc, &chain), S_OK);
        return chain;
    }
    // Clears the view, makes it the only target and the viewport its whole size.
    void BindTarget(ID3D11RenderTargetView* rtv, UINT width, UINT height, const float clear[4])
    {
        m_Context->ClearRenderTargetView(rtv, clear);
        // Binding this one target replaces the earlier set and, through the null depth view,
        // removes any depth buffer.
        ID3D11RenderTargetView* targets[] = {rtv};
        m_Context->OMSetRenderTargets(1, targets, nullptr);
        D3D11_VIEWPORT vp{0, 0, (float)width, (float)height, 0, 1};
        m_Context->RSSetViewports(1, &vp);
    }
    // One vertex buffer on slot 0 drawn as a triangle strip.
    void BindStrip(ID3D11InputLayout* layout, ID3D11Buffer* vb, UINT stride)
    {
        m_Context->IASetInputLayout(layout);
        ID3D11Buffer* vbs[] = {vb};
        const UINT offset = 0;
        m_Context->IASetVertexBuffers(0, 1, vbs, &stride, &offset);
        m_Context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    }
    // Reads one four-byte pixel from tightly packed rows: with width 4, pixel x 1, y 2 starts at
    // (2 * 4 + 1) * 4 = 36. If the rows are padded, pass the pitch divided by 4 as the width. A
    // position past the end gives four zeros.
    static tfRgba At(const std::vector<uint8_t>& bytes, UINT width, UINT x, UINT y)
    {
        tfRgba c{};
        const size_t at = ((size_t)y * width + x) * 4;
        if (at + 4 <= bytes.size())
            std::memcpy(c.data(), bytes.data() + at, 4);
        return c;
    }

    ID3D11Device* m_Device = nullptr;
    ID3D11DeviceContext* m_Context = nullptr;
    uint64_t m_uErrorsBefore = 0;

public:
    // For case tables written as free functions.
    ID3D11Device* DevicePublic() const { return m_Device; }
    ID3D11DeviceContext* ContextPublic() const { return m_Context; }
    // Forwards just the arguments given, so trailing ones left out take the defaults of Texture.
    template <class... A>
    ID3D11Texture2D* TexturePublic(A... a)
    {
        return Texture(a...);
    }
    template <class... A>
    ID3D11Buffer* BufferPublic(A... a)
    {
        return Buffer(a...);
    }
    ID3DBlob* CompilePublic(const std::string& src, const char* target) { return Compile(src, target); }
    ID3D11ShaderResourceView* ResourceViewPublic(ID3D11Texture2D* t, UINT firstMip)
    {
        return ResourceView(t, firstMip);
    }

    // Runs after TearDown and after the members of a derived fixture are gone. ClearState makes
    // the context let go of what is still bound before the context and then the device are
    // released.
    ~tfGlRig() override
    {
        if (m_Context)
        {
            m_Context->ClearState();
            m_Context->Release();
        }
        if (m_Device)
            m_Device->Release();
    }
};

// Makes failure messages readable: {255, 0, 128, 255} gives "255,0,128,255". std::to_string takes
// the bytes as integers, so they print as numbers and not as characters.
inline std::string tfRgbaText(const tfRgba& c)
{
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," + std::to_string(c[3]);
}
