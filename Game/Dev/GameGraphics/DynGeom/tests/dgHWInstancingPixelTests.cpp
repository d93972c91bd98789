// Hardware instancing drawing for real on the GL back end into a 64 x 64 target: sixteen
// instances of one unit quad placed by their matrices on a 4 x 4 grid, one instanced call, each
// instance covering exactly its 8 x 8 rectangle; hidden instances leave the clear colour.
#include <memory>

#include "dgInstancingPixelSupport.h"

namespace
{
class DynHWInstancingPixelTest : public dgInstancingPixelTest
{
protected:
    DynHWInstancingPixelTest() : dgInstancingPixelTest(u"DynHWInstancingPixelTest") {}
};
} // namespace

TEST_F(DynHWInstancingPixelTest, SixteenInstancesCoverTheirCellsAndHiddenOnesLeaveTheClearColour)
{
    DrawGrid(dgInstancingSettingsXml("HARDWARE"), "DrawIndexedInstanced", 1);
}
