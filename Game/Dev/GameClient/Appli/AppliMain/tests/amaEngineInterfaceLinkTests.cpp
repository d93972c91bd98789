/*
 * Checks the link between interface and engine, first with a null engine, then with a real one.
 * Each link lives in an inner scope, so the checks after the closing brace see what its
 * destruction undoes.
 */
#include <gtest/gtest.h>

#include "amaEngineInterfaceLink.h"
#include "mgEngineDx.h"

TEST(amaEngineInterfaceLink, WithoutAnEngineNothingAdvancesOrDraws)
{
    {
        amaEngineInterfaceLink link(nullptr);
        EXPECT_EQ(&link, ciEngineLink::s_GetInstance());
        EXPECT_FALSE(link.CanAdvanceInterface());
        EXPECT_FALSE(link.CanRenderInterface());
        EXPECT_EQ(nullptr, link.GetDX11Device());
        // Starting from -1 shows that GetScreenSize writes the zeros itself instead of leaving its
        // arguments untouched.
        f32 width = -1.0f, height = -1.0f;
        link.GetScreenSize(width, height);
        EXPECT_EQ(0.0f, width);
        EXPECT_EQ(0.0f, height);
        link.LockDeviceContext();
        link.UnlockDeviceContext();
        bool called = false;
        link.ConnectOnLostDevice([&called] { called = true; });
        EXPECT_FALSE(called);
    }
    EXPECT_EQ(nullptr, ciEngineLink::s_GetInstance());
}

TEST(amaEngineInterfaceLink, EngineSignalsReachTheHandlerOnlyWhileTheLinkLives)
{
    mgEngineDx* engine = mgEngineDx::s_CreateIfAbsent();
    ASSERT_NE(nullptr, engine);
    int lost = 0;
    {
        amaEngineInterfaceLink link(engine);
        EXPECT_TRUE(link.CanAdvanceInterface());
        // Drawing needs both a device and a renderable engine, so the expected value is computed
        // from the engine's present state.
        EXPECT_EQ(engine->HasDevice() && engine->IsRenderable(), link.CanRenderInterface());
        EXPECT_EQ(engine->GetDX11Device(), link.GetDX11Device());
        link.ConnectOnLostDevice([&lost] { ++lost; });
        engine->OnLostDevice();
        EXPECT_EQ(1, lost);
        link.SetInterfaceStatistics(12, 3);
        EXPECT_EQ(12u, link.GetInterfaceTriangles());
        EXPECT_EQ(3u, link.GetInterfacePrimitives());
    }
    // The engine outlives the link; a count still at 1 shows the destroyed link's handler is no
    // longer called.
    engine->OnLostDevice();
    EXPECT_EQ(1, lost);
}
