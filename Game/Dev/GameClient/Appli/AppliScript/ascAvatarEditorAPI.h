#pragma once
// The script table AvatarEditor: the avatar editor's panels list and change the avatar that the
// avatar editor state holds (sex, skin colour, morphology, body-part meshes and textures, bone
// constraints mirrored left to right, accessories and their colours), save and load it or its
// body, write its cache, take its portrait and switch its animation. Without the state or its
// avatar every function answers its default and changes nothing.
#include "ascScriptBaseAPI.h"
#include "oxString.h"
#include "oxTypes.h"

class ggAvatarHead;
class vbStateAvatarEditor;

class ascAvatarEditorAPI : public ascScriptBaseAPI
{
public:
    ascAvatarEditorAPI() = default;
    ~ascAvatarEditorAPI() override = default;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    bool Register() override;

    // Bones and body parts. Texts are "|"-joined lists; nil without an avatar.
    const char* GetAllBones();
    const char* GetBoneAllConstraints(const char* bone);
    f32 GetBoneConstraint(const char* bone, s32 index);
    // Sets the constraint and, on a "_L_" bone, its "_R_" twin (rotation and X position
    // negated), then reshapes the avatar even when the bone is unknown.
    void SetBoneConstraint(const char* bone, s32 index, f32 value);
    const char* GetBodyAllParts();
    s32 GetBodyPartMeshesNb(const char* part);
    s32 GetBodyPartMesh(const char* part);
    void SetBodyPartMesh(const char* part, s32 index);
    s32 GetBodyPartTexturesNb(const char* part);
    s32 GetBodyPartTexture(const char* part);
    void SetBodyPartTexture(const char* part, s32 index);
    // Skin, sex and morphology.
    const char* GetAvailableSkinColors();
    s32 GetSkinColor();
    void SetSkinColor(const char* skin);
    // The avatar head manager's cache of the avatar under the player's login name.
    void CreateCache();
    // AvatarEditor:PutInGame(): the editor state's portrait; nothing without the state.
    void PutInGame();
    // Files: reads from the path type asked (0 to 5); writes go to the documents folder
    // whatever user type is asked, and the install folder (types 0 and 5) is refused. A path
    // must be relative and confined below its folder.
    bool Load(const char* path);
    bool Save(const char* path);
    bool LoadBody(const char* path);
    bool SaveBody(const char* path);
    bool LoadEx(const char* path, s32 type);
    bool SaveEx(const char* path, s32 type);
    bool LoadBodyEx(const char* path, s32 type);
    bool SaveBodyEx(const char* path, s32 type);
    // Accessories (bodies in ascAvatarEditorAPIAccessories.cpp).
    const char* GetAvailableAccessories();
    const char* GetUsedAccessories();
    const char* GetAvailableColorizedAccessories();
    const char* GetUsedColorizedAccessories();
    void AddAccessory(const char* type, s32 number);
    void AddColorizedAccessory(const char* type, s32 number);
    const char* GetUsedAccessoryColorByType(const char* type);
    const char* GetUsedAccessoryColor(s32 index);
    bool SetUsedAccessoryColorByType(const char* type, s32 red, s32 green, s32 blue);
    void SetUsedAccessoryColorByIndex(s32 index, s32 red, s32 green, s32 blue);
    f32 GetMorphology();
    void SetMorphology(f32 value);
    void SetSex(bool male);
    bool GetSex();
    bool IsDeserialized();
    // AvatarEditor:SetAnimationState(on): whether the edited avatar animates.
    void SetAnimationState(bool animate);

private:
    static vbStateAvatarEditor* s_EditorState();
    // The editor state's avatar, or null.
    static ggAvatarHead* s_Avatar();
    // The result text kept until the next text function.
    const char* Result(const oxString& text);
    // The file functions: whole avatar or body only, read or written.
    bool ReadFile(const char* function, const char* path, s32 type, bool body);
    bool WriteFile(const char* function, const char* path, s32 type, bool body);
    // The accessory types of a category with their number of choices.
    const char* ListAvailable(const char* category, const char* textureFolder);

    oxString m_sResult;
};
