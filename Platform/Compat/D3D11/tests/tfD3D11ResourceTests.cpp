/*
 * Exercises a D3D11 implementation by creating resources, filling them through initial data,
 * clears, copies and updates, and comparing the bytes read back through mapped staging copies. A
 * second group of tests checks the control functions around it: the call log, technique names,
 * injected failures, the live object count and the flag for overlapping context use. The fixture
 * gives its tests a fresh device and context and afterwards requires that no object is left alive,
 * so a test must release what it creates. The swap chain test builds its own window and device and
 * does the same reset and count by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tfD3D11Control.h"
#include "tfD3D11Technique.h"
#include "tfWin32Control.h"

namespace
{
// Takes the pointer by reference so that the caller's variable becomes null; a null pointer or a
// second call does nothing.
template <class T>
void SafeRelease(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}

// State shared by the tests is global (log, counters, injected results), so it is reset on both
// sides of a test.
class D3D11ResourceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        tfD3D11Reset();
        // A fatal failure here skips the test body but not TearDown, which copes because both
        // pointers start as null.
        ASSERT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                          &m_pDevice, nullptr, &m_pContext));
    }
    void TearDown() override
    {
        SafeRelease(m_pContext);
        SafeRelease(m_pDevice);
        // Read before the reset, while the count still reflects what the test left behind. A
        // missing Release in a test body shows up here, not at the place that forgot it.
        EXPECT_EQ(0, tfD3D11GetLiveObjectCount()) << "every object is gone once released";
        tfD3D11Reset();
    }

    // The defaults describe a shader resource the CPU cannot map. Callers that want a staging
    // texture pass 0 for bind, since D3D11 allows no bind flags with that usage.
    static D3D11_TEXTURE2D_DESC TexDesc(UINT w, UINT h, DXGI_FORMAT f, UINT mips = 1,
                                        D3D11_USAGE usage = D3D11_USAGE_DEFAULT, UINT bind = D3D11_BIND_SHADER_RESOURCE,
                                        UINT cpu = 0)
    {
        D3D11_TEXTURE2D_DESC d{};
        d.Width = w;
        d.Height = h;
        d.MipLevels = mips;
        d.ArraySize = 1;
        d.Format = f;
        d.SampleDesc.Count = 1;
        d.Usage = usage;
        d.BindFlags = bind;
        d.CPUAccessFlags = cpu;
        return d;
    }

    ID3D11Device* m_pDevice = nullptr;
    ID3D11DeviceContext* m_pContext = nullptr;
};

TEST_F(D3D11ResourceTest, InitialDataReadsBackByteForByteThroughAStagingCopy)
{
    // 3x2 texels of format 28 with a padded source pitch: the padding must not travel.
    const uint8_t rows[2][16] = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xEE, 0xEE, 0xEE, 0xEE},
                                 {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 0xEE, 0xEE, 0xEE, 0xEE}};
    // Source rows are 16 bytes apart though 3 texels x 4 bytes fill just 12, which leaves the four
    // 0xEE bytes at the end of each row as padding.
    D3D11_SUBRESOURCE_DATA init{rows, 16, 0};
    D3D11_TEXTURE2D_DESC desc = TexDesc(3, 2, DXGI_FORMAT_R8G8B8A8_UNORM);
    ID3D11Texture2D* source = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->CreateTexture2D(&desc, &init, &source));
    // A default-usage texture cannot be mapped for reading, so the content goes through a staging
    // twin of equal size and format.
    desc = TexDesc(3, 2, DXGI_FORMAT_R8G8B8A8_UNORM, 1, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ);
    ID3D11Texture2D* staging = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->CreateTexture2D(&desc, nullptr, &staging));
    m_pContext->CopyResource(staging, source);

    D3D11_MAPPED_SUBRESOURCE mapped{};
    ASSERT_EQ(S_OK, m_pContext->Map(staging, 0, D3D11_MAP_READ, 0, &mapped));
    // Rows are packed here: 3 x 4 = 12 bytes. The second row is therefore expected at offset 12,
    // not at the source's 16.
    EXPECT_EQ(12u, mapped.RowPitch);
    EXPECT_EQ(0, std::memcmp(rows[0], mapped.pData, 12));
    EXPECT_EQ(0, std::memcmp(rows[1], static_cast<uint8_t*>(mapped.pData) + 12, 12));
    m_pContext->Unmap(staging, 0);
    SafeRelease(staging);
    SafeRelease(source);
}

TEST_F(D3D11ResourceTest, MipChainsAndBlockRows)
{
    // expectedLevels is about the whole texture, while the two pitches belong to the mapped level.
    struct Case
    {
        UINT w, h, mips;
        DXGI_FORMAT format;
        UINT level, expectedLevels, rowPitch, depthPitch;
    };
    // Plain formats multiply texels: 5 x 8 = 40 bytes a row, 40 x 3 = 120 in total. Block formats
    // count 4x4 blocks, rounded up: BC3 at 16x16 has 4 x 16 = 64 bytes per block row and 64 x 4 =
    // 256 in total. Chains run down to 1x1, so 16x16 has five levels.
    const Case cases[] = {
        {256, 256, 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 9, 1024, 1024 * 256}, // MipLevels 0: full chain
        {256, 256, 0, DXGI_FORMAT_R8G8B8A8_UNORM, 8, 9, 4, 4},             // 1x1 at the bottom
        {16, 16, 0, DXGI_FORMAT_BC1_UNORM, 3, 5, 8, 8},                    // 2x2: one block, one block row
        {16, 16, 0, DXGI_FORMAT_BC3_UNORM, 0, 5, 64, 256},                 // 4x4 blocks of 16 bytes
        {5, 3, 1, DXGI_FORMAT_R16G16B16A16_FLOAT, 0, 1, 40, 120},
    };
    for (const Case& c : cases)
    {
        D3D11_TEXTURE2D_DESC desc = TexDesc(c.w, c.h, c.format, c.mips, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ);
        ID3D11Texture2D* tex = nullptr;
        ASSERT_EQ(S_OK, m_pDevice->CreateTexture2D(&desc, nullptr, &tex)) << c.w << "x" << c.h;
        // Read back from the texture because a requested MipLevels of 0 is replaced by the real
        // number of levels.
        D3D11_TEXTURE2D_DESC got{};
        tex->GetDesc(&got);
        EXPECT_EQ(c.expectedLevels, got.MipLevels);
        D3D11_MAPPED_SUBRESOURCE mapped{};
        ASSERT_EQ(S_OK, m_pContext->Map(tex, c.level, D3D11_MAP_READ, 0, &mapped));
        EXPECT_EQ(c.rowPitch, mapped.RowPitch) << "format " << c.format << " level " << c.level;
        EXPECT_EQ(c.depthPitch, mapped.DepthPitch) << "format " << c.format << " level " << c.level;
        m_pContext->Unmap(tex, c.level);
        SafeRelease(tex);
    }
}

TEST_F(D3D11ResourceTest, ClearsWriteTheColourInTheTargetFormat)
{
    // texel lists the expected bytes in memory order, and its size doubles as the texel size of
    // the format.
    struct Case
    {
        DXGI_FORMAT format;
        float colour[4];
        std::vector<uint8_t> texel;
    };
    // Colours are given as red, green, blue, alpha whatever the format, so red lands in the third
    // byte of B8G8R8A8. 0.5 x 255 = 127.5 rounds up to 0x80. As half floats 1 is 0x3C00 and 0.5 is
    // 0x3800, stored low byte first.
    const Case cases[] = {
        {DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0, 0, 1}, {0xFF, 0x00, 0x00, 0xFF}},
        {DXGI_FORMAT_B8G8R8A8_UNORM, {1, 0, 0, 1}, {0x00, 0x00, 0xFF, 0xFF}},
        {DXGI_FORMAT_R8G8B8A8_UNORM, {0.5f, 2.f, -1.f, 0}, {0x80, 0xFF, 0x00, 0x00}}, // clamped
        {DXGI_FORMAT_R16G16B16A16_FLOAT, {1, 0, 0.5f, 1}, {0x00, 0x3C, 0, 0, 0x00, 0x38, 0x00, 0x3C}},
    };
    for (const Case& c : cases)
    {
        D3D11_TEXTURE2D_DESC desc = TexDesc(2, 2, c.format, 1, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET);
        ID3D11Texture2D* target = nullptr;
        ASSERT_EQ(S_OK, m_pDevice->CreateTexture2D(&desc, nullptr, &target));
        ID3D11RenderTargetView* rtv = nullptr;
        ASSERT_EQ(S_OK, m_pDevice->CreateRenderTargetView(target, nullptr, &rtv));
        m_pContext->ClearRenderTargetView(rtv, c.colour);
        desc = TexDesc(2, 2, c.format, 1, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ);
        ID3D11Texture2D* staging = nullptr;
        ASSERT_EQ(S_OK, m_pDevice->CreateTexture2D(&desc, nullptr, &staging));
        m_pContext->CopyResource(staging, target);
        D3D11_MAPPED_SUBRESOURCE mapped{};
        ASSERT_EQ(S_OK, m_pContext->Map(staging, 0, D3D11_MAP_READ, 0, &mapped));
        // Skips one row and one texel to reach (1,1), the last of the 2x2 texels. A clear that
        // wrote just the first texel or the first row would fail here.
        const uint8_t* last = static_cast<uint8_t*>(mapped.pData) + mapped.RowPitch + c.texel.size();
        EXPECT_EQ(c.texel, std::vector<uint8_t>(last, last + c.texel.size())) << "format " << c.format;
        m_pContext->Unmap(staging, 0);
        SafeRelease(staging);
        SafeRelease(rtv);
        SafeRelease(target);
    }
}

TEST_F(D3D11ResourceTest, DepthClearAndMultisampledResolve)
{
    D3D11_TEXTURE2D_DESC desc =
        TexDesc(4, 4, DXGI_FORMAT_D24_UNORM_S8_UINT, 1, D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL);
    ID3D11Texture2D* depth = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->CreateTexture2D(&desc, nullptr, &depth));
    ID3D11DepthStencilView* dsv = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->CreateDepthStencilView(depth, nullptr, &dsv));
    m_pContext->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.f, 7);
    // Keeps the depth format, because CopyResource needs source and destination of matching size
    // and compatible format.
    desc = TexDesc(4, 4, DXGI_FORMAT_D24_UNORM_S8_UINT, 1, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ);
    ID3D11Texture2D* staging = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->CreateTexture2D(&desc, nullptr, &staging));
    m_pContext->CopyResource(staging, depth);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    ASSERT_EQ(S_OK, m_pContext->Map(staging, 0, D3D11_MAP_READ, 0, &mapped));
    uint32_t texel = 0;
    std::memcpy(&texel, mapped.pData, 4);
    // Stencil 7 sits in the top byte, and depth 1.0 fills the lower 24 bits: 0x07000000 |
    // 0x00FFFFFF.
    EXPECT_EQ(0x07FFFFFFu, texel);
    m_pContext->Unmap(staging, 0);

    // Eight samples are held as one: the resolve moves the cleared bytes.
    desc = TexDesc(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, 1, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET);
    desc.SampleDesc.Count = 8;
    ID3D11Texture2D* msaa = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->CreateTexture2D(&desc, nullptr, &msaa));
    ID3D11RenderTargetView* rtv = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->CreateRenderTargetView(msaa, nullptr, &rtv));
    const float green[4] = {0, 1, 0, 1};
    m_pContext->ClearRenderTargetView(rtv, green);
    // The resolve target must be single-sampled; the rest of the description stays equal to that
    // of the source.
    desc.SampleDesc.Count = 1;
    ID3D11Texture2D* single = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->CreateTexture2D(&desc, nullptr, &single));
    // The resolve cannot be skipped: CopyResource does not convert between sample counts, so the
    // eight-sample texture could not go straight to a staging one.
    m_pContext->ResolveSubresource(single, 0, msaa, 0, DXGI_FORMAT_R8G8B8A8_UNORM);
    desc = TexDesc(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, 1, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ);
    ID3D11Texture2D* readBack = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->CreateTexture2D(&desc, nullptr, &readBack));
    m_pContext->CopyResource(readBack, single);
    ASSERT_EQ(S_OK, m_pContext->Map(readBack, 0, D3D11_MAP_READ, 0, &mapped));
    // The explicit length of 4 matters, as the expected bytes begin with a zero that would end a
    // string comparison.
    EXPECT_EQ(0, std::memcmp("\x00\xFF\x00\xFF", mapped.pData, 4));
    m_pContext->Unmap(readBack, 0);
    // A multisampled texture cannot have mips or initial data.
    desc = TexDesc(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, 2, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET);
    // Two mip levels are legal with one sample, so the sample count of 4 is what makes this
    // description invalid.
    desc.SampleDesc.Count = 4;
    ID3D11Texture2D* refused = nullptr;
    EXPECT_EQ(E_INVALIDARG, m_pDevice->CreateTexture2D(&desc, nullptr, &refused));
    EXPECT_EQ(nullptr, refused);
    // IUnknown is the common base that lets views and textures share one list. refused stays out
    // because no object was created for it.
    for (IUnknown* o : std::initializer_list<IUnknown*>{readBack, single, rtv, msaa, staging, dsv, depth})
        o->Release();
}

// Which map types are accepted depends on both the usage and the CPU access flags, so the table
// varies them together.
TEST_F(D3D11ResourceTest, MapFollowsUsageAndCpuAccess)
{
    struct Case
    {
        D3D11_USAGE usage;
        UINT cpu;
        D3D11_MAP type;
        HRESULT expected;
    };
    // Default usage refuses the CPU, dynamic takes the two write modes tried here, and staging
    // follows its access flags. The last row passes 0, which is not a map type at all.
    const Case cases[] = {
        {D3D11_USAGE_DEFAULT, 0, D3D11_MAP_WRITE, E_INVALIDARG},
        {D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE, D3D11_MAP_WRITE_DISCARD, S_OK},
        {D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE, D3D11_MAP_WRITE_NO_OVERWRITE, S_OK},
        {D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE, D3D11_MAP_READ, E_INVALIDARG},
        {D3D11_USAGE_STAGING, D3D11_CPU_ACCESS_READ, D3D11_MAP_READ, S_OK},
        {D3D11_USAGE_STAGING, D3D11_CPU_ACCESS_READ, D3D11_MAP_WRITE, E_INVALIDARG},
        {D3D11_USAGE_STAGING, D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE, D3D11_MAP_READ_WRITE, S_OK},
        {D3D11_USAGE_STAGING, D3D11_CPU_ACCESS_READ, (D3D11_MAP)0, E_INVALIDARG},
    };
    for (const Case& c : cases)
    {
        // A staging buffer must have no bind flags, whereas the other usages get one to be a valid
        // buffer.
        D3D11_BUFFER_DESC desc{64,    c.usage, c.usage == D3D11_USAGE_STAGING ? 0u : (UINT)D3D11_BIND_VERTEX_BUFFER,
                               c.cpu, 0,       0};
        ID3D11Buffer* buffer = nullptr;
        ASSERT_EQ(S_OK, m_pDevice->CreateBuffer(&desc, nullptr, &buffer));
        D3D11_MAPPED_SUBRESOURCE mapped{};
        EXPECT_EQ(c.expected, m_pContext->Map(buffer, 0, c.type, 0, &mapped))
            << "usage " << c.usage << " map " << c.type;
        // mapped starts zeroed, so a refused map must leave the data pointer null and a successful
        // one must set it.
        EXPECT_EQ(c.expected == S_OK, mapped.pData != nullptr);
        if (c.expected == S_OK)
        {
            // A second map of the same subresource is refused until it is unmapped.
            D3D11_MAPPED_SUBRESOURCE again{};
            EXPECT_EQ(E_INVALIDARG, m_pContext->Map(buffer, 0, c.type, 0, &again));
            m_pContext->Unmap(buffer, 0);
        }
        SafeRelease(buffer);
    }
}

TEST_F(D3D11ResourceTest, CallLogRecordsDrawsWithTheirBoundState)
{
    D3D11_BUFFER_DESC desc{64, D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, 0, 0};
    ID3D11Buffer* indices = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->CreateBuffer(&desc, nullptr, &indices));
    // Drops the calls logged during creation, so the positions checked below count from the first
    // call after this line.
    tfD3D11ClearCallLog();
    m_pContext->IASetIndexBuffer(indices, DXGI_FORMAT_R16_UINT, 0);
    m_pContext->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    m_pContext->DrawIndexed(6, 0, 0);
    // Unbinding after the draw shows that the log entry holds the state at the time of the draw,
    // not the state when the log is read.
    m_pContext->IASetIndexBuffer(nullptr, DXGI_FORMAT_UNKNOWN, 0);

    const std::vector<tfD3D11Call> log = tfD3D11GetCallLog();
    // Two index buffer calls, one topology call and one draw make four entries, with the draw at
    // position 2.
    ASSERT_EQ(4u, log.size());
    EXPECT_STREQ("DrawIndexed", log[2].m_pCall);
    EXPECT_EQ(m_pContext->TfId(), log[2].m_uObject);
    // The first argument of DrawIndexed is the index count.
    EXPECT_EQ(6, log[2].m_aArgs[0]);
    EXPECT_EQ((uint32_t)D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, log[2].m_uTopology);
    EXPECT_EQ(indices->TfId(), log[2].m_uIndexBuffer);
    EXPECT_EQ(1u, tfD3D11CountCalls("DrawIndexed"));
    EXPECT_EQ(2u, tfD3D11CountCalls("IASetIndexBuffer"));
    SafeRelease(indices);
}

TEST_F(D3D11ResourceTest, DrawsCarryTheTechniqueNamedOnTheirContext)
{
    // The draws after a name carry it, from a copy (the caller's string is gone by then), until a
    // shader is set directly, the state is cleared or the name is cleared.
    const auto named = [&](const char* name) {
        std::string held = name;
        tfD3D11SetTechnique(m_pContext, held.c_str());
        // Overwrites the characters in place: a log that had kept the pointer would show "xxxxx"
        // where "tRoad" is expected.
        held.assign(held.size(), 'x');
    };
    tfD3D11ClearCallLog();
    m_pContext->Draw(3, 0); // none yet
    named("tRoad");
    m_pContext->Draw(3, 0);
    m_pContext->DrawIndexed(3, 0, 0); // still named
    named("tDeck");
    m_pContext->DrawIndexedInstanced(3, 2, 0, 0, 0);
    // Named again before each call that should end the name, so that the following draw tests that
    // call alone.
    named("tRoad");
    // Setting a null shader counts as setting one directly.
    m_pContext->VSSetShader(nullptr, nullptr, 0);
    m_pContext->Draw(3, 0); // a shader set directly
    named("tRoad");
    m_pContext->PSSetShader(nullptr, nullptr, 0);
    m_pContext->Draw(3, 0);
    named("tCorner");
    m_pContext->ClearState();
    m_pContext->Draw(3, 0);
    named("tCorner");
    tfD3D11SetTechnique(m_pContext, nullptr);
    m_pContext->Draw(3, 0);
    named("tRibbon");
    m_pContext->Draw(3, 0);
    std::vector<std::string> draws;
    // The prefix matches Draw, DrawIndexed and DrawIndexedInstanced and leaves out the state
    // calls. A draw without a technique is noted as "-".
    for (const tfD3D11Call& c : tfD3D11GetCallLog())
        if (std::strncmp(c.m_pCall, "Draw", 4) == 0)
            draws.push_back(c.m_pTechnique ? c.m_pTechnique : "-");
    // Nine draws in call order. The first comes before any name; the four dashes in the middle
    // follow VSSetShader, PSSetShader, ClearState and the null name.
    EXPECT_EQ((std::vector<std::string>{"-", "tRoad", "tRoad", "tDeck", "-", "-", "-", "-", "tRibbon"}), draws);
    // With the log off a name is not kept.
    tfD3D11SetCallLogging(false);
    named("tOccluder");
    tfD3D11SetCallLogging(true);
    tfD3D11ClearCallLog();
    m_pContext->Draw(3, 0);
    ASSERT_EQ(1u, tfD3D11GetCallLog().size());
    // Null shows two things: the name given while logging was off was dropped, and tRibbon from
    // before did not come back.
    EXPECT_EQ(nullptr, tfD3D11GetCallLog()[0].m_pTechnique);
}

TEST_F(D3D11ResourceTest, CallLoggingOffKeepsAndCountsNothingUntilOnOrReset)
{
    tfD3D11ClearCallLog();
    tfD3D11SetCallLogging(false);
    m_pContext->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    m_pContext->DrawIndexed(6, 0, 0);
    EXPECT_TRUE(tfD3D11GetCallLog().empty());
    EXPECT_EQ(0u, tfD3D11CountCalls("DrawIndexed"));
    tfD3D11SetCallLogging(true);
    m_pContext->DrawIndexed(3, 0, 0);
    ASSERT_EQ(1u, tfD3D11GetCallLog().size());
    // An argument of 3 identifies the draw made after logging was switched on; the one made while
    // it was off had 6.
    EXPECT_EQ(3, tfD3D11GetCallLog()[0].m_aArgs[0]);
    tfD3D11SetCallLogging(false);
    // Called with logging off on purpose: the reset has to switch it on again and empty the
    // counts, while the existing context stays usable.
    tfD3D11Reset();
    m_pContext->DrawIndexed(3, 0, 0);
    // One, not two, since the draw counted before the reset no longer shows.
    EXPECT_EQ(1u, tfD3D11CountCalls("DrawIndexed"));
}

TEST_F(D3D11ResourceTest, BoundObjectsLiveUntilClearState)
{
    D3D11_RASTERIZER_DESC rs{D3D11_FILL_SOLID, D3D11_CULL_BACK, TRUE, 0, 0.f, 0.f, TRUE, FALSE, FALSE, FALSE};
    ID3D11RasterizerState* state = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->CreateRasterizerState(&rs, &state));
    m_pContext->RSSetState(state);
    // Taken while the test and the context both hold the state object, as the baseline for the two
    // checks below.
    const int live = tfD3D11GetLiveObjectCount();
    SafeRelease(state);
    EXPECT_EQ(live, tfD3D11GetLiveObjectCount()) << "the context keeps a reference";
    ID3D11RasterizerState* bound = nullptr;
    m_pContext->RSGetState(&bound);
    // RSGetState adds a reference for the caller, hence the Release right after it; without that
    // the object would outlive ClearState.
    ASSERT_NE(nullptr, bound);
    bound->Release();
    m_pContext->ClearState();
    // ClearState gives up the last reference, so exactly one object disappears.
    EXPECT_EQ(live - 1, tfD3D11GetLiveObjectCount());
}

// The flag is about two threads being inside context calls at the same moment, not about how many
// threads use the context. Four threads taking turns under a mutex must leave it down.
TEST_F(D3D11ResourceTest, TwoThreadsInsideTheContextRaiseTheFlag)
{
    // Serialised callers never raise it...
    std::mutex lock;
    auto serialised = [&] {
        for (int i = 0; i < 2000; ++i)
        {
            std::lock_guard<std::mutex> guard(lock);
            m_pContext->Draw(3, 0);
        }
    };
    std::thread a(serialised), b(serialised), c(serialised), d(serialised);
    a.join();
    b.join();
    c.join();
    d.join();
    // Checked between the two halves, after the serialised threads have been joined and before the
    // unguarded ones start.
    EXPECT_FALSE(tfD3D11WasContextShared());
    // ...free-running ones do, sooner or later.
    auto free = [&] {
        // Ends as soon as either thread sees the flag; the upper bound keeps the test finite if it
        // is not raised.
        for (int i = 0; i < 200000 && !tfD3D11WasContextShared(); ++i)
            m_pContext->Draw(3, 0);
    };
    std::thread e(free), f(free);
    e.join();
    f.join();
    EXPECT_TRUE(tfD3D11WasContextShared());
}

TEST_F(D3D11ResourceTest, InjectedFailuresDebugLayerAndFormatTable)
{
    // Makes the named call return the given result, so error paths can be tested without a real
    // shortage of memory.
    tfD3D11SetCallFails("CreateTexture2D", E_OUTOFMEMORY);
    D3D11_TEXTURE2D_DESC desc = TexDesc(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM);
    ID3D11Texture2D* tex = nullptr;
    EXPECT_EQ(E_OUTOFMEMORY, m_pDevice->CreateTexture2D(&desc, nullptr, &tex));
    EXPECT_EQ(nullptr, tex);
    // A failed call is logged as well, together with its result.
    EXPECT_EQ(E_OUTOFMEMORY, tfD3D11GetCallLog().back().m_Result);
    // Passing S_OK removes the injected failure, as the next creation shows.
    tfD3D11SetCallFails("CreateTexture2D", S_OK);
    EXPECT_EQ(S_OK, m_pDevice->CreateTexture2D(&desc, nullptr, &tex));
    // Released before the live object report, which would otherwise count the texture as a fourth
    // object.
    SafeRelease(tex);

    ID3D11Debug* debug = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->QueryInterface(IID_ID3D11Debug, reinterpret_cast<void**>(&debug)));
    EXPECT_EQ(S_OK, debug->ReportLiveDeviceObjects(D3D11_RLDO_DETAIL));
    EXPECT_EQ(3, tfD3D11GetCallLog().back().m_aArgs[0]) << "device, context and the debug interface";
    SafeRelease(debug);

    // block is the number of bytes in a 4x4 block, or 0 for formats that are not block compressed.
    // bits follows from it: BC1 has 8 x 8 / 16 = 4 bits per texel, BC7 has 16 x 8 / 16 = 8.
    struct Row
    {
        DXGI_FORMAT format;
        const char* name;
        UINT bits, block;
        DXGI_FORMAT family;
    };
    const Row rows[] = {
        {DXGI_FORMAT_R8G8B8A8_UNORM, "DXGI_FORMAT_R8G8B8A8_UNORM", 32, 0, DXGI_FORMAT_R8G8B8A8_TYPELESS},
        {DXGI_FORMAT_BC1_UNORM, "DXGI_FORMAT_BC1_UNORM", 4, 8, DXGI_FORMAT_BC1_TYPELESS},
        {DXGI_FORMAT_B8G8R8A8_UNORM_SRGB, "DXGI_FORMAT_B8G8R8A8_UNORM_SRGB", 32, 0, DXGI_FORMAT_B8G8R8A8_TYPELESS},
        {DXGI_FORMAT_BC7_UNORM_SRGB, "DXGI_FORMAT_BC7_UNORM_SRGB", 8, 16, DXGI_FORMAT_BC7_TYPELESS},
    };
    for (const Row& r : rows)
    {
        const tfDxgiFormatInfo* info = tfDxgiGetFormatInfo(r.format);
        ASSERT_NE(nullptr, info);
        EXPECT_STREQ(r.name, info->m_pName);
        EXPECT_EQ(r.bits, info->m_uBitsPerPixel);
        EXPECT_EQ(r.block, info->m_uBlockBytes);
        EXPECT_EQ(r.family, info->m_eTypeless);
    }
    // A value without a table entry gives null, so callers have to test the result before using
    // it.
    EXPECT_EQ(nullptr, tfDxgiGetFormatInfo((DXGI_FORMAT)100));
}

// A subresource index is level + slice x levels, here 1 + 1 x 3 = 4. The test clears through a
// view and then looks at the whole array to see that nothing else changed.
TEST_F(D3D11ResourceTest, ViewsAddressTheirOwnSubresource)
{
    // Two slices of three levels; the view names level 1 of slice 1 (subresource 4).
    D3D11_TEXTURE2D_DESC desc =
        TexDesc(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, 3, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET);
    desc.ArraySize = 2;
    ID3D11Texture2D* target = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->CreateTexture2D(&desc, nullptr, &target));
    D3D11_RENDER_TARGET_VIEW_DESC view{DXGI_FORMAT_UNKNOWN, 1, 1, 1, 1};
    ID3D11RenderTargetView* rtv = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->CreateRenderTargetView(target, &view, &rtv));
    const float white[4] = {1, 1, 1, 1};
    m_pContext->ClearRenderTargetView(rtv, white);
    // Reusing the description keeps size, levels and slices equal, as CopyResource requires; just
    // the usage, bind and access fields change.
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    ID3D11Texture2D* staging = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->CreateTexture2D(&desc, nullptr, &staging));
    m_pContext->CopyResource(staging, target);
    for (UINT sub = 0; sub < 6; ++sub)
    {
        D3D11_MAPPED_SUBRESOURCE mapped{};
        ASSERT_EQ(S_OK, m_pContext->Map(staging, sub, D3D11_MAP_READ, 0, &mapped));
        // The five other subresources were not written, so this also relies on a texture without
        // initial data starting out as zeros.
        EXPECT_EQ(sub == 4 ? 0xFF : 0x00, static_cast<uint8_t*>(mapped.pData)[0]) << "subresource " << sub;
        m_pContext->Unmap(staging, sub);
    }
    // A view past the levels or slices is refused.
    D3D11_RENDER_TARGET_VIEW_DESC outside{DXGI_FORMAT_UNKNOWN, 3, 1, 0, 1};
    ID3D11RenderTargetView* refused = nullptr;
    EXPECT_EQ(E_INVALIDARG, m_pDevice->CreateRenderTargetView(target, &outside, &refused));

    // A region copy moves only the box, at the destination point.
    desc =
        TexDesc(4, 4, DXGI_FORMAT_R8_UNORM, 1, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE);
    ID3D11Texture2D* a = nullptr;
    ID3D11Texture2D* b = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->CreateTexture2D(&desc, nullptr, &a));
    ASSERT_EQ(S_OK, m_pDevice->CreateTexture2D(&desc, nullptr, &b));
    D3D11_MAPPED_SUBRESOURCE mapped{};
    // The same kind of texture is mapped for writing here and for reading below, which is why the
    // description asks for both kinds of CPU access.
    ASSERT_EQ(S_OK, m_pContext->Map(a, 0, D3D11_MAP_WRITE, 0, &mapped));
    for (int i = 0; i < 16; ++i)
        static_cast<uint8_t*>(mapped.pData)[i] = (uint8_t)(i + 1);
    m_pContext->Unmap(a, 0);
    // The order is left, top, front, right, bottom, back, with the last three exclusive. Texel
    // (1,1) is byte 1 x 4 + 1 = 5 of the source and so holds 6.
    const D3D11_BOX box{1, 1, 0, 3, 2, 1}; // texels (1,1) and (2,1): 6 and 7
    // The destination point is x 0, y 3, so the two texels land at bytes 12 and 13 of the packed
    // 4x4 texture.
    m_pContext->CopySubresourceRegion(b, 0, 0, 3, 0, a, 0, &box);
    ASSERT_EQ(S_OK, m_pContext->Map(b, 0, D3D11_MAP_READ, 0, &mapped));
    const uint8_t expected[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 7, 0, 0};
    EXPECT_EQ(0, std::memcmp(expected, mapped.pData, 16));
    m_pContext->Unmap(b, 0);
    for (IUnknown* o : std::initializer_list<IUnknown*>{a, b, staging, rtv, target})
        o->Release();
}

// Does not use the fixture, because here the device has to come from the call that also creates
// the swap chain. Resets and the final object count are therefore written out.
TEST(D3D11SwapChainBufferTest, BufferIsARealTextureAndBlocksResizeWhileHeld)
{
    tfWin32Reset();
    tfD3D11Reset();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"D3D11BufferTest";
    ASSERT_NE(0, RegisterClassExW(&wc));
    HWND hWnd = CreateWindowExW(0, u"D3D11BufferTest", u"t", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
    DXGI_SWAP_CHAIN_DESC desc{};
    // Deliberately different from the 300 x 200 window, so the buffer size is seen to come from
    // this description.
    desc.BufferDesc.Width = 64;
    desc.BufferDesc.Height = 32;
    desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.BufferCount = 1;
    desc.OutputWindow = hWnd;
    desc.Windowed = TRUE;
    IDXGISwapChain* swap = nullptr;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    ASSERT_EQ(S_OK, D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                                  D3D11_SDK_VERSION, &desc, &swap, &device, nullptr, &context));
    ID3D11Texture2D* buffer = nullptr;
    ASSERT_EQ(S_OK, swap->GetBuffer(0, &buffer));
    D3D11_TEXTURE2D_DESC td{};
    buffer->GetDesc(&td);
    EXPECT_EQ(64u, td.Width);
    EXPECT_EQ(32u, td.Height);
    // buffer still holds a reference, and DXGI refuses to resize while a back buffer is
    // referenced.
    EXPECT_EQ(DXGI_ERROR_INVALID_CALL, swap->ResizeBuffers(1, 100, 50, DXGI_FORMAT_UNKNOWN, 0));
    // Counted after the refused attempt, so the later comparison covers the successful resize
    // alone, whether or not the refused call was logged.
    const int messages = (int)tfD3D11CountCalls("ResizeBuffers");
    buffer->Release();
    EXPECT_EQ(S_OK, swap->ResizeBuffers(1, 100, 50, DXGI_FORMAT_UNKNOWN, 0));
    EXPECT_EQ(messages + 1, (int)tfD3D11CountCalls("ResizeBuffers"));
    // The earlier pointer was released for the resize, so the buffer has to be fetched again
    // before its new size can be read.
    ASSERT_EQ(S_OK, swap->GetBuffer(0, &buffer));
    buffer->GetDesc(&td);
    EXPECT_EQ(100u, td.Width);
    buffer->Release();
    swap->Release();
    context->Release();
    device->Release();
    // Checked before tfD3D11Reset, as in the fixture's TearDown.
    EXPECT_EQ(0, tfD3D11GetLiveObjectCount());
    DestroyWindow(hWnd);
    tfD3D11Reset();
    tfWin32Reset();
}
} // namespace

// Volume textures: creation rules first, then a slice-by-slice look at initial data and a boxed
// update.
TEST_F(D3D11ResourceTest, VolumesKeepTheirSlicesAndAreShaderResourcesOnly)
{
    auto volumeDesc = [](UINT w, UINT h, UINT d, UINT mips, UINT bind, D3D11_USAGE usage = D3D11_USAGE_DEFAULT,
                         UINT cpu = 0) {
        D3D11_TEXTURE3D_DESC desc{};
        desc.Width = w;
        desc.Height = h;
        desc.Depth = d;
        desc.MipLevels = mips;
        desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        desc.Usage = usage;
        desc.BindFlags = bind;
        desc.CPUAccessFlags = cpu;
        return desc;
    };
    struct Case
    {
        const char* what;
        D3D11_TEXTURE3D_DESC desc;
        HRESULT expected;
    };
    // A chain is as long as the largest side allows: 16 halves to 8, 4, 2 and 1, which makes five
    // levels. That is why 8x4x16 yields five and why six are refused for 2x2x16.
    const Case cases[] = {
        {"full chain of 8x4x16", volumeDesc(8, 4, 16, 0, D3D11_BIND_SHADER_RESOURCE), S_OK},
        {"depth 0", volumeDesc(8, 4, 0, 1, D3D11_BIND_SHADER_RESOURCE), E_INVALIDARG},
        {"side over 2048", volumeDesc(4096, 4, 4, 1, D3D11_BIND_SHADER_RESOURCE), E_INVALIDARG},
        {"more levels than the depth allows", volumeDesc(2, 2, 16, 6, D3D11_BIND_SHADER_RESOURCE), E_INVALIDARG},
        {"render target", volumeDesc(8, 8, 8, 1, D3D11_BIND_RENDER_TARGET), E_INVALIDARG},
        {"depth stencil", volumeDesc(8, 8, 8, 1, D3D11_BIND_DEPTH_STENCIL), E_INVALIDARG},
        {"immutable without data", volumeDesc(8, 8, 8, 1, D3D11_BIND_SHADER_RESOURCE, D3D11_USAGE_IMMUTABLE),
         E_INVALIDARG},
    };
    for (const Case& c : cases)
    {
        ID3D11Texture3D* tex = nullptr;
        EXPECT_EQ(c.expected, m_pDevice->CreateTexture3D(&c.desc, nullptr, &tex)) << c.what;
        // Just the first case succeeds, so the fixed value of five levels below fits it. Another
        // successful case with a different chain would need its own expected count.
        if (tex)
        {
            D3D11_TEXTURE3D_DESC got{};
            tex->GetDesc(&got);
            EXPECT_EQ(5u, got.MipLevels) << "the depth of 16 sets the chain";
            ID3D11ShaderResourceView* srv = nullptr;
            EXPECT_EQ(S_OK, m_pDevice->CreateShaderResourceView(tex, nullptr, &srv));
            ID3D11RenderTargetView* rtv = nullptr;
            EXPECT_EQ(E_INVALIDARG, m_pDevice->CreateRenderTargetView(tex, nullptr, &rtv));
            SafeRelease(srv);
        }
        SafeRelease(tex);
    }

    // Initial data at a padded slice pitch, then one slice rewritten through a box: the staging
    // copy shows both, slice by slice.
    std::vector<uint8_t> source(3 * 64, 0);
    // The values differ within a slice and between slices; the largest is 2 x 50 + 31 = 131, so
    // nothing wraps in a byte.
    for (size_t z = 0; z < 3; ++z)
        for (size_t i = 0; i < 32; ++i)
            source[z * 64 + i] = (uint8_t)(z * 50 + i);
    const D3D11_SUBRESOURCE_DATA init{source.data(), 16, 64};
    D3D11_TEXTURE3D_DESC desc = volumeDesc(4, 2, 3, 1, D3D11_BIND_SHADER_RESOURCE);
    ID3D11Texture3D* volume = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->CreateTexture3D(&desc, &init, &volume));
    // The box takes just the first eight bytes, two texels; the zeros after them must not reach
    // the volume.
    const uint8_t slice[32] = {9, 9, 9, 9, 8, 8, 8, 8};
    // Covers x 0 to 1 of row 0 in slice 1, since right, bottom and back are exclusive.
    const D3D11_BOX box{0, 0, 1, 2, 1, 2};
    m_pContext->UpdateSubresource(volume, 0, &box, slice, 16, 32);
    // Starts at slice 2, which exists, but ends at 4 in a volume of three slices.
    const D3D11_BOX outside{0, 0, 2, 2, 1, 4};
    m_pContext->UpdateSubresource(volume, 0, &outside, slice, 16, 32);
    // UpdateSubresource returns nothing, so the refusal can be seen only in the log.
    EXPECT_EQ(E_INVALIDARG, tfD3D11GetCallLog().back().m_Result) << "a box past the last slice is refused";

    desc = volumeDesc(4, 2, 3, 1, 0, D3D11_USAGE_STAGING, D3D11_CPU_ACCESS_READ);
    ID3D11Texture3D* staging = nullptr;
    ASSERT_EQ(S_OK, m_pDevice->CreateTexture3D(&desc, nullptr, &staging));
    m_pContext->CopyResource(staging, volume);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    ASSERT_EQ(S_OK, m_pContext->Map(staging, 0, D3D11_MAP_READ, 0, &mapped));
    // Fatal if wrong, because the offsets below assume packed slices: 4 x 4 bytes x 2 rows = 32.
    ASSERT_EQ(32u, mapped.DepthPitch);
    const uint8_t* bytes = static_cast<const uint8_t*>(mapped.pData);
    EXPECT_EQ(0, std::memcmp(source.data(), bytes, 32));
    EXPECT_EQ(0, std::memcmp(slice, bytes + 32, 8)) << "the box's two texels";
    // Byte 8 is the first one after the box, and its initial value was 1 x 50 + 8 = 58.
    EXPECT_EQ(58, bytes[32 + 8]) << "the rest of slice 1 as it was";
    // Slice 2 lies at 128 in the padded source and at 64 in the packed copy. Being unchanged, it
    // also shows that the refused box wrote nothing there.
    EXPECT_EQ(0, std::memcmp(source.data() + 128, bytes + 64, 32));
    m_pContext->Unmap(staging, 0);
    SafeRelease(staging);
    SafeRelease(volume);
}
