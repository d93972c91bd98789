/*
 * Creates textures of each tested usage and compares the descriptions and views Direct3D reports
 * with what the usage asks for. It also covers two refusals, a zero width and a block format
 * without an encoder, where the call answers false and logs an assertion with the HRESULT. The log
 * is cleared before each of those calls, so the message found belongs to that call.
 */
#include <gtest/gtest.h>

#include "Texture.h"
#include "mgEngineDx.h"
#include "mgEngineTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxMem.h"
#include "tfD3D11Control.h"
#include "tfWin32Control.h"

namespace
{
class TextureTest : public mgEngineTest
{
protected:
    TextureTest() : mgEngineTest(u"TextureTestClass") {}
};
} // namespace

TEST_F(TextureTest, UsageKindsGiveTheirDescriptions)
{
    struct Case
    {
        s32 m_iUsage;
        D3D11_USAGE m_eUsage;
        // Flags are compared for equality, so an extra flag fails as well. Direct3D allows no bind
        // flags on a staging texture, hence the 0 in that row.
        UINT m_uBind, m_uCpu, m_uSamples;
        DXGI_FORMAT m_eFormat;
    };
    const Case cases[] = {
        {WrapperDx11::TextureUsage_DEFAULT, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 1,
         DXGI_FORMAT_R8G8B8A8_UNORM},
        {WrapperDx11::TextureUsage_DYNAMIC, D3D11_USAGE_DYNAMIC, D3D11_BIND_SHADER_RESOURCE, D3D11_CPU_ACCESS_WRITE, 1,
         DXGI_FORMAT_R8G8B8A8_UNORM},
        {WrapperDx11::TextureUsage_STAGING_READWRITE, D3D11_USAGE_STAGING, 0,
         D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE, 1, DXGI_FORMAT_R8G8B8A8_UNORM},
        {WrapperDx11::TextureUsage_RENDERTARGET | WrapperDx11::TextureUsage_MULTISAMPLED, D3D11_USAGE_DEFAULT,
         D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE, 0, 8, DXGI_FORMAT_R8G8B8A8_UNORM},
        {WrapperDx11::TextureUsage_DEPTHSTENCIL_SHADERRESOURCE, D3D11_USAGE_DEFAULT,
         D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE, 0, 1, DXGI_FORMAT_R24G8_TYPELESS},
    };
    for (const Case& c : cases)
    {
        WrapperDx11::TexturePtr texture = WrapperDx11::Texture::s_Create();
        ASSERT_TRUE(texture);
        ASSERT_TRUE(texture->Create(16, 8, c.m_eFormat, 1, c.m_iUsage)) << c.m_iUsage;
        D3D11_TEXTURE2D_DESC desc{};
        // The description comes from the Direct3D resource itself, so it shows what was really
        // created and not what the wrapper remembers.
        texture->GetResource()->GetDesc(&desc);
        EXPECT_EQ(c.m_eUsage, desc.Usage) << c.m_iUsage;
        EXPECT_EQ(c.m_uBind, desc.BindFlags) << c.m_iUsage;
        EXPECT_EQ(c.m_uCpu, desc.CPUAccessFlags) << c.m_iUsage;
        EXPECT_EQ(c.m_uSamples, desc.SampleDesc.Count) << c.m_iUsage;
        // The usage comes back as it was passed in, combined flags included.
        EXPECT_EQ(c.m_iUsage, texture->GetUsage());
    }
    // A depth texture of a typeless format is read and written through its typed twins.
    WrapperDx11::TexturePtr depth = WrapperDx11::Texture::s_Create();
    ASSERT_TRUE(
        depth->Create(16, 8, DXGI_FORMAT_R24G8_TYPELESS, 1, WrapperDx11::TextureUsage_DEPTHSTENCIL_SHADERRESOURCE));
    // A view needs a typed format, while the resource stays typeless so that depth writes and
    // shader reads can share its memory.
    D3D11_VIEW_DESC view{};
    ASSERT_NE(nullptr, depth->GetShaderResourceView());
    depth->GetShaderResourceView()->GetDesc(&view);
    EXPECT_EQ(DXGI_FORMAT_R24_UNORM_X8_TYPELESS, view.Format);
    ASSERT_NE(nullptr, depth->GetDepthStencilView());
    depth->GetDepthStencilView()->GetDesc(&view);
    EXPECT_EQ(DXGI_FORMAT_D24_UNORM_S8_UINT, view.Format);
}

TEST_F(TextureTest, CreationFailureIsAnHResultAssertion)
{
    WrapperDx11::TexturePtr texture = WrapperDx11::Texture::s_Create();
    m_Log.Clear();
    // Direct3D refuses a texture of width 0.
    EXPECT_FALSE(texture->Create(0, 8, DXGI_FORMAT_R8G8B8A8_UNORM, 1, WrapperDx11::TextureUsage_DEFAULT));
    EXPECT_EQ(nullptr, texture->GetResource());
    // After a failed creation the view getter must cope with having no resource and answer null.
    EXPECT_EQ(nullptr, texture->GetShaderResourceView());
    EXPECT_TRUE(m_Log.Find(oxLogType_ASSERT, "hr code: 80070057\n\"Error creating 2D map texture\""));
}

TEST_F(TextureTest, BlockCompressionWithoutEncoderIsRefusedWithAnAssertion)
{
    WrapperDx11::TexturePtr source = WrapperDx11::Texture::s_Create();
    ASSERT_TRUE(source->Create(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, 1, WrapperDx11::TextureUsage_DEFAULT));
    // BC1 goes through; the half-float blocks have no encoder.
    const std::pair<u32, bool> cases[] = {{71, true}, {95, false}, {96, false}};
    for (const auto& [format, made] : cases)
    {
        WrapperDx11::TexturePtr packed = WrapperDx11::Texture::s_Create();
        // Each round needs a clean log: an assertion left over from a refused format would spoil
        // the check for one that is made.
        m_Log.Clear();
        EXPECT_EQ(made, packed->CreateBCn(*source, (DXGI_FORMAT)format, 1)) << format;
        // This checks both directions: a refused format must log the compress error, and a format
        // that is made must not.
        EXPECT_EQ(!made,
                  m_Log.Find(oxLogType_ASSERT, "hr code: 80004001\n\"Texture::CreateBCn : compress error\"") != nullptr)
            << format;
        if (made)
        {
            EXPECT_EQ((DXGI_FORMAT)format, packed->GetFormat());
        }
    }
}
