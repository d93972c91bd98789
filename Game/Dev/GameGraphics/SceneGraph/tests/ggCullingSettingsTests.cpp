// The culling block of the graphics options: its keys under the manager's prefix, what it
// stores into its targets and what it reads back.
#include <gtest/gtest.h>

#include "TestSupport/tfStringTable.h"
#include "ggCullingSettings.h"
#include "ggLodMesh.h"
#include "ggScatteringSettings.h"
#include "ggShaderSettings.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxMem.h"

namespace
{
// Drives a culling block through an options manager both ways: Apply(true) pushes the block's
// values into a target, a static view distance and a scattering state, and Apply(false) pulls them
// back. The target is a plain store, so the test sees what was written. Its starting values are
// the opposite of the block's defaults, so both switches must flip on the first push.
struct Target : ggCullingTarget
{
    void SetFurnitureVisible(bool on) override { m_bFurniture = on; }
    bool IsFurnitureVisible() const override { return m_bFurniture; }
    void SetShowSimIcons(bool on) override { m_bIcons = on; }
    bool m_bFurniture = true;
    bool m_bIcons = false;
};
} // namespace

TEST(FurnitureCullingSettings, TheBlockRegistersStoresAndReadsBackThroughTheOptionsManager)
{
    tfEnsureStringTable();
    // The manager is destroyed at the end only if it was made here. The inner scope ends the
    // options, the tree and the blocks before that happens.
    const bool ownManager = !mpPropertyManager::s_GetInstance();
    if (ownManager)
        mpPropertyManager::Create(true);
    {
        // The view distance is a static that outlives the test, so it is put back at the end of
        // the scope.
        const f32 savedDistance = ggFurniture::s_fViewDistance;
        ggShaderSettingsPtr shading(OX_NEW(0) ggShaderSettings());
        if (!shading->m_pScattering)
            shading->m_pScattering = ggScatteringSettingsPtr(OX_NEW(0) ggScatteringSettings());
        Target target;
        mpPropertyTree tree;
        ggOptionsManager options;
        options.RegisterProperties(tree, oxString("Options"));
        auto& block =
            static_cast<ggCullingSettings&>(options.Add(std::make_unique<ggCullingSettings>(&target, shading.Get())));
        for (const char* key : {"Options/Culling/FurnitureVisible", "Options/Culling/FurnitureMaxViewDistance",
                                "Options/Culling/ShowSimIcons", "Options/Culling/ScatteringDistanceMax"})
            EXPECT_NE(tree.FindByPath(key), nullptr) << key;
        EXPECT_FALSE(block.m_bFurnitureVisible);
        EXPECT_FLOAT_EQ(block.m_fFurnitureMaxViewDistance, 200.f);
        EXPECT_TRUE(block.m_bShowSimIcons);
        EXPECT_FLOAT_EQ(block.m_fScatteringDistanceMax, 3000000.f);

        block.m_fFurnitureMaxViewDistance = 150.f;
        block.m_fScatteringDistanceMax = 5000.f;
        options.Apply(true);
        EXPECT_FALSE(target.m_bFurniture);
        EXPECT_TRUE(target.m_bIcons);
        EXPECT_FLOAT_EQ(ggFurniture::s_fViewDistance, 150.f);
        EXPECT_FLOAT_EQ(shading->m_pScattering->m_fDistanceMax, 5000.f);

        // Both values change behind the block's back; reading back must replace its 150 with 90.
        target.m_bFurniture = true;
        ggFurniture::s_fViewDistance = 90.f;
        options.Apply(false);
        EXPECT_TRUE(block.m_bFurnitureVisible);
        EXPECT_FLOAT_EQ(block.m_fFurnitureMaxViewDistance, 90.f);

        // A new block holds the default 200, so the 90 left above shows whether it wrote.
        ggCullingSettings alone(nullptr, nullptr);
        alone.Apply(true); // no target, no shading state: only the view distance
        EXPECT_FLOAT_EQ(ggFurniture::s_fViewDistance, 200.f);
        ggFurniture::s_fViewDistance = savedDistance;
    }
    if (ownManager)
        mpPropertyManager::Destroy();
}
