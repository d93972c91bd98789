// The Test table's avatar editor probes: the running game's avatar editor state given the avatar
// built from the shipped body model (or none), and a bone constraint read on either side, so that
// the AvatarEditor table's rows run on a real avatar.
#include "ascTestAvatarEditor.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "LuaPlus.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "ggAvatarHead.h"
#include "ggAvatarHeadBone.h"
#include "ggAvatarHeadRef.h"
#include "ggManager.h"
#include "oxMem.h"
#include "oxPath.h"
#include "vbStateAvatarEditor.h"
#include "vbStateManager.h"

extern "C"
{
#include <lauxlib.h>
}

namespace
{
vbStateAvatarEditor* EditorState(lua_State* L)
{
    vbStateManager* states = vbStateManager::s_FindInstance();
    vbStateAvatarEditor* editor =
        states ? dynamic_cast<vbStateAvatarEditor*>(states->GetStateAt(vbEStateType_AVATAR_EDITOR)) : nullptr;
    if (!editor)
        luaL_error(L, "no avatar editor state: the test needs the city fixture");
    return editor;
}

// Test:AvatarEditorStart(): the editor state holds a new avatar of the shipped male body model.
int AvatarEditorStart(lua_State* L)
{
    vbStateAvatarEditor* editor = EditorState(L);
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    sgGraphEngine* engine = graphics ? graphics->GetGraphEngine().Get() : nullptr;
    if (!engine)
        return luaL_error(L, "no graph engine");
    sgNodePtr model = engine->LoadGraph(oxString(vbStateAvatarEditor::s_szAvatarModel), true);
    oxRefPtr<ggAvatarHead> avatar(OX_NEW(20) ggAvatarHead());
    avatar->SetGraphEngine(engine);
    if (!model || !avatar->LoadFromNode(model, *engine))
        return luaL_error(L, "the body model %s does not load", vbStateAvatarEditor::s_szAvatarModel);
    editor->SetAvatar(avatar);
    return 0;
}

// Test:AvatarEditorStop(): the editor state without an avatar.
int AvatarEditorStop(lua_State* L)
{
    EditorState(L)->SetAvatar(oxRefPtr<ggAvatarHead>());
    return 0;
}

// Test:AvatarBone(name, index, right): the constraint's value on the left entry or the right one.
int AvatarBone(lua_State* L)
{
    const char* name = luaL_checkstring(L, 2);
    const u32 index = (u32)luaL_checknumber(L, 3);
    const bool right = lua_toboolean(L, 4) != 0;
    ggAvatarHead* avatar = EditorState(L)->GetAvatar();
    ggAvatarHeadRef* bones = avatar ? avatar->GetBoneConstraints() : nullptr;
    ggAvatarHeadBone* bone = bones ? bones->FindBone(oxString(name), false) : nullptr;
    // The right side: the left entry's linked twin, else the right-side entry of that name.
    if (bone && right)
        bone = bone->GetMirror() ? bone->GetMirror() : bones->FindBone(oxString(name), true);
    if (!bone || index >= bone->GetConstraintCount())
        return luaL_error(L, "no constraint %d of bone %s", (int)index, name);
    lua_pushnumber(L, bone->GetConstraints()[index]->GetValue());
    return 1;
}
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Test:AvatarFileGolden(path, type, name): "" when the bytes of the user file equal the golden
// file tests/golden/<name> (rewritten first when TF_UPDATE_GOLDEN is 1), else where they differ.
int AvatarFileGolden(lua_State* L)
{
    const std::string file = luaL_checkstring(L, 2);
    const int type = (int)luaL_checknumber(L, 3);
    const std::string name = luaL_checkstring(L, 4);
    if (name.find_first_of("/\\") != std::string::npos || name.rfind("avatar_", 0) != 0)
        return luaL_error(L, "no golden file named %s", name.c_str());
    const std::string actual = ReadAll(oxUniFileFunc::GetFolderUtf8((oxEPathType)type) + "/" + file);
    const std::string golden = std::string(TF_SCRIPT_TEST_DIR) + "/../golden/" + name;
    const char* update = std::getenv("TF_UPDATE_GOLDEN");
    if (update && std::string(update) == "1")
        std::ofstream(golden, std::ios::binary) << actual;
    const std::string want = ReadAll(golden);
    std::string result;
    if (want != actual)
    {
        size_t at = 0;
        while (at < want.size() && at < actual.size() && want[at] == actual[at])
            ++at;
        char text[160];
        std::snprintf(text, sizeof(text), "%s: %zu bytes, golden %s %zu bytes, first difference at byte %zu",
                      file.c_str(), actual.size(), name.c_str(), want.size(), at);
        result = text;
    }
    lua_pushstring(L, result.c_str());
    return 1;
}
} // namespace

void ascRegisterAvatarEditorProbes()
{
    csScriptManager* scripts = csScriptManager::s_GetInstance();
    if (!scripts)
        return;
    LuaPlus::LuaObject meta = scripts->GetLuaState()->GetLuaState()->GetGlobal("MetaTest");
    meta.Register("AvatarEditorStart", &AvatarEditorStart);
    meta.Register("AvatarEditorStop", &AvatarEditorStop);
    meta.Register("AvatarBone", &AvatarBone);
    meta.Register("AvatarFileGolden", &AvatarFileGolden);
}
