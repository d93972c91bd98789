// Shader instancing drawing for real on the GL back end: the sixteen grid quads of the hardware
// pixel test, four copies a batch, cover the same cells in four ordinary indexed draws, each
// copy placed by its matrix of "WorldMatrices".
#include "dgInstancingPixelSupport.h"

namespace
{
class DynShaderInstancingPixelTest : public dgInstancingPixelTest
{
protected:
    DynShaderInstancingPixelTest() : dgInstancingPixelTest(u"DynShaderInstancingPixelTest")
    {
        m_szEffectFile = "dgShaderInstancing.fx";
    }
};
} // namespace

TEST_F(DynShaderInstancingPixelTest, SixteenInstancesInBatchesOfFourCoverTheirCells)
{
    DrawGrid(dgShaderInstancingSettingsXml(4, 1500), "DrawIndexed", 4);
}
