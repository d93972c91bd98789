/*
 * Lets scripts inspect and edit the single avatar held by the avatar editor state. The state and
 * its avatar are looked up on each use and never kept, so a call made while either is absent falls
 * back to a default answer. Text answers share one buffer in the object, which makes a returned
 * text valid only until the next one. Changes to bones and meshes are followed by a refresh of the
 * avatar's skins. Loading and saving go through one reader and one writer, which check the
 * script's path before touching the disk.
 */
#include "ascAvatarEditorAPI.h"

#include <cctype>
#include <string>

#include "ggAvatarHead.h"
#include "ggAvatarHeadBone.h"
#include "ggAvatarHeadManager.h"
#include "ggAvatarHeadPart.h"
#include "ggAvatarHeadRef.h"
#include "ggAvatarHeadTypes.h"
#include "ggAvatarHeadUtils.h"
#include "ggManager.h"
#include "oxFile.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "snetNetworkManager.h"
#include "vbStateAvatarEditor.h"
#include "vbStateManager.h"

namespace
{
const char* const kModule = "GAMEGRAPHICS";
const char* const kBadBone = "[ascAvatarEditorAPI] GetBoneConstraint : invalid bone name.";

// The part's used mesh: the first one shown.
ggAvatarHeadPart* UsedMesh(const ggAvatarHead& avatar, const char* part, s32* index = nullptr)
{
    if (!part)
        return nullptr;
    // Looked up with find, so asking for an unknown part does not add it to the map.
    auto it = avatar.GetBodyParts().find(oxString(part));
    if (it == avatar.GetBodyParts().end())
        return nullptr;
    for (u32 i = 0; i < it->second.size(); ++i)
        if (it->second[i]->IsActive())
        {
            // Written only on success, so the caller's starting value survives when no mesh is
            // shown.
            if (index)
                *index = (s32)i;
            return it->second[i];
        }
    return nullptr;
}

// The first entry of a bone name (names without case) on that side, or null.
ggAvatarHeadBone* SideBone(const ggAvatarHead& avatar, const char* name, bool right)
{
    ggAvatarHeadRef* bones = avatar.GetBoneConstraints();
    if (!bones || !name)
        return nullptr;
    // The same name can occur once for each side, so a match on the name alone could return the
    // wrong one.
    for (ggAvatarHeadBone* bone : bones->GetBones())
        if (bone->GetName().EqualsNoCase(name) && bone->IsRightSide() == right)
            return bone;
    return nullptr;
}
} // namespace

ascScriptBaseAPI* ascAvatarEditorAPI::s_Create() { return OX_NEW(1) ascAvatarEditorAPI(); }

// The strings are the names that scripts call, so they must stay in step with the scripts. The
// table is registered before its functions, and the base class comes last and gives the result.
bool ascAvatarEditorAPI::Register()
{
    const char* t = "AvatarEditor";
    RegisterTable(t);
    RegisterFunction(t, "GetAllBones", &ascAvatarEditorAPI::GetAllBones);
    RegisterFunction(t, "GetBoneAllConstraints", &ascAvatarEditorAPI::GetBoneAllConstraints);
    RegisterFunction(t, "GetBoneConstraint", &ascAvatarEditorAPI::GetBoneConstraint);
    RegisterFunction(t, "SetBoneConstraint", &ascAvatarEditorAPI::SetBoneConstraint);
    RegisterFunction(t, "GetBodyAllParts", &ascAvatarEditorAPI::GetBodyAllParts);
    RegisterFunction(t, "GetBodyPartMeshesNb", &ascAvatarEditorAPI::GetBodyPartMeshesNb);
    RegisterFunction(t, "GetBodyPartMesh", &ascAvatarEditorAPI::GetBodyPartMesh);
    RegisterFunction(t, "SetBodyPartMesh", &ascAvatarEditorAPI::SetBodyPartMesh);
    RegisterFunction(t, "GetBodyPartTexturesNb", &ascAvatarEditorAPI::GetBodyPartTexturesNb);
    RegisterFunction(t, "GetBodyPartTexture", &ascAvatarEditorAPI::GetBodyPartTexture);
    RegisterFunction(t, "SetBodyPartTexture", &ascAvatarEditorAPI::SetBodyPartTexture);
    RegisterFunction(t, "GetAvailableSkinColors", &ascAvatarEditorAPI::GetAvailableSkinColors);
    RegisterFunction(t, "GetSkinColor", &ascAvatarEditorAPI::GetSkinColor);
    RegisterFunction(t, "SetSkinColor", &ascAvatarEditorAPI::SetSkinColor);
    RegisterFunction(t, "CreateCache", &ascAvatarEditorAPI::CreateCache);
    RegisterFunction(t, "PutInGame", &ascAvatarEditorAPI::PutInGame);
    RegisterFunction(t, "Load", &ascAvatarEditorAPI::Load);
    RegisterFunction(t, "Save", &ascAvatarEditorAPI::Save);
    RegisterFunction(t, "LoadBody", &ascAvatarEditorAPI::LoadBody);
    RegisterFunction(t, "SaveBody", &ascAvatarEditorAPI::SaveBody);
    RegisterFunction(t, "LoadEx", &ascAvatarEditorAPI::LoadEx);
    RegisterFunction(t, "SaveEx", &ascAvatarEditorAPI::SaveEx);
    RegisterFunction(t, "LoadBodyEx", &ascAvatarEditorAPI::LoadBodyEx);
    RegisterFunction(t, "SaveBodyEx", &ascAvatarEditorAPI::SaveBodyEx);
    RegisterFunction(t, "GetAvailableAccessories", &ascAvatarEditorAPI::GetAvailableAccessories);
    RegisterFunction(t, "GetUsedAccessories", &ascAvatarEditorAPI::GetUsedAccessories);
    RegisterFunction(t, "GetAvailableColorizedAccessories", &ascAvatarEditorAPI::GetAvailableColorizedAccessories);
    RegisterFunction(t, "GetUsedColorizedAccessories", &ascAvatarEditorAPI::GetUsedColorizedAccessories);
    RegisterFunction(t, "AddAccessory", &ascAvatarEditorAPI::AddAccessory);
    RegisterFunction(t, "AddColorizedAccessory", &ascAvatarEditorAPI::AddColorizedAccessory);
    RegisterFunction(t, "GetUsedAccessoryColorByType", &ascAvatarEditorAPI::GetUsedAccessoryColorByType);
    RegisterFunction(t, "GetUsedAccessoryColor", &ascAvatarEditorAPI::GetUsedAccessoryColor);
    RegisterFunction(t, "SetUsedAccessoryColorByType", &ascAvatarEditorAPI::SetUsedAccessoryColorByType);
    RegisterFunction(t, "SetUsedAccessoryColorByIndex", &ascAvatarEditorAPI::SetUsedAccessoryColorByIndex);
    RegisterFunction(t, "GetMorphology", &ascAvatarEditorAPI::GetMorphology);
    RegisterFunction(t, "SetMorphology", &ascAvatarEditorAPI::SetMorphology);
    RegisterFunction(t, "SetSex", &ascAvatarEditorAPI::SetSex);
    RegisterFunction(t, "GetSex", &ascAvatarEditorAPI::GetSex);
    RegisterFunction(t, "IsDeserialized", &ascAvatarEditorAPI::IsDeserialized);
    RegisterFunction(t, "SetAnimationState", &ascAvatarEditorAPI::SetAnimationState);
    return ascScriptBaseAPI::Register();
}

vbStateAvatarEditor* ascAvatarEditorAPI::s_EditorState()
{
    vbStateManager* states = vbStateManager::s_FindInstance();
    // The state is fetched by its type, with no test here that it is the current one. A missing
    // state or one of another class both come out as null.
    return states ? dynamic_cast<vbStateAvatarEditor*>(states->GetStateAt(vbEStateType_AVATAR_EDITOR)) : nullptr;
}

ggAvatarHead* ascAvatarEditorAPI::s_Avatar()
{
    vbStateAvatarEditor* editor = s_EditorState();
    return editor ? editor->GetAvatar() : nullptr;
}

const char* ascAvatarEditorAPI::Result(const oxString& text)
{
    // The text is copied into the member because callers pass temporaries, whose characters would
    // be gone once the call returns. The next call overwrites the member, so an earlier pointer
    // must not be kept.
    m_sResult = text;
    return m_sResult.c_str();
}

const char* ascAvatarEditorAPI::GetAllBones()
{
    ggAvatarHead* avatar = s_Avatar();
    if (!avatar)
        return nullptr;
    ggAvatarHeadRef* bones = avatar->GetBoneConstraints();
    // An avatar without bone constraints gives an empty text, which scripts can tell from the null
    // of a missing avatar.
    return Result(bones ? bones->GetAllBones() : oxString());
}

const char* ascAvatarEditorAPI::GetBoneAllConstraints(const char* bone)
{
    ggAvatarHead* avatar = s_Avatar();
    if (!avatar)
        return nullptr;
    ggAvatarHeadRef* bones = avatar->GetBoneConstraints();
    return Result(bones && bone ? bones->GetBoneAllConstraints(oxString(bone)) : oxString());
}

f32 ascAvatarEditorAPI::GetBoneConstraint(const char* bone, s32 index)
{
    ggAvatarHead* avatar = s_Avatar();
    if (!avatar)
        return 0.f;
    // Reads the entry that is not on the right side, the same one that SetBoneConstraint writes
    // first.
    ggAvatarHeadBone* entry = SideBone(*avatar, bone, false);
    OX_ASSERT_TEXT(entry, kModule, "pBone", "%s", kBadBone);
    return entry ? entry->GetConstraintValue((u32)index) : 0.f;
}

void ascAvatarEditorAPI::SetBoneConstraint(const char* bone, s32 index, f32 value)
{
    ggAvatarHead* avatar = s_Avatar();
    if (!avatar)
        return;
    ggAvatarHeadBone* entry = SideBone(*avatar, bone, false);
    OX_ASSERT_TEXT(entry, kModule, "pBone", "%s", kBadBone);
    if (entry)
    {
        // The bone entry mirrors to its linked twin itself; a "_L_" bone without a link finds
        // the "_R_" entry of its name here.
        entry->SetConstraintValue((u32)index, value);
        // Without the test for a linked mirror, the twin would be written a second time. Find
        // returns a position, so 0 is a match at the very start of the name and has to count.
        if (!entry->GetMirror() && entry->GetBoneName().Find(oxString("_L_")) >= 0)
        {
            ggAvatarHeadBone* twin = SideBone(*avatar, bone, true);
            // The cast lets one comparison refuse both ends: -1 becomes 4294967295, which is
            // beyond the count, so the array access below stays in range.
            if (twin && twin != entry && (u32)index < twin->GetConstraintCount())
            {
                ggAvatarHeadBoneConstraint* c = twin->GetConstraints()[(u32)index];
                // The twin's own constraint works out the mirrored value, since whether a value
                // changes sign depends on the kind of constraint.
                twin->SetConstraintValue((u32)index, c->MirrorValue(value));
            }
        }
    }
    // Runs once after both sides are set, so a single refresh covers the bone and its twin.
    avatar->RefreshSkins(true, false);
}

const char* ascAvatarEditorAPI::GetBodyAllParts()
{
    ggAvatarHead* avatar = s_Avatar();
    // An avatar without parts answers null too, not an empty text.
    if (!avatar || avatar->GetBodyParts().empty())
        return nullptr;
    std::string text;
    for (const auto& [name, meshes] : avatar->GetBodyParts())
    {
        // The separator goes in front of every name but the first, so two parts give "a|b" with no
        // bar at the end, unlike the skin colour list.
        if (!text.empty())
            text += '|';
        text += name.c_str();
    }
    return Result(oxString(text.c_str()));
}

s32 ascAvatarEditorAPI::GetBodyPartMeshesNb(const char* part)
{
    ggAvatarHead* avatar = s_Avatar();
    if (!avatar || !part)
        return 0;
    auto it = avatar->GetBodyParts().find(oxString(part));
    return it == avatar->GetBodyParts().end() ? 0 : (s32)it->second.size();
}

s32 ascAvatarEditorAPI::GetBodyPartMesh(const char* part)
{
    ggAvatarHead* avatar = s_Avatar();
    s32 index = 0;
    if (avatar)
        UsedMesh(*avatar, part, &index);
    // 0 stands for the first mesh and also for no avatar, an unknown part or no mesh shown;
    // GetBodyPartMeshesNb helps to tell these apart.
    return index;
}

void ascAvatarEditorAPI::SetBodyPartMesh(const char* part, s32 index)
{
    ggAvatarHead* avatar = s_Avatar();
    // An unknown part has 0 meshes, so every index is refused for it. With 3 meshes, 0 to 2 pass.
    if (!avatar || !part || index < 0 || index >= GetBodyPartMeshesNb(part))
        return;
    // The mesh in use is read before the switch, because its texture index is carried over to the
    // new mesh. With no mesh shown, texture 0 is taken.
    ggAvatarHeadPart* used = UsedMesh(*avatar, part);
    avatar->SetBodyPartMesh(oxString(part), (u32)index, used ? used->GetTextureIndex() : 0u);
    avatar->RefreshSkins(true, true);
}

s32 ascAvatarEditorAPI::GetBodyPartTexturesNb(const char* part)
{
    ggAvatarHead* avatar = s_Avatar();
    ggAvatarHeadPart* used = avatar ? UsedMesh(*avatar, part) : nullptr;
    // Counts the textures of the mesh being shown, so the answer may change after SetBodyPartMesh.
    return used ? used->GetTextureCount() : 0;
}

s32 ascAvatarEditorAPI::GetBodyPartTexture(const char* part)
{
    ggAvatarHead* avatar = s_Avatar();
    ggAvatarHeadPart* used = avatar ? UsedMesh(*avatar, part) : nullptr;
    return used ? used->GetTextureIndex() : 0;
}

void ascAvatarEditorAPI::SetBodyPartTexture(const char* part, s32 index)
{
    ggAvatarHead* avatar = s_Avatar();
    ggAvatarHeadPart* used = avatar ? UsedMesh(*avatar, part) : nullptr;
    if (!used)
        return;
    // Narrowed to 16 bits before the range test. With 4 textures, 2 stays 2, while 4 and -1 (which
    // becomes 65535) fall back to texture 0; 65537 wraps to 1. SetBodyPartMesh, in contrast,
    // ignores an index out of range.
    const u16 chosen = (u16)index;
    used->SetTexture(chosen < used->GetTextureCount() ? chosen : 0u);
}

const char* ascAvatarEditorAPI::GetAvailableSkinColors()
{
    ggAvatarHead* avatar = s_Avatar();
    if (!avatar)
        return nullptr;
    const u8 sex = avatar->GetSex();
    std::string folder = ggAvatarHeadPart::GetTextureFolder(sex).c_str();
    folder.append("/").append(ggAvatarHeadUtils::GetFileWord(ggAvatarHeadUtils::k_ChannelDiffuse));
    std::string prefix = "z_";
    prefix.append(ggAvatarHeadTypes::GetSexCode(sex)).append("_head_");
    const std::string suffix = "_dif.tga";
    std::string pattern = prefix;
    pattern.append("*").append(suffix);
    oxVString files;
    oxFileFunc::ListFilesToVector(files, oxString(folder.c_str()), oxString(pattern.c_str()));
    // Lowered only after the pattern was built, so the file search uses the original spelling
    // while the comparisons below ignore case. The suffix is in lower case already.
    for (char& c : prefix)
        c = (char)std::tolower((unsigned char)c);
    std::string text;
    for (u32 i = 0; i < files.size(); ++i)
    {
        const std::string name = files[i].c_str();
        std::string lower = name;
        for (char& c : lower)
            c = (char)std::tolower((unsigned char)c);
        // Searched anywhere in the name, so text in front of the prefix, such as a folder, does no
        // harm.
        const size_t start = lower.find(prefix);
        if (start == std::string::npos)
            continue;
        const size_t from = start + prefix.size();
        // Starting after the prefix keeps the two matches from overlapping, so the length taken
        // below cannot be negative.
        const size_t end = lower.find(suffix, from);
        if (end == std::string::npos)
            continue;
        // Cut from the untouched name to keep its capitals; the positions fit because lowering
        // changes no length. If the sex code were "ma", "Z_MA_head_Tan_dif.tga" would add "Tan|".
        // Each entry ends with a bar, the last one included.
        text.append(name, from, end - from).append("|");
    }
    return Result(oxString(text.c_str()));
}

s32 ascAvatarEditorAPI::GetSkinColor()
{
    ggAvatarHead* avatar = s_Avatar();
    // -1 means no avatar, since 0 may be a real skin index.
    return avatar ? (s32)avatar->GetHeadSkinIndex() : -1;
}

void ascAvatarEditorAPI::SetSkinColor(const char* skin)
{
    if (ggAvatarHead* avatar = s_Avatar(); avatar && skin)
        avatar->SetSkinColor(oxString(skin));
}

void ascAvatarEditorAPI::CreateCache()
{
    ggAvatarHead* avatar = s_Avatar();
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    ggAvatarHeadManager* heads = graphics ? graphics->GetAvatarHeadManager() : nullptr;
    const snetNetworkManager* network = snetNetworkManager::s_FindInstance();
    // The graph engine is tested here because it is dereferenced in the call below. The network
    // manager may be missing, and an empty login name is then used.
    if (!avatar || !heads || !avatar->GetGraphEngine())
        return;
    // The manager names the file by a hash of the login name, so the network's text never
    // becomes a path.
    heads->CreateCache(avatar, network ? network->GetLoginName() : oxString(), *avatar->GetGraphEngine(), true);
}

void ascAvatarEditorAPI::PutInGame()
{
    if (vbStateAvatarEditor* editor = s_EditorState())
        editor->TakePortrait();
}

namespace
{
// Whether a script's path may be read or written with that path type; false with an Error
// naming the function otherwise.
bool AllowedPath(const char* function, const std::string& name, s32 type)
{
    // The type is a plain number from the script, so its range is checked here, before the callers
    // cast it to the path type. The test against 0 comes first because the cast to u32 follows it.
    if (type >= 0 && (u32)type < oxPathTypeValues::E_PATH_TYPE_COUNT && oxIsConfinedPath(name))
        return true;
    // The logged path is cut at 260 characters, as a script may pass one of any length.
    OX_ERROR(kModule,
             "AvatarEditor:%s: \"%.260s\" (path type %d) refused: a path must be relative and below "
             "its folder, without \"..\"",
             function, name.c_str(), type);
    return false;
}

} // namespace

bool ascAvatarEditorAPI::ReadFile(const char* function, const char* path, s32 type, bool body)
{
    ggAvatarHead* avatar = s_Avatar();
    if (!avatar)
        return false;
    // Building a std::string from a null pointer is undefined, so null is turned into an empty
    // path and goes through the same check.
    const std::string name = path ? path : "";
    if (!AllowedPath(function, name, type))
        return false;
    oxFile file;
    // A missing file ends here quietly with false, without an attempt to open it.
    if (!oxFileFunc::FileExist(oxString(name.c_str()), (oxEPathType)type) ||
        !file.Open(oxString(name.c_str()), oxString("rb"), (oxEPathType)type))
        return false;
    // SerializeBody serves both reading and writing, and the stream's mode decides which, so it
    // must be set before the avatar touches the file.
    file.SetSerializeMode(oxStreamIO::E_IO_READ);
    if (body)
    {
        // The body read applies its morph level; the current skin colour is laid again over it.
        if (avatar->SerializeBody(file))
        {
            // Kept in a local so that the argument stays unchanged while the avatar sets its
            // colour.
            const oxString skin = avatar->GetSkinColor();
            avatar->SetSkinColor(skin);
        }
    }
    else
        avatar->Load(file);
    file.Close();
    return true;
}

bool ascAvatarEditorAPI::WriteFile(const char* function, const char* path, s32 type, bool body)
{
    ggAvatarHead* avatar = s_Avatar();
    if (!avatar)
        return false;
    const std::string name = path ? path : "";
    if (!AllowedPath(function, name, type))
        return false;
    // Refused with an error although the file would go to the documents folder anyway, so that a
    // script asking for the install folder finds out instead of having its file land elsewhere.
    if (type == oxPathTypeValues::E_INSTALL || type == oxPathTypeValues::E_PROGRAM_FILES)
    {
        OX_ERROR(kModule, "AvatarEditor:%s: \"%s\" refused: avatars are saved in the user folders, not path type %d",
                 function, name.c_str(), type);
        return false;
    }
    // Whatever user folder is asked, avatars are saved in the documents folder.
    const oxEPathType saved = oxPathTypeValues::E_PERSONAL;
    // Opening a file for writing does not create its folders, so a path such as "a/b.dat" needs
    // "a" to exist first.
    oxFileFunc::CreateParentDirectory(oxString(name.c_str()), saved);
    oxFile file;
    if (!file.Open(oxString(name.c_str()), oxString("wb"), saved))
        return false;
    file.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    const bool ok = body ? avatar->SerializeBody(file) : avatar->SerializeAvatar(file);
    file.Close(!ok);
    return true;
}

// Reads the install folder, whereas every save goes to the documents folder. Loading a saved
// avatar back therefore takes LoadEx with the number of E_PERSONAL.
bool ascAvatarEditorAPI::Load(const char* path) { return ReadFile("Load", path, oxPathTypeValues::E_INSTALL, false); }
bool ascAvatarEditorAPI::Save(const char* path)
{
    // The type given here only has to pass the checks in WriteFile, which then saves under
    // E_PERSONAL.
    return WriteFile("Save", path, oxPathTypeValues::E_LOCAL_APPDATA, false);
}
bool ascAvatarEditorAPI::LoadBody(const char* path)
{
    return ReadFile("LoadBody", path, oxPathTypeValues::E_INSTALL, true);
}
// The body is saved in the documents folder, as every save: the install folder stays read-only.
bool ascAvatarEditorAPI::SaveBody(const char* path)
{
    return WriteFile("SaveBody", path, oxPathTypeValues::E_PERSONAL, true);
}
// In the four Ex functions the type comes from the script unchecked and is validated by
// AllowedPath before any file is touched.
bool ascAvatarEditorAPI::LoadEx(const char* path, s32 type) { return ReadFile("LoadEx", path, type, false); }
bool ascAvatarEditorAPI::SaveEx(const char* path, s32 type) { return WriteFile("SaveEx", path, type, false); }
bool ascAvatarEditorAPI::LoadBodyEx(const char* path, s32 type) { return ReadFile("LoadBodyEx", path, type, true); }
bool ascAvatarEditorAPI::SaveBodyEx(const char* path, s32 type) { return WriteFile("SaveBodyEx", path, type, true); }

f32 ascAvatarEditorAPI::GetMorphology()
{
    ggAvatarHead* avatar = s_Avatar();
    // A maximum of 0 would make the division below a division by zero.
    if (!avatar || avatar->GetMorphMax() == 0)
        return 0.f;
    // Both sides are converted first, as an integer division would give 0 for every level below
    // the maximum. Level 30 of 120 gives 0.25.
    return (f32)avatar->GetMorphValue() / (f32)avatar->GetMorphMax();
}

void ascAvatarEditorAPI::SetMorphology(f32 value)
{
    ggAvatarHead* avatar = s_Avatar();
    if (!avatar)
        return;
    // Truncated toward zero and taken as 16 bits: a level above the maximum (values above 1,
    // or a product of -1 or less, which wraps) is ignored by the avatar.
    const s32 level = (s32)((f32)avatar->GetMorphMax() * value);
    // With a maximum of 100, 0.75 gives level 75, 1.5 gives 150, which is above the maximum, and
    // -0.025 gives -2, which becomes 65534 as u16.
    avatar->SetMorphology((u16)level, true);
}

void ascAvatarEditorAPI::SetSex(bool male)
{
    if (ggAvatarHead* avatar = s_Avatar())
        avatar->SetSex(male ? ggEAvatarHeadSexType_MA : ggEAvatarHeadSexType_FA, true);
}

bool ascAvatarEditorAPI::GetSex()
{
    ggAvatarHead* avatar = s_Avatar();
    // Without an avatar the answer is true, the same as for a male one, so true alone does not
    // prove that an avatar exists.
    return avatar ? avatar->GetSex() == ggEAvatarHeadSexType_MA : true;
}

bool ascAvatarEditorAPI::IsDeserialized()
{
    ggAvatarHead* avatar = s_Avatar();
    return avatar && avatar->IsDeserialized();
}

void ascAvatarEditorAPI::SetAnimationState(bool animate)
{
    // Goes to the editor state itself and not to its avatar, so it works even while the state
    // holds none.
    if (vbStateAvatarEditor* editor = s_EditorState())
        editor->SetAnimate(animate);
}
