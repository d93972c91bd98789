/*
 * Checks the avatar's texel mixing, texture atlas layout, file-name parsing and bone constraints
 * against fixed expected values. The texel arithmetic is tested on single texels first and then
 * through whole textures, which the AvatarTextureEngine fixture fills with one colour and reads
 * back. The atlas tests cover the cell of a slot, clamping, UV remapping and a part copied into
 * the atlas. The bone tests go from the axis arithmetic to a bone that moves a node, calls its
 * listener and is saved and reloaded. Refused input is judged by the return value, the untouched
 * output or the count of logged reports.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Surface.h"
#include "TestSupport/tfRecordingLog.h"
#include "ggAvatarHeadBone.h"
#include "ggAvatarHeadUtils.h"
#include "ggAvatarTexture.h"
#include "mgEngineTestFixture.h"
#include "oxStreamBin.h"

using Texel = ggAvatarTexture::Texel;
using WrapperDx11::Surface;
using WrapperDx11::SurfacePtr;
using WrapperDx11::Texture;
using WrapperDx11::TexturePtr;

namespace
{
// Turns a texel into "r,g,b,a" so that a failed comparison prints readable numbers. The casts to
// int are needed because a stream writes a byte-sized value as a character.
std::string Text(const Texel& t)
{
    std::ostringstream out;
    out << (int)t.r << "," << (int)t.g << "," << (int)t.b << "," << (int)t.a;
    return out.str();
}

TEST(AvatarTexture, TexelTable)
{
    struct Row
    {
        const char* what;
        Texel top, bottom;
        // Kept as a plain integer, so a mode outside the enum can be passed too.
        s32 mode;
        // Its meaning depends on the mode: an opacity from 0 to 255 for ALPHA, where 0 means the
        // top's own alpha is used, and a packed ARGB tint for TINTED_ALPHA. The OVERLAY and ADD
        // rows pass 0.
        u32 parameter;
        Texel expected;
    };
    // Fractions are dropped, not rounded. Opacity 128 is a weight of 128/255 = 0.502, so 200 over
    // 0 gives 100.4, read as 100, and 0 over 200 gives 99.6, read as 99. Overlay on a dark bottom
    // is 2 * 128 * 64 / 255 = 64.25, read as 64. The tinted row takes the top's red as grey: 2 *
    // 255 * 127 / 255 = 254 in the three colour channels. Both alpha modes return an opaque texel,
    // whatever alpha the bottom had.
    const Row rows[] = {
        {"alpha 0 takes the top's alpha: transparent top gives the bottom",
         {200, 10, 10, 0},
         {1, 2, 3, 40},
         ggEAvatarMix_ALPHA,
         0,
         {1, 2, 3, 255}},
        {"alpha parameter 255 gives the top",
         {200, 10, 10, 0},
         {1, 2, 3, 40},
         ggEAvatarMix_ALPHA,
         255,
         {200, 10, 10, 255}},
        {"alpha parameter about half", {200, 100, 0, 0}, {0, 100, 200, 0}, ggEAvatarMix_ALPHA, 128, {100, 99, 99, 255}},
        {"overlay of 128 with white is white",
         {255, 255, 255, 0},
         {128, 128, 128, 7},
         ggEAvatarMix_OVERLAY,
         0,
         {255, 255, 255, 0}},
        {"overlay on a dark bottom multiplies twice",
         {128, 64, 0, 0},
         {64, 64, 64, 0},
         ggEAvatarMix_OVERLAY,
         0,
         {64, 32, 0, 0}},
        {"tinted alpha, opaque top grey 255 by mid grey",
         {255, 0, 0, 255},
         {9, 9, 9, 9},
         ggEAvatarMix_TINTED_ALPHA,
         mgColor(127, 127, 127).GetARGB(),
         {254, 254, 254, 255}},
        {"tinted alpha, transparent top keeps the bottom",
         {255, 0, 0, 0},
         {9, 8, 7, 6},
         ggEAvatarMix_TINTED_ALPHA,
         mgColor(255, 0, 0).GetARGB(),
         {9, 8, 7, 255}},
        {"add saturates every channel at 255",
         {200, 10, 100, 200},
         {100, 10, 100, 100},
         ggEAvatarMix_ADD,
         0,
         {255, 20, 200, 255}},
    };
    for (const Row& row : rows)
    {
        Texel out;
        // A refused mode ends the test here, since out would then hold no result to compare. A
        // wrong colour below lets the remaining rows run.
        ASSERT_TRUE(ggAvatarTexture::MixTexel(row.top, row.bottom, row.mode, row.parameter, out)) << row.what;
        EXPECT_EQ(Text(row.expected), Text(out)) << row.what;
    }
    // Mode 1 is not supported: the call must return false and leave the output texel as it was, so
    // the old values are compared afterwards.
    Texel kept{1, 2, 3, 4};
    EXPECT_FALSE(ggAvatarTexture::MixTexel({9, 9, 9, 9}, {8, 8, 8, 8}, 1, 0, kept));
    EXPECT_EQ(Text({1, 2, 3, 4}), Text(kept));
}

TEST(AvatarTexture, ColorizeTexelTable)
{
    // The source's red is the grey level and the colour is applied at double strength: 2 * 255 *
    // 127 / 255 = 254. The alpha of 77 passes through unchanged.
    EXPECT_EQ("254,254,254,77", Text(ggAvatarTexture::ColorizeTexel({255, 0, 0, 77}, mgColor(127, 127, 127))));
    EXPECT_EQ("0,0,0,77", Text(ggAvatarTexture::ColorizeTexel({255, 0, 0, 77}, mgColor(0, 0, 0))));
    // A channel above 127.5 brightens and saturates rather than wrapping.
    EXPECT_EQ("255,100,0,1", Text(ggAvatarTexture::ColorizeTexel({255, 9, 9, 1}, mgColor(255, 50, 0))));
}

// Fixture for the tests that need real surfaces and textures. The log they count reports in,
// m_Log, is inherited from the engine fixture.
class AvatarTextureEngine : public mgEngineTest
{
protected:
    AvatarTextureEngine() : mgEngineTest(u"AvatarTexture") {}

    // Builds a texture of one colour by filling a surface on the CPU and copying it to mip level
    // 0. With a uniform colour, the expected texel is the same at whatever position a test reads.
    static TexturePtr MakeTexture(u32 w, u32 h, Texel texel)
    {
        SurfacePtr surface = Surface::s_Create(w, h, DXGI_FORMAT_R8G8B8A8_UNORM);
        surface->BeginUpdate();
        // Red goes into the lowest byte, the byte order of R8G8B8A8, although the word is handed
        // over through FromARGB. Read unpacks it the same way, so the two must change together.
        // Alpha is widened first because shifting 128 or more by 24 bits would not fit a signed
        // int.
        const u32 word = texel.r | (texel.g << 8) | (texel.b << 16) | ((u32)texel.a << 24);
        for (u32 y = 0; y < h; ++y)
            for (u32 x = 0; x < w; ++x)
                surface->SetPixel(x, y, mgColor::FromARGB(word));
        surface->EndUpdate();
        TexturePtr texture = Texture::s_Create();
        // EXPECT and not ASSERT: a fatal gtest assertion can only stand in a function that returns
        // void.
        EXPECT_TRUE(texture->Create(w, h, DXGI_FORMAT_R8G8B8A8_UNORM, 1, WrapperDx11::TextureUsage_DEFAULT));
        surface->CopyToTexture(*texture, 0);
        return texture;
    }
    // Copies mip level 0 back into a surface and unpacks one texel, the reverse of MakeTexture.
    static Texel Read(const TexturePtr& texture, u32 x, u32 y)
    {
        SurfacePtr level = texture->ExtractMipLevel(0);
        level->BeginUpdate();
        const u32 word = level->GetPixel(x, y).GetARGB();
        level->EndUpdate();
        return {(u8)word, (u8)(word >> 8), (u8)(word >> 16), (u8)(word >> 24)};
    }
};

TEST_F(AvatarTextureEngine, ColorizeAndMixMakeNewTexturesOfTheSourceSize)
{
    // White in the three colour channels with alpha 90, so the result shows both the doubled tint,
    // 254, and the untouched alpha.
    TexturePtr grey = MakeTexture(4, 2, {255, 255, 255, 90});
    TexturePtr coloured = ggAvatarTexture::s_Colorize(grey, mgColor(127, 127, 127));
    ASSERT_TRUE(coloured);
    // The result must be a new texture, not the source changed in place.
    EXPECT_NE(grey, coloured);
    EXPECT_EQ(4u, coloured->GetWidth());
    EXPECT_EQ(2u, coloured->GetHeight());
    EXPECT_EQ("254,254,254,90", Text(Read(coloured, 3, 1)));

    TexturePtr top = MakeTexture(4, 2, {255, 255, 255, 0});
    // Parameter 0 selects the top's alpha, which is 0 here, so the bottom's colour comes through
    // and its alpha of 40 becomes 255.
    TexturePtr mixed = ggAvatarTexture::s_MixDiffuse(top, MakeTexture(4, 2, {10, 20, 30, 40}), ggEAvatarMix_ALPHA, 0);
    ASSERT_TRUE(mixed);
    EXPECT_EQ("10,20,30,255", Text(Read(mixed, 1, 1)));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(AvatarTextureEngine, MixingATextureWithItselfOrAnotherSizeIsReportedAndStillMixed)
{
    TexturePtr a = MakeTexture(4, 4, {1, 1, 1, 1});
    // Passing the same texture twice raises one assert, but a mixed texture is still returned.
    EXPECT_TRUE(ggAvatarTexture::s_MixDiffuse(a, a, ggEAvatarMix_ADD, 0));
    EXPECT_EQ(1u, m_Log.CountAsserts("s_MixDiffuse : input textures are the same."));
    // The top is 2x2 and the bottom 4x4. Reading 1 + 1 = 2 at (3,3) shows that the top is applied
    // beyond its own size as well.
    TexturePtr mixed = ggAvatarTexture::s_MixDiffuse(MakeTexture(2, 2, {1, 1, 1, 1}), a, ggEAvatarMix_ADD, 0);
    ASSERT_TRUE(mixed);
    // The result has the bottom's size.
    EXPECT_EQ(4u, mixed->GetWidth());
    EXPECT_EQ("2,2,2,2", Text(Read(mixed, 3, 3)));
    // Width and height differ: each condition is reported.
    EXPECT_EQ(2u, m_Log.CountAsserts("s_MixDiffuse : input textures should have the same size."));
}

TEST_F(AvatarTextureEngine, AtlasPartsLandInTheirCellsAndAFullAtlasRefusesTheNext)
{
    std::map<u32, SurfacePtr> atlas;
    atlas[ggAvatarHeadUtils::k_ChannelDiffuse] = Surface::s_Create(1024, 1024, DXGI_FORMAT_R8G8B8A8_UNORM);
    // The counter is the next free slot. BuildAtlasPart reads it to pick the cell and moves it on
    // by one when the part has been placed.
    u32 counter = 4;
    ggAvatarHeadUtils::Cell cell;
    // A 128 part in slot 4 (a 256 cell) keeps the cell's corner and shrinks it to 128.
    ASSERT_TRUE(ggAvatarHeadUtils::BuildAtlasPart(
        {{ggAvatarHeadUtils::k_ChannelDiffuse, MakeTexture(128, 128, {9, 8, 7, 6})}}, counter, atlas, cell));
    EXPECT_EQ(5u, counter);
    // The upper corner is exclusive: 768 + 128 = 896 and 512 + 128 = 640, so the last texel
    // written is (895,639).
    EXPECT_TRUE((ggAvatarHeadUtils::Cell{768, 512, 896, 640}) == cell);
    SurfacePtr& diffuse = atlas[ggAvatarHeadUtils::k_ChannelDiffuse];
    diffuse->BeginUpdate();
    EXPECT_EQ(0x06070809u, diffuse->GetPixel(768, 512).GetARGB());
    EXPECT_EQ(0x06070809u, diffuse->GetPixel(895, 639).GetARGB());
    // Just right and just left of the part the atlas must still hold 0, which would show a copy
    // that is one texel too wide or shifted.
    EXPECT_EQ(0u, diffuse->GetPixel(896, 512).GetARGB());
    EXPECT_EQ(0u, diffuse->GetPixel(767, 512).GetARGB());
    diffuse->EndUpdate();

    // Slot 10 does not exist. The call fails with one error, and the counter stays at 10 because
    // no slot was used up.
    counter = 10;
    EXPECT_FALSE(ggAvatarHeadUtils::BuildAtlasPart({{0, MakeTexture(8, 8, {1, 1, 1, 1})}}, counter, atlas, cell));
    EXPECT_EQ(10u, counter);
    EXPECT_EQ(1u, m_Log.CountTypes(oxLogType_ERROR));
}

TEST(AvatarTexture, ChannelTable)
{
    // The slots 0, 1 and 2 stand for the channel numbers 0, 5 and 8. The other lookups take the
    // channel number, not the slot, so mixing the two up gives wrong names.
    const u32 channels[] = {0, 5, 8};
    const char* params[] = {"DiffTex", "SpecLevelTex", "NormTex"};
    const char* words[] = {"diffuse", "specular", "normalmap"};
    const char* suffixes[] = {"", "sp", "bp"};
    const DXGI_FORMAT formats[] = {DXGI_FORMAT_BC1_UNORM, DXGI_FORMAT_BC1_UNORM, DXGI_FORMAT_BC3_UNORM};
    for (u32 slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ(channels[slot], ggAvatarHeadUtils::GetChannelOfSlot(slot));
        EXPECT_STREQ(params[slot], ggAvatarHeadUtils::GetParamName(channels[slot]));
        EXPECT_STREQ(words[slot], ggAvatarHeadUtils::GetFileWord(channels[slot]));
        EXPECT_STREQ(suffixes[slot], ggAvatarHeadUtils::GetFileSuffix(channels[slot]));
        EXPECT_EQ(formats[slot], ggAvatarHeadUtils::GetCompressedFormat(channels[slot]));
    }
    // Unknown input has its own answers: ~0u for a slot past the last one, and an empty string,
    // not a null pointer, for a channel without a parameter.
    EXPECT_EQ(~0u, ggAvatarHeadUtils::GetChannelOfSlot(3));
    EXPECT_STREQ("", ggAvatarHeadUtils::GetParamName(1));
    EXPECT_EQ(71, (int)DXGI_FORMAT_BC1_UNORM);
    EXPECT_EQ(77, (int)DXGI_FORMAT_BC3_UNORM);
}

TEST(AvatarTexture, AtlasCellsOfEverySlotAndTheRefusedTenth)
{
    tfRecordingLog log;
    // Three quarters of the 1024 atlas are 512 cells. The last quarter holds three 256 cells, and
    // its own last quarter holds three 128 cells. Slot 9 is an 85 texel cell inside the remaining
    // 128 square, from 938 to 1023. No two cells overlap.
    const ggAvatarHeadUtils::Cell cells[] = {
        {0, 0, 512, 512},      {512, 0, 1024, 512},    {0, 512, 512, 1024},  {512, 512, 768, 768},
        {768, 512, 1024, 768}, {512, 768, 768, 1024},  {768, 768, 896, 896}, {896, 768, 1024, 896},
        {768, 896, 896, 1024}, {938, 938, 1023, 1023},
    };
    for (u32 slot = 0; slot < 10; ++slot)
    {
        ggAvatarHeadUtils::Cell cell;
        ASSERT_TRUE(ggAvatarHeadUtils::GetAtlasCell(slot, cell)) << slot;
        EXPECT_TRUE(cells[slot] == cell) << slot << ": " << cell.x0 << "," << cell.y0 << "-" << cell.x1 << ","
                                         << cell.y1;
    }
    EXPECT_EQ(0u, log.CountTypes(oxLogType_ERROR));
    // Slot 10 is the first one refused. Each refused call logs one error, three in total, and
    // leaves the caller's cell at the values it had.
    for (u32 slot : {10u, 11u, 200u})
    {
        ggAvatarHeadUtils::Cell cell{1, 2, 3, 4};
        EXPECT_FALSE(ggAvatarHeadUtils::GetAtlasCell(slot, cell)) << slot;
        EXPECT_TRUE((ggAvatarHeadUtils::Cell{1, 2, 3, 4}) == cell) << slot;
    }
    EXPECT_EQ(3u, log.CountTypes(oxLogType_ERROR));
}

TEST(AvatarTexture, ClampAndRemapIntoACell)
{
    const ggAvatarHeadUtils::Cell big{0, 512, 512, 1024};
    // ClampCell keeps the corner and limits the side: 512 cut to 256 ends at (256,768). A limit
    // equal to or above the side changes nothing.
    EXPECT_TRUE((ggAvatarHeadUtils::Cell{0, 512, 256, 768}) == ggAvatarHeadUtils::ClampCell(big, 256));
    EXPECT_TRUE(big == ggAvatarHeadUtils::ClampCell(big, 512));
    EXPECT_TRUE(big == ggAvatarHeadUtils::ClampCell(big, 1024));

    mgTriMeshData mesh;
    // Texture coordinate sets 0 and 7 are both filled, since a part may not be left with one set
    // still pointing at the whole atlas.
    mesh.m_avTexCoords[0].push_back(P2f(0.5f, 0.f));
    mesh.m_avTexCoords[7].push_back(P2f(1.f, 1.f));
    ggAvatarHeadUtils::Cell slot4;
    ASSERT_TRUE(ggAvatarHeadUtils::GetAtlasCell(4, slot4));
    ggAvatarHeadUtils::RemapUVs(mesh, slot4);
    // Slot 4 spans 768 to 1024 across and 512 to 768 down. So u = 0.5 becomes (768 + 0.5 * 256) /
    // 1024 = 0.875, and v = 0 becomes 512 / 1024 = 0.5.
    EXPECT_FLOAT_EQ(0.875f, mesh.m_avTexCoords[0][0].x);
    EXPECT_FLOAT_EQ(0.5f, mesh.m_avTexCoords[0][0].y);
    EXPECT_FLOAT_EQ(1.f, mesh.m_avTexCoords[7][0].x);
    EXPECT_FLOAT_EQ(0.75f, mesh.m_avTexCoords[7][0].y);
}

TEST(AvatarTexture, FileNameRules)
{
    EXPECT_EQ("hair", ggAvatarHeadUtils::GetTextBetweenUnderscores("m_hair_03.dds"));
    // The text must be closed by a second underscore; with one or none the answer is empty.
    EXPECT_EQ("", ggAvatarHeadUtils::GetTextBetweenUnderscores("m_hair.dds"));
    EXPECT_EQ("", ggAvatarHeadUtils::GetTextBetweenUnderscores("hair"));
    EXPECT_EQ(3, ggAvatarHeadUtils::GetPartNumber("m_hair_03.dds"));
    // Letters after the digits do not spoil the number, but digits found after the dot do not
    // count, which gives -1 for "beard.v2".
    EXPECT_EQ(12, ggAvatarHeadUtils::GetPartNumber("beard12b.dds"));
    EXPECT_EQ(-1, ggAvatarHeadUtils::GetPartNumber("beard.v2"));
}

TEST(AvatarTexture, BoneConstraintAxisModes)
{
    struct Row
    {
        s32 mode;
        P3f expected;
    };
    // From (1, 2, 3) with a step of 0.5.
    const Row rows[] = {{0, {1.5f, 2, 3}},    {1, {1, 2.5f, 3}},    {2, {1, 2, 3.5f}},       {3, {2.5f, 2.5f, 3}},
                        {4, {3.5f, 2, 3.5f}}, {5, {1, 3.5f, 3.5f}}, {6, {3.5f, 3.5f, 3.5f}}, {7, {1, 2, 3}}};
    for (const Row& row : rows)
    {
        P3f v(1, 2, 3);
        ggAvatarHeadBoneConstraint::Apply(row.mode, 0.5f, v);
        EXPECT_FLOAT_EQ(row.expected.x, v.x) << row.mode;
        EXPECT_FLOAT_EQ(row.expected.y, v.y) << row.mode;
        EXPECT_FLOAT_EQ(row.expected.z, v.z) << row.mode;
    }
}

TEST(AvatarTexture, BoneConstraintsMoveTheBoneTellTheListenerAndRoundTrip)
{
    tfRecordingLog log;
    sgNodePtr boneNode = sgNode::s_Create();
    // Three different coordinates, so that the result reveals which axis a grouped mode reads
    // from.
    boneNode->SetLocalTransform(P3f(0.1f, 0.3f, 0.7f), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
    ggAvatarHeadBone bone(oxString("Jaw"), sgNodePtr());
    auto* translation = OX_NEW(25) ggAvatarHeadBoneConstraint(ggEAvatarBoneConstraintKind_TRANSLATION, 3, boneNode);
    auto* scale = OX_NEW(25) ggAvatarHeadBoneConstraint(ggEAvatarBoneConstraintKind_SCALE, 6, boneNode);
    std::vector<std::string> limits;
    // The control must be attached before the limits are set, because it receives each new limit
    // as text with six decimals.
    translation->SetEditorControl([&](const char* text) { limits.push_back(text); });
    translation->SetMinimum(-1.f);
    translation->SetMaximum(0.25f);
    EXPECT_EQ((std::vector<std::string>{"-1.000000", "0.250000"}), limits);
    // The order of adding fixes the indices used below: 0 is the translation, 1 the scale.
    bone.AddConstraint(translation);
    bone.AddConstraint(scale);
    std::vector<std::string> told;
    bone.SetListener([&](const oxString& name) { told.push_back(name.c_str()); });

    // Mode 3 at 0 set to 0.2: x and y become the old y + 0.2.
    bone.SetConstraintValue(0, 0.2f);
    EXPECT_FLOAT_EQ(0.5f, boneNode->GetLocalTransform().m_Position.x);
    EXPECT_FLOAT_EQ(0.5f, boneNode->GetLocalTransform().m_Position.y);
    EXPECT_FLOAT_EQ(0.7f, boneNode->GetLocalTransform().m_Position.z);
    // Mode 6 on the scale: 1 + 0.5 = 1.5. The listener has now been told the bone's name twice,
    // once per value set.
    bone.SetConstraintValue(1, 0.5f);
    EXPECT_FLOAT_EQ(1.5f, boneNode->GetLocalTransform().m_Scale.x);
    EXPECT_EQ((std::vector<std::string>{"Jaw", "Jaw"}), told);

    // Out of range: reported, nothing moves, 0 read.
    bone.SetConstraintValue(2, 9.f);
    EXPECT_EQ(0.f, bone.GetConstraintValue(5));
    EXPECT_EQ(2u, log.CountAsserts("Wrong index!"));

    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(bone.Serialize(stream));
    ggAvatarHeadBone copy(oxString("Jaw"), sgNodePtr());
    // A separate node, so that reading the values back does not move the first bone's node.
    sgNodePtr other = sgNode::s_Create();
    // The constraints are not created by reading. The receiving bone needs as many as were saved
    // before Serialize is called.
    copy.AddConstraint(OX_NEW(25) ggAvatarHeadBoneConstraint(ggEAvatarBoneConstraintKind_TRANSLATION, 3, other));
    copy.AddConstraint(OX_NEW(25) ggAvatarHeadBoneConstraint(ggEAvatarBoneConstraintKind_SCALE, 6, other));
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    ASSERT_TRUE(copy.Serialize(stream));
    EXPECT_FLOAT_EQ(0.2f, copy.GetConstraintValue(0));
    EXPECT_FLOAT_EQ(0.5f, copy.GetConstraintValue(1));

    // A save with another constraint count is corrupt: nothing more is read.
    ggAvatarHeadBone single(oxString("Jaw"), sgNodePtr());
    single.AddConstraint(OX_NEW(25) ggAvatarHeadBoneConstraint(ggEAvatarBoneConstraintKind_TRANSLATION, 0, other));
    // The stream is still in read mode, so going back to its start is enough. Two constraints were
    // saved and this bone has one, so the read fails and its value stays 0.
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    EXPECT_FALSE(single.Serialize(stream));
    EXPECT_EQ(0.f, single.GetConstraintValue(0));
    EXPECT_EQ(1u, log.CountAsserts("Corruption!"));
}
} // namespace
