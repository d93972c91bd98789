/*
 * Builds an avatar from a body model and dresses it. SetSex loads the model of one sex,
 * LoadFromNode hangs it under this node, and CollectParts sorts its meshes into skin parts and
 * body parts with variants. The setters for part, skin colour and morphology then choose among
 * those parts, while accessories are loaded from files of their own. SerializeStream replays the
 * same setters in stream order, with m_bDeserializing holding refreshes back until the end. Part
 * and accessory objects are owned here through raw pointers and freed by the clear methods.
 */
#include "ggAvatarHead.h"

#include <algorithm>
#include <cstdio>

#include "ggAvatarHeadAccessory.h"
#include "ggAvatarHeadManager.h"
#include "ggAvatarHeadRef.h"
#include "ggAvatarHeadUtils.h"
#include "ggAvatarTexture.h"
#include "Param.h"
#include "mshMesh.h"
#include "mshSkin.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxRandom.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"
#include "rsManager.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"

namespace
{
// The order is a scale that SplitMorph indexes: morph value 0 is the first name, 10 the second and
// 20 the third.
const char* const kMorphNames[ggAvatarHead::k_MorphCount] = {"Fat", "Default", "Muscle"};
// The order fixes the order, and so the numbers, of the light avatar's parts.
const char* const kLightBodyTypes[] = {"Jacket", "Pants", "Shoes"};
// These types go ahead of the other mesh accessories in CollectLightParts.
const char* const kLightFirstAccessories[] = {"Hair", "Hat"};

// Null for a missing node or one of another class. The class test is what makes the static cast
// valid.
oxRefPtr<sgMesh> MeshOf(const sgNodePtr& node)
{
    if (!node || !node->IsClassCompatible(sgEObjectClassID_MESH))
        return oxRefPtr<sgMesh>();
    return oxRefPtr<sgMesh>(static_cast<sgMesh*>(node.Get()));
}

// rfind from position 0 can match at the start and nowhere else, so the rest of the text is not
// searched.
bool StartsWith(const oxString& text, const char* prefix) { return std::string(text.c_str()).rfind(prefix, 0) == 0; }

bool SameNoCase(const oxString& a, const char* b) { return !a.DiffersNoCase(b); }

u16 NextRandom() { return (u16)oxSeededRandom::s_GetGlobal().GetGenerator().Next15(); }

// The texture accessories lying on a part, their channel textures merged with the part's.
ggAvatarHeadPart::TextureMap TexturesWithOverlays(const ggAvatarHeadPart& part,
                                                  const oxVector<ggAvatarHeadAccessory*>& accessories, bool head)
{
    // Works on a copy of the map, so the part keeps its own textures unmixed.
    ggAvatarHeadPart::TextureMap textures = part.GetTextures();
    if (!head)
        return textures;
    for (const ggAvatarHeadAccessory* accessory : accessories)
    {
        if (accessory->GetKind() != ggAvatarHeadAccessory::k_KindTexture)
            continue;
        for (const auto& [channel, texture] : accessory->GetTextures())
        {
            // A channel is mixed when both sides have a texture, so an overlay on a channel the
            // part lacks is dropped. The result goes back into the map and is the base for the
            // next accessory, which makes their order matter.
            auto it = textures.find(channel);
            WrapperDx11::TexturePtr mixed;
            if (it != textures.end() && it->second && texture)
                mixed = channel == ggAvatarHeadUtils::k_ChannelDiffuse
                            ? ggAvatarTexture::s_MixDiffuse(texture, it->second, ggEAvatarMix_TINTED_ALPHA,
                                                            accessory->GetColor().GetARGB())
                            : ggAvatarHeadPart::Combine(channel, 1, 0, it->second, texture);
            if (mixed)
                textures[channel] = mixed;
        }
    }
    return textures;
}
} // namespace

ggAvatarHead::ggAvatarHead() : m_SexCode("MA")
{
    // Made at once, so that serializing has an object to call even before a model is loaded.
    m_pBoneConstraints = OX_NEW(25) ggAvatarHeadRef();
    // The handler captures this, so the connection must not outlive the avatar; the destructor
    // cuts it. Without a settings manager there is no connection.
    if (oxRefPtr<rsManager> settings = rsManager::s_GetInstance())
        m_RenderSettingsConnection = settings->GetLoadedSignal().connect([this] { OnRenderSettingsChanged(); });
}

ggAvatarHead::~ggAvatarHead()
{
    // First, so that no settings signal can reach an avatar whose parts are being torn down.
    m_RenderSettingsConnection.disconnect();
    for (auto* map : {&m_BodyParts, &m_SkinParts})
        for (auto& [type, parts] : *map)
            for (ggAvatarHeadPart* part : parts)
                part->ReleaseTextures();
    // Accessories go before parts, the same order as in SetSex.
    ClearAccessories();
    ClearParts();
    OX_DELETE(m_pBoneConstraints);
    m_pBoneConstraints = nullptr;
}

oxString& ggAvatarHead::GetTypeName(oxString& out) const
{
    out = "ggAvatarHead";
    return out;
}

oxString ggAvatarHead::GetBodyPath(u8 sex)
{
    char path[160];
    std::snprintf(path, sizeof(path), "%s/%s/Z_%s_Avatar01.sgbin", ggAvatarHeadTypes::k_DataFolder,
                  ggAvatarHeadTypes::GetSexFolder(sex), ggAvatarHeadTypes::GetSexCode(sex));
    return oxString(path);
}

// The variant is padded to two digits: code MA, type Hair and variant 3 end in
// "X_MA_Hair03.sgbin". snprintf cuts a path that would not fit the buffer.
oxString ggAvatarHead::GetAccessoryPath(u8 sex, bool colourised, const oxString& typeName, u16 variant)
{
    char path[320];
    const char* code = ggAvatarHeadTypes::GetSexCode(sex);
    std::snprintf(path, sizeof(path), "%s/%s/%s/%s/X_%s_%s%02d.sgbin", ggAvatarHeadTypes::k_DataFolder,
                  ggAvatarHeadTypes::GetSexFolder(sex), colourised ? "Colorized_Accessories" : "Accessories",
                  typeName.c_str(), code, typeName.c_str(), (int)variant);
    return oxString(path);
}

// One file per channel of a texture accessory. Diffuse uses the suffix "dif" instead of the one
// from the utilities, so MA, Beard and 3 end in "X_MA_Beard03_dif.tga".
oxString ggAvatarHead::GetTextureAccessoryPath(u8 sex, const oxString& typeName, u16 variant, u32 channel)
{
    char path[320];
    const char* code = ggAvatarHeadTypes::GetSexCode(sex);
    const char* suffix =
        channel == ggAvatarHeadUtils::k_ChannelDiffuse ? "dif" : ggAvatarHeadUtils::GetFileSuffix(channel);
    std::snprintf(path, sizeof(path), "%s/%s/Colorized_Accessories/%s/%s/X_%s_%s%02d_%s.tga",
                  ggAvatarHeadTypes::k_DataFolder, ggAvatarHeadTypes::GetSexFolder(sex), typeName.c_str(),
                  ggAvatarHeadUtils::GetFileWord(channel), code, typeName.c_str(), (int)variant, suffix);
    return oxString(path);
}

// Tens choose the name and units the way to the next one: 13 gives Default, Muscle and 0.3, while
// 10 gives Default, no second name and 0. Past the end of the scale a name is empty, so 25 gives
// Muscle alone with weight 0.5.
void ggAvatarHead::SplitMorph(u16 value, oxString& name1, oxString& name2, f32& weight)
{
    weight = (f32)(value % 10) / 10.f;
    const u32 step = value / 10;
    name1 = step < k_MorphCount ? kMorphNames[step] : "";
    name2 = weight != 0.f && step + 1 < k_MorphCount ? kMorphNames[step + 1] : "";
}

// ---- Body model

void ggAvatarHead::SetSex(u8 sex, bool load)
{
    // Asking again for the sex that is already loaded costs nothing and leaves parts and
    // accessories alone.
    if (sex == m_uSex && m_bLoaded)
        return;
    m_uSex = sex;
    m_SexCode = ggAvatarHeadTypes::GetSexCode(sex);
    const oxString path = GetBodyPath(sex);
    // Without load just the sex and its code are recorded; the tree is not touched.
    if (!load)
        return;
    // This reports a missing file but does not stop: the load below is still tried.
    OX_ASSERT_TEXT(oxFileFunc::FileExist(path), "GAMEGRAPHICS", "mcFileFunc::FileExist(strAvatar)",
                   "Unable to load: %s", path.c_str());
    sgNodePtr node = m_pGraphEngine ? m_pGraphEngine->LoadGraph(path, true) : sgNodePtr();
    OX_ASSERT_TEXT(node, "GAMEGRAPHICS", "pNewNode", "Unable to load: %s", path.c_str());
    // The old model goes even when the new one did not load, so a failed change leaves an empty
    // avatar. Accessories and parts refer to meshes of the old tree and are dropped before its
    // nodes.
    ClearAccessories();
    ClearParts();
    // Child 0 is taken each time because the remaining children move down after a removal.
    while (sgNodePtr child = FindChild(0))
        RemoveChild(child.Get());
    m_bLoaded = false;
    if (!node)
        return;
    // A node exists only if the graph engine did, so the pointer can be followed here.
    LoadFromNode(node, *m_pGraphEngine);
    // The motion was played on the old model and has to be started again on the new one.
    if (sgActorMotionPtr motion = GetMainPlayer().m_pMotion)
        PlayMotion(motion, GetMainPlayer().m_eMode, 0.f, 0.f, 0);
}

bool ggAvatarHead::LoadFromNode(const sgNodePtr& node, sgGraphEngine& engine)
{
    if (!node)
        return false;
    // The sex code stands between the first two underscores: in "Z_FA_Avatar01" they are at 1 and
    // 4, which gives "FA". A name with fewer underscores leaves the code as it was.
    const std::string rootName = node->GetName().c_str();
    const size_t first = rootName.find('_');
    const size_t second = first == std::string::npos ? first : rootName.find('_', first + 1);
    if (second != std::string::npos)
        m_SexCode = rootName.substr(first + 1, second - first - 1).c_str();
    // Any code other than "FA" counts as MA.
    m_uSex = m_SexCode == oxString("FA") ? ggEAvatarHeadSexType_FA : ggEAvatarHeadSexType_MA;

    // The hierarchy must be in place before skins are bound, and the constraints and parts below
    // are both looked up in this finished tree.
    SetupHierarchy(node, engine);
    BindAllSkins();
    m_bLoaded = GetNbChild() > 0;

    // The constraints are made anew for this model, so settings held in the old object are lost.
    // SerializeStream therefore reads them after the sex.
    OX_DELETE(m_pBoneConstraints);
    m_pBoneConstraints = OX_NEW(25) ggAvatarHeadRef();
    m_pBoneConstraints->Load(sgNodePtr(this), &engine, m_uSex);

    CollectParts(sgNodePtr(this));
    OX_ASSERT_TEXT(m_pHeadPart, "GAMEGRAPHICS", "m_pHeadPart", "Body mesh not found in the sgbin file.");
    // Sorted by variant number, because a list position is what SetBodyPartMesh takes and what the
    // stream stores. Equal numbers keep their tree order.
    for (auto* map : {&m_BodyParts, &m_SkinParts})
        for (auto& [type, parts] : *map)
            std::stable_sort(parts.begin(), parts.end(), [](const ggAvatarHeadPart* a, const ggAvatarHeadPart* b) {
                return a->GetVariantNumber() < b->GetVariantNumber();
            });
    // While a stream is read, SerializeAvatar does this refresh once at the end.
    if (!m_bDeserializing)
        RefreshSkins(true, true);
    return m_bLoaded;
}

// Walks the tree and makes a part of each mesh whose name starts with "Z_" (skin) or "Y_" (a body
// part variant). Other nodes are passed over, but their children are still visited.
void ggAvatarHead::CollectParts(const sgNodePtr& node)
{
    // Descendants first, then the child; a part made inactive leaves the tree at once, so the
    // index stays on the next child.
    for (u32 i = 0; i < node->GetNbChild();)
    {
        const sgNodePtr child = node->FindChild(i);
        CollectParts(child);
        const oxRefPtr<sgMesh> mesh = MeshOf(child);
        const oxString& name = child->GetName();
        const bool skin = StartsWith(name, "Z_");
        if (mesh && (skin || StartsWith(name, "Y_")))
        {
            // Skin parts start active. Among the variants just the eyes do; the others wait for
            // SetBodyPartMesh or Randomize to show them.
            const bool active = skin || std::string(name.c_str()).find("_Eyes") != std::string::npos;
            auto* part = OX_NEW(25)
                ggAvatarHeadPart(name, mesh, skin ? ggAvatarHeadPart::k_KindSkin : ggAvatarHeadPart::k_KindVariant,
                                 active, m_uSex, m_pHeadManager);
            (skin ? m_SkinParts : m_BodyParts)[part->GetTypeName()].push_back(part);
            // A shortcut into the list, not a second owner. With several heads the last one found
            // stays.
            if (skin && part->GetTypeName() == oxString("Head"))
                m_pHeadPart = part;
            if (!skin && part->GetTypeName() == oxString("Eyes"))
                m_pEyesPart = part;
        }
        if (node->FindChild(i) == child)
            ++i;
    }
}

void ggAvatarHead::ClearParts()
{
    for (auto* map : {&m_BodyParts, &m_SkinParts})
    {
        for (auto& [type, parts] : *map)
            for (ggAvatarHeadPart* part : parts)
                OX_DELETE(part);
        map->clear();
    }
    // Both pointed into the lists just freed.
    m_pHeadPart = nullptr;
    m_pEyesPart = nullptr;
}

// ---- Accessories

void ggAvatarHead::DestroyAccessory(ggAvatarHeadAccessory* accessory)
{
    // The accessory's mesh is a child of the avatar and would stay visible if it were not detached
    // first. The lists are left to the caller.
    if (auto* mesh = dynamic_cast<ggAvatarHeadMeshAccessory*>(accessory))
        if (mesh->GetMeshNode())
            mesh->GetMeshNode()->DetachFromParent();
    OX_DELETE(accessory);
}

void ggAvatarHead::ClearAccessories()
{
    // This list holds the accessories of both other lists, so going through it frees each one
    // once.
    for (ggAvatarHeadAccessory* accessory : m_vpAllAccessories)
        DestroyAccessory(accessory);
    m_vpAllAccessories.clear();
    m_vpAccessories.clear();
    m_vpColorizedAccessories.clear();
}

void ggAvatarHead::TakeAccessory(ggAvatarHeadAccessory* accessory, oxVector<ggAvatarHeadAccessory*>& list)
{
    // Taken out of both lists before it is destroyed, so neither is left with a dead pointer.
    auto it = std::find(list.begin(), list.end(), accessory);
    if (it != list.end())
        list.erase(it);
    auto all = std::find(m_vpAllAccessories.begin(), m_vpAllAccessories.end(), accessory);
    if (all != m_vpAllAccessories.end())
        m_vpAllAccessories.erase(all);
    DestroyAccessory(accessory);
}

// Loads a graph, binds its mesh to the avatar's bones and hangs it under the avatar. Gives null
// without a graph engine or when the graph holds no mesh.
oxRefPtr<sgMesh> ggAvatarHead::LoadAccessoryMesh(const oxString& path)
{
    if (!m_pGraphEngine)
        return oxRefPtr<sgMesh>();
    const sgNodePtr root = m_pGraphEngine->LoadGraph(path, true);
    oxVector<sgNodePtr> meshes;
    if (root)
        m_pGraphEngine->CollectCompatible(sgEObjectClassID_MESH, meshes, root);
    // More than one mesh is reported, but the first is still used.
    OX_ASSERT_TEXT(meshes.size() == 1, "GAMEGRAPHICS", "vpMesh.size() == 1",
                   "Avatar accessories must contain one and only one mesh. %s contains %d", path.c_str(),
                   (int)meshes.size());
    if (meshes.empty())
        return oxRefPtr<sgMesh>();
    const oxRefPtr<sgMesh> mesh = MeshOf(meshes.front());
    mshMultipleSkinning* pMS = mesh->GetMesh() ? mesh->GetMesh()->GetMultipleSkinning() : nullptr;
    OX_ASSERT_TEXT(pMS != nullptr, "GAMEGRAPHICS", "pMS != NULL", "Avatar accessory %s should be multiple skinned.",
                   path.c_str());
    // A mesh without multiple skinning is reported above and still attached, just not bound to the
    // bones.
    if (pMS)
        BindSkin(*pMS, *mesh);
    AddChild(sgNodePtr(mesh.Get()));
    // Run again because the tree has just gained a child.
    CollectKeyBones();
    return mesh;
}

bool ggAvatarHead::AddAccessory(const oxString& typeName, u16 variant)
{
    // The type name becomes part of a file path, so names with other characters, such as slashes
    // or dots, are refused before a path is built.
    if (!ggAvatarHeadTypes::IsSafeTypeName(typeName.c_str()))
    {
        OX_ERROR("GAMEGRAPHICS",
                 "ggAvatarHead::AddAccessory: the accessory type \"%s\" is refused (letters, digits and "
                 "'_')",
                 typeName.c_str());
        return false;
    }
    const oxString path = GetAccessoryPath(m_uSex, false, typeName, variant);
    // A type that has no file for this sex counts as success, and nothing is added.
    if (!oxFileFunc::FileExist(path))
        return true;
    // The same type and variant cannot be worn twice, but two variants of one type can.
    for (const ggAvatarHeadAccessory* accessory : m_vpAccessories)
        if (accessory->GetAccessoryType() == typeName && accessory->GetVariant() == variant)
            return false;
    if (const oxRefPtr<sgMesh> mesh = LoadAccessoryMesh(path))
    {
        auto* accessory =
            OX_NEW(25) ggAvatarHeadMeshAccessory(this, mesh->GetName(), sgNodePtr(mesh.Get()), m_HairColor, false);
        accessory->SetMeshNode(mesh);
        accessory->SetIdentity(typeName, variant);
        // Listed twice: by kind for look-ups and saving, and in the common list for ownership.
        m_vpAccessories.push_back(accessory);
        m_vpAllAccessories.push_back(accessory);
    }
    return true;
}

void ggAvatarHead::RemoveAccessory(u32 _uIdx)
{
    OX_ASSERT_TEXT(_uIdx < m_vpAccessories.size(), "GAMEGRAPHICS", "_uIdx < m_vpAccessories.size()",
                   "ggAvatar::RemoveAccessory : Array index out of bounds.");
    // The assertion reports the bad index; this keeps it from being used.
    if (_uIdx >= m_vpAccessories.size())
        return;
    TakeAccessory(m_vpAccessories[_uIdx], m_vpAccessories);
}

void ggAvatarHead::RemoveAccessoryByType(const oxString& typeName)
{
    for (u32 i = 0; i < m_vpAccessories.size(); ++i)
        if (m_vpAccessories[i]->GetAccessoryType() == typeName)
        {
            // Stops after the first match, since the removal has shifted the list under the loop.
            RemoveAccessory(i);
            return;
        }
}

u16 ggAvatarHead::FindColorizedAccessory(const oxString& typeName) const
{
    // The search stays below k_NoIndex, so a found position cannot be mistaken for "none".
    for (u32 i = 0; i < m_vpColorizedAccessories.size() && i < k_NoIndex; ++i)
        if (m_vpColorizedAccessories[i]->GetAccessoryType() == typeName)
            return (u16)i;
    return k_NoIndex;
}

// Adds a coloured accessory, either a mesh or a set of textures laid over the head. The mesh file
// is tried first; if it is absent or gives no mesh, the textures are tried.
bool ggAvatarHead::AddColorizedAccessory(const oxString& typeName, u16 variant, mgColor colour)
{
    // One accessory per type here, whatever the variant: the old one must be removed before
    // another is added.
    if (FindColorizedAccessory(typeName) != k_NoIndex)
        return false;
    if (!ggAvatarHeadTypes::IsSafeTypeName(typeName.c_str()))
    {
        OX_ERROR("GAMEGRAPHICS",
                 "ggAvatarHead::AddColorizedAccessory: the accessory type \"%s\" is refused (letters, digits and '_')",
                 typeName.c_str());
        return false;
    }
    const oxString path = GetAccessoryPath(m_uSex, true, typeName, variant);
    if (oxFileFunc::FileExist(path))
        if (const oxRefPtr<sgMesh> mesh = LoadAccessoryMesh(path))
        {
            auto* accessory =
                OX_NEW(25) ggAvatarHeadMeshAccessory(this, mesh->GetName(), sgNodePtr(mesh.Get()), colour, true);
            accessory->SetMeshNode(mesh);
            accessory->SetIdentity(typeName, variant);
            m_vpColorizedAccessories.push_back(accessory);
            m_vpAllAccessories.push_back(accessory);
            return true;
        }
    // The diffuse file decides whether the texture form exists. Without it nothing is added and
    // the answer is false.
    const oxString diffuse = GetTextureAccessoryPath(m_uSex, typeName, variant, ggAvatarHeadUtils::k_ChannelDiffuse);
    if (!oxFileFunc::FileExist(diffuse))
        return false;
    sgNodePtr headNode = m_pHeadPart ? sgNodePtr(m_pHeadPart->GetMesh().Get()) : sgNodePtr();
    auto* accessory = OX_NEW(25) ggAvatarHeadAccessory(typeName, headNode, colour, true);
    accessory->SetIdentity(typeName, variant);
    // Channels without a file, or whose file does not load, are left out of the map, and
    // TexturesWithOverlays then keeps the part's own texture for them.
    for (u32 slot = 0; slot < ggAvatarHeadUtils::k_ChannelCount; ++slot)
    {
        const u32 channel = ggAvatarHeadUtils::GetChannelOfSlot(slot);
        const oxString file = GetTextureAccessoryPath(m_uSex, typeName, variant, channel);
        if (oxFileFunc::FileExist(file))
            if (WrapperDx11::TexturePtr texture = ggAvatarHeadUtils::LoadTexture(file, 0))
                accessory->GetTextures()[channel] = texture;
    }
    m_vpColorizedAccessories.push_back(accessory);
    m_vpAllAccessories.push_back(accessory);
    return true;
}

void ggAvatarHead::RemoveColorizedAccessoryByType(const oxString& typeName)
{
    const u16 index = FindColorizedAccessory(typeName);
    if (index != k_NoIndex)
        TakeAccessory(m_vpColorizedAccessories[index], m_vpColorizedAccessories);
}

void ggAvatarHead::SetHairColor(mgColor colour, u16 _uIdx)
{
    // Kept even without an index: plain accessories added later are created with this colour, and
    // old streams store it.
    m_HairColor = colour;
    if (_uIdx == k_NoIndex)
        return;
    OX_ASSERT_TEXT(_uIdx < m_vpColorizedAccessories.size(), "GAMEGRAPHICS", "_uIdx < m_vpColorizedAccessories.size()",
                   "ggAvatar::SetHairColor : Array index out of bounds.");
    if (_uIdx < m_vpColorizedAccessories.size())
        m_vpColorizedAccessories[_uIdx]->SetColor(colour);
}

// ---- Parts, skin and morphology

void ggAvatarHead::ApplyMorphNormalMap(ggAvatarHeadPart& part)
{
    // Builds folder/word/base_morph_suffix.tga, so a part needs one normal map file for each morph
    // name.
    const std::string folder = std::string(ggAvatarHeadPart::GetTextureFolder(m_uSex).c_str()) + "/" +
                               ggAvatarHeadUtils::GetFileWord(ggAvatarHeadUtils::k_ChannelNormal) + "/" +
                               part.GetBaseName().c_str() + "_";
    const std::string suffix =
        std::string("_") + ggAvatarHeadUtils::GetFileSuffix(ggAvatarHeadUtils::k_ChannelNormal) + ".tga";
    const oxString first((folder + m_MorphName1.c_str() + suffix).c_str());
    WrapperDx11::TexturePtr texture;
    // Two maps are blended strictly inside the range and when a second name exists. The weight
    // becomes a byte: value 13 gives 0.3 * 255, cut to 76. At both ends and on whole tens one map
    // is loaded alone.
    if (m_uMorphValue > 0 && m_uMorphValue < m_uMorphMax && !m_MorphName2.IsEmpty())
        texture = ggAvatarHeadPart::LoadTexture(first, oxString((folder + m_MorphName2.c_str() + suffix).c_str()),
                                                ggAvatarHeadUtils::k_ChannelNormal, 2, (u32)(m_fMorphWeight * 255.f));
    else
        texture = ggAvatarHeadPart::LoadTexture(first, oxString(), ggAvatarHeadUtils::k_ChannelNormal, 0, 0);
    part.SetChannelTexture(ggAvatarHeadUtils::k_ChannelNormal,
                           part.GetKind() == ggAvatarHeadPart::k_KindVariant ? 1 : 0, 0, texture);
}

void ggAvatarHead::SetBodyPartMesh(const oxString& typeName, u32 variantIndex, u32 textureIndex)
{
    // An unknown type or a position past the list changes nothing, so the part shown before stays.
    auto it = m_BodyParts.find(typeName);
    if (it == m_BodyParts.end() || variantIndex >= it->second.size())
        return;
    // The whole type is hidden first, so that one variant is left showing.
    for (ggAvatarHeadPart* part : it->second)
        part->Hide();
    ggAvatarHeadPart& chosen = *it->second[variantIndex];
    chosen.Show(*this);
    chosen.SetTexture(textureIndex);
    // The morph normal map goes on after the reset, here as in SetSkinColor and RefreshTextures;
    // the other way round the reset could undo it.
    chosen.ResetChannels();
    ApplyMorphNormalMap(chosen);
}

void ggAvatarHead::SetSkinColor(const oxString& skinName)
{
    // Stored before any part is touched, so the choice is kept and saved even when no skin part is
    // active.
    m_SkinColor = skinName;
    for (auto& [type, parts] : m_SkinParts)
        for (ggAvatarHeadPart* part : parts)
            if (part->IsActive())
            {
                part->SetSkin(skinName.c_str());
                part->ResetChannels();
                ApplyMorphNormalMap(*part);
            }
}

void ggAvatarHead::SetMorphology(u16 value, bool refresh)
{
    // A value above the maximum is ignored and the old morphology stays; it is not clamped.
    if (value > m_uMorphMax)
        return;
    m_uMorphValue = value;
    SplitMorph(value, m_MorphName1, m_MorphName2, m_fMorphWeight);
    // Callers pass false when they will put textures on themselves, as the stream does with
    // SetSkinColor right after.
    if (refresh)
        RefreshTextures(false);
}

void ggAvatarHead::RefreshTextures(bool keepIndex)
{
    // Callers may use the setters freely during a stream read, as the reload is skipped here.
    if (m_bDeserializing)
        return;
    for (auto* map : {&m_BodyParts, &m_SkinParts})
        for (auto& [type, parts] : *map)
            for (ggAvatarHeadPart* part : parts)
            {
                if (!part->IsActive())
                    continue;
                // With keepIndex the part's current texture is set again, which ReloadTextures
                // needs; otherwise the channels are reset and the base texture is left alone.
                if (keepIndex)
                    part->SetTexture(part->GetTextureIndex());
                else
                    part->ResetChannels();
                ApplyMorphNormalMap(*part);
            }
}

bool ggAvatarHead::RefreshSkins(bool now, bool all)
{
    if (m_bDeserializing)
        return false;
    // Without constraints there is no list of changed bones to take, so the call acts as if all
    // had been asked for.
    if (all || !m_pBoneConstraints)
        MarkSkinsDirty(now, oxVector<oxString>());
    else
    {
        const oxVString changed = m_pBoneConstraints->TakeChangedBones();
        MarkSkinsDirty(now, oxVector<oxString>(changed.begin(), changed.end()));
    }
    return true;
}

void ggAvatarHead::ReloadTextures()
{
    // Accessories take the texture quality themselves, then the active parts set their current
    // texture again.
    for (ggAvatarHeadAccessory* accessory : m_vpAllAccessories)
        accessory->ApplyTextureQuality(1);
    RefreshTextures(true);
}

void ggAvatarHead::OnRenderSettingsChanged()
{
    // The colour parameter is created again for coloured meshes; texture accessories are passed
    // over. Parts reapply their textures whether active or not.
    for (ggAvatarHeadAccessory* accessory : m_vpColorizedAccessories)
        if (accessory->GetKind() == ggAvatarHeadAccessory::k_KindColorizedMesh)
            accessory->CreateHairColorParam();
    for (auto* map : {&m_BodyParts, &m_SkinParts})
        for (auto& [type, parts] : *map)
            for (ggAvatarHeadPart* part : parts)
                part->ReapplyTextures();
}

void ggAvatarHead::Randomize()
{
    // The remainder lies between 0 and one below the maximum: with 20 the draw is 0 to 19. The
    // test avoids a division by zero when the maximum is 0.
    SetMorphology(m_uMorphMax ? (u16)(NextRandom() % m_uMorphMax) : 0, false);
    for (auto& [type, parts] : m_BodyParts)
    {
        if (parts.empty())
            continue;
        ggAvatarHeadPart& part = *parts[NextRandom() % parts.size()];
        part.Show(*this);
        if (part.GetTextureCount())
            part.SetTexture(NextRandom() % part.GetTextureCount());
    }
    // The texture count of the first skin part serves as the number of skins, and the skin drawn
    // is applied by name to the active skin parts.
    if (!m_SkinParts.empty() && !m_SkinParts.begin()->second.empty())
        if (const u16 count = m_SkinParts.begin()->second.front()->GetTextureCount())
            SetSkinColor(oxString(ggAvatarHeadTypes::GetSkinName(NextRandom() % count)));
}

u16 ggAvatarHead::GetHeadSkinIndex() const { return m_pHeadPart ? m_pHeadPart->GetTextureIndex() : 0; }

WrapperDx11::TexturePtr ggAvatarHead::MixPartTexture(const WrapperDx11::TexturePtr& top,
                                                     const WrapperDx11::TexturePtr& bottom, s32 mode, u32 parameter)
{
    // Combine takes the bottom texture before the top one, the reverse of this method's order.
    return ggAvatarHeadPart::Combine(ggAvatarHeadUtils::k_ChannelNormal, mode, parameter, bottom, top);
}

// ---- Light avatar parts

void ggAvatarHead::CollectLightParts(std::vector<LightPart>& list, u16& counter) const
{
    // Numbers follow the order of the calls: starting from 0 with one active part of each type,
    // head is 0, jacket 1, pants 2 and shoes 3.
    auto addPart = [&](const ggAvatarHeadPart& part, bool head) {
        list.push_back({part.GetMesh(), TexturesWithOverlays(part, m_vpAllAccessories, head), counter++});
    };
    if (m_pHeadPart)
        addPart(*m_pHeadPart, true);
    for (const char* type : kLightBodyTypes)
    {
        auto it = m_BodyParts.find(oxString(type));
        if (it != m_BodyParts.end())
            for (const ggAvatarHeadPart* part : it->second)
                if (part->IsActive())
                    addPart(*part, false);
    }
    // Mesh accessories are ordered as first hair, first hat, then the rest as worn. A second hair
    // is not lost: the later loop picks it up.
    std::vector<const ggAvatarHeadAccessory*> order;
    for (const char* type : kLightFirstAccessories)
        for (const ggAvatarHeadAccessory* accessory : m_vpAllAccessories)
            if (accessory->GetKind() != ggAvatarHeadAccessory::k_KindTexture &&
                SameNoCase(accessory->GetAccessoryType(), type))
            {
                order.push_back(accessory);
                break;
            }
    for (const ggAvatarHeadAccessory* accessory : m_vpAllAccessories)
        if (accessory->GetKind() != ggAvatarHeadAccessory::k_KindTexture &&
            std::find(order.begin(), order.end(), accessory) == order.end())
            order.push_back(accessory);
    for (const ggAvatarHeadAccessory* accessory : order)
    {
        const auto* meshAccessory = dynamic_cast<const ggAvatarHeadMeshAccessory*>(accessory);
        const oxRefPtr<sgMesh> mesh = meshAccessory ? meshAccessory->GetMeshNode() : oxRefPtr<sgMesh>();
        if (!mesh)
        {
            // An accessory without a mesh still uses up its number, so the ones after it keep
            // theirs.
            ++counter;
            continue;
        }
        LightPart light{mesh, {}, counter++};
        for (u32 slot = 0; slot < ggAvatarHeadUtils::k_ChannelCount; ++slot)
        {
            const u32 channel = ggAvatarHeadUtils::GetChannelOfSlot(slot);
            // The textures are read from the mesh's shader parameters. A parameter that is missing
            // or of another type leaves the channel out.
            auto* param = dynamic_cast<ShaderDx11::ShaderTexturePtrParam*>(
                ggAvatarHeadUtils::FindParam(mesh.Get(), ggAvatarHeadUtils::GetParamName(channel)));
            WrapperDx11::TexturePtr texture = param ? param->GetTexture() : WrapperDx11::TexturePtr();
            // The colour of a coloured mesh is worked into its diffuse texture here, so the light
            // part needs no colour of its own.
            if (texture && channel == ggAvatarHeadUtils::k_ChannelDiffuse &&
                accessory->GetKind() == ggAvatarHeadAccessory::k_KindColorizedMesh)
                texture = ggAvatarTexture::s_Colorize(texture, accessory->GetColor());
            if (texture)
                light.m_Textures[channel] = texture;
        }
        list.push_back(light);
    }
    if (m_pEyesPart)
    {
        // Eyes come last and never below 6: after head, three clothes, hair and hat (0 to 5) they
        // are 6, with fewer parts they are still 6, and after eight parts they are 8.
        counter = std::max<u16>(counter, 6);
        // The flag is true as for the head, so texture accessories are laid over the eyes as well.
        addPart(*m_pEyesPart, true);
    }
}

// ---- The avatar stream

bool ggAvatarHead::PeekSex(oxStreamIO& stream, u8& sex)
{
    // The position is noted and restored whether or not the peek succeeds, so a full load can
    // follow from the same place.
    const u32 at = stream.Tell();
    u32 word = 0;
    u16 marker = 0;
    bool ok = stream.SerializeU32(word) == 1;
    // A set flag in the first word means that a begin marker follows it; without the flag the sex
    // byte comes straight after the word.
    if (ok && (word & oxSerializeTag::E_TAG_FLAG))
        ok = stream.SerializeU16(marker) == 1 && marker == oxSerializeTag::E_BEGIN_MARKER;
    // The flag is masked off before the version is compared. The sex is given as stored, while
    // SerializeStream reduces it with % 2.
    ok = ok && (word & ~(u32)oxSerializeTag::E_TAG_FLAG) <= k_StreamVersion && stream.SerializeU8(sex) == 1;
    stream.Seek((s32)at, oxStream::E_SEEK_BEGIN);
    return ok;
}

bool ggAvatarHead::Load(oxStreamIO& stream)
{
    // The mode comes first, because the serializing methods ask the stream whether they are to
    // read or write.
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    return SerializeAvatar(stream);
}

bool ggAvatarHead::SerializeAvatar(oxStreamIO& stream)
{
    // Held for the whole stream, so the setters called on the way do not refresh textures and
    // skins again and again.
    m_bDeserializing = true;
    const bool reading = stream.IsLoading();
    const bool ok = SerializeStream(stream);
    m_bDeserializing = false;
    if (reading)
    {
        // Comes after the flag is lowered, since RefreshSkins returns at once while it is set. It
        // also runs after a failure, because part of the avatar may have changed.
        RefreshSkins(true, true);
        m_bDeserialized = ok;
        if (!ok)
            OX_ERROR("GAMEGRAPHICS",
                     "ggAvatarHead::SerializeAvatar: the avatar stream cannot be read; the avatar keeps what "
                     "was read before the fault");
    }
    return ok;
}

// Reads or writes the avatar block with one sequence of fields. The locals are filled from the
// avatar first, so writing sends the present values and reading overwrites them. On a fault it
// returns false at once, and the steps already applied stay.
bool ggAvatarHead::SerializeStream(oxStreamIO& stream)
{
    const bool reading = stream.IsLoading();
    // A block word without its flag: a block written without markers.
    u32 word = oxSerializeTag::E_TAG_FLAG;
    // Looked at before the tag object consumes it. The answer is needed at the very end, to know
    // whether an end marker is due.
    if (reading && stream.PeekField<4>(&word) != 1)
        word = oxSerializeTag::E_TAG_FLAG;
    const bool tagged = (word & oxSerializeTag::E_TAG_FLAG) != 0;
    oxSerializeTag tag(stream, k_StreamVersion);
    if (!tag.IsValid())
    {
        if (reading)
            OX_ERROR("GAMEGRAPHICS",
                     "ggAvatarHead::SerializeAvatar: the avatar stream's version is refused (above %u) or "
                     "its block is broken",
                     k_StreamVersion);
        return false;
    }
    const u32 version = tag.GetVersion();
    OX_ASSERT_TEXT(version >= 1, "GAMEGRAPHICS", "Version >= 1", "Unsupported avatar version!");
    if (reading)
    {
        // The old accessories go before the stream's own are added; otherwise an old one of the
        // same type would make the new one be refused.
        for (ggAvatarHeadAccessory* accessory : m_vpAllAccessories)
            DestroyAccessory(accessory);
        m_vpAllAccessories.clear();
        m_vpAccessories.clear();
        m_vpColorizedAccessories.clear();
    }

    u8 sex = m_uSex;
    if (stream.SerializeU8(sex) != 1)
        return false;
    // Loads the model at once, because later fields need its parts and because loading replaces
    // the bone constraints that are read below. The remainder keeps the value at 0 or 1.
    if (reading)
        SetSex((u8)(sex % 2), true);

    // Before version 3 one hair colour is stored for the whole avatar; from 3 on each coloured
    // accessory carries its own.
    if (version < 3)
    {
        u8 rgb[3] = {m_HairColor.r, m_HairColor.g, m_HairColor.b};
        for (u8& c : rgb)
            if (stream.SerializeU8(c) != 1)
                return false;
        if (reading)
            m_HairColor = mgColor(rgb[0], rgb[1], rgb[2], 255);
    }

    if (version > 1)
    {
        oxVString types;
        oxVector<u16> variants;
        oxVector<u32> colours;
        for (const ggAvatarHeadAccessory* accessory : m_vpColorizedAccessories)
        {
            types.push_back(accessory->GetAccessoryType());
            variants.push_back(accessory->GetVariant());
            colours.push_back(accessory->GetColor().GetARGB());
        }
        if (!types.Serialize(stream) || !variants.Serialize(stream))
            return false;
        // Version 2 has types and variants without colours, and its accessories take the hair
        // colour read above.
        if (version > 2 && !colours.Serialize(stream))
            return false;
        if (reading)
        {
            // The lists are walked with one index, so unequal lengths must be refused before the
            // loop.
            if (variants.size() != types.size() || (version > 2 && colours.size() != types.size()))
            {
                OX_ERROR("GAMEGRAPHICS",
                         "ggAvatarHead::SerializeAvatar: the colourised accessory lists differ in length "
                         "(%u types, %u variants)",
                         (u32)types.size(), (u32)variants.size());
                return false;
            }
            // The result is not looked at: an accessory that is refused or has no file is left out
            // and reading goes on.
            for (u32 i = 0; i < types.size(); ++i)
                AddColorizedAccessory(types[i], variants[i], version > 2 ? mgColor::FromARGB(colours[i]) : m_HairColor);
        }
    }

    if (!m_pBoneConstraints->Serialize(stream))
        return false;

    oxString skin = m_SkinColor;
    u16 morph = m_uMorphValue;
    if (!skin.SerializeStr(stream) || stream.SerializeU16(morph) != 1)
        return false;
    if (reading)
    {
        // Morphology before skin: SetSkinColor loads normal maps by the morph names set here. No
        // refresh is needed in between.
        SetMorphology(morph, false);
        SetSkinColor(skin);
    }

    oxVString partTypes;
    oxVector<u16> partVariants, partTextures;
    // One entry per type, the first active variant, stored by its position in the sorted list
    // together with its texture.
    for (const auto& [type, parts] : m_BodyParts)
        for (u32 i = 0; i < parts.size(); ++i)
            if (parts[i]->IsActive())
            {
                partTypes.push_back(type);
                partVariants.push_back((u16)i);
                partTextures.push_back(parts[i]->GetTextureIndex());
                break;
            }
    if (!partTypes.Serialize(stream) || !partVariants.Serialize(stream) || !partTextures.Serialize(stream))
        return false;
    if (reading)
    {
        if (partVariants.size() != partTypes.size() || partTextures.size() != partTypes.size())
        {
            OX_ERROR("GAMEGRAPHICS", "ggAvatarHead::SerializeAvatar: the body part lists differ in length");
            return false;
        }
        // Version 0 counts variants from 1, so 3 becomes 2. A stored 0 wraps to 65535, which is
        // past the list and is ignored by SetBodyPartMesh.
        for (u32 i = 0; i < partTypes.size(); ++i)
            SetBodyPartMesh(partTypes[i], version == 0 ? (u32)(u16)(partVariants[i] - 1) : partVariants[i],
                            partTextures[i]);
    }

    oxVString accessoryTypes;
    oxVector<u16> accessoryVariants;
    for (const ggAvatarHeadAccessory* accessory : m_vpAccessories)
    {
        accessoryTypes.push_back(accessory->GetAccessoryType());
        accessoryVariants.push_back(accessory->GetVariant());
    }
    if (!accessoryTypes.Serialize(stream) || !accessoryVariants.Serialize(stream))
        return false;
    if (reading)
    {
        // Checked before the worn accessories are removed, for the same reason as the lists above.
        if (accessoryVariants.size() != accessoryTypes.size())
        {
            OX_ERROR("GAMEGRAPHICS", "ggAvatarHead::SerializeAvatar: the accessory lists differ in length");
            return false;
        }
        while (!m_vpAccessories.empty())
            RemoveAccessory((u32)m_vpAccessories.size() - 1);
        for (u32 i = 0; i < accessoryTypes.size(); ++i)
            AddAccessory(accessoryTypes[i], accessoryVariants[i]);
    }
    // A block written without markers has no end to check: it ends with its last field.
    if (!reading || !tagged)
        return true;
    // The end marker the block's close reads next: a stream that goes on past the fields
    // read is refused.
    u16 marker = 0;
    // The marker is peeked and not consumed, so the tag can still read it when it closes.
    return stream.PeekField<2>(&marker) == 1 && marker == oxSerializeTag::E_END_MARKER;
}

// Reads or writes a smaller block: morphology and bone constraints, without sex, parts or
// accessories. The model must already be there, as nothing here loads one.
bool ggAvatarHead::SerializeBody(oxStreamIO& stream)
{
    const bool reading = stream.IsLoading();
    bool ok = true;
    {
        // The inner scope ends the tag, and with it the block, before the skins are refreshed.
        oxSerializeTag tag(stream, 1);
        if (!tag.IsValid())
            return false;
        // Version 0 has no morph value, so the constraints follow directly.
        if (tag.GetVersion() != 0)
        {
            u16 morph = m_uMorphValue;
            ok = stream.SerializeU16(morph) == 1;
            if (ok && reading)
            {
                // The flag is still down here, so the textures are refreshed at once, unlike in
                // SerializeStream.
                SetMorphology(morph, true);
                SetSkinColor(m_SkinColor);
            }
        }
        // Raised for the constraints alone, so that a skin refresh asked for while they are read
        // is skipped in favour of the one below.
        m_bDeserializing = true;
        ok = ok && m_pBoneConstraints->Serialize(stream);
        m_bDeserializing = false;
    }
    RefreshSkins(true, true);
    return ok;
}
