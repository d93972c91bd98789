// Copies and resolves between textures the GPU drew: the copy holds the source's pixels, a CPU
// write into part of it afterwards keeps the rest, and a later copy replaces what the CPU wrote.
#include "tfGlTestRig.h"

namespace
{
constexpr UINT kSide = 8;
const float kFirst[4] = {51.f / 255.f, 102.f / 255.f, 153.f / 255.f, 1.f};
const float kSecond[4] = {204.f / 255.f, 0.f, 51.f / 255.f, 1.f};
const tfRgba kFirstBytes = {51, 102, 153, 255};
const tfRgba kSecondBytes = {204, 0, 51, 255};
const tfRgba kWritten = {7, 8, 9, 10};

class GlCopies : public tfGlRig
{
protected:
    tfRgba At(const std::vector<uint8_t>& bytes, UINT pitch, UINT x, UINT y) const
    {
        tfRgba pixel{};
        if (bytes.size() >= (size_t)pitch * kSide)
            std::memcpy(pixel.data(), bytes.data() + (size_t)y * pitch + x * 4, 4);
        return pixel;
    }
};

TEST_F(GlCopies, CopyAndResolveHoldTheDrawnPixelsAndAPartCpuWriteKeepsTheRest)
{
    struct Case
    {
        const char* m_szWhat;
        UINT m_uSourceSamples;
        UINT m_uCopySamples;
        bool m_bResolve;
    };
    const Case cases[] = {
        {"copy", 1, 1, false},
        {"copy of multisampled", 4, 4, false},
        {"resolve", 4, 1, true},
        {"resolve of a single sample", 1, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szWhat);
        tfGlRef<ID3D11Texture2D> source, copy;
        source.p = Texture(kSide, kSide, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET, c.m_uSourceSamples);
        copy.p = Texture(kSide, kSide, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, c.m_uCopySamples);
        tfGlRef<ID3D11RenderTargetView> rtv;
        rtv.p = TargetView(source);
        ASSERT_TRUE(source && copy && rtv);
        const auto copyOver = [&] {
            if (c.m_bResolve)
                m_Context->ResolveSubresource(copy, 0, source, 0, DXGI_FORMAT_R8G8B8A8_UNORM);
            else
                m_Context->CopyResource(copy, source);
        };
        m_Context->ClearRenderTargetView(rtv, kFirst);
        copyOver();
        UINT pitch = 0;
        std::vector<uint8_t> bytes = Read(copy, &pitch);
        EXPECT_EQ(kFirstBytes, At(bytes, pitch, 0, 0));
        EXPECT_EQ(kFirstBytes, At(bytes, pitch, kSide - 1, kSide - 1));
        if (c.m_uCopySamples == 1)
        {
            // One pixel written by the CPU: the others stay the copied ones.
            const D3D11_BOX box{2, 3, 0, 3, 4, 1};
            m_Context->UpdateSubresource(copy, 0, &box, kWritten.data(), 4, 4);
            bytes = Read(copy, &pitch);
            EXPECT_EQ(kWritten, At(bytes, pitch, 2, 3));
            EXPECT_EQ(kFirstBytes, At(bytes, pitch, 3, 3));
            EXPECT_EQ(kFirstBytes, At(bytes, pitch, 0, 0));
        }
        // A new picture copied over replaces all of it, the CPU's pixel too.
        m_Context->ClearRenderTargetView(rtv, kSecond);
        copyOver();
        bytes = Read(copy, &pitch);
        EXPECT_EQ(kSecondBytes, At(bytes, pitch, 2, 3));
        EXPECT_EQ(kSecondBytes, At(bytes, pitch, kSide - 1, 0));
        // The source reads back unchanged by the copies.
        EXPECT_EQ(kSecondBytes, At(Read(source, &pitch), pitch, 5, 5));
    }
}
} // namespace
