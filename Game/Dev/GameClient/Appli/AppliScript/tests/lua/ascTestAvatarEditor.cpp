// The Test table's avatar editor probes: the running game's avatar editor state given the avatar
// built from the shipped body model (or none), and a bone constraint read on either side, so that
// the AvatarEditor table's rows run on a real avatar.
#include "ascTestAvatarEditor.h"

#include "LuaPlus.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "ggAvatarHead.h"
#include "ggAvatarHeadBone.h"
#include "ggAvatarHeadRef.h"
#include "ggManager.h"
#include "oxMem.h"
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
}
