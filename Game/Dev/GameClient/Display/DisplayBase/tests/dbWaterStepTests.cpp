// The frame's water step over the graphics root's water: a mega-shot hands the water its tile
// projection and switches the depth bias off until it ends; without a root nothing happens.
#include <gtest/gtest.h>

#include "dbWaterStep.h"
#include "dispContext.h"
#include "ggManager.h"
#include "ggShaderSettings.h"
#include "ggWater.h"
#include "oxMem.h"
#include "sgGraphEngine.h"

TEST(DisplayWaterStep, MegaShotSetsTheTileProjectionAndDropsTheDepthBias)
{
    dbWaterStep step;
    mmMatrix44 tile(true);
    tile[0] = 4.f;
    // No root: nothing to tell, and nothing breaks.
    step.SetMegaShot(true, &tile);
    ggManagerPtr root(OX_NEW(0) ggManager());
    ggWater* water = root->GetWater();
    ASSERT_NE(nullptr, water);
    step.SetMegaShot(true, &tile);
    EXPECT_TRUE(water->IsProjectionOverrideEnabled());
    EXPECT_FALSE(water->GetDepthBias().IsEnabled());
    step.SetMegaShot(false, nullptr);
    EXPECT_FALSE(water->IsProjectionOverrideEnabled());
    EXPECT_TRUE(water->GetDepthBias().IsEnabled());
    // The reflection render takes a copy of the frame's camera: the view keeps its own.
    dispContext view;
    mgCamera camera;
    camera.m_Position = P3f(1.f, 2.f, 30.f);
    camera.m_fFar = 640.f;
    view.SetCamera(camera);
    ASSERT_TRUE(water->Init(root->GetShaderSettings().Get(), nullptr));
    oxRefPtr<sgGraphEngine> graph(OX_NEW(2) sgGraphEngine());
    step.RenderReflection(view, *graph, sgNodePtr());
    EXPECT_EQ(640.f, water->GetState()->m_fFar);
    EXPECT_EQ(P3f(1.f, 2.f, 30.f), view.GetCamera().m_Position);
    root->Exit();
    root = nullptr;
}
