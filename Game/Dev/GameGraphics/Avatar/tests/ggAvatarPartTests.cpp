// The avatar's body parts: names split into type, variant and short name, refused names, the
// variant-texture count (from the manager's cache or the texture folder), texture indices,
// channel textures replaced, combined and restored, and parts shown and hidden.
#include <gtest/gtest.h>

#include <string>

#include "Param.h"
#include "Shader.h"
#include "Surface.h"
#include "TestSupport/tfRecordingLog.h"
#include "ggAvatarHeadManager.h"
#include "ggAvatarHeadPart.h"
#include "ggAvatarHeadTypes.h"
#include "ggAvatarHeadUtils.h"
#include "mgMeshTestFixture.h"
#include "mshSkin.h"
#include "sgMesh.h"

namespace
{
// Checks the avatar's body parts from their names to the textures they show. The name tests call
// static functions and need no device or mesh, while the fixture builds small real meshes and
// textures for the parts. A part takes its type and variant from its name, its texture count from
// the manager or the texture folder, and its model textures from the mesh it is given, so the
// tests prepare all of these before constructing it. The manager's counts are shared by the parts
// of one test.
TEST(AvatarPartName, NamesSplitIntoShortNameTypeAndVariant)
{
    struct Row
    {
        const char* m_pName;
        const char* m_pShort;
        const char* m_pType;
        s16 m_iVariant;
    };
    // The digits end the type, so "Jacket03.001" is still variant 3, and a further underscore ends
    // the short name, so "_Long" is dropped. A Z_ name is kept whole, with no type and variant 0.
    // 99999 does not fit in 16 signed bits and is held at 0x7FFF, which is 32767.
    const Row rows[] = {
        {"Y_MA_Jacket03", "Jacket03", "Jacket", 3}, {"Y_MA_Jacket03.001", "Jacket03.001", "Jacket", 3},
        {"Y_MA_Eyes01", "Eyes01", "Eyes", 1},       {"Y_FA_Hair12_Long", "Hair12", "Hair", 12},
        {"Z_MA_Head", "Z_MA_Head", "", 0},          {"Y_MA_Shoes99999", "Shoes99999", "Shoes", 0x7FFF},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        std::string shortName, typeName;
        // The start value of -1 differs from every expected variant, so the 0 of "Z_MA_Head" must
        // have been written by the call.
        s16 variant = -1;
        ggAvatarHeadPart::SplitName(row.m_pName, shortName, typeName, variant);
        EXPECT_EQ(row.m_pShort, shortName);
        EXPECT_EQ(row.m_pType, typeName);
        EXPECT_EQ(row.m_iVariant, variant);
    }
}

TEST(AvatarPartName, OnlyWordTypesAndFileNamesMayEnterPaths)
{
    struct Row
    {
        const char* m_pText;
        bool m_bType;
        bool m_bPart;
    };
    // A type may hold letters, digits and '_'. A part name may also hold a single dot, as in
    // ".001", but not two in a row, which would form a parent step. Separators, '%' and the empty
    // text are refused for both.
    const Row rows[] = {
        {"Jacket", true, true}, {"Jacket_2", true, true},    {"Y_MA_Jacket03.001", false, true},
        {"../x", false, false}, {"a/b", false, false},       {"a\\b", false, false},
        {"", false, false},     {"Y_MA_..01", false, false}, {"Hat%s", false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pText);
        EXPECT_EQ(row.m_bType, ggAvatarHeadTypes::IsSafeTypeName(row.m_pText));
        EXPECT_EQ(row.m_bPart, ggAvatarHeadTypes::IsSafePartName(row.m_pText));
    }
}

class AvatarPartTest : public mgMeshTest
{
protected:
    AvatarPartTest() : mgMeshTest(u"AvatarPartTest") {}

    // A mesh drawn with the accessory effect (it has "DiffTex"), with a multiple skinning.
    static oxRefPtr<sgMesh> PartMesh(const char* name)
    {
        mshLoadContext context = Context(BoxMesh(1, 1, 1));
        // The default materials are replaced by the one whose effect has "DiffTex"; Shown and the
        // channel tests look for that parameter.
        context.m_vMaterials.clear();
        context.m_vMaterials.push_back(Material("AvatarAccessory"));
        // The visibility test reads the dirty flag of this skinning, so a mesh without it could
        // not be used there.
        context.SetMultipleSkinning(OX_NEW(0) mshMultipleSkinning());
        mshMeshPtr mesh = NewMesh();
        EXPECT_TRUE(mesh->InitFromLoadContext(oxString(name), context));
        oxRefPtr<sgMesh> node = sgMesh::s_Create();
        node->SetMesh(oxString(name), mesh);
        return node;
    }
    static WrapperDx11::TexturePtr Solid(u8 r, u8 g, u8 b, u8 a)
    {
        WrapperDx11::SurfacePtr surface = WrapperDx11::Surface::s_Create(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM);
        surface->BeginUpdate();
        // Red goes in the lowest byte and blue in bits 16 to 23, so Solid(200, 0, 0, 255) is
        // 0xFF0000C8 and Solid(0, 0, 200, 255) is 0xFFC80000. Texel returns words in the same
        // form. The alpha is widened first because 255 shifted by 24 does not fit in a signed int.
        const u32 word = r | (g << 8) | (b << 16) | ((u32)a << 24);
        for (u32 y = 0; y < 2; ++y)
            for (u32 x = 0; x < 2; ++x)
                surface->SetPixel(x, y, mgColor::FromARGB(word));
        surface->EndUpdate();
        WrapperDx11::TexturePtr texture = WrapperDx11::Texture::s_Create();
        EXPECT_TRUE(texture->Create(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, 1, WrapperDx11::TextureUsage_DEFAULT));
        // The pixels are copied to the texture only after EndUpdate has closed the access to the
        // surface.
        surface->CopyToTexture(*texture, 0);
        return texture;
    }
    // One pixel of the top level is enough, because the textures compared here have a single
    // colour throughout.
    static u32 Texel(const WrapperDx11::TexturePtr& texture)
    {
        WrapperDx11::SurfacePtr level = texture->ExtractMipLevel(0);
        level->BeginUpdate();
        const u32 word = level->GetPixel(0, 0).GetARGB();
        level->EndUpdate();
        return word;
    }
    // The result is an empty pointer when the mesh has no "DiffTex" or when that parameter is not
    // a texture, since the cast gives null in both cases.
    static WrapperDx11::TexturePtr Shown(sgMesh& mesh)
    {
        auto* param = dynamic_cast<ShaderDx11::ShaderTexturePtrParam*>(ggAvatarHeadUtils::FindParam(&mesh, "DiffTex"));
        return param ? param->GetTexture() : WrapperDx11::TexturePtr();
    }

    // Parts are given the address of this manager; as a fixture member it outlives the parts the
    // tests create as locals.
    ggAvatarHeadManager m_Manager;
};

TEST_F(AvatarPartTest, AVariantPartWrapsItsTextureIndexToZeroAndCountsItsTexturesOnce)
{
    struct Row
    {
        const char* m_pName;
        u16 m_uCount;
        u32 m_uIndex;
        u16 m_uStored;
    };
    // An index at or above the count becomes 0, not the remainder: 7 with 3 textures gives 0,
    // where 7 % 3 would give 1. 2 is the last valid index and is kept. With no textures at all,
    // index 1 also becomes 0.
    const Row rows[] = {
        {"Y_MA_Jacket03", 3, 7, 0},
        {"Y_MA_Jacket03", 3, 3, 0},
        {"Y_MA_Jacket03", 3, 2, 2},
        {"Y_MA_Jacket02", 0, 1, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.m_pName) + " " + std::to_string(row.m_uIndex));
        // The count is put in the manager before the part is built, so the part can take it from
        // there without looking in the folder.
        m_Manager.SetTextureCount(oxString(row.m_pName), row.m_uCount);
        ggAvatarHeadPart part(oxString(row.m_pName), PartMesh(row.m_pName), ggAvatarHeadPart::k_KindVariant, true,
                              ggEAvatarHeadSexType_MA, &m_Manager);
        EXPECT_EQ(row.m_uCount, part.GetTextureCount());
        part.SetTexture(row.m_uIndex);
        EXPECT_EQ(row.m_uStored, part.GetTextureIndex());
    }

    // Not in the cache: counted in the diffuse folder (00, 01, then a gap) and stored.
    RegisterPack({{"data/gfx/avatar/Male/textures/diffuse/Y_MA_Jacket01_00_dif.tga", mgBytes(4, 0)},
                  {"data/gfx/avatar/Male/textures/diffuse/Y_MA_Jacket01_01_dif.tga", mgBytes(4, 0)},
                  {"data/gfx/avatar/Male/textures/diffuse/Y_MA_Jacket01_03_dif.tga", mgBytes(4, 0)}});
    // Unknown is a different answer from 0: the 0 stored for Y_MA_Jacket02 above is a known count,
    // while this name has never been counted.
    EXPECT_EQ(ggAvatarHeadManager::k_Unknown, m_Manager.GetTextureCount(oxString("Y_MA_Jacket01")));
    ggAvatarHeadPart counted(oxString("Y_MA_Jacket01"), PartMesh("Y_MA_Jacket01"), ggAvatarHeadPart::k_KindVariant,
                             true, ggEAvatarHeadSexType_MA, &m_Manager);
    EXPECT_EQ(2u, counted.GetTextureCount());
    // The part has stored its result in the manager, where another part of the same name can find
    // it. File 03 is not included, because counting stopped at the missing 02.
    EXPECT_EQ(2u, m_Manager.GetTextureCount(oxString("Y_MA_Jacket01")));

    // A skin part has one texture per skin value and takes the base name of its sex.
    ggAvatarHeadPart skin(oxString("Z_MA_Head"), PartMesh("Z_MA_Head"), ggAvatarHeadPart::k_KindSkin, true,
                          ggEAvatarHeadSexType_MA, &m_Manager);
    EXPECT_EQ(3u, skin.GetTextureCount());
    EXPECT_STREQ("Z_MA_Head", skin.GetBaseName().c_str());
    // Skin parts follow the same rule, so 5 of 3 becomes 0. SetSkin then picks the index by name,
    // and "Caucasian" is 2.
    skin.SetTexture(5);
    EXPECT_EQ(0u, skin.GetTextureIndex());
    skin.SetSkin("Caucasian");
    EXPECT_EQ(2u, skin.GetTextureIndex());
}

TEST_F(AvatarPartTest, APartWhoseTypeCouldLeaveTheTextureFolderIsRefused)
{
    m_Log.Clear();
    // The name splits into type "../x" and variant 1. The type is kept, so the error can quote it,
    // but the part is not valid.
    ggAvatarHeadPart part(oxString("Y_MA_../x01"), PartMesh("evil"), ggAvatarHeadPart::k_KindVariant, true,
                          ggEAvatarHeadSexType_MA, &m_Manager);
    EXPECT_FALSE(part.IsValid());
    EXPECT_STREQ("../x", part.GetTypeName().c_str());
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ERROR &&
               r.m_sText.find("\"Y_MA_../x01\" (type \"../x\") is refused") != std::string::npos;
    }));
    EXPECT_EQ(0u, part.GetTextureCount());
    // With a count of 0 the index stays 0.
    part.SetTexture(1);
    EXPECT_EQ(0u, part.GetTextureIndex());
    // A skin name that is not a word is refused too.
    m_Log.Clear();
    part.SetSkin("../../etc");
    EXPECT_EQ(
        1u, m_Log.Count(oxLogType_ERROR,
                        "ggAvatarHeadPart::SetSkin: the skin name \"../../etc\" is refused (letters, digits and '_')"));
}

TEST_F(AvatarPartTest, ChannelTexturesReplaceCombineResetAndRestoreTheModelTexture)
{
    oxRefPtr<sgMesh> mesh = PartMesh("Y_MA_Jacket03");
    const WrapperDx11::TexturePtr model = Solid(10, 20, 30, 255);
    // The texture has to be on the mesh before the part is built, because the part records what it
    // finds there as the model texture.
    ggAvatarHeadUtils::SetTextureParam(mesh.Get(), model, ggAvatarHeadUtils::k_ChannelDiffuse, "");
    ggAvatarHeadPart part(oxString("Y_MA_Jacket03"), mesh, ggAvatarHeadPart::k_KindVariant, true,
                          ggEAvatarHeadSexType_MA, &m_Manager);
    ASSERT_EQ(model, part.GetModelTextures().at(ggAvatarHeadUtils::k_ChannelDiffuse));

    // Mode 0 replaces and becomes the base.
    const WrapperDx11::TexturePtr red = Solid(200, 0, 0, 255);
    part.SetChannelTexture(ggAvatarHeadUtils::k_ChannelDiffuse, 0, 0, red);
    EXPECT_EQ(red, Shown(*mesh));
    EXPECT_EQ(red, part.GetBaseTextures().at(ggAvatarHeadUtils::k_ChannelDiffuse));

    // Mode 1 on the diffuse channel blends the new texture over the current one by the
    // weight: 255 gives the new texture, 0 takes the new texture's alpha (transparent: the
    // current one). The base stays.
    struct Row
    {
        const char* m_pName;
        u8 m_uAlpha;
        u32 m_uWeight;
        u32 m_uExpected; // A R G B word
    };
    // The new texture has alpha 0 in both rows, so the weight alone makes the difference: 255
    // gives blue, 0xFFC80000, and 0 leaves red, 0xFF0000C8. The result is opaque both times.
    const Row rows[] = {
        {"full weight shows the new texture", 0, 255, 0xFFC80000u},
        {"weight 0 and a transparent new texture keep the current one", 0, 0, 0xFF0000C8u},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        // Goes back to the red base, so that each row blends over red and not over the result of
        // the row before.
        part.ResetChannels();
        const WrapperDx11::TexturePtr blue = Solid(0, 0, 200, row.m_uAlpha);
        part.SetChannelTexture(ggAvatarHeadUtils::k_ChannelDiffuse, 1, row.m_uWeight, blue);
        const WrapperDx11::TexturePtr shown = Shown(*mesh);
        ASSERT_TRUE(shown);
        // The blend is a third texture. Writing into either input would change the red base that
        // ResetChannels depends on.
        EXPECT_NE(red, shown);
        EXPECT_NE(blue, shown);
        EXPECT_EQ(red, part.GetBaseTextures().at(ggAvatarHeadUtils::k_ChannelDiffuse));
        EXPECT_EQ(row.m_uExpected, Texel(shown)) << std::hex << Texel(shown);
    }
    // There are two levels to go back to: ResetChannels shows the base set by mode 0, and
    // RestoreModelTexture shows the texture the mesh came with.
    part.ResetChannels();
    EXPECT_EQ(red, Shown(*mesh));
    part.RestoreModelTexture(ggAvatarHeadUtils::k_ChannelDiffuse);
    EXPECT_EQ(model, Shown(*mesh));
    // A null texture changes nothing.
    part.SetChannelTexture(ggAvatarHeadUtils::k_ChannelDiffuse, 0, 0, WrapperDx11::TexturePtr());
    EXPECT_EQ(model, Shown(*mesh));
}

TEST_F(AvatarPartTest, AnInactivePartIsDetachedAndShowingItMarksItsSkinning)
{
    sgNodePtr avatar = sgNode::s_Create();
    oxRefPtr<sgMesh> mesh = PartMesh("Y_MA_Jacket02");
    // The mesh is attached first, so that the missing parent after construction shows the inactive
    // part detached it. The local reference keeps the mesh alive while it has no parent.
    avatar->AddChild(sgNodePtr(mesh.Get()));
    m_Manager.SetTextureCount(oxString("Y_MA_Jacket02"), 0);
    ggAvatarHeadPart part(oxString("Y_MA_Jacket02"), mesh, ggAvatarHeadPart::k_KindVariant, false,
                          ggEAvatarHeadSexType_MA, &m_Manager);
    EXPECT_FALSE(part.IsActive());
    EXPECT_FALSE(mesh->GetParent());
    // The flag is cleared by hand so that the 1 read after Show can only have been set since then.
    mesh->GetMesh()->GetMultipleSkinning()->m_bDirty = 0;
    part.Show(*avatar);
    EXPECT_TRUE(part.IsActive());
    EXPECT_EQ(avatar.Get(), mesh->GetParent());
    EXPECT_EQ(1u, mesh->GetMesh()->GetMultipleSkinning()->m_bDirty);
    part.Hide();
    EXPECT_FALSE(mesh->GetParent());
}
} // namespace
