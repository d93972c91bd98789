// The terrain atlas filled on the GL back end and read back texel by texel at each of its mip
// levels: tiles take their files in order, a missing file or an unnamed tile keeps what it
// held, and names past the eighth tile are ignored with one Warning.
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Surface.h"
#include "lndTextureAtlas.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "mgTextureUtils.h"

using WrapperDx11::SurfacePtr;

namespace
{
class LndAtlas : public mgGlPixelTestOn<mgEngineTest>
{
protected:
    LndAtlas() : mgGlPixelTestOn<mgEngineTest>(u"LndAtlasTest") {}

    void SetUp() override
    {
        mgGlPixelTestOn<mgEngineTest>::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Dir = std::filesystem::temp_directory_path() / ("lndatlas_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Dir);
        for (const auto& [name, colour] : m_Colours)
        {
            // Texels are written as 32-bit ARGB words: B, G, R, A in memory.
            SurfacePtr s = WrapperDx11::Surface::s_Create(64, 64, DXGI_FORMAT_B8G8R8A8_UNORM);
            mgTextureUtils::FillColor(s, colour);
            ASSERT_TRUE(mgTextureUtils::SaveAs(Path(name), mgImageFile_PNG, s)) << name;
        }
    }
    void TearDown() override
    {
        if (!m_Dir.empty())
            std::filesystem::remove_all(m_Dir);
        mgGlPixelTestOn<mgEngineTest>::TearDown();
    }
    oxString Path(const std::string& name) const { return oxString((m_Dir / (name + ".png")).string().c_str()); }
    oxVector<oxString> Names(const std::vector<std::string>& names) const
    {
        oxVector<oxString> out;
        for (const std::string& name : names)
            out.push_back(Path(name));
        return out;
    }
    // The colour name of tile i at a mip level, read at its corners and centre; "mixed" when
    // those texels differ, "?" for a colour of none of the files.
    std::string Tile(const lndTextureAtlas& atlas, u32 i, u32 level) const
    {
        SurfacePtr s = atlas.GetTexture()->ExtractMipLevel(level);
        D3D11_MAPPED_SUBRESOURCE m{};
        if (!s || !s->Map(m) || !m.pData)
            return "unreadable";
        const u32 side = lndTextureAtlas::E_TILE_SIDE >> level;
        const u32 x0 = (i % 4) * side, y0 = (i / 4) * side;
        std::string found;
        for (const auto& [x, y] : {std::pair<u32, u32>{x0, y0},
                                   {x0 + side - 1, y0},
                                   {x0 + side / 2, y0 + side / 2},
                                   {x0, y0 + side - 1},
                                   {x0 + side - 1, y0 + side - 1}})
        {
            const u8* t = static_cast<const u8*>(m.pData) + (size_t)y * m.RowPitch + (size_t)x * 4;
            std::string name = "?";
            for (const auto& [candidate, colour] : m_Colours)
                if (t[0] == colour.r && t[1] == colour.g && t[2] == colour.b && t[3] == colour.a)
                    name = candidate;
            if (!found.empty() && found != name)
                found = "mixed";
            else
                found = name;
        }
        s->Unmap();
        return found;
    }
    std::vector<std::string> Tiles(const lndTextureAtlas& atlas, u32 level) const
    {
        std::vector<std::string> out;
        for (u32 i = 0; i < lndTextureAtlas::E_TILE_COUNT; ++i)
            out.push_back(Tile(atlas, i, level));
        return out;
    }

    std::filesystem::path m_Dir;
    const std::vector<std::pair<std::string, mgColor>> m_Colours = {{"grey", mgColor(128, 128, 128)},
                                                                    {"red", mgColor(255, 0, 0)},
                                                                    {"green", mgColor(0, 255, 0)},
                                                                    {"blue", mgColor(0, 0, 255)},
                                                                    {"white", mgColor(255, 255, 255)}};
};
} // namespace

TEST_F(LndAtlas, TilesTakeTheirFilesAtEveryMipLevel)
{
    lndTextureAtlas atlas;
    EXPECT_FALSE(atlas.GetTexture());
    ASSERT_TRUE(atlas.Fill(Names(std::vector<std::string>(8, "grey"))));
    const WrapperDx11::TexturePtr texture = atlas.GetTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(2048u, texture->GetWidth());
    EXPECT_EQ(1024u, texture->GetHeight());
    EXPECT_EQ(3u, texture->GetMipLevels());
    EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_UNORM, texture->GetFormat());

    // Three names: the first three tiles of the top row; the rest keep their grey.
    ASSERT_TRUE(atlas.Fill(Names({"red", "green", "blue"})));
    EXPECT_EQ(texture, atlas.GetTexture());
    const std::vector<std::string> threeNames = {"red", "green", "blue", "grey", "grey", "grey", "grey", "grey"};
    for (u32 level = 0; level < 3; ++level)
        EXPECT_EQ(threeNames, Tiles(atlas, level)) << "level " << level;

    // A missing file leaves its tile; the next name still takes the next tile.
    ASSERT_TRUE(atlas.Fill(Names({"missing", "white"})));
    const std::vector<std::string> missing = {"red", "white", "blue", "grey", "grey", "grey", "grey", "grey"};
    for (u32 level = 0; level < 3; ++level)
        EXPECT_EQ(missing, Tiles(atlas, level)) << "level " << level;
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_WARNING | oxLogType_ASSERT));
}

TEST_F(LndAtlas, NamesPastTheEighthTileAreIgnoredWithAWarning)
{
    lndTextureAtlas atlas;
    const std::vector<std::string> names = {"grey", "grey", "grey", "grey", "grey", "grey", "grey", "blue", "red"};
    ASSERT_TRUE(atlas.Fill(Names(names)));
    const std::vector<std::string> tiles(names.begin(), names.begin() + 8);
    for (u32 level = 0; level < 3; ++level)
        EXPECT_EQ(tiles, Tiles(atlas, level)) << "level " << level;
    EXPECT_EQ(1u,
              m_Log.Count(oxLogType_WARNING,
                          "lndTextureAtlas::Fill: 1 of the 9 names have no tile (the atlas holds 8) and are ignored"));
    EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_WARNING, "LANDSCAPE"));
}
