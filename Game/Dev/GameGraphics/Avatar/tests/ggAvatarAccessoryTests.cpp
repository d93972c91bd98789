/*
 * Exercises head accessories and light avatars on small meshes built in memory, with a head owner
 * that records what it is told. MeshNode supplies shaded nodes to both fixtures, and Skin supplies
 * skins whose bones and weights are easy to trace. The accessory tests put several accessories on
 * one material node, so the order in which they are made and destroyed is part of what is checked.
 * The light avatar tests go from names and skin merging to a whole cycle of build, save, restore
 * and load, for which LightAvatarSave holds a graph engine. Expected refusals are counted in the
 * fixture's m_Log, which is cleared between steps that would otherwise add up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Param.h"
#include "Shader.h"
#include "TestSupport/tfTestSupport.h"
#include "ggAvatarHeadAccessory.h"
#include "ggAvatarHeadLight.h"
#include "ggAvatarHeadUtils.h"
#include "mgMeshTestFixture.h"
#include "oxFilePack.h"
#include "oxPath.h"
#include "oxStreamBin.h"
#include "sgGraphEngine.h"
#include "sgRenderContext.h"

namespace
{
class AvatarAccessory : public mgMeshTest
{
protected:
    AvatarAccessory() : mgMeshTest(u"AvatarAccessory") {}

    // A mesh node drawn with the effect of Data/Shader.
    static oxRefPtr<sgMesh> MeshNode(const char* shader, const mshSkinMdl* skin = nullptr)
    {
        mshLoadContext context = Context(BoxMesh(1, 1, 1));
        // The context keeps a single material, so the shader that GetFirstShader finds on the node
        // comes from the effect the caller named.
        context.m_vMaterials.clear();
        context.m_vMaterials.push_back(Material(shader));
        context.m_pSkinMdl = const_cast<mshSkinMdl*>(skin); // copied by the mesh
        mshMeshPtr mesh = NewMesh();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return void and cannot be used
        // in a function that returns a node.
        EXPECT_TRUE(mesh->InitFromLoadContext(oxString(shader), context));
        oxRefPtr<sgMesh> node = sgMesh::s_Create();
        node->SetMesh(oxString(shader), mesh);
        return node;
    }
    static u32 CountParams(sgMesh& node, const char* name)
    {
        // Counting instead of looking up by name makes a duplicate visible: a second HairColor
        // left beside the first would give 2. The node must have a shader, since the result of
        // GetFirstShader is dereferenced at once.
        u32 n = 0;
        for (ShaderDx11::Param* param : ggAvatarHeadUtils::GetFirstShader(&node)->GetParams())
            n += param->GetName() == oxString(name) ? 1 : 0;
        return n;
    }
};

TEST_F(AvatarAccessory, AColourisedAccessoryKeepsOneHairColourAndTakesItsOwnAwayWhenDestroyed)
{
    oxRefPtr<sgMesh> node = MeshNode("AvatarAccessory");
    ASSERT_TRUE(ggAvatarHeadUtils::GetFirstShader(node.Get()));
    sgNodePtr material(node.Get());
    // Made with new so that the test decides the order of destruction: the older accessory has to
    // go while the newer one still holds its parameter.
    auto* first = new ggAvatarHeadAccessory(oxString("hair"), material, mgColor(200, 100, 50), true);
    EXPECT_EQ(1u, CountParams(*node, "HairColor"));
    EXPECT_NE(nullptr, first->GetHairColorParam());
    // Same node, new colour: the count stays at 1 because the new parameter takes the place of the
    // old one, and the first accessory must then report null instead of a parameter that is gone.
    auto* second = new ggAvatarHeadAccessory(oxString("hair"), material, mgColor(1, 2, 3), true);
    EXPECT_EQ(1u, CountParams(*node, "HairColor"));
    EXPECT_EQ(nullptr, first->GetHairColorParam());
    EXPECT_NE(nullptr, second->GetHairColorParam());
    // The first one's parameter was replaced: its destruction leaves the second's.
    delete first;
    EXPECT_EQ(1u, CountParams(*node, "HairColor"));
    // The second accessory still owns the parameter on the shader, so its destruction is the one
    // that brings the count from 1 to 0.
    delete second;
    EXPECT_EQ(0u, CountParams(*node, "HairColor"));
}

TEST_F(AvatarAccessory, APlainAccessoryNeverTouchesTheHairColourAndAnEffectWithoutItGetsNone)
{
    oxRefPtr<sgMesh> node = MeshNode("AvatarAccessory");
    sgNodePtr material(node.Get());
    // A colourised accessory comes first so that there is a parameter to disturb. With an empty
    // shader, a plain accessory that wrongly removed HairColor would go unnoticed.
    auto* colourised = new ggAvatarHeadAccessory(oxString("hat"), material, mgColor(1, 2, 3), true);
    {
        // The inner scope ends the plain accessory's life before the count is taken again, so both
        // its constructor and its destructor are covered.
        ggAvatarHeadAccessory plain(oxString("glasses"), material, mgColor(4, 5, 6), false);
        EXPECT_EQ(1u, CountParams(*node, "HairColor"));
        EXPECT_EQ(nullptr, plain.GetHairColorParam());
    }
    EXPECT_EQ(1u, CountParams(*node, "HairColor"));
    EXPECT_NE(nullptr, colourised->GetHairColorParam());
    delete colourised;

    oxRefPtr<sgMesh> shape = MeshNode("Shape3D");
    // Colourising is asked for here, yet no parameter is added to the Shape3D shader and the
    // accessory reports null. The flag alone is therefore not enough to count on
    // GetHairColorParam.
    ggAvatarHeadAccessory noVariable(oxString("beard"), sgNodePtr(shape.Get()), mgColor(1, 2, 3), true);
    EXPECT_EQ(0u, CountParams(*shape, "HairColor"));
    EXPECT_EQ(nullptr, noVariable.GetHairColorParam());
}

// Head owner for the accessory tests. It does no mixing or drawing of its own: it notes the mixer
// calls, counts the draws reported to it and offers an empty scene node for accessories to hang
// under.
class Owner : public ggAvatarHeadOwner
{
public:
    WrapperDx11::TexturePtr MixPartTexture(const WrapperDx11::TexturePtr& top, const WrapperDx11::TexturePtr&, s32 mode,
                                           u32 parameter) override
    {
        // Packs both arguments into one number so that a single comparison checks them: mode 1
        // with parameter 0 is stored as 1000, and mode 2 with parameter 5 would be 2005.
        m_vModes.push_back(mode * 1000 + (s32)parameter);
        return top;
    }
    void OnAccessoryDrawn(ggAvatarHeadMeshAccessory&) override { ++m_uDrawn; }
    sgNode* GetHeadScene() override { return m_pScene.Get(); }
    u32 GetTextureQuality() const override { return 0; }

    sgNodePtr m_pScene = sgNode::s_Create();
    u32 m_uDrawn = 0;
    std::vector<s32> m_vModes;
};

TEST_F(AvatarAccessory, AMeshAccessoryDrawsOnlyWithItsOneShaderAndHangsItsNodeUnderTheHead)
{
    Owner owner;
    sgRenderContext context;
    {
        // Built without a mesh node, the accessory still adds its own node to the head scene,
        // hence one child before any mesh is set. The closing brace of this scope destroys it,
        // after which the scene must be empty again.
        ggAvatarHeadMeshAccessory accessory(&owner, oxString("cap"), sgNodePtr(), mgColor(9, 9, 9), false);
        EXPECT_EQ(1u, owner.m_pScene->GetNbChild());
        // No mesh: nothing drawn, the head is not told.
        accessory.Draw(context);
        EXPECT_EQ(0u, owner.m_uDrawn);
        // The mesh can be supplied after construction. The same call to Draw that did nothing
        // before now reaches the owner once.
        accessory.SetMeshNode(MeshNode("AvatarAccessory"));
        accessory.Draw(context);
        EXPECT_EQ(1u, owner.m_uDrawn);
        EXPECT_EQ(0u, m_Log.CountAsserts());
        // The effect keeps the technique it had before the draw.
        WrapperDx11::EffectPtr effect = accessory.GetMeshNode()->GetMesh()->GetShaders()[0]->GetEffect();
        ASSERT_TRUE(effect);
        // Draw may switch the effect to tAccessory for its own use, but other users of the effect
        // must not find it still selected, so the current technique has to be a different one
        // afterwards.
        EXPECT_NE(effect->GetFX()->GetTechniqueByName("tAccessory"), effect->GetCurrentTechnique());
    }
    EXPECT_EQ(0u, owner.m_pScene->GetNbChild());
}

TEST_F(AvatarAccessory, MixingIntoTheHeadTintsTheDiffuseAndHandsTheOthersToTheHeadsMixer)
{
    Owner owner;
    // The tint of 127 in each component is applied to the diffuse channel when mixing. No mesh is
    // needed, because the textures are placed on the accessory directly.
    ggAvatarHeadMeshAccessory accessory(&owner, oxString("cap"), sgNodePtr(), mgColor(127, 127, 127), false);
    auto texture = [&](u32 size) {
        WrapperDx11::TexturePtr t = WrapperDx11::Texture::s_Create();
        EXPECT_TRUE(t->Create(size, size, DXGI_FORMAT_R8G8B8A8_UNORM, 1, WrapperDx11::TextureUsage_DEFAULT));
        return t;
    };
    // The accessory gets 8 pixel maps for three channels, while the head part below gets a 16
    // pixel diffuse, an 8 pixel specular and no normal map. The differing sizes show whose size
    // the result takes.
    accessory.GetChannelTextures()[ggAvatarHeadUtils::k_ChannelDiffuse] = texture(8);
    accessory.GetChannelTextures()[ggAvatarHeadUtils::k_ChannelSpecular] = texture(8);
    accessory.GetChannelTextures()[ggAvatarHeadUtils::k_ChannelNormal] = texture(8);
    ggAvatarHeadPart part(oxString("head"), sgNodePtr());
    WrapperDx11::TexturePtr headDiffuse = texture(16);
    part.GetTextures()[ggAvatarHeadUtils::k_ChannelDiffuse] = headDiffuse;
    part.GetTextures()[ggAvatarHeadUtils::k_ChannelSpecular] = texture(8);
    accessory.MixIntoHead(part);
    // The diffuse result has the head's size; the normal map has no head texture to go into.
    EXPECT_NE(headDiffuse, part.GetTextures()[ggAvatarHeadUtils::k_ChannelDiffuse]);
    EXPECT_EQ(16u, part.GetTextures()[ggAvatarHeadUtils::k_ChannelDiffuse]->GetWidth());
    // One entry means one call to the owner's mixer, with mode 1 and parameter 0. The specular map
    // is the one that went there: the diffuse is handled by the accessory itself and the normal
    // map is skipped.
    EXPECT_EQ(std::vector<s32>{1000}, owner.m_vModes);
    EXPECT_EQ(0u, part.GetTextures().count(ggAvatarHeadUtils::k_ChannelNormal));
}

TEST(LightAvatar, NamesOfTheAvatarItsPackEntriesAndItsTextureMaps)
{
    const oxString name = ggAvatarHeadLight::MakeName(oxString("Bob"), oxString("3"));
    EXPECT_STREQ("A_Bob_avatar[3]", name.c_str());
    // The last argument is the channel, which selects the suffix: 0 gives an empty one, so two
    // underscores meet in "_default__dxt1", while 5 gives "sp" and 8 gives "bp". Channel 8 also
    // ends in "nmap" instead of "dxt1".
    EXPECT_STREQ("A_Bob_avatar[3]_default__dxt1", ggAvatarHeadLight::MakeTextureEntryName(name, 0).c_str());
    EXPECT_STREQ("A_Bob_avatar[3]_default_sp_dxt1", ggAvatarHeadLight::MakeTextureEntryName(name, 5).c_str());
    EXPECT_STREQ("A_Bob_avatar[3]_default_bp_nmap", ggAvatarHeadLight::MakeTextureEntryName(name, 8).c_str());
    EXPECT_STREQ("A_Bob_avatar[3]_default_.tga", ggAvatarHeadLight::MakeTextureFileName(name, 0).c_str());
    EXPECT_STREQ("A_Bob_avatar[3]_default_bp.tga", ggAvatarHeadLight::MakeTextureFileName(name, 8).c_str());
    // An identifier becomes part of file names, so an empty one, a step to the parent folder,
    // either kind of slash and a drive colon are refused.
    for (const char* bad : {"", "../Bob", "a/b", "a\\b", "C:x"})
        EXPECT_FALSE(ggAvatarHeadLight::IsSafeId(oxString(bad))) << bad;
    EXPECT_TRUE(ggAvatarHeadLight::IsSafeId(oxString("Bob")));
}

// Builds a skin from pairs of bone name and bind offset, with vertices in a row along x. Each
// vertex hangs with full weight on one bone, and the bone argument is an index into this skin's
// own list, not into a merged one.
mshSkinMdl Skin(std::initializer_list<std::pair<const char*, f32>> bones, u32 vertices, u32 bone)
{
    mshSkinMdl skin;
    for (const auto& [name, x] : bones)
    {
        mshBone b;
        b.m_Name = oxString(name);
        // One element of the bind matrix is enough to tell two binds of the same name apart, which
        // is what the merge test relies on.
        b.m_Bind.m[12] = x;
        skin.m_vBones.push_back(b);
    }
    skin.m_pInput = mgTriMeshData::s_Create();
    for (u32 i = 0; i < vertices; ++i)
    {
        skin.m_pInput->m_vPositions.push_back(P3f((f32)i, 0, 0));
        mshVertexWeights w;
        w.m_aInfluences[0].m_fWeight = 1.f;
        w.m_aInfluences[0].m_uBone = bone;
        skin.m_vWeights.push_back(w);
    }
    return skin;
}

TEST(LightAvatar, MergedSkinsShareEqualBonesAndKeepABoneWithAnotherBindTwice)
{
    const mshSkinMdl a = Skin({{"Root", 0.f}, {"Head", 1.f}}, 2, 1);
    // Traced through the merge: Root (0) and Head (1) come from the first skin. Head with bind 1
    // matches and is shared, Jaw is appended as 2, and Root with bind 5 differs from bind 0 and is
    // appended as 3. The second skin's bones 0, 1, 2 therefore become 1, 2, 3.
    const mshSkinMdl b = Skin({{"Head", 1.f}, {"Jaw", 2.f}, {"Root", 5.f}}, 3, 2);
    mshSkinMdl merged;
    ggAvatarHeadLight::MergeSkins({&a, &b}, merged);
    ASSERT_EQ(4u, merged.m_vBones.size());
    EXPECT_STREQ("Root", merged.m_vBones[0].m_Name.c_str());
    EXPECT_STREQ("Head", merged.m_vBones[1].m_Name.c_str());
    EXPECT_STREQ("Jaw", merged.m_vBones[2].m_Name.c_str());
    EXPECT_STREQ("Root", merged.m_vBones[3].m_Name.c_str());
    EXPECT_FLOAT_EQ(5.f, merged.m_vBones[3].m_Bind.m[12]);
    ASSERT_EQ(5u, merged.m_vWeights.size());
    EXPECT_EQ(1u, merged.m_vWeights[0].m_aInfluences[0].m_uBone);
    // b's bone 2 ("Root" with another bind) is the fourth of the merged list.
    EXPECT_EQ(3u, merged.m_vWeights[4].m_aInfluences[0].m_uBone);
    EXPECT_EQ(5u, merged.m_pInput->GetVertexCount());
}

TEST(LightAvatar, AMotionWithoutLengthIsIgnoredByPlayAndBlend)
{
    oxRefPtr<ggAvatarHeadLight> avatar(OX_NEW(20) ggAvatarHeadLight());
    // Motion 2 keeps the length it was created with, and index 7 lies beyond the three motions, so
    // negative, zero, default and out of range are each refused by both calls.
    avatar->GetMotions().resize(3);
    avatar->GetMotions()[0].m_fLength = -1.f;
    avatar->GetMotions()[1].m_fLength = 0.f;
    for (u32 index : {0u, 1u, 2u, 7u})
    {
        EXPECT_FALSE(avatar->PlayMotionByIndex(index, 0, 0.f, 0.f)) << index;
        EXPECT_FALSE(avatar->BlendMotionByIndex(index, 0.5f)) << index;
    }
}

class LightAvatarSave : public AvatarAccessory
{
protected:
    void SetUp() override
    {
        AvatarAccessory::SetUp();
        m_pGraph = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
    }
    void TearDown() override
    {
        // The graph engine is released before the file system's instance is destroyed, and the
        // base fixture is taken down last.
        m_pGraph = sgGraphEnginePtr();
        oxFileSystem::DestroyOwnedInstance();
        AvatarAccessory::TearDown();
    }
    static std::vector<u8> Bytes(const std::filesystem::path& path)
    {
        // A file that cannot be opened gives an empty vector, not an error.
        std::ifstream in(path, std::ios::binary);
        return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    sgGraphEnginePtr m_pGraph;
};

TEST_F(LightAvatarSave, ABuiltAvatarSavesItsTreeAndTexturesAndRestoresItsSource)
{
    // Each skin has 24 vertices for its box mesh, so the merged mesh is expected to have 48. Both
    // weight their vertices to Head, which is bone 1 in one skin and bone 0 in the other.
    const mshSkinMdl skinA = Skin({{"Root", 0.f}, {"Head", 1.f}}, 24, 1);
    const mshSkinMdl skinB = Skin({{"Head", 1.f}}, 24, 0);
    sgNodePtr source = sgNode::s_Create();
    source->SetName("source");
    sgNodePtr blend = sgNode::s_Create();
    // BuildFromNode looks for a node of this name below the source and fails without it; the
    // merged mesh is hung there.
    blend->SetName(ggAvatarHeadLight::k_BlendNodeName);
    source->AddChild(blend);
    // One mesh lies under the blending node and the other directly under the source, so Restore
    // has to remember a parent for each.
    oxRefPtr<sgMesh> head = MeshNode("AvatarAccessory", &skinA);
    oxRefPtr<sgMesh> hair = MeshNode("AvatarAccessory", &skinB);
    blend->AddChild(sgNodePtr(head.Get()));
    source->AddChild(sgNodePtr(hair.Get()));

    oxRefPtr<ggAvatarHeadLight> avatar(OX_NEW(20) ggAvatarHeadLight());
    u32 baked = 0;
    ASSERT_TRUE(avatar->BuildFromNode(
        source, oxString("Bob"), oxString("3"), false,
        [&](sgNode&, std::map<u32, WrapperDx11::TexturePtr>& maps) { baked += (u32)maps.size(); }));
    // The baker is handed the texture maps to fill, three in number for this avatar. The lambda
    // leaves their contents alone and only adds up how many it was shown.
    EXPECT_EQ(3u, baked);
    EXPECT_STREQ("A_Bob_avatar[3]", avatar->GetName().c_str());
    ASSERT_TRUE(avatar->GetMeshNode());
    EXPECT_EQ(blend.Get(), avatar->GetMeshNode()->GetParent());
    // The source's meshes were taken out; the merged one has both skins' vertices.
    EXPECT_EQ(1u, blend->GetNbChild());
    EXPECT_EQ(1u, source->GetNbChild());
    EXPECT_EQ(48u, avatar->GetMeshNode()->GetMesh()->GetVertexCount());
    EXPECT_EQ(DXGI_FORMAT_BC3_UNORM, avatar->GetTextures().at(8)->GetFormat());
    EXPECT_EQ(1024u, avatar->GetTextures().at(0)->GetWidth());

    const std::string relative = "Avatars/A_Bob_avatar[3].sgbin";
    ASSERT_TRUE(avatar->Save(oxString(relative.c_str()), *m_pGraph));
    const std::filesystem::path file =
        std::filesystem::path(oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA)) / relative;
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    oxFilePack pack;
    ASSERT_TRUE(pack.Open(oxString(file.string().c_str()), oxString("rb")));
    oxStreamBin entry;
    // The pack keeps its keys in lower case.
    ASSERT_TRUE(pack.ExtractFile(oxString("a_bob_avatar[3]_default__dxt1"), entry));
    oxStreamBin expected;
    expected.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(avatar->GetTextures().at(0)->SaveDDS(expected));
    // The sizes must agree before memcmp runs, since it reads that many bytes from both buffers.
    ASSERT_EQ(expected.GetSize(), entry.GetSize());
    EXPECT_EQ(0, std::memcmp(expected.GetBuffer(), entry.GetBuffer(), entry.GetSize()));
    pack.Close();
    // The same avatar saved again gives the same bytes.
    const std::vector<u8> once = Bytes(file);
    ASSERT_TRUE(avatar->Save(oxString(relative.c_str()), *m_pGraph));
    EXPECT_EQ(once, Bytes(file));
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR));

    avatar->Restore();
    ASSERT_EQ(1u, blend->GetNbChild());
    EXPECT_EQ(head.Get(), blend->GetChild(0).Get());
    EXPECT_EQ(2u, source->GetNbChild());
    // Restore detaches the merged mesh from the blending node, but the avatar keeps its reference
    // to it, so GetMeshNode still returns a node without a parent.
    EXPECT_EQ(nullptr, avatar->GetMeshNode()->GetParent());

    oxRefPtr<ggAvatarHeadLight> loaded(OX_NEW(20) ggAvatarHeadLight());
    EXPECT_TRUE(loaded->Load(*m_pGraph, oxString(relative.c_str()), oxString("Bob")));
    EXPECT_FALSE(loaded->IsIdMismatch());
    EXPECT_EQ(1u, loaded->GetNbChild());
}

TEST_F(LightAvatarSave, RefusedNamesAndAMissingBlendingNodeSaveAndBuildNothing)
{
    oxRefPtr<ggAvatarHeadLight> avatar(OX_NEW(20) ggAvatarHeadLight());
    sgNodePtr source = sgNode::s_Create();
    EXPECT_FALSE(avatar->BuildFromNode(source, oxString("Bob"), oxString("1"), false, nullptr));
    EXPECT_EQ(
        1u, m_Log.CountAsserts(
                "ggAvatarHeadLight::BuildFromNode : MotionBlendingNode not found in node hierarchy of source avatar."));
    // The log is emptied between the steps so that each count of 1 belongs to the call just before
    // it.
    m_Log.Clear();
    EXPECT_FALSE(avatar->Save(oxString("../escape.sgbin"), *m_pGraph));
    EXPECT_EQ(1u, m_Log.CountTypes(oxLogType_ERROR));
    oxRefPtr<ggAvatarHeadLight> other(OX_NEW(20) ggAvatarHeadLight());
    // The build's result is not looked at, since this source has no blending node anyway. What
    // matters is that the avatar has been given a refused identifier, for which Save must fail
    // even though the path itself is acceptable.
    other->BuildFromNode(source, oxString("../x"), oxString("1"), false, nullptr);
    m_Log.Clear();
    EXPECT_FALSE(other->Save(oxString("Avatars/x.sgbin"), *m_pGraph));
    EXPECT_EQ(1u, m_Log.CountTypes(oxLogType_ERROR));
}

TEST_F(LightAvatarSave, AMissingModelLoadsTheErrorModelWithAnError)
{
    oxRefPtr<ggAvatarHeadLight> avatar(OX_NEW(20) ggAvatarHeadLight());
    // The return value is left aside: the failure shows as one error record naming the path, and
    // as an identifier mismatch, because what was loaded does not belong to "Bob".
    avatar->Load(*m_pGraph, oxString("Avatars/none.sgbin"), oxString("Bob"));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Failed to load light avatar Avatars/none.sgbin"));
    EXPECT_TRUE(avatar->IsIdMismatch());
}
} // namespace
