#pragma once
// The player's full, editable avatar: a multiple skinned actor built from the body model of a
// sex ("data/gfx/avatar/{Male|Female}/Z_{code}_Avatar01.sgbin"), on which one variant of each
// body part is shown with a texture, a skin colour, a morphology between fat and muscular,
// reshaped bones, mesh accessories and colourised accessories. It reads and writes itself as
// the ".avatar" stream (versions 0 to 3 read, version 3 written); the avatar head manager turns
// it into the light avatar the city shows.
#include <map>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "ggAvatarHeadPart.h"
#include "ggAvatarHeadTypes.h"
#include "ggMultipleSkinnedActor.h"
#include "mpColor.h"
#include "oxVector.h"

class ggAvatarHeadAccessory;
class ggAvatarHeadManager;
class ggAvatarHeadRef;
class oxStreamIO;
class sgGraphEngine;

OX_ENUM(ggEAvatarHeadMorph, ggEAvatarHeadMorph_Fat = 0, ggEAvatarHeadMorph_Default, ggEAvatarHeadMorph_Muscle)

class ggAvatarHead : public ggMultipleSkinnedActor, public ggAvatarHeadOwner
{
public:
    static constexpr u32 k_ClassId = 49;
    static constexpr u32 k_StreamVersion = 3;
    static constexpr u16 k_NoIndex = 0xFFFF;
    static constexpr u32 k_MorphCount = 3;
    typedef std::map<oxString, oxVector<ggAvatarHeadPart*>> PartMap;
    // One mesh with the textures the light avatar's merge lays into its atlas, in merge order.
    struct LightPart
    {
        oxRefPtr<sgMesh> m_pMesh;
        ggAvatarHeadPart::TextureMap m_Textures;
        u16 m_uSlot = 0;
    };

    ggAvatarHead();
    ~ggAvatarHead() override;

    u32 GetClassID() const override { return k_ClassId; }
    bool IsClassCompatible(u32 id) const override { return id == k_ClassId || sgActor::IsClassCompatible(id); }
    oxString& GetTypeName(oxString& out) const override;

    // The graph engine the body model and the accessories are loaded through.
    void SetGraphEngine(sgGraphEngine* engine) { m_pGraphEngine = engine; }
    sgGraphEngine* GetGraphEngine() const { return m_pGraphEngine; }
    // An avatar built off the main thread stops listening to render-settings reloads, which the
    // main thread raises.
    void DisconnectRenderSettings() { m_RenderSettingsConnection.disconnect(); }
    // The cache of variant texture counts the parts read (may be null).
    void SetHeadManager(ggAvatarHeadManager* manager) { m_pHeadManager = manager; }

    // Nothing when the sex is the current one and the body loaded; otherwise the sex stored
    // and, with load, its body model loaded (accessories and parts forgotten).
    void SetSex(u8 sex, bool load);
    // The body model under the avatar: parts collected, bone constraints read. False when the
    // actor load failed.
    virtual bool LoadFromNode(const sgNodePtr& node, sgGraphEngine& engine);
    const char* GetSexFolder() const { return ggAvatarHeadTypes::GetSexFolder(m_uSex); }

    // A mesh accessory of the type and variant: false when one is there already; true
    // otherwise (also when its file is missing). A type that cannot name a folder is refused.
    bool AddAccessory(const oxString& typeName, u16 variant);
    void RemoveAccessory(u32 _uIdx);
    void RemoveAccessoryByType(const oxString& typeName);
    // A colourised accessory (mesh form first, then texture form): false when one of the type
    // is there or neither file exists.
    bool AddColorizedAccessory(const oxString& typeName, u16 variant, mgColor colour);
    void RemoveColorizedAccessoryByType(const oxString& typeName);
    u16 FindColorizedAccessory(const oxString& typeName) const;
    // Stores the hair colour; an index other than k_NoIndex also colours that accessory.
    void SetHairColor(mgColor colour, u16 _uIdx);

    void SetBodyPartMesh(const oxString& typeName, u32 variantIndex, u32 textureIndex);
    void SetSkinColor(const oxString& skinName);
    // A value above the maximum is ignored.
    void SetMorphology(u16 value, bool refresh);
    bool RefreshSkins(bool now, bool all);
    void RefreshTextures(bool keepIndex);
    void ReloadTextures();
    void Randomize();

    // The avatar stream (read or written by the stream's mode). Reading refuses a version above
    // the current one and stops at the first field the bytes left cannot hold: false then.
    // (Serialize stays the scene-graph payload of the actor, which model files store.)
    bool SerializeAvatar(oxStreamIO& stream);
    // Reads the avatar stream (the stream put in read mode).
    bool Load(oxStreamIO& stream);
    bool SerializeBody(oxStreamIO& stream);
    // The sex byte of an avatar stream, read where the stream stands, which goes back there.
    // False when the stream is too short or its version is refused.
    static bool PeekSex(oxStreamIO& stream, u8& sex);

    // The parts the light avatar merges, in its order (head, jacket, pants, shoes, the
    // accessories with hair and hat first, the eyes at slot 6 or later).
    void CollectLightParts(std::vector<LightPart>& list, u16& counter) const;

    // ---- ggAvatarHeadOwner
    WrapperDx11::TexturePtr MixPartTexture(const WrapperDx11::TexturePtr& top, const WrapperDx11::TexturePtr& bottom,
                                           s32 mode, u32 parameter) override;
    void OnAccessoryDrawn(ggAvatarHeadMeshAccessory&) override {}
    sgNode* GetHeadScene() override { return nullptr; }
    u32 GetTextureQuality() const override { return 0; }

    // ---- Accessors
    u8 GetSex() const { return m_uSex; }
    const oxString& GetSexCode() const { return m_SexCode; }
    u16 GetMorphValue() const { return m_uMorphValue; }
    u16 GetMorphMax() const { return m_uMorphMax; }
    f32 GetMorphWeight() const { return m_fMorphWeight; }
    const oxString& GetMorphName1() const { return m_MorphName1; }
    const oxString& GetMorphName2() const { return m_MorphName2; }
    const oxString& GetSkinColor() const { return m_SkinColor; }
    mgColor GetHairColor() const { return m_HairColor; }
    u16 GetHeadSkinIndex() const;
    const PartMap& GetBodyParts() const { return m_BodyParts; }
    const PartMap& GetSkinParts() const { return m_SkinParts; }
    const oxVector<ggAvatarHeadAccessory*>& GetAllAccessories() const { return m_vpAllAccessories; }
    const oxVector<ggAvatarHeadAccessory*>& GetAccessories() const { return m_vpAccessories; }
    const oxVector<ggAvatarHeadAccessory*>& GetColorizedAccessories() const { return m_vpColorizedAccessories; }
    ggAvatarHeadRef* GetBoneConstraints() const { return m_pBoneConstraints; }
    ggAvatarHeadPart* GetHeadPart() const { return m_pHeadPart; }
    ggAvatarHeadPart* GetEyesPart() const { return m_pEyesPart; }
    bool IsDeserialized() const { return m_bDeserialized; }
    bool IsLoaded() const { return m_bLoaded; }

    // The body model of a sex: "data/gfx/avatar/{folder}/Z_{code}_Avatar01.sgbin".
    static oxString GetBodyPath(u8 sex);
    // A mesh accessory's file ("Accessories") or a colourised one's ("Colorized_Accessories").
    static oxString GetAccessoryPath(u8 sex, bool colourised, const oxString& typeName, u16 variant);
    // A colourised texture accessory's file of a channel.
    static oxString GetTextureAccessoryPath(u8 sex, const oxString& typeName, u16 variant, u32 channel);
    // The morph value's names and weight.
    static void SplitMorph(u16 value, oxString& name1, oxString& name2, f32& weight);

private:
    void OnRenderSettingsChanged();
    void ClearAccessories();
    void ClearParts();
    void CollectParts(const sgNodePtr& node);
    // The one mesh of an accessory file bound to the skeleton and hung under the avatar; null
    // when the file gives none.
    oxRefPtr<sgMesh> LoadAccessoryMesh(const oxString& path);
    void TakeAccessory(ggAvatarHeadAccessory* accessory, oxVector<ggAvatarHeadAccessory*>& list);
    void DestroyAccessory(ggAvatarHeadAccessory* accessory);
    void ApplyMorphNormalMap(ggAvatarHeadPart& part);
    bool SerializeStream(oxStreamIO& stream);

    oxString m_SexCode;
    u8 m_uSex = ggEAvatarHeadSexType_MA;
    oxVector<ggAvatarHeadAccessory*> m_vpAllAccessories;
    oxVector<ggAvatarHeadAccessory*> m_vpAccessories;
    oxVector<ggAvatarHeadAccessory*> m_vpColorizedAccessories;
    PartMap m_BodyParts;
    PartMap m_SkinParts;
    oxString m_SkinColor;
    oxString m_MorphName1;
    oxString m_MorphName2;
    u16 m_uMorphValue = 0;
    f32 m_fMorphWeight = 0.f;
    u16 m_uMorphMax = (u16)(k_MorphCount * 10 - 10);
    ggAvatarHeadRef* m_pBoneConstraints = nullptr;
    ggAvatarHeadPart* m_pHeadPart = nullptr;
    mgColor m_HairColor;
    ggAvatarHeadPart* m_pEyesPart = nullptr;
    bool m_bDeserializing = false;
    bool m_bDeserialized = false;
    bool m_bLoaded = false;
    boost::signals2::connection m_RenderSettingsConnection;
    sgGraphEngine* m_pGraphEngine = nullptr;
    ggAvatarHeadManager* m_pHeadManager = nullptr;
};
typedef oxRefPtr<ggAvatarHead> ggAvatarHeadPtr;
