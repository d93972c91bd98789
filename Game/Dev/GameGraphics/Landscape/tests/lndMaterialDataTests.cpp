// The terrain material's committed default data are what their maker writes, and they load: the
// noise volume as an 8 x 8 x 8 volume, the default detail as grey 128 and the layer texture.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "TestSupport/tfStringTable.h"
#include "VolumeTexture.h"
#include "lndMaterial.h"
#include "lndMaterialData.h"
#include "lndTestTextures.h"
#include "mgEngineTestFixture.h"
#include "oxMem.h"
#include "oxStreamBin.h"

namespace
{
// Paths in these tests are relative to the working directory, so they have to run from the
// repository root to find the data files.
class LndMaterialData : public mgEngineTest
{
protected:
    LndMaterialData() : mgEngineTest(u"LndMaterialDataTest") { tfEnsureStringTable(); }
    // Binary mode keeps line endings untouched. A file that cannot be opened gives an empty string
    // instead of an error.
    static std::string Committed(const char* path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(LndMaterialData, TheCommittedFilesAreTheMakersOutput)
{
    struct Case
    {
        const char* path;
        std::string made;
    };
    const Case cases[] = {{"Data/Engine/NoiseVolume.dds", lndMakeNoiseVolumeBytes()},
                          {"Data/Gfx/Landscape/Textures/DefaultDetail.dds", lndMakeDefaultDetailBytes()},
                          {"Data/Gfx/Landscape/Textures/DefaultTexture.png", lndMakeDefaultTextureBytes()}};
    for (const Case& c : cases)
    {
        // A missing file also reads as empty, so an empty result from the maker would compare
        // equal to it. This check rules that out first.
        ASSERT_FALSE(c.made.empty()) << c.path;
        // Comparing inside EXPECT_TRUE keeps the raw bytes of a whole image out of the failure
        // message.
        EXPECT_TRUE(c.made == Committed(c.path)) << "run lndMakeMaterialData from the repository root: " << c.path;
    }
}

TEST_F(LndMaterialData, TheDefaultsLoad)
{
    oxStreamBin stream;
    ASSERT_TRUE(stream.LoadFile(oxString(lndMaterial::s_NoisePath)));
    // The stream is put into read mode before the volume takes its data from it.
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    WrapperDx11::VolumeTexture volume;
    ASSERT_TRUE(volume.CreateFromStream(stream, 0));
    EXPECT_EQ(8u, volume.GetVolumeDesc().Width);
    EXPECT_EQ(8u, volume.GetVolumeDesc().Height);
    EXPECT_EQ(8u, volume.GetVolumeDesc().Depth);
    volume.ReleaseResources();
    WrapperDx11::TexturePtr detail = WrapperDx11::Texture::s_Create();
    ASSERT_TRUE(detail->CreateFromFile(oxString("Data/Gfx/Landscape/Textures/DefaultDetail.dds"), 1));
    EXPECT_TRUE(lndTestIsSolid(*detail, 128, 128, 128, 255));
    WrapperDx11::TexturePtr layer = WrapperDx11::Texture::s_Create();
    ASSERT_TRUE(layer->CreateFromFile(oxString("Data/Gfx/Landscape/Textures/DefaultTexture.png"), 1));
    // The maker test already compares the bytes of this file, so here its width is enough to show
    // that the PNG was decoded.
    EXPECT_EQ(8u, layer->GetWidth());
}
} // namespace
