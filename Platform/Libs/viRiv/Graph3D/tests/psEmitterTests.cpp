// Emitters and systems: texture names, atlases, links between emitters, shapes, the cone and
// the sharing of material entries.
#include <cmath>
#include <functional>

#include "mgGlPixelFixture.h"
#include "mgTextureUtils.h"
#include "psEmissionCube.h"
#include "psParticleFixture.h"

namespace
{
using ParticleEmitter = psParticleTest;

// A std::string lets the test macros compare and print the characters.
std::string Text(const oxString& s) { return s.c_str(); }
} // namespace

TEST_F(ParticleEmitter, NormalizeTexturePathKeepsTheDataForm)
{
    // Case and slashes are normalised in every name, and whatever precedes a data folder is cut
    // off: "/home/u/game/DATA/fx/Fire.png" becomes "data/fx/fire.png". Without such a folder the
    // rest of the path stays, drive letter included.
    const struct
    {
        const char* m_pIn;
        const char* m_pOut;
    } cases[] = {
        {"E:\\Game\\Data\\Gfx\\Particles\\Textures\\Smoke.PNG", "data/gfx/particles/textures/smoke.png"},
        {"Data/Gfx/Particles/Textures/point.png", "data/gfx/particles/textures/point.png"},
        {"/home/u/game/DATA/fx/Fire.png", "data/fx/fire.png"},
        {"Textures\\Spark.TGA", "textures/spark.tga"},
        {"C:\\Other\\X.PNG", "c:/other/x.png"},
        {"plain.png", "plain.png"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(NormalizeTexturePath(c.m_pIn)), c.m_pOut) << c.m_pIn;
}

TEST_F(ParticleEmitter, NamesOutsideTheGameFoldersLoadNoTexture)
{
    psSystemPtr system = MakeSystem(1);
    psEmitter& emitter = *system->GetEmitter(0);
    // An absolute path, a drive path, one that climbs out at once, and one that begins with the
    // data folder but climbs out of it further on. The last shows that checking the beginning of
    // the name is not enough.
    for (const char* name : {"/tmp/other/smoke.png", "C:\\Other\\X.PNG", "../secret/x.png", "data/../../x.png"})
    {
        // Cleared for each name, so that every refusal has to log its own message.
        m_Log.Clear();
        emitter.SetTexture(0, name);
        EXPECT_FALSE(emitter.GetTexture()) << name;
        EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "outside the game's folders")) << name;
    }
    emitter.SetTexture(0, "Data/Gfx/Particles/Textures/point.png");
    ASSERT_TRUE(emitter.GetTexture());
    EXPECT_EQ(emitter.GetTexture()->GetWidth(), 32u);
    // Every name empty: no texture, as a single texture and as an atlas.
    emitter.SetTexture(0, "");
    EXPECT_FALSE(emitter.GetTexture());
    // Three tiles without any name still get their three rectangles; only the texture is missing.
    emitter.SetTileCount(3);
    EXPECT_FALSE(emitter.GetTexture());
    EXPECT_EQ(emitter.GetAtlasTexCoords().size(), 3u);
}

TEST_F(ParticleEmitter, AtlasLayouts)
{
    // Tile count and tile size in pixels, then the expected columns and rows. The grid can have
    // more slots than tiles: 8 tiles of 256 pixels get 8 x 2, which is 16 slots.
    const struct
    {
        u32 m_uCount, m_uSize, m_uColumns, m_uRows;
    } cases[] = {
        {16, 256, 4, 4}, {16, 512, 16, 8}, {8, 256, 8, 2}, {3, 4, 3, 1}, {16, 128, 4, 4}, {2, 2048, 2, 2}, {5, 1, 5, 1},
    };
    for (const auto& c : cases)
    {
        // Zero appears in no expected layout, so an output left unwritten fails.
        u32 columns = 0, rows = 0;
        psEmitter::ComputeAtlasLayout(c.m_uCount, c.m_uSize, columns, rows);
        EXPECT_EQ(columns, c.m_uColumns) << c.m_uCount << " x " << c.m_uSize;
        EXPECT_EQ(rows, c.m_uRows) << c.m_uCount << " x " << c.m_uSize;
    }
    psSystemPtr system = MakeSystem(1);
    psEmitter& emitter = *system->GetEmitter(0);
    emitter.SetTexture(0, "Data/Gfx/Particles/Textures/point.png");
    // With the default tile size of 256 the 8 x 2 grid makes 8 x 256 = 2048 pixels by 2 x 256 =
    // 512.
    emitter.SetTileCount(8);
    ASSERT_TRUE(emitter.GetTexture());
    EXPECT_EQ(emitter.GetTexture()->GetWidth(), 2048u);
    EXPECT_EQ(emitter.GetTexture()->GetHeight(), 512u);
    EXPECT_EQ(emitter.GetTexture()->GetMipLevels(), 3u);
    const oxVector<P4f>& uv = emitter.GetAtlasTexCoords();
    // One rectangle per slot of the grid, not per tile, so 16 for 8 tiles.
    ASSERT_EQ(uv.size(), 16u);
    // A rectangle holds its left, top, right and bottom edges, each slot being 1/8 wide and 1/2
    // high. Slots run row by row: 9 = 1 x 8 + 1 is the second column of the second row, from
    // (0.125, 0.5) to (0.25, 1).
    EXPECT_TRUE(uv[0] == P4f(0.f, 0.f, 0.125f, 0.5f));
    EXPECT_TRUE(uv[9] == P4f(0.125f, 0.5f, 0.25f, 1.f));
    EXPECT_TRUE(emitter.GetMaterialDesc().m_vAtlasTexCoords == uv);
    // Atlases beyond the largest texture are refused.
    m_Log.Clear();
    emitter.SetTileSize(4096);
    emitter.SetTileCount(4);
    EXPECT_FALSE(emitter.GetTexture());
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "is too large"));
}

TEST_F(ParticleEmitter, AnAtlasIsMadeWithinItsBudgetAndOnlyWhenATileFileExists)
{
    psSystemPtr system = MakeSystem(1);
    psEmitter& emitter = *system->GetEmitter(0);
    // Names of files that do not exist: the rectangles but no texture, whatever the size.
    emitter.SetTexture(0, "data/gfx/particles/textures/none.png"); // as one texture: reported missing
    emitter.SetTileSize(1024);
    // Cleared after the single texture was reported missing, so that the count below covers the
    // atlas alone.
    m_Log.Clear();
    emitter.SetTileCount(8);
    EXPECT_FALSE(emitter.GetTexture());
    EXPECT_EQ(emitter.GetAtlasBytes(), 0u);
    // Eight tiles of 1024 pixels are laid out 8 x 8, hence 64 rectangles. That would be 8192 x
    // 8192 pixels, far past the budget, yet nothing is logged: the size is not held against an
    // atlas for which no file is found.
    EXPECT_EQ(emitter.GetAtlasTexCoords().size(), 64u);
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 0u);
    // Two tiles of 1024 pixels: 2048 x 2048, the budget itself; three: 3072 x 3072, past it.
    emitter.SetTexture(0, "Data/Gfx/Particles/Textures/point.png");
    const struct
    {
        u32 m_uTiles;
        // Zero stands for a refused atlas. At 4 bytes a pixel, 2048 x 2048 takes 16777216 bytes
        // and 3072 x 3072 takes 37748736, so the first row also shows that an atlas of exactly the
        // budget is allowed.
        u64 m_uBytes;
    } cases[] = {{2, psEmitter::k_AtlasBudgetBytes}, {3, 0}};
    for (const auto& c : cases)
    {
        m_Log.Clear();
        EXPECT_EQ(emitter.BuildAtlas(c.m_uTiles, 1024), c.m_uBytes != 0) << c.m_uTiles;
        EXPECT_EQ(emitter.GetAtlasBytes(), c.m_uBytes) << c.m_uTiles;
        EXPECT_EQ((bool)emitter.GetTexture(), c.m_uBytes != 0) << c.m_uTiles;
        EXPECT_EQ(m_Log.Contains(oxLogType_ERROR,
                                 "the atlas of emitter e0 (3072 x 3072 pixels, 37748736 bytes) is past "
                                 "the budget"),
                  c.m_uBytes == 0)
            << c.m_uTiles;
    }
    // An atlas refused for its size leaves no rectangles behind, unlike one whose files are
    // missing.
    EXPECT_TRUE(emitter.GetAtlasTexCoords().empty());
}

TEST_F(ParticleEmitter, TileSizeAndCountOfZeroAreRefused)
{
    psSystemPtr system = MakeSystem(1);
    psEmitter& emitter = *system->GetEmitter(0);
    // A refused zero leaves the earlier value in place, here the defaults of 256 and 1, and logs
    // one error.
    emitter.SetTileSize(0);
    emitter.SetTileCount(0);
    EXPECT_EQ(emitter.GetTileSize(), 256u);
    EXPECT_EQ(emitter.GetTileCount(), 1u);
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 2u);
    // BuildAtlas checks the count itself, so calling it directly does not get past the refusal.
    emitter.BuildAtlas(0, 16);
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 3u);
}

TEST_F(ParticleEmitter, StartAfterLinksFollowRemovalAndSwaps)
{
    psSystemPtr system = MakeSystem(4);
    // Links are positions in the system, not names, so they have to be rewritten whenever emitters
    // move.
    system->GetEmitter(2)->SetStartAfter(0);
    system->GetEmitter(3)->SetStartAfter(2);
    // Removing e0 moves e1, e2 and e3 to positions 0, 1 and 2. The link of e2 named the removed
    // emitter and becomes -1, meaning none; the link of e3 drops from 2 to 1.
    system->RemoveEmitter(system->GetEmitter(0));
    ASSERT_EQ(system->GetEmitterCount(), 3u);
    EXPECT_EQ(Text(system->GetEmitter(1)->GetName().GetStr()), "e2");
    EXPECT_EQ(system->GetEmitter(1)->GetStartAfter(), -1);
    EXPECT_EQ(system->GetEmitter(2)->GetStartAfter(), 1); // still designates e2

    psSystemPtr pair = MakeSystem(3);
    pair->GetEmitter(1)->SetStartAfter(0);
    pair->GetEmitter(2)->SetStartAfter(1);
    // The order becomes e1, e0, e2. The link of e1 to e0 changes from 0 to 1 and the link of e2 to
    // e1 from 1 to 0, so each still names the same emitter.
    pair->SwapEmitters(0, 1);
    EXPECT_EQ(Text(pair->GetEmitter(0)->GetName().GetStr()), "e1");
    EXPECT_EQ(pair->GetEmitter(0)->GetStartAfter(), 1);
    EXPECT_EQ(pair->GetEmitter(2)->GetStartAfter(), 0);
    // Position 7 is past the end: the swap is logged and nothing moves, so e2 is still found at
    // position 2. The lookup ignores case.
    pair->SwapEmitters(0, 7);
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "SwapEmitters"));
    EXPECT_EQ(pair->FindEmitter("E2").Get(), pair->GetEmitter(2).Get());
    EXPECT_FALSE(pair->FindEmitter(""));
}

TEST_F(ParticleEmitter, EmissionTypesWithoutShapeAreRefused)
{
    psSystemPtr system = MakeSystem(1);
    psEmitter& emitter = *system->GetEmitter(0);
    emitter.SetEmissionType(psEEmissionType_CUBE);
    // Kept to compare addresses: after a refused type the emitter must still hold this very
    // object, not a new cube.
    psEmission* cube = emitter.GetEmission();
    for (u32 type : {4u, 5u, 99u})
    {
        m_Log.Clear();
        emitter.SetEmissionType(type);
        EXPECT_EQ(emitter.GetEmission(), cube);
        EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Error setting emission type : " + std::to_string(type)));
    }
    // Setting the current type again does not make a new shape either, so what was set on the
    // shape is not lost.
    emitter.SetEmissionType(psEEmissionType_CUBE);
    EXPECT_EQ(emitter.GetEmission(), cube);
}

TEST_F(ParticleEmitter, ConeFollowsTheSpray)
{
    psSystemPtr system = MakeSystem(1);
    psEmitter& emitter = *system->GetEmitter(0);
    emitter.SetEmissionType(psEEmissionType_SPRAY);
    psEmissionSpray& spray = static_cast<psEmissionSpray&>(*emitter.GetEmission());
    spray.SetDirection(P3f(0.f, 1.f, 2.f));
    // An angle of 2 radians is past a right angle and its cosine is about -0.42, yet the fourth
    // component comes out as 0.
    spray.SetAngle(2.f);
    emitter.SetCone(5.f);
    EXPECT_TRUE(emitter.GetMaterialDesc().m_vVolumeDepthXYZRatio == P4f(0.f, 1.f, 2.f, 0.f));
    spray.SetAngle(0.5f);
    // The spray is changed first and the cone set afterwards, with a new value. The material then
    // holds the direction and the cosine of the angle, here about 0.88.
    emitter.SetCone(4.f);
    EXPECT_TRUE(emitter.GetMaterialDesc().m_vVolumeDepthXYZRatio == P4f(0.f, 1.f, 2.f, std::cos(0.5f)));
    // With a cone of zero the direction stays in the material, but the cosine gives way to 0.
    emitter.SetCone(0.f);
    EXPECT_TRUE(emitter.GetMaterialDesc().m_vVolumeDepthXYZRatio == P4f(0.f, 1.f, 2.f, 0.f));
    emitter.SetEmissionType(psEEmissionType_CUBE);
    emitter.SetCone(1.f);
    // For a cube there is no cone to follow, and the material gets a zero direction with -1 as the
    // fourth component.
    EXPECT_TRUE(emitter.GetMaterialDesc().m_vVolumeDepthXYZRatio == P4f(0.f, 0.f, 0.f, -1.f));
}

TEST_F(ParticleEmitter, EqualDescriptionsOfTwoEmittersKeepTwoEntries)
{
    psSystemPtr system = MakeSystem(2);
    psEmitter& a = *system->GetEmitter(0);
    psEmitter& b = *system->GetEmitter(1);
    EXPECT_NE(a.GetMaterialId(), b.GetMaterialId());
    // The entry used before any change; each change that is undone has to lead back to it.
    const s32 first = a.GetMaterialId();
    const u32 entries = Manager().GetMaterialCount();
    // Each function sets one material value away from its default and back again.
    const std::function<void(bool)> changes[] = {
        [&](bool on) { a.SetMaxParticleSize(on ? 3.f : 10.f); },
        [&](bool on) { a.SetRotationY(on ? 1.f : 0.f); },
        [&](bool on) { a.SetExtraPass(on); },
        [&](bool on) { a.SetShapeType(on ? psEShapeType_ORIENTED_BILLBOARD : psEShapeType_CAMERA_BILLBOARD); },
        [&](bool on) { a.SetGravity(on ? P3f(0.f, 0.f, -1.f) : P3f(0.f, 0.f, -9.83f)); },
        [&](bool on) { a.SetTimeScale(on ? 2.f : 1.f); },
    };
    for (const auto& change : changes)
    {
        change(true);
        EXPECT_NE(a.GetMaterialId(), first);
        change(false);
        EXPECT_EQ(a.GetMaterialId(), first);
    }
    // Each of the six changes adds one entry, while undoing it finds the first one again and adds
    // none. The entries of abandoned values stay in the manager.
    EXPECT_EQ(Manager().GetMaterialCount(), entries + 6);
    // An entry carries the index of its emitter, which keeps two otherwise equal descriptions
    // apart.
    EXPECT_EQ(Manager().GetMaterial((u32)first).m_iEmitterIndex, Manager().GetEmitterIndex(&a));
    EXPECT_EQ(Manager().GetMaterial((u32)b.GetMaterialId()).m_iEmitterIndex, Manager().GetEmitterIndex(&b));
    // Swapping exchanges the drawing order of the two emitters.
    const s32 indexA = Manager().GetEmitterIndex(&a), indexB = Manager().GetEmitterIndex(&b);
    system->SwapEmitters(0, 1);
    EXPECT_EQ(Manager().GetMaterial((u32)a.GetMaterialId()).m_iEmitterIndex, indexB);
    EXPECT_EQ(Manager().GetEmitterOrder()[(u32)indexB], &a);
    EXPECT_EQ(Manager().GetEmitterOrder()[(u32)indexA], &b);
}

TEST_F(ParticleEmitter, DefaultEmitterAndClones)
{
    psEmitter& fresh = *Manager().GetDefaultSystem()->GetEmitter(0);
    EXPECT_EQ(Text(fresh.GetName().GetStr()), "New Emitter");
    EXPECT_EQ(fresh.GetParticleCount(), 1000u);
    EXPECT_EQ(fresh.GetSystemLifeTime(), 5.f);
    EXPECT_EQ(fresh.GetMaxParticleSize(), 10.f);
    EXPECT_EQ(Text(fresh.GetTextureNames()[0]), "data/gfx/particles/textures/point.png");
    EXPECT_EQ(fresh.GetRegisteredMaterialId(), fresh.GetMaterialId());
    ASSERT_TRUE(fresh.GetTexture());
    EXPECT_EQ(fresh.GetMaterialDesc().m_pTexture.get(), fresh.GetTexture().get());

    // The link and the delay are moved off the values the clone is expected to have, so a clone
    // that copied them would fail below.
    fresh.SetStartAfter(0);
    fresh.SetStartDelay(0.5f);
    fresh.SetOffset(P3f(1.f, 2.f, 3.f));
    fresh.SetEmissionType(psEEmissionType_CUBE);
    psEmitterPtr copy = fresh.Clone();
    EXPECT_EQ(copy->GetStartAfter(), -1);
    EXPECT_EQ(copy->GetStartDelay(), 0.f);
    // A fresh clone uses the same material entry and the same texture object as its source, not
    // copies of them.
    EXPECT_EQ(copy->GetMaterialId(), fresh.GetMaterialId());
    EXPECT_TRUE(copy->GetOffset() == P3f(1.f, 2.f, 3.f));
    EXPECT_EQ(copy->GetTexture().get(), fresh.GetTexture().get());
    EXPECT_EQ(copy->GetName(), fresh.GetName());
    // The shape is copied, not shared, and the copy names the new emitter. Sharing it would let a
    // change to one emitter's shape alter the other's.
    ASSERT_NE(copy->GetEmission(), fresh.GetEmission());
    EXPECT_EQ(copy->GetEmission()->GetType(), psEEmissionType_CUBE);
    EXPECT_EQ(copy->GetEmission()->GetEmitter(), copy.Get());
}

TEST_F(ParticleEmitter, GradientsOfAnotherLengthGetRowZero)
{
    psSystemPtr system = MakeSystem(1);
    psEmitter& emitter = *system->GetEmitter(0);
    // A gradient must have exactly 256 colours. The first one accepted here gets row 1, as row 0
    // is what refused and empty gradients get.
    oxVector<u32> red(256, 0xFFFF0000u);
    emitter.SetGradient3(red);
    EXPECT_EQ(emitter.GetGradientRow3(), 1u);
    // One short, one over and far too short. Each falls back from the row held before to row 0 and
    // logs one error.
    for (u32 size : {255u, 257u, 1u})
    {
        m_Log.Clear();
        emitter.SetGradient3(oxVector<u32>(size, 0xFF00FF00u));
        EXPECT_EQ(emitter.GetGradientRow3(), 0u);
        EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 1u);
        EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "Emitter e0: gradient 3 has " + std::to_string(size)));
    }
    m_Log.Clear();
    // An empty gradient also gets row 0 but is no error, so it can be used to take a gradient
    // away.
    emitter.SetGradient1(oxVector<u32>());
    EXPECT_EQ(emitter.GetGradientRow1(), 0u);
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 0u);
}

// Atlases drawn from real images and read back from the GL device. The images lie in the
// run's folder, made the working directory so that their relative names resolve there.
class ParticleEmitterGl : public mgGlPixelTestOn<psParticleTest>
{
protected:
    void SetUp() override
    {
        mgGlPixelTestOn<psParticleTest>::SetUp();
        // The working directory belongs to the whole process, so the old one is remembered before
        // the change. Left as it is, it would shift the relative names of later tests.
        m_Previous = std::filesystem::current_path();
        std::filesystem::create_directories(m_Dir / "tiles");
        std::filesystem::current_path(m_Dir);
    }
    void TearDown() override
    {
        // Empty when SetUp did not get as far as remembering the directory; then there is nothing
        // to go back to.
        if (!m_Previous.empty())
            std::filesystem::current_path(m_Previous);
        mgGlPixelTestOn<psParticleTest>::TearDown();
    }
    void WriteImage(const std::string& name, mgColor colour)
    {
        // Red and blue change places before the fill, so that the saved image has the colour asked
        // for: the atlas test writes red and reads back 255,0,0,255.
        WrapperDx11::SurfacePtr s =
            mgTextureUtils::FillColor(WrapperDx11::Surface::s_Create(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM),
                                      mgColor(colour.b, colour.g, colour.r, colour.a));
        EXPECT_TRUE(mgTextureUtils::SaveAs(name.c_str(), mgImageFile_PNG, s));
    }

    std::filesystem::path m_Previous;
};

TEST_F(ParticleEmitterGl, AtlasSlotsSkipEmptyNames)
{
    WriteImage("tiles/a.png", mgColor(255, 0, 0, 255));
    WriteImage("tiles/b.png", mgColor(0, 255, 0, 255));
    psSystemPtr system = MakeSystem(1);
    psEmitter& emitter = *system->GetEmitter(0);
    const char* names[] = {"tiles/a.png", "", "tiles/b.png", ""};
    for (u32 slot = 0; slot < 4; ++slot)
        emitter.SetTexture(slot, names[slot]);
    // Three tiles of 4 pixels lie side by side, 12 x 4 pixels, and the 8 x 8 images are scaled
    // down to fit. Slots 0 and 2 hold names and fill the first two tiles without a gap; the third
    // tile stays transparent black.
    emitter.BuildAtlas(3, 4);
    ASSERT_TRUE(emitter.GetTexture());
    const auto rows = Read(*emitter.GetTexture());
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& row : rows)
    {
        ASSERT_EQ(row.size(), 12u);
        for (u32 x = 0; x < 12; ++x)
            EXPECT_EQ(row[x], x < 4 ? "255,0,0,255" : (x < 8 ? "0,255,0,255" : "0,0,0,0")) << x;
    }
}

TEST_F(ParticleEmitter, DefaultTextureIsAWhiteDiscWithSoftEdges)
{
    WrapperDx11::SurfacePtr point = mgTextureUtils::ConvertFormat(
        mgTextureUtils::LoadFromFile("Data/Gfx/Particles/Textures/point.png"), DXGI_FORMAT_R8G8B8A8_UNORM);
    ASSERT_TRUE(point);
    ASSERT_EQ(point->GetWidth(), 32u);
    ASSERT_EQ(point->GetHeight(), 32u);
    // The texels are read between BeginUpdate and EndUpdate, and the pointer is not used after
    // that.
    point->BeginUpdate();
    const u32* texels = point->GetBuffer();
    ASSERT_TRUE(texels);
    // The pitch counts texels, not bytes, since it indexes 32-bit values. In this format alpha is
    // the top byte.
    auto alpha = [&](u32 x, u32 y) { return texels[y * point->GetPitch() + x] >> 24; };
    // The colour has to be white even where alpha is 0, so that filtering across the edge changes
    // only the alpha.
    for (u32 y = 0; y < 32; ++y)
        for (u32 x = 0; x < 32; ++x)
            ASSERT_EQ(texels[y * point->GetPitch() + x] & 0xFFFFFFu, 0xFFFFFFu) << x << "," << y;
    EXPECT_EQ(alpha(16, 16), 255u);
    EXPECT_EQ(alpha(0, 0), 0u);
    EXPECT_EQ(alpha(31, 31), 0u);
    // About 13 pixels above the centre, within the soft edge: neither fully opaque nor fully
    // transparent.
    EXPECT_GT(alpha(16, 3), 0u);
    EXPECT_LT(alpha(16, 3), 255u);
    EXPECT_GE(alpha(16, 10), alpha(16, 5)); // fading outwards
    point->EndUpdate();
}

TEST_F(ParticleEmitter, EnumerationTexts)
{
    const struct
    {
        const oxEnumTextBase* m_pTable;
        s32 m_iValue;
        const char* m_pText;
    } cases[] = {
        {oxEnumText<psEEmissionType>::s_GetInstance(), psEEmissionType_POINT, "POINT"},
        {oxEnumText<psEEmissionType>::s_GetInstance(), psEEmissionType_PLANE, "PLANE"},
        {oxEnumText<psEType>::s_GetInstance(), psEType_GPU_DYNAMIC_PARTICLES, "GPU_DYNAMIC_PARTICLES"},
        {oxEnumText<psEType>::s_GetInstance(), psEType_CPU_PARTICLES, "CPU_PARTICLES"},
        {oxEnumText<psEShapeType>::s_GetInstance(), psEShapeType_ORIENTED_BILLBOARD, "ORIENTED_BILLBOARD"},
    };
    for (const auto& c : cases)
    {
        const oxFixedString* text = c.m_pTable->GetText(c.m_iValue);
        ASSERT_TRUE(text) << c.m_pText;
        EXPECT_STREQ(text->c_str(), c.m_pText);
        // Starts at a value that no row expects, so a FromText that succeeds without writing it is
        // noticed.
        s32 value = -1;
        EXPECT_TRUE(c.m_pTable->FromText(c.m_pText, value));
        EXPECT_EQ(value, c.m_iValue);
    }
    EXPECT_EQ(oxEnumText<psEType>::s_GetInstance()->GetValueMap().size(), 3u);
    // A description's type is unset until the manager fills it; reading it then is reported.
    psMaterialDesc desc;
    EXPECT_FALSE(desc.m_eType.IsValid());
    psSystemPtr system = MakeSystem(1);
    // An emitter made through the manager has its type filled in, so reading it here is allowed.
    EXPECT_EQ(system->GetEmitter(0)->GetMaterialDesc().m_eType.Get(), psEType_GPU_STATIC_PARTICLES);
}
