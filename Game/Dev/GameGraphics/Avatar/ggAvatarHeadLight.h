#pragma once
// The light form of a player's avatar shown in the city: one actor with one skinned mesh, one
// material on the "#AvatarInGame" pass and three 1024 x 1024 textures baked from the full
// avatar; saved into a pack with its textures and loaded back.
#include <functional>
#include <map>
#include <vector>

#include "Texture.h"
#include "mshSkin.h"
#include "oxString.h"
#include "sgActor.h"
#include "sgMesh.h"

class oxFilePack;
class sgGraphEngine;

class ggAvatarHeadLight : public sgActor
{
public:
    static constexpr u32 k_TextureSize = 1024;
    static constexpr const char* k_RenderPass = "#AvatarInGame";
    static constexpr const char* k_BlendNodeName = "MotionBlendingNode";
    static constexpr const char* k_ErrorModel = "Data/Gfx/Character/c_error.sgbin";

    // A motion the avatar may play by index; a length of -1 or 0 means none.
    struct MotionEntry
    {
        sgActorMotionPtr m_pMotion;
        f32 m_fLength = -1.f;
    };
    // The head's baking of the source's part textures into the three maps (by channel id).
    typedef std::function<void(sgNode& source, std::map<u32, WrapperDx11::TexturePtr>& textures)> Baker;
    // Told when a light avatar is destroyed.
    typedef std::function<void(ggAvatarHeadLight&)> DestroyedCallback;

    ggAvatarHeadLight();
    ~ggAvatarHeadLight() override;

    // "A_" + id + "_avatar[" + key + "]".
    static oxString MakeName(const oxString& sourceId, const oxString& key);
    // The name, "_default_", the channel suffix and "_dxt1" ("_nmap" for the normal map).
    static oxString MakeTextureEntryName(const oxString& name, u32 channel);
    // The name, "_default_", the channel suffix and ".tga".
    static oxString MakeTextureFileName(const oxString& name, u32 channel);
    // Whether a source id may enter file and pack names (no separator, drive or "..").
    static bool IsSafeId(const oxString& sourceId);

    // The skins of several meshes as one: the first one's bind shape, bones merged by name and
    // bind matrix, every vertex weight and vertex appended with its bones mapped.
    static void MergeSkins(const std::vector<const mshSkinMdl*>& skins, mshSkinMdl& out);

    // Builds the light avatar over the full one: textures made and baked, the first skinned
    // mesh's material copied onto the pass, the skins merged into one new mesh hung under the
    // source's motion blending node; the source's skinned meshes taken out (or hidden). False,
    // with the source left as it was, without a usable source.
    bool BuildFromNode(const sgNodePtr& source, const oxString& sourceId, const oxString& key, bool hideMeshes,
                       const Baker& baker);
    // Gives the source back its meshes and its blending node's place.
    void Restore();
    // Back to no model: the source given back, every child but the text balloons (class 46)
    // taken off, the merged mesh and the textures dropped.
    void Empty();
    // Emptied, then takes over everything the other one holds (its children but the text
    // balloons, names, textures, mesh, blending node and source); the other is left empty.
    void TakeContent(ggAvatarHeadLight& other);
    static constexpr u32 k_BalloonClassId = 46;
    // Puts each texture on the material under its file name and as its channel's parameter.
    void SetupTextures();

    // The pack at a path below the per-user local application folder: the node tree, then each
    // texture under its entry name. False when the path or the names are refused or the pack
    // cannot be written; a texture that cannot be written is reported and the others still are.
    bool Save(const oxString& path, sgGraphEngine& engine);
    bool SaveTextures(oxFilePack& pack);
    // The model at path (per-user local application folder), or the error model with an Error.
    // A model read from its pack gets its mesh, blending node and textures back: each texture
    // read from its entry, put on the material and set as its channel's parameter.
    bool Load(sgGraphEngine& engine, const oxString& path, const oxString& expectedId);

    // Ignored (false) when the motion's length is -1 or 0 or the index is out of range.
    bool PlayMotionByIndex(u32 index, s32 mode, f32 startTime, f32 blendDuration);
    bool BlendMotionByIndex(u32 index, f32 blendDuration);
    std::vector<MotionEntry>& GetMotions() { return m_vMotions; }

    // The sex of the avatar it shows (a `ggEAvatarHeadSexType` value), given by the request.
    void SetSex(u8 sex) { m_uSex = sex; }
    u8 GetSex() const { return m_uSex; }

    void SetDestroyedCallback(const DestroyedCallback& callback) { m_OnDestroyed = callback; }
    const oxString& GetLightName() const { return m_Name; }
    const oxString& GetSourceId() const { return m_SourceId; }
    const std::map<u32, WrapperDx11::TexturePtr>& GetTextures() const { return m_Textures; }
    std::map<u32, WrapperDx11::TexturePtr>& GetTextures() { return m_Textures; }
    const std::vector<oxString>& GetTextureEntryNames() const { return m_vTextureEntryNames; }
    const oxRefPtr<sgMesh>& GetMeshNode() const { return m_pMeshNode; }
    const sgNodePtr& GetMotionBlendNode() const { return m_pMotionBlendNode; }
    bool IsIdMismatch() const { return m_bIdMismatch; }

private:
    // The mesh, the blending node and the textures of a tree read from the pack at path.
    void TakeLoadedModel(const sgNodePtr& model, const oxString& path);
    bool LoadTextures(const oxString& path);

    struct TakenMesh
    {
        sgNodePtr m_pNode;
        sgNodePtr m_pParent;
    };

    oxString m_Name;
    oxString m_SourceId;
    std::map<u32, WrapperDx11::TexturePtr> m_Textures;
    std::vector<oxString> m_vTextureEntryNames;
    oxRefPtr<sgMesh> m_pMeshNode;
    sgNodePtr m_pMotionBlendNode;
    sgNodePtr m_pBlendNodeParent;
    sgNodePtr m_pSource;
    std::vector<TakenMesh> m_vTakenMeshes;
    std::vector<oxRefPtr<sgMesh>> m_vHiddenMeshes;
    std::vector<MotionEntry> m_vMotions;
    bool m_bIdMismatch = false;
    u8 m_uSex = 1;
    DestroyedCallback m_OnDestroyed;
};
