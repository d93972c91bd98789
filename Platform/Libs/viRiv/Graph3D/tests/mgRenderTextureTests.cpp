/*
 * Checks render, cube and volume textures through the engine's device context and the recorded
 * D3D11 calls, without reading pixels. The render texture tests open a scene, look at the bound
 * views, the viewport and the logged clears, and then close it, since scenes nest and must put
 * back what they found. The call log is shared by the whole process, so a test empties it just
 * before the call it measures. The DDS tests build an image in memory, pass it through a stream
 * into a texture and compare the resulting levels, format and log entries.
 */
#include <gtest/gtest.h>

#include "CubeTexture.h"
#include "VolumeTexture.h"
#include "DeviceContext.h"
#include "mgEngineTestFixture.h"
#include "mgRenderTextureDx.h"
#include "mgViewport.h"
#include "oxStreamBin.h"
#include "tfDirectXTex.h"

using namespace WrapperDx11;

namespace
{
// Adds to the engine fixture a maker for render textures and a search through the recorded calls.
class mgRenderTextureTest : public mgEngineTest
{
protected:
    mgRenderTextureTest() : mgEngineTest(u"mgRenderTextureTest") {}
    // The colour format is fixed and DXGI_FORMAT_UNKNOWN as depth means no depth buffer. Creation
    // is checked with EXPECT because a gtest ASSERT returns without a value and cannot stand in a
    // function that returns one.
    static boost::shared_ptr<mgRenderTextureDx> Make(u32 w, u32 h, DXGI_FORMAT depth)
    {
        boost::shared_ptr<mgRenderTextureDx> t(OX_NEW(24) mgRenderTextureDx(),
                                               [](mgRenderTextureDx* p) { OX_DELETE(p); });
        EXPECT_TRUE(t->Create(w, h, DXGI_FORMAT_R8G8B8A8_UNORM, depth));
        return t;
    }
    // Searches from the newest call backwards and gives null if the name was not called. The
    // result points into m_vCalls, which is refilled here, so it is valid only until the next
    // LastCall.
    const tfD3D11Call* LastCall(const char* name)
    {
        m_vCalls = tfD3D11GetCallLog();
        for (auto it = m_vCalls.rbegin(); it != m_vCalls.rend(); ++it)
            if (std::string(it->m_pCall) == name)
                return &*it;
        return nullptr;
    }
    std::vector<tfD3D11Call> m_vCalls;
};
} // namespace

TEST_F(mgRenderTextureTest, BeginSceneBindsClearsAndSetsTheViewport)
{
    struct Row
    {
        DXGI_FORMAT depth;
        bool hasDepth;
    };
    // The typeless format stands for a depth buffer whose resource format is not itself a depth
    // format; it must still be bound and cleared like the others.
    for (const Row& row : {Row{DXGI_FORMAT_UNKNOWN, false}, Row{DXGI_FORMAT_D24_UNORM_S8_UINT, true},
                           Row{DXGI_FORMAT_R32_TYPELESS, true}})
    {
        SCOPED_TRACE(row.depth);
        auto target = Make(512, 256, row.depth);
        EXPECT_EQ(!!target->GetDepthTexture(), row.hasDepth);
        target->SetClearColor(mgColor(255, 0, 0, 255));
        // Emptied after the target is made, so that the counts below cover BeginScene alone.
        tfD3D11ClearCallLog();
        target->BeginScene(nullptr, true, true, false);
        const tfD3D11Call* bind = LastCall("OMSetRenderTargets");
        ASSERT_NE(bind, nullptr);
        // This id is non-zero exactly when a depth view was bound along with the colour target.
        EXPECT_EQ(bind->m_aIds[3] != 0, row.hasDepth);
        EXPECT_EQ(tfD3D11CountCalls("ClearRenderTargetView"), 1u);
        // The depth clear is asked for in each row, but without a depth texture no call may be
        // made.
        EXPECT_EQ(tfD3D11CountCalls("ClearDepthStencilView"), row.hasDepth ? 1u : 0u);
        mgViewport vp;
        m_pEngine->GetDeviceContext()->GetViewport(vp);
        // With no viewport given, the scene covers the whole target with the full depth range 0 to
        // 1.
        EXPECT_EQ(vp, mgViewport(0, 0, 512, 256, 0, 1));
        target->EndScene();
    }
    // A viewport given is used as is.
    auto target = Make(64, 64, DXGI_FORMAT_UNKNOWN);
    // None of the values matches the defaults of a 64 x 64 target, so a viewport that was ignored
    // or partly replaced would be noticed.
    const mgViewport given(4, 8, 16, 32, 0.25f, 0.75f);
    target->BeginScene(&given, false, false, false);
    mgViewport vp;
    m_pEngine->GetDeviceContext()->GetViewport(vp);
    EXPECT_EQ(vp, given);
    target->EndScene();
    // BeginScene pushes the old viewport and EndScene pops it. Four balanced scenes have run by
    // now, so anything left on the stack would be a missed pop.
    EXPECT_EQ(m_pEngine->GetDeviceContext()->GetViewportStackSize(), 0u);
}

TEST_F(mgRenderTextureTest, NestedScenesRestoreTheOuterTargetViewportAndFlag)
{
    auto outer = Make(128, 64, DXGI_FORMAT_D24_UNORM_S8_UINT);
    auto inner = Make(32, 16, DXGI_FORMAT_UNKNOWN);
    DeviceContext* context = m_pEngine->GetDeviceContext();
    // Runs with the engine outside and inside a frame. EndScene has to put back the flag it found;
    // clearing it would pass for false and fail for true.
    for (bool frame : {false, true})
    {
        SCOPED_TRACE(frame);
        m_pEngine->SetInScene(frame);
        // Whatever is bound before the outer scene must be bound again after it.
        ID3D11RenderTargetView* before = context->GetRenderTarget(0);
        outer->BeginScene(nullptr, false, false, false);
        EXPECT_TRUE(m_pEngine->IsInScene());
        inner->BeginScene(nullptr, false, false, false);
        EXPECT_EQ(context->GetRenderTarget(0), inner->GetRenderTargetView());
        inner->EndScene();
        EXPECT_TRUE(m_pEngine->IsInScene()); // the outer scene is still open
        EXPECT_EQ(context->GetRenderTarget(0), outer->GetRenderTargetView());
        // The inner target has no depth buffer, so the outer depth view is replaced by nothing
        // during the inner scene and has to be bound again explicitly.
        EXPECT_EQ(context->GetDepthStencil(), outer->GetDepthTexture()->GetDepthStencilView());
        mgViewport vp;
        context->GetViewport(vp);
        EXPECT_EQ(vp, mgViewport(0, 0, 128, 64, 0, 1));
        outer->EndScene();
        // The flag returns to its starting value only with the outermost scene; after the inner
        // one it was still true.
        EXPECT_EQ(m_pEngine->IsInScene(), frame);
        EXPECT_EQ(context->GetRenderTarget(0), before);
    }
}

TEST_F(mgRenderTextureTest, ClearDepthOutsideTheRangeIsReportedStoredAndClamped)
{
    auto target = Make(16, 16, DXGI_FORMAT_D32_FLOAT);
    // The value is reported but stored unchanged, so GetClearZ gives back 1.5. The clamping
    // happens later, when the clear is made.
    target->SetClearZ(1.5f);
    EXPECT_NE(m_Log.FindAssert("BeginScene(): Invalid Z value"), nullptr);
    EXPECT_EQ(target->GetClearZ(), 1.5f);
    m_Log.Clear();
    tfD3D11ClearCallLog();
    // The stored value is reported a second time here. The log was cleared above, so the assert
    // found next belongs to BeginScene and not to SetClearZ.
    target->BeginScene(nullptr, false, true, false);
    EXPECT_NE(m_Log.FindAssert("BeginScene(): Invalid Z value"), nullptr);
    const tfD3D11Call* clear = LastCall("ClearDepthStencilView");
    ASSERT_NE(clear, nullptr);
    // The depth clear carries the stencil flag as well, even for D32_FLOAT, which holds no
    // stencil.
    EXPECT_EQ(clear->m_aArgs[0], (int64_t)(D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL));
    // The log keeps the depth as an integer in millionths. An unclamped 1.5 would appear as
    // 1500000.
    EXPECT_EQ(clear->m_aArgs[1], 1000000); // 1.0
    target->EndScene();
}

TEST_F(mgRenderTextureTest, CubeFacesHaveTheirOwnTargetViews)
{
    CubeTexture cube;
    EXPECT_EQ(cube.GetFaceRenderTargetView(0), nullptr); // no resource yet
    ASSERT_TRUE(cube.Create(16, 1, DXGI_FORMAT_R8G8B8A8_UNORM, TextureUsage_RENDERTARGET));
    EXPECT_EQ(cube.GetType(), 2);
    // A cube map is a 2D texture array of six slices; the misc flag checked next is what makes
    // D3D11 treat it as a cube.
    EXPECT_EQ(cube.GetDesc().ArraySize, 6u);
    EXPECT_NE(cube.GetDesc().MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE, 0u);
    ID3D11RenderTargetView* five = cube.GetFaceRenderTargetView(5);
    ASSERT_NE(five, nullptr);
    // An index past the last face is held at the last one. Wrapping round would have turned 9 into
    // face 3.
    EXPECT_EQ(cube.GetFaceRenderTargetView(9), five);
    for (u32 face = 0; face < 6; ++face)
    {
        D3D11_RENDER_TARGET_VIEW_DESC desc{};
        cube.GetFaceRenderTargetView(face)->GetDesc(&desc);
        // Each view covers exactly one slice, so clearing or drawing through it leaves the other
        // five faces alone.
        EXPECT_EQ(desc.FirstArraySlice, face);
        EXPECT_EQ(desc.ArraySize, 1u);
    }
    EXPECT_NE(cube.GetFaceRenderTargetView(4), five);
}

TEST_F(mgRenderTextureTest, AOneLevelCubeFromDdsGetsItsChainOnlyForLevelsZero)
{
    struct Row
    {
        DXGI_FORMAT format;
        u32 levels, mips;
    };
    // 8 x 8 faces: a full chain is 8, 4, 2, 1.
    const Row rows[] = {{DXGI_FORMAT_R8G8B8A8_UNORM, 0, 4},
                        {DXGI_FORMAT_R8G8B8A8_UNORM, 1, 1},
                        {DXGI_FORMAT_R8G8B8A8_UNORM, 2, 1}, // a count the file lacks: as stored
                        {DXGI_FORMAT_BC1_UNORM, 0, 4},
                        {DXGI_FORMAT_BC1_UNORM, 1, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.format << " levels " << row.levels);
        DirectX::ScratchImage faces;
        // One cube of 8 x 8 faces with a single level, so any further level must have been made
        // while loading.
        ASSERT_EQ(faces.InitializeCube(DXGI_FORMAT_R8G8B8A8_UNORM, 8, 8, 1, 1), S_OK);
        for (size_t face = 0; face < 6; ++face)
        {
            const DirectX::Image& image = faces.GetImages()[face];
            // Rows are stepped by rowPitch, which may be larger than the width in bytes. Here x
            // counts bytes, four per pixel, so the largest value is 5 * 40 + 31 + 7 = 238 and
            // nothing wraps in the cast.
            for (size_t y = 0; y < image.height; ++y)
                for (size_t x = 0; x < image.width * 4; ++x)
                    image.pixels[y * image.rowPitch + x] = (uint8_t)(face * 40 + x + y);
        }
        // Declared outside the branch because source may point to it until the DDS has been
        // written.
        DirectX::ScratchImage packed;
        const DirectX::ScratchImage* source = &faces;
        if (row.format != DXGI_FORMAT_R8G8B8A8_UNORM)
        {
            // The faces are filled as plain RGBA and compressed afterwards, since BC1 stores
            // blocks of 4 x 4 pixels and cannot be written pixel by pixel.
            ASSERT_EQ(DirectX::Compress(faces.GetImages(), faces.GetImageCount(), faces.GetMetadata(), row.format,
                                        DirectX::TEX_COMPRESS_DEFAULT, 1.0f, packed),
                      S_OK);
            source = &packed;
        }
        DirectX::Blob dds;
        ASSERT_EQ(DirectX::SaveToDDSMemory(source->GetImages(), source->GetImageCount(), source->GetMetadata(),
                                           DirectX::DDS_FLAGS_NONE, dds),
                  S_OK);
        oxStreamBin stream;
        stream.CopyFromBuffer(dds.GetBufferPointer(), (u32)dds.GetBufferSize());
        CubeTexture cube;
        // Cleared for each row so that the assert count below belongs to this load.
        m_Log.Clear();
        ASSERT_TRUE(cube.CreateFromStream(stream, row.levels));
        EXPECT_EQ(cube.GetMipLevels(), row.mips);
        // The chain has to come out in the stored format: a BC1 cube stays BC1 even when its
        // levels are generated.
        EXPECT_EQ(cube.GetFormat(), row.format);
        EXPECT_EQ(cube.GetDesc().ArraySize, 6u);
        EXPECT_NE(cube.GetDesc().MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE, 0u);
        EXPECT_EQ(m_Log.CountAsserts(), 0u);
    }
    // Bytes that are no DDS image leave the cube empty, with an Error.
    oxStreamBin junk;
    const char bytes[] = "not a cube at all";
    junk.CopyFromBuffer(bytes, sizeof bytes);
    CubeTexture cube;
    m_Log.Clear();
    EXPECT_FALSE(cube.CreateFromStream(junk, 0));
    EXPECT_EQ(cube.GetResource(), nullptr);
    // A single failed load writes two Errors and raises no assert: bad data is an expected failure
    // here.
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 2u);
    EXPECT_EQ(m_Log.CountAsserts(), 0u);
}

TEST_F(mgRenderTextureTest, VolumesFromDdsGetTheirChainAndAView)
{
    struct Row
    {
        DXGI_FORMAT format;
        u32 storedLevels, levels, mips;
    };
    // The full chain of 8 x 4 x 2 is 8x4x2, 4x2x1, 2x1x1 and 1x1x1, four levels. Each side halves
    // and stops at 1, so the longest side sets the count.
    const Row rows[] = {{DXGI_FORMAT_R8G8B8A8_UNORM, 1, 0, 4}, // 8x4x2: the full chain
                        {DXGI_FORMAT_R8G8B8A8_UNORM, 1, 1, 1},
                        {DXGI_FORMAT_R8G8B8A8_UNORM, 2, 0, 2}, // a stored chain is kept
                        {DXGI_FORMAT_BC1_UNORM, 1, 0, 1}};     // no block-format volume filter
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.format << " stored " << row.storedLevels << " levels " << row.levels);
        DirectX::ScratchImage volume;
        ASSERT_EQ(volume.Initialize3D(row.format, 8, 4, 2, row.storedLevels), S_OK);
        // The values wrap at 256 and for BC1 are simply read as block data. The contents are not
        // compared, so they need not form a meaningful picture.
        for (size_t i = 0; i < volume.GetPixelsSize(); ++i)
            volume.GetPixels()[i] = (uint8_t)(i * 7);
        DirectX::Blob dds;
        ASSERT_EQ(DirectX::SaveToDDSMemory(volume.GetImages(), volume.GetImageCount(), volume.GetMetadata(),
                                           DirectX::DDS_FLAGS_NONE, dds),
                  S_OK);
        oxStreamBin stream;
        stream.CopyFromBuffer(dds.GetBufferPointer(), (u32)dds.GetBufferSize());
        VolumeTexture texture;
        m_Log.Clear();
        ASSERT_TRUE(texture.CreateFromStream(stream, row.levels));
        // Volumes report type 1, where cubes report 2.
        EXPECT_EQ(texture.GetType(), 1);
        ASSERT_NE(texture.GetVolume(), nullptr);
        EXPECT_EQ(texture.GetVolumeDesc().Depth, 2u);
        EXPECT_EQ(texture.GetVolumeDesc().MipLevels, row.mips);
        // Compared for equality and not by testing a bit: a volume loaded from a file may have no
        // other binding, such as a render target, left over from building its chain.
        EXPECT_EQ(texture.GetVolumeDesc().BindFlags, (UINT)D3D11_BIND_SHADER_RESOURCE);
        EXPECT_EQ(texture.GetWidth(), 8u);
        EXPECT_EQ(texture.GetFormat(), row.format);
        EXPECT_NE(texture.GetShaderResourceView(), nullptr);
        EXPECT_EQ(m_Log.CountAsserts(), 0u);
    }
    // A 2D image, or bytes that are no image, leave the volume empty with the two Errors.
    DirectX::ScratchImage flat;
    // A valid DDS file of the wrong kind. It gets past the reading of the image and has to be
    // refused for its dimension, unlike the junk bytes, which cannot be read at all.
    ASSERT_EQ(flat.Initialize2D(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 4, 1, 1), S_OK);
    DirectX::Blob flatDds;
    ASSERT_EQ(DirectX::SaveToDDSMemory(flat.GetImages(), 1, flat.GetMetadata(), DirectX::DDS_FLAGS_NONE, flatDds),
              S_OK);
    const char junk[] = "not a volume at all";
    // The entries point into flatDds and junk without copying, so both must live until the loop
    // ends. The junk size includes the closing zero.
    const std::pair<const void*, size_t> inputs[] = {{flatDds.GetBufferPointer(), flatDds.GetBufferSize()},
                                                     {junk, sizeof junk}};
    for (const auto& input : inputs)
    {
        oxStreamBin stream;
        stream.CopyFromBuffer(input.first, (u32)input.second);
        VolumeTexture texture;
        m_Log.Clear();
        EXPECT_FALSE(texture.CreateFromStream(stream, 0));
        EXPECT_EQ(texture.GetVolume(), nullptr);
        EXPECT_EQ(texture.GetShaderResourceView(), nullptr);
        EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 2u);
        EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "VolumeTexture::CreateFromStream : failed to create texture"));
    }
}
