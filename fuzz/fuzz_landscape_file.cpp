// The landscape file reader (lndLandscape::Serialize reading versions 0 to 4) on a landscape
// wired into a scene over the headless engine (the landscape tests' fixture), the full map kept
// or skipped by bit 0 of the first byte, the texture block read into a texture container by bit
// 1 (skipped without one). A record that reads is written (version 4), read into a second
// landscape and written to the same bytes; a record that does not read leaves the maps as they
// were. The engine keeps its objects in pools the leak checker does not scan: the leak
// check is off while a record is handled (memory errors are still caught).
#include <string>

#include <sanitizer/lsan_interface.h>

#include "lndTestLandscape.h"
#include "lndTextureContainer.h"
#include "oxStreamBin.h"
#include "tfFuzzMesh.h"
#include "tfFuzzSupport.h"

namespace
{
std::string FuzzWriteLandscape(lndLandscape& landscape)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(landscape.Serialize(out));
    return std::string((const char*)out.GetBuffer(), out.GetSize());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size < 1)
        return 0;
    __lsan::ScopedDisabler unseen;
    tfFuzzStartEngine();
    const bool keep = (data[0] & 1) != 0;
    const bool textures = (data[0] & 2) != 0;
    lndTestLandscape land;
    lndLandscape& landscape = *land.m_pLandscape;
    landscape.SetKeepFullMap(keep);
    lndTextureContainer container, backContainer;
    if (textures)
    {
        container.Init();
        backContainer.Init();
        landscape.SetTexContainer(&container);
    }
    landscape.GetHeightMap()->SetRawHeight(3, 3, 5.0f);
    landscape.GetBaseMap()->SetRawHeight(4, 4, 6.0f);
    auto in = tfFuzzReadStream(data + 1, size - 1);
    if (!landscape.Serialize(*in))
    {
        TF_FUZZ_CHECK(landscape.GetHeightMap()->GetRawHeight(3, 3) == 5.0f);
        TF_FUZZ_CHECK(landscape.GetBaseMap()->GetRawHeight(4, 4) == 6.0f);
        return 0;
    }
    const P2u32 grid = landscape.GetHeightMap()->GetGridSize();
    TF_FUZZ_CHECK(landscape.GetHeightMap()->GetFloatMap().GetSampleCount() == grid.x * grid.y);
    if (textures)
    {
        TF_FUZZ_CHECK(container.GetDiffuseTexture() && container.GetNormalTexture() &&
                      container.GetDetailMaskTexture());
        TF_FUZZ_CHECK(container.GetDetailMaskTexture()->GetWidth() <= lndTextureContainer::E_QUALITY_MIN_WIDTH);
    }
    const std::string first = FuzzWriteLandscape(landscape);
    lndTestLandscape back;
    back.m_pLandscape->SetKeepFullMap(keep);
    if (textures)
        back.m_pLandscape->SetTexContainer(&backContainer);
    auto again = tfFuzzReadStream(first.data(), first.size());
    TF_FUZZ_CHECK(back.m_pLandscape->Serialize(*again));
    TF_FUZZ_CHECK(back.m_pLandscape->GetHeightMap()->GetGridSize().x == grid.x);
    TF_FUZZ_CHECK(FuzzWriteLandscape(*back.m_pLandscape) == first);
    return 0;
}
