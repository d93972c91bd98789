/*
 * Builds a lighter avatar from a full one: the skinned meshes are merged into a single mesh with
 * one material and one texture per channel, and that mesh is hung under the source's blend node.
 * Building hides or removes the source's own meshes and records them so that Restore can undo it.
 * Saving writes the node tree and the textures into one pack, and loading reads both back and
 * finds the blend node and merged mesh by name. The light avatar's name ties these together, as it
 * names the mesh, the material and the pack's texture entries. The list of entry names runs
 * parallel to the texture map, so SetupTextures has to run again after that map changes.
 */
#include "ggAvatarHeadLight.h"

#include <algorithm>
#include <cstring>

#include "ggAvatarHeadUtils.h"
#include "mshLoadContext.h"
#include "mshMesh.h"
#include "oxFilePack.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxStreamBin.h"
#include "sgGraphEngine.h"
#include "shdStdmat.h"

using WrapperDx11::Texture;
using WrapperDx11::TexturePtr;

namespace
{
constexpr u32 kTextureLevels = 11; // 1024 down to 1

// Every node of the tree, depth first, the root included.
template <class Visit>
void Walk(const sgNodePtr& node, Visit&& visit)
{
    if (!node)
        return;
    visit(node);
    for (u32 i = 0; i < node->GetNbChild(); ++i)
        Walk(node->FindChild(i), visit);
}

oxRefPtr<sgMesh> AsMesh(const sgNodePtr& node)
{
    // The class id check is what permits the static cast below.
    if (!node || node->GetClassID() != sgEObjectClassID_MESH)
        return oxRefPtr<sgMesh>();
    return oxRefPtr<sgMesh>(static_cast<sgMesh*>(node.Get()));
}

// Compares bytes, so the match is exact: 0.0 and -0.0 count as different.
bool SameMatrix(const mmMatrix44& a, const mmMatrix44& b) { return std::memcmp(&a, &b, sizeof(mmMatrix44)) == 0; }
} // namespace

ggAvatarHeadLight::ggAvatarHeadLight() = default;

ggAvatarHeadLight::~ggAvatarHeadLight()
{
    // Called before anything is released, so the listener still sees the full content.
    if (m_OnDestroyed)
        m_OnDestroyed(*this);
    m_vTakenMeshes.clear();
    m_vHiddenMeshes.clear();
    m_Textures.clear();
    m_vTextureEntryNames.clear();
    m_pMeshNode = nullptr;
    m_pMotionBlendNode = nullptr;
    m_pBlendNodeParent = nullptr;
    m_pSource = nullptr;
}

// Source id "12" and key "a" give "A_12_avatar[a]".
oxString ggAvatarHeadLight::MakeName(const oxString& sourceId, const oxString& key)
{
    oxString name("A_");
    name += sourceId;
    name += "_avatar[";
    name += key;
    name += "]";
    return name;
}

oxString ggAvatarHeadLight::MakeTextureEntryName(const oxString& name, u32 channel)
{
    oxString entry(name);
    entry += "_default_";
    entry += ggAvatarHeadUtils::GetFileSuffix(channel);
    // The ending follows the format made in BuildFromNode: "_nmap" for the BC3 normal map, "_dxt1"
    // for the BC1 maps. Saving and loading must both build the name here, or the entry is not
    // found.
    entry += channel == ggAvatarHeadUtils::k_ChannelNormal ? "_nmap" : "_dxt1";
    return entry;
}

oxString ggAvatarHeadLight::MakeTextureFileName(const oxString& name, u32 channel)
{
    oxString file(name);
    file += "_default_";
    file += ggAvatarHeadUtils::GetFileSuffix(channel);
    file += ".tga";
    return file;
}

bool ggAvatarHeadLight::IsSafeId(const oxString& sourceId)
{
    const std::string id = sourceId.c_str();
    // The id must be a single name: "a/b", "a:b" and an empty id are refused before the path
    // check.
    return !id.empty() && id.find_first_of("/\\:") == std::string::npos && oxIsConfinedPath(id);
}

// Joins several skins into one with a shared bone list and renumbers the vertex influences to
// match. Null skins are skipped, and the first one present gives the bind shape.
void ggAvatarHeadLight::MergeSkins(const std::vector<const mshSkinMdl*>& skins, mshSkinMdl& out)
{
    out.m_vBones.clear();
    out.m_vWeights.clear();
    out.m_pInput = mgTriMeshData::s_Create();
    bool first = true;
    for (const mshSkinMdl* skin : skins)
    {
        if (!skin)
            continue;
        if (first)
        {
            out.m_uReserved = skin->m_uReserved;
            out.m_BindShape = skin->m_BindShape;
            first = false;
        }
        // Maps this skin's bone indices to the merged ones. With A, B already merged, a skin with
        // B, C gets the map {1, 2}: B is found at 1 and C is appended as 2.
        std::vector<u32> map(skin->m_vBones.size(), 0);
        for (u32 b = 0; b < (u32)skin->m_vBones.size(); ++b)
        {
            const mshBone& bone = skin->m_vBones[b];
            auto same = [&](const mshBone& other) {
                // The name alone is not enough: a merged bone holds one bind matrix, so the same
                // name with another matrix becomes a bone of its own.
                return other.m_Name == bone.m_Name && SameMatrix(other.m_Bind, bone.m_Bind);
            };
            // Skins with the same bone order match at the same index, which spares the search.
            if (b < out.m_vBones.size() && same(out.m_vBones[b]))
                map[b] = b;
            else
            {
                auto found = std::find_if(out.m_vBones.begin(), out.m_vBones.end(), same);
                if (found != out.m_vBones.end())
                    map[b] = (u32)(found - out.m_vBones.begin());
                else
                {
                    map[b] = (u32)out.m_vBones.size();
                    out.m_vBones.push_back(bone);
                }
            }
        }
        // Taken by value, so the source skin keeps its own indices.
        for (mshVertexWeights weights : skin->m_vWeights)
        {
            for (mshInfluence& influence : weights.m_aInfluences)
            {
                // The copied pointer still belongs to the source skin's data, so it is not carried
                // over.
                influence.m_pPalette = nullptr;
                if (influence.m_uBone < map.size())
                    influence.m_uBone = map[influence.m_uBone];
            }
            out.m_vWeights.push_back(weights);
        }
        // Geometry is appended in the same skin order as the weights, so that the two stay in
        // step.
        if (skin->m_pInput)
            out.m_pInput->Append(*skin->m_pInput);
    }
    out.SetInput(out.m_pInput);
}

// Bakes the textures, merges the skinned meshes and hangs the result in the source's skeleton.
// When it fails, the source's meshes are still in place and visible, as they are hidden or removed
// only after the last check.
bool ggAvatarHeadLight::BuildFromNode(const sgNodePtr& source, const oxString& sourceId, const oxString& key,
                                      bool hideMeshes, const Baker& baker)
{
    if (!source)
        return false;
    m_SourceId = sourceId;
    m_Name = MakeName(sourceId, key);

    // The three baked maps.
    m_Textures.clear();
    for (u32 slot = 0; slot < ggAvatarHeadUtils::k_ChannelCount; ++slot)
    {
        const u32 channel = ggAvatarHeadUtils::GetChannelOfSlot(slot);
        TexturePtr texture = Texture::s_Create();
        const DXGI_FORMAT format =
            channel == ggAvatarHeadUtils::k_ChannelNormal ? DXGI_FORMAT_BC3_UNORM : DXGI_FORMAT_BC1_UNORM;
        // A texture that cannot be created is left out of the map, and later steps handle just the
        // channels present.
        if (texture &&
            texture->Create(k_TextureSize, k_TextureSize, format, kTextureLevels, WrapperDx11::TextureUsage_DEFAULT))
            m_Textures[channel] = texture;
    }
    // Runs before the meshes are hidden or removed, while the source is still complete.
    if (baker)
        baker(*source, m_Textures);

    // The skinned meshes of the source; the first gives the layout and the material.
    std::vector<oxRefPtr<sgMesh>> meshes;
    Walk(source, [&](const sgNodePtr& node) {
        oxRefPtr<sgMesh> mesh = AsMesh(node);
        if (mesh && mesh->IsSkinned() && mesh->GetMesh()->GetSkin()->GetSkinMdl())
            meshes.push_back(mesh);
    });

    sgNodePtr pBlend;
    Walk(source, [&](const sgNodePtr& node) {
        // The first match in depth-first order wins.
        if (!pBlend && node->IsNamed(oxString(k_BlendNodeName)))
            pBlend = node;
    });
    m_pMotionBlendNode = pBlend;
    OX_ASSERT_TEXT(
        m_pMotionBlendNode, "GAMEGRAPHICS", "m_pMotionBlendNode",
        "ggAvatarHeadLight::BuildFromNode : MotionBlendingNode not found in node hierarchy of source avatar.");
    // Without the blend node there is nowhere to hang the merged mesh, and without a skinned mesh
    // there is nothing to merge.
    if (!m_pMotionBlendNode || meshes.empty())
        return false;

    mshSkinMdl merged;
    std::vector<const mshSkinMdl*> skins;
    for (const oxRefPtr<sgMesh>& mesh : meshes)
        skins.push_back(mesh->GetMesh()->GetSkin()->GetSkinMdl());
    MergeSkins(skins, merged);

    // The mesh copies the skin it is given.
    mshLoadContext context;
    context.m_pTriMesh = merged.m_pInput;
    if (!meshes.front()->GetMesh()->GetMaterials().empty())
    {
        // A copy, so that the new name, shader and texture maps do not alter the source's
        // material.
        boost::shared_ptr<shdStdmat> material(new shdStdmat(*meshes.front()->GetMesh()->GetMaterials().front()));
        material->m_Name = m_Name;
        material->m_ShaderName = oxFixedString(k_RenderPass);
        context.m_vMaterials.push_back(material);
    }
    // One range over all the indices, since the merged mesh is drawn with a single material.
    context.m_vIndexRanges.push_back(ShaderDx11::GeometryRange{0, (u32)context.m_pTriMesh->m_vIndices.size()});
    context.m_pSkinMdl = &merged;
    // The deleter pairs OX_DELETE with OX_NEW; the shared pointer's default delete would not
    // match.
    mshMeshPtr mesh(OX_NEW(22) mshMesh(), [](mshMesh* p) { OX_DELETE(p); });
    mesh->InitFromLoadContext(m_Name, context);
    m_pMeshNode = sgMesh::s_Create();
    m_pMeshNode->SetMesh(m_Name, mesh);
    // Has to follow SetMesh, because it reaches the material through the mesh node.
    SetupTextures();

    // The source's skeleton carries the new mesh.
    m_vTakenMeshes.clear();
    m_vHiddenMeshes.clear();
    for (const oxRefPtr<sgMesh>& node : meshes)
    {
        // Either way the mesh is recorded for Restore: hidden ones to be shown again, removed ones
        // together with their parent. A mesh without a parent cannot be removed and stays as it
        // is.
        if (hideMeshes)
        {
            node->SetHidden(true);
            m_vHiddenMeshes.push_back(node);
        }
        else if (sgNode* parent = node->GetParent())
        {
            m_vTakenMeshes.push_back({sgNodePtr(node.Get()), sgNodePtr(parent)});
            parent->RemoveChild(node.Get());
        }
    }
    m_pBlendNodeParent = sgNodePtr(m_pMotionBlendNode->GetParent());
    m_pMotionBlendNode->AddChild(sgNodePtr(m_pMeshNode.Get()));
    m_pSource = source;
    AddChild(source);
    SetName(m_Name);
    return true;
}

// Undoes BuildFromNode: takes the merged mesh out, brings the source's meshes back and lets go of
// the source. The lists are cleared on the way, so a second call does not add the meshes twice.
// Textures and names stay.
void ggAvatarHeadLight::Restore()
{
    if (m_pMeshNode)
        m_pMeshNode->DetachFromParent();
    for (const oxRefPtr<sgMesh>& mesh : m_vHiddenMeshes)
        mesh->SetHidden(false);
    m_vHiddenMeshes.clear();
    for (const TakenMesh& taken : m_vTakenMeshes)
        if (taken.m_pParent)
            taken.m_pParent->AddChild(taken.m_pNode);
    m_vTakenMeshes.clear();
    // Put back only if the blend node has been moved from its recorded parent since.
    if (m_pMotionBlendNode && m_pBlendNodeParent && m_pMotionBlendNode->GetParent() != m_pBlendNodeParent.Get())
        m_pBlendNodeParent->AddChild(m_pMotionBlendNode);
    // The source may have been given another parent in the meantime, and is then left there.
    if (m_pSource && m_pSource->GetParent() == this)
        RemoveChild(m_pSource.Get());
    m_pSource = nullptr;
}

void ggAvatarHeadLight::Empty()
{
    // Comes first, while the recorded nodes are still known; the pointers it needs are cleared
    // below.
    Restore();
    for (u32 i = 0; i < GetNbChild();)
    {
        const sgNodePtr child = FindChild(i);
        // Balloon nodes stay. The index advances only past a kept child, because a removal moves
        // the next child into the same place.
        if (child && child->GetClassID() != k_BalloonClassId)
            RemoveChild(child.Get());
        else
            ++i;
    }
    m_pMeshNode = nullptr;
    m_pMotionBlendNode = nullptr;
    m_pBlendNodeParent = nullptr;
    m_Textures.clear();
    m_vTextureEntryNames.clear();
    m_bIdMismatch = false;
}

// Moves the children, textures and restore records of the other light avatar here, after dropping
// what this one had. The destroy callback and the motion list are not moved.
void ggAvatarHeadLight::TakeContent(ggAvatarHeadLight& other)
{
    Empty();
    for (u32 i = 0; i < other.GetNbChild();)
    {
        const sgNodePtr child = other.FindChild(i);
        // The index stays put after AddChild: the loop relies on the child leaving its former
        // parent.
        if (child && child->GetClassID() != k_BalloonClassId)
            AddChild(child);
        else
            ++i;
    }
    m_Name = other.m_Name;
    if (!m_Name.IsEmpty())
        SetName(m_Name);
    m_SourceId = other.m_SourceId;
    m_Textures.swap(other.m_Textures);
    m_vTextureEntryNames.swap(other.m_vTextureEntryNames);
    m_pMeshNode = other.m_pMeshNode;
    m_pMotionBlendNode = other.m_pMotionBlendNode;
    m_pBlendNodeParent = other.m_pBlendNodeParent;
    m_pSource = other.m_pSource;
    // The records must move with the nodes, so that a later Restore on this object can undo the
    // build.
    m_vTakenMeshes.swap(other.m_vTakenMeshes);
    m_vHiddenMeshes.swap(other.m_vHiddenMeshes);
    m_bIdMismatch = other.m_bIdMismatch;
    m_uSex = other.m_uSex;
    // Cleared so that the other object's destructor or Restore no longer touches nodes that now
    // belong here.
    other.m_pMeshNode = nullptr;
    other.m_pMotionBlendNode = nullptr;
    other.m_pBlendNodeParent = nullptr;
    other.m_pSource = nullptr;
    other.m_Textures.clear();
    other.m_vTextureEntryNames.clear();
    other.m_vTakenMeshes.clear();
    other.m_vHiddenMeshes.clear();
}

// Rebuilds the entry names in the order of the texture map and links each texture to the merged
// mesh and its material. Works without a mesh too; then just the names are made.
void ggAvatarHeadLight::SetupTextures()
{
    m_vTextureEntryNames.clear();
    boost::shared_ptr<shdStdmat> material;
    if (m_pMeshNode && m_pMeshNode->GetMesh() && !m_pMeshNode->GetMesh()->GetMaterials().empty())
        material = m_pMeshNode->GetMesh()->GetMaterials().front();
    for (const auto& [channel, texture] : m_Textures)
    {
        m_vTextureEntryNames.push_back(MakeTextureEntryName(m_Name, channel));
        if (material)
        {
            const bool normal = channel == ggAvatarHeadUtils::k_ChannelNormal;
            boost::shared_ptr<shdTexture> map(new shdTexture());
            map->m_iType = normal ? shdTexmap::k_TextureAlias : shdTexmap::k_Texture;
            map->m_FileName = MakeTextureFileName(m_Name, channel);
            // The normal map has a slot of its own, while other channels use their number as the
            // slot. The range check below keeps an unlisted channel out of the array.
            const u32 slot = normal ? (u32)shdESlot_NORMAL : channel;
            if (slot < shdESlot_COUNT)
                material->m_aSlots[slot].m_pTexmap = map;
        }
        if (m_pMeshNode)
            ggAvatarHeadUtils::SetTextureParam(m_pMeshNode.Get(), texture, channel, "");
    }
}

bool ggAvatarHeadLight::SaveTextures(oxFilePack& pack)
{
    u32 i = 0;
    for (const auto& [channel, texture] : m_Textures)
    {
        // The index advances even when a texture fails, so names and textures stay paired.
        const oxString& entry = m_vTextureEntryNames[i++];
        oxStreamBin stream;
        stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        const bool bResult = texture && texture->SaveDDS(stream);
        OX_ASSERT_TEXT(bResult, "CORE", "bResult", "Failed to serialize '%s'", entry.c_str());
        if (!bResult)
            continue;
        // Writing left the position at the end; the pack has to read from the start.
        stream.Seek(0, oxStream::E_SEEK_BEGIN);
        if (!pack.AddFile(entry, &stream, stream.GetSize(), true))
            OX_ERROR("GameGraphics", "ggAvatarHeadLight::SaveTextures : unable to save texture \"%s\"", entry.c_str());
    }
    return true;
}

bool ggAvatarHeadLight::Save(const oxString& path, sgGraphEngine& engine)
{
    // Both the path and the id are checked before the pack is opened, so a refused name creates no
    // file.
    if (!oxIsConfinedPath(path.c_str()) || !IsSafeId(m_SourceId))
    {
        OX_ERROR("GAMEGRAPHICS",
                 "ggAvatarHeadLight::Save: the light avatar <%s> is not saved at <%s>: names must stay below the "
                 "user's folder",
                 m_Name.c_str(), path.c_str());
        return false;
    }
    // The names are read by index below, so there must be one for each texture.
    if (m_vTextureEntryNames.size() != m_Textures.size())
        SetupTextures();
    oxFilePack pack;
    if (!pack.Open(path, oxString("w"), false, oxPathTypeValues::E_LOCAL_APPDATA))
    {
        OX_ERROR("GAMEGRAPHICS", "ggAvatarHeadLight::Save: cannot write <%s>", path.c_str());
        return false;
    }
    // The material's maps name files that exist nowhere: the tree is written without them (a
    // load would look for those files), and a load sets the pack's textures up again.
    boost::shared_ptr<shdStdmat> material;
    if (m_pMeshNode && m_pMeshNode->GetMesh() && !m_pMeshNode->GetMesh()->GetMaterials().empty())
        material = m_pMeshNode->GetMesh()->GetMaterials().front();
    std::vector<shdTexmapPtr> maps(shdESlot_COUNT);
    if (material)
        for (u32 slot = 0; slot < shdESlot_COUNT; ++slot)
            maps[slot].swap(material->m_aSlots[slot].m_pTexmap);
    // The textures carry their entry names while the tree is written.
    std::vector<oxString> previous;
    u32 i = 0;
    for (auto& [channel, texture] : m_Textures)
    {
        // The former names are kept in map order and given back once the textures are written.
        previous.push_back(texture ? texture->GetName() : oxString());
        if (texture)
            texture->SetName(m_vTextureEntryNames[i]);
        ++i;
    }
    const bool graph = engine.SaveGraphToPack(path, pack, sgNodePtr(this));
    if (material)
        for (u32 slot = 0; slot < shdESlot_COUNT; ++slot)
            maps[slot].swap(material->m_aSlots[slot].m_pTexmap);
    SaveTextures(pack);
    i = 0;
    for (auto& [channel, texture] : m_Textures)
    {
        if (texture)
            texture->SetName(previous[i]);
        ++i;
    }
    // The pack is closed even if the tree could not be written, and success needs both.
    const bool closed = pack.Close();
    return graph && closed;
}

bool ggAvatarHeadLight::Load(sgGraphEngine& engine, const oxString& path, const oxString& expectedId)
{
    sgNodePtr model;
    // A path that fails the check never reaches the engine and ends at the error model like a
    // failed load.
    if (oxIsConfinedPath(path.c_str()))
        model = engine.LoadGraph(path, true, false, oxPathTypeValues::E_LOCAL_APPDATA);
    // Noted before the error model can take the place of the result, since that model has no pack
    // to read textures from.
    const bool fromPack = model != nullptr;
    if (!model)
    {
        OX_ERROR("GAMEGRAPHICS", "Failed to load light avatar %s", path.c_str());
        model = engine.LoadGraph(oxString(k_ErrorModel), true);
    }
    m_SourceId = expectedId;
    // A model whose name lacks the expected id is still used; the mismatch is just flagged.
    m_bIdMismatch = !model || model->GetName().Find(expectedId) < 0;
    if (!model)
        return false;
    AddChild(model);
    Walk(model, [](const sgNodePtr& node) {
        if (oxRefPtr<sgMesh> mesh = AsMesh(node))
            mesh->SetVisible(true);
    });
    if (fromPack)
        TakeLoadedModel(model, path);
    return true;
}

void ggAvatarHeadLight::TakeLoadedModel(const sgNodePtr& model, const oxString& path)
{
    // The saved light avatar and its merged mesh both carry the light avatar's name.
    m_Name = model->GetName();
    sgNodePtr pBlend;
    oxRefPtr<sgMesh> pMesh;
    Walk(model, [&](const sgNodePtr& node) {
        if (!pBlend && node->IsNamed(oxString(k_BlendNodeName)))
            pBlend = node;
        // The name is set before the walk because the merged mesh is recognised by it.
        if (oxRefPtr<sgMesh> mesh = AsMesh(node); !pMesh && mesh && mesh->IsNamed(m_Name))
            pMesh = mesh;
    });
    m_pMotionBlendNode = pBlend;
    m_pMeshNode = pMesh;
    // Comes last: it builds the entry names from m_Name and links the textures to m_pMeshNode.
    LoadTextures(path);
}

bool ggAvatarHeadLight::LoadTextures(const oxString& path)
{
    m_Textures.clear();
    oxFilePack pack;
    if (!pack.Open(path, oxString("r"), false, oxPathTypeValues::E_LOCAL_APPDATA))
    {
        OX_ERROR("GAMEGRAPHICS", "ggAvatarHeadLight::Load: the textures of <%s> cannot be read", path.c_str());
        return false;
    }
    bool all = true;
    for (u32 slot = 0; slot < ggAvatarHeadUtils::k_ChannelCount; ++slot)
    {
        const u32 channel = ggAvatarHeadUtils::GetChannelOfSlot(slot);
        const oxString entry = MakeTextureEntryName(m_Name, channel);
        oxStreamBin stream;
        TexturePtr texture = Texture::s_Create();
        // Checked in order, so the texture is created only from an entry that was extracted. A
        // failed entry is logged and left out, the rest still load, and the answer becomes false.
        if (!pack.ExtractFile(pack.GetKey(entry), stream) || !texture || !texture->CreateFromStream(stream, 0))
        {
            OX_ERROR("GAMEGRAPHICS", "ggAvatarHeadLight::Load: the texture \"%s\" of <%s> cannot be read",
                     entry.c_str(), path.c_str());
            all = false;
            continue;
        }
        m_Textures[channel] = texture;
    }
    pack.Close();
    // Also gives the material its texture maps again, which Save left out of the tree.
    SetupTextures();
    return all;
}

bool ggAvatarHeadLight::PlayMotionByIndex(u32 index, s32 mode, f32 startTime, f32 blendDuration)
{
    if (index >= m_vMotions.size())
        return false;
    const MotionEntry& entry = m_vMotions[index];
    // Lengths of exactly -1 or 0 and entries without a motion are refused, and nothing is started.
    if (entry.m_fLength == -1.f || entry.m_fLength == 0.f || !entry.m_pMotion)
        return false;
    PlayMotion(entry.m_pMotion, mode, startTime, blendDuration, 0);
    return true;
}

// Starts the motion from time 0 in a loop, with the same refusals as PlayMotionByIndex.
bool ggAvatarHeadLight::BlendMotionByIndex(u32 index, f32 blendDuration)
{
    return PlayMotionByIndex(index, E_OOR_LOOP, 0.f, blendDuration);
}
