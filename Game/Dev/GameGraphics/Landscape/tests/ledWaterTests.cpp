// The editor's water plane on the headless engine: the quad, its texture, its selector, and
// what happens without an engine.
#include <gtest/gtest.h>

#include "Parser.h"
#include "TestSupport/tfStringTable.h"
#include "ggRenderPassSelectorCreator.h"
#include "ledWater.h"
#include "mgEngineDx.h"
#include "mgEngineTestFixture.h"
#include "mgTextureUtils.h"
#include "mshMesh.h"
#include "shdStdmat.h"

namespace
{
class LndWaterDraft : public mgEngineTest
{
protected:
    LndWaterDraft() : mgEngineTest(u"LndWaterDraftTest") { tfEnsureStringTable(); }
};

TEST_F(LndWaterDraft, CreateMakesTheVisibleTexturedQuadWithItsSelector)
{
    sgMeshPtr water;
    ASSERT_TRUE(ledWater::Create(water));
    ASSERT_TRUE(water);
    EXPECT_STREQ("WaterDraft", water->GetName().c_str());
    EXPECT_TRUE(water->IsVisible());
    EXPECT_FALSE(water->IsHidden());
    ASSERT_TRUE(water->GetMesh());
    const mmAABB& box = water->GetMesh()->GetBoundingBox();
    EXPECT_FLOAT_EQ(1000.0f, box.GetMax().x - box.GetMin().x);
    EXPECT_FLOAT_EQ(1000.0f, box.GetMax().y - box.GetMin().y);
    ASSERT_EQ(1u, water->GetMesh()->GetMaterials().size());
    const shdTexture* diffuse = dynamic_cast<const shdTexture*>(
        water->GetMesh()->GetMaterials()[0]->m_aSlots[shdESlot_DIFFUSE].m_pTexmap.get());
    ASSERT_NE(nullptr, diffuse);
    EXPECT_STREQ("Data/Engine/WaterDraft.dds", diffuse->m_FileName.c_str());
    // The shipped texture decodes: 64 x 64 texels.
    const WrapperDx11::SurfacePtr texture = mgTextureUtils::LoadFromFile(diffuse->m_FileName);
    ASSERT_TRUE(texture);
    EXPECT_EQ(64u, texture->GetWidth());
    EXPECT_EQ(64u, texture->GetHeight());
    // The selector of the name follows the opacity rule; another name keeps the default one.
    ShaderDx11::RenderPassSelectorFactory* factory = m_pEngine->GetShaderParser()->GetSelectorFactory();
    EXPECT_NE(nullptr, dynamic_cast<ggOpacityRenderPassSelector*>(
                           factory->Create(oxString("WaterDraft"), shdStdmatPtr()).Get()));
    EXPECT_EQ(nullptr, dynamic_cast<ggOpacityRenderPassSelector*>(
                           factory->Create(oxString("SomethingElse"), shdStdmatPtr()).Get()));
    ledWater::Release(water);
    EXPECT_FALSE(water);
}
} // namespace
