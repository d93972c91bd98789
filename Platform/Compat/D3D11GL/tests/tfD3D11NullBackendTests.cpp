// The null back end keeps no texels: surfaces of any size cost no memory however they are used.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tfD3D11Control.h"
#include "tfD3D11Gl.h"

namespace
{
// The process's resident bytes, from /proc/self/statm; 0 when it cannot be read.
uint64_t ResidentBytes()
{
    // The file gives sizes in pages, the total first and the resident part second, so the second
    // number is multiplied by the page size.
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return 0;
    unsigned long long size = 0, resident = 0;
    const int read = std::fscanf(file, "%llu %llu", &size, &resident);
    std::fclose(file);
    // Both numbers must have been read; the test asserts that its first measurement is above 0, so
    // a failed read does not pass as no growth.
    return read == 2 ? resident * (uint64_t)sysconf(_SC_PAGESIZE) : 0;
}

// All surfaces are squares of this side. 4096 x 4096 x 4 is 67108864 bytes, large enough for one
// kept copy to stand out from the process's ordinary changes in memory.
constexpr UINT kSide = 4096;
constexpr uint64_t kSurfaceBytes = (uint64_t)kSide * kSide * 4; // one RGBA8 surface, 64 MiB

// Takes the pointer by reference and sets it to null, so releasing the same variable again does
// nothing.
template <class T>
void Release(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}

// The cases' steps reach the fixture through a reference to it, so its members are public.
class NullBackend : public testing::Test
{
public:
    void SetUp() override
    {
        tfD3D11Reset();
        ASSERT_STREQ(tfD3D11SelectBackend("null"), "null");
        ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                          &m_pDevice, nullptr, &m_pContext));
        // The bytes the uploads read from: made (and resident) before anything is measured.
        m_vSource.assign(kSurfaceBytes, 0x5A);
    }
    // Resources go first, then the context and the device, and only then is the count of live
    // objects compared with 0. m_vKept still holds textures here if a case was left early by a
    // failed ASSERT.
    void TearDown() override
    {
        for (ID3D11Resource*& r : m_vKept)
            Release(r);
        Release(m_pContext);
        Release(m_pDevice);
        EXPECT_EQ(0, tfD3D11GetLiveObjectCount());
        tfD3D11Reset();
        tfD3D11UseCpuReference();
    }

    // The reference belongs to m_vKept, so callers use the returned pointer without releasing it.
    // On failure the EXPECT reports it and null is returned. Initial data, when given, is read as
    // rows of kSide * 4 bytes, which suits the four-byte formats used here.
    ID3D11Texture2D* Texture(DXGI_FORMAT format, UINT bind, D3D11_USAGE usage = D3D11_USAGE_DEFAULT, UINT cpu = 0,
                             const void* init = nullptr)
    {
        D3D11_TEXTURE2D_DESC d{kSide, kSide, 1, 1, format, {1, 0}, usage, bind, cpu, 0};
        D3D11_SUBRESOURCE_DATA data{init, kSide * 4, 0};
        ID3D11Texture2D* t = nullptr;
        EXPECT_EQ(S_OK, m_pDevice->CreateTexture2D(&d, init ? &data : nullptr, &t));
        if (t)
            m_vKept.push_back(t);
        return t;
    }
    ID3D11Texture2D* Target() { return Texture(DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET); }
    // D3D11 allows no bind flags on a staging texture, hence the 0; CPU read access is what lets
    // readAll map it.
    ID3D11Texture2D* Staging()
    {
        return Texture(DXGI_FORMAT_R8G8B8A8_UNORM, 0, D3D11_USAGE_STAGING, D3D11_CPU_ACCESS_READ);
    }
    // The view is released here, leaving the texture to m_vKept. A failed ASSERT returns from this
    // helper only, not from the test.
    void Clear(ID3D11Texture2D* target)
    {
        ID3D11RenderTargetView* view = nullptr;
        ASSERT_EQ(S_OK, m_pDevice->CreateRenderTargetView(target, nullptr, &view));
        const float colour[4] = {0.2f, 0.4f, 0.6f, 1.f};
        m_pContext->ClearRenderTargetView(view, colour);
        view->Release();
    }

    ID3D11Device* m_pDevice = nullptr;
    ID3D11DeviceContext* m_pContext = nullptr;
    // Owns the textures of the running case, so that they still exist when memory is measured.
    std::vector<ID3D11Resource*> m_vKept;
    // One surface's worth of bytes, shared by the cases that upload.
    std::vector<uint8_t> m_vSource;
};

// Each operation on 4096 x 4096 surfaces leaves the process's resident memory grown by far less
// than one surface, and what is read back is zeros, each read recorded as "ZeroReadBack".
TEST_F(NullBackend, SurfacesOfAnySizeHoldNoMemory)
{
    struct Case
    {
        const char* m_szName;
        std::function<void(NullBackend&)> m_Do;
        uint64_t m_uZeroReads; // reads answered with zeros
    };
    // Maps the staging texture, checks all its rows and unmaps it. One call counts as one zero
    // read, which is where the expected numbers of the cases come from.
    auto readAll = [](NullBackend& t, ID3D11Texture2D* staging) {
        D3D11_MAPPED_SUBRESOURCE mapped{};
        ASSERT_EQ(S_OK, t.m_pContext->Map(staging, 0, D3D11_MAP_READ, 0, &mapped));
        const uint8_t* bytes = static_cast<const uint8_t*>(mapped.pData);
        const size_t size = (size_t)mapped.RowPitch * kSide;
        EXPECT_TRUE(std::all_of(bytes, bytes + size, [](uint8_t b) { return b == 0; })) << "a read gives zeros";
        t.m_pContext->Unmap(staging, 0);
    };
    const Case cases[] = {
        {"render target made and cleared", [](NullBackend& t) { t.Clear(t.Target()); }, 0},
        {"depth target made and cleared",
         [](NullBackend& t) {
             ID3D11Texture2D* depth = t.Texture(DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_BIND_DEPTH_STENCIL);
             ID3D11DepthStencilView* view = nullptr;
             ASSERT_EQ(S_OK, t.m_pDevice->CreateDepthStencilView(depth, nullptr, &view));
             // Depth and stencil are cleared to values other than zero, so the clear is not a
             // request for what an empty surface would hold anyway.
             t.m_pContext->ClearDepthStencilView(view, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 0.5f, 3);
             view->Release();
         },
         0},
        {"texture made from initial data",
         [](NullBackend& t) {
             t.Texture(DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, D3D11_USAGE_DEFAULT, 0,
                       t.m_vSource.data());
         },
         0},
        {"cleared target copied whole",
         [](NullBackend& t) {
             ID3D11Texture2D* target = t.Target();
             t.Clear(target);
             t.m_pContext->CopyResource(t.Texture(DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE), target);
         },
         0},
        {"cleared target copied by region",
         [](NullBackend& t) {
             ID3D11Texture2D* target = t.Target();
             t.Clear(target);
             // The box ends are exclusive, so this is the whole surface with a depth of one: the
             // same amount of data as the whole copy, but through the region call.
             const D3D11_BOX box{0, 0, 0, kSide, kSide, 1};
             t.m_pContext->CopySubresourceRegion(t.Texture(DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE), 0,
                                                 0, 0, 0, target, 0, &box);
         },
         0},
        {"texture updated whole",
         [](NullBackend& t) {
             t.m_pContext->UpdateSubresource(t.Texture(DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE), 0,
                                             nullptr, t.m_vSource.data(), kSide * 4, 0);
         },
         0},
        {"dynamic texture mapped and written whole",
         [](NullBackend& t) {
             ID3D11Texture2D* dynamic = t.Texture(DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE,
                                                  D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE);
             D3D11_MAPPED_SUBRESOURCE mapped{};
             ASSERT_EQ(S_OK, t.m_pContext->Map(dynamic, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped));
             // Writes the full 64 MiB through the mapped pointer. Memory is measured after Unmap,
             // so what counts is what stays behind.
             std::memset(mapped.pData, 0x77, (size_t)mapped.RowPitch * kSide);
             t.m_pContext->Unmap(dynamic, 0);
         },
         0},
        {"cleared target copied to staging and read",
         [readAll](NullBackend& t) {
             ID3D11Texture2D* target = t.Target();
             t.Clear(target);
             ID3D11Texture2D* staging = t.Staging();
             // The copy to staging is not counted as a read; the one expected comes from readAll.
             t.m_pContext->CopyResource(staging, target);
             readAll(t, staging);
         },
         1},
        {"updated texture copied to staging and read twice",
         [readAll](NullBackend& t) {
             ID3D11Texture2D* texture = t.Texture(DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE);
             t.m_pContext->UpdateSubresource(texture, 0, nullptr, t.m_vSource.data(), kSide * 4, 0);
             ID3D11Texture2D* staging = t.Staging();
             t.m_pContext->CopyResource(staging, texture);
             readAll(t, staging);
             // The second Map must be answered and recorded again, which makes two.
             readAll(t, staging);
         },
         2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        // Emptied for each case, so the zero reads counted below are its own.
        tfD3D11ClearCallLog();
        const uint64_t before = ResidentBytes();
        ASSERT_GT(before, 0u);
        c.m_Do(*this);
        const uint64_t after = ResidentBytes();
        // The limit is a sixteenth of a surface, 4 MiB, which leaves room for small allocations
        // but not for a kept copy. The message uses std::min because the values are unsigned: if
        // memory shrank, a plain difference would wrap to a huge number.
        EXPECT_LT(after, before + kSurfaceBytes / 16) << "grown by " << (after - std::min(after, before)) / 1024
                                                      << " KiB while a surface is " << kSurfaceBytes / 1024 << " KiB";
        EXPECT_EQ(c.m_uZeroReads, tfD3D11CountCalls("ZeroReadBack"));
        // Released after the measurement, so the textures were alive while it was taken, and
        // before the next case, which starts without them.
        for (ID3D11Resource*& r : m_vKept)
            Release(r);
        m_vKept.clear();
    }
}
} // namespace
