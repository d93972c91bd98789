// The render description of a pass: its values when made (nothing cleared, one target, the copy
// words and viewport 0, identity matrices, no target, empty lists), its six viewport words, and
// the target bound from it with its clear flags and viewport, read from the stand-in's calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mgEngineTestFixture.h"
#include "mgRenderTextureDx.h"
#include "mgScopedRenderObject.h"
#include "mgViewport.h"
#include "oxMem.h"
#include "tfD3D11Control.h"

namespace
{
// The engine fixture with a counter over the recorded calls; the log is global, hence the static
// helper.
class mgScopedRenderObjectTest : public mgEngineTest
{
protected:
    mgScopedRenderObjectTest() : mgEngineTest(u"mgScopedRenderObjectTest") {}
    // Counts the calls of this name since the log was last cleared. The names are compared as
    // text, because comparing the char pointers would depend on where the strings are stored.
    static u32 Calls(const char* name)
    {
        u32 count = 0;
        for (const tfD3D11Call& call : tfD3D11GetCallLog())
            count += std::string(call.m_pCall) == name ? 1u : 0u;
        return count;
    }
};

bool IsIdentity(const mmMatrix44& m)
{
    // In sixteen consecutive values of a 4 x 4 matrix the diagonal is at 0, 5, 10 and 15, the
    // multiples of 5. The comparison is exact, which suits values that were set and not computed.
    for (u32 i = 0; i < 16; ++i)
        if (m.m[i] != ((i % 5 == 0) ? 1.f : 0.f))
            return false;
    return true;
}
} // namespace

TEST_F(mgScopedRenderObjectTest, ADescriptionStartsEmptyAndBindsItsTargetAsItSays)
{
    // Must stay untouched until the first block of checks is done, since those describe the values
    // a new description has.
    mgScopedRenderObject description;
    EXPECT_EQ(0u, description.m_uClearFlags);
    EXPECT_EQ(1u, description.m_uTargetCount);
    for (u32 word : description.m_CopyValue.m_auWords)
        EXPECT_EQ(0u, word);
    for (f32 word : description.m_afViewport)
        EXPECT_EQ(0.f, word);
    for (const mmMatrix44* m : {&description.m_World, &description.m_View, &description.m_Projection,
                                &description.m_ViewProjection, &description.m_InverseView})
        EXPECT_TRUE(IsIdentity(*m));
    EXPECT_FALSE(description.m_pTarget);
    EXPECT_TRUE(description.m_vPassNumbers.empty());
    EXPECT_TRUE(description.m_vObjectCounts.empty());
    mgViewport viewport;
    EXPECT_FALSE(description.GetViewport(viewport)) << "all six words 0: the whole target";
    EXPECT_FALSE(description.BeginTarget()) << "no target";
    // Without a target both calls refuse by returning false, so a caller can tell that nothing was
    // bound and nothing needs ending.
    EXPECT_FALSE(description.EndTarget());

    // Six values that are not all 0 switch the description from the whole target to this
    // rectangle, and GetViewport must give them back unchanged.
    description.SetViewport(mgViewport(8.f, 16.f, 32.f, 64.f, 0.f, 1.f));
    ASSERT_TRUE(description.GetViewport(viewport));
    EXPECT_EQ(mgViewport(8.f, 16.f, 32.f, 64.f, 0.f, 1.f), viewport);

    description.m_pTarget = boost::shared_ptr<mgRenderTextureDx>(OX_NEW(24) mgRenderTextureDx(),
                                                                 [](mgRenderTextureDx* p) { OX_DELETE(p); });
    // The target has a depth buffer so that the depth clear has something to act on; otherwise the
    // rows asking for it could not count a call.
    ASSERT_TRUE(description.m_pTarget->Create(128, 128, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_D24_UNORM_S8_UINT));
    const struct
    {
        u32 m_uFlags;
        u32 m_uColourClears;
        u32 m_uDepthClears;
    } rows[] = {{0u, 0u, 0u},
                {mgScopedRenderObject::E_CLEAR_COLOR, 1u, 0u},
                {mgScopedRenderObject::E_CLEAR_DEPTH, 0u, 1u},
                {mgScopedRenderObject::E_CLEAR_COLOR | mgScopedRenderObject::E_CLEAR_DEPTH, 1u, 1u}};
    // The four rows are all combinations of the two flags, so each clear is shown to depend on its
    // own flag alone.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_uFlags);
        description.m_uClearFlags = row.m_uFlags;
        // The log is emptied before BeginTarget and read before EndTarget, so the counts leave out
        // the calls that restore the previous target.
        tfD3D11ClearCallLog();
        EXPECT_TRUE(description.BeginTarget());
        EXPECT_EQ(row.m_uColourClears, Calls("ClearRenderTargetView"));
        EXPECT_EQ(row.m_uDepthClears, Calls("ClearDepthStencilView"));
        EXPECT_EQ(1u, Calls("OMSetRenderTargets"));
        EXPECT_TRUE(description.EndTarget());
    }
}
