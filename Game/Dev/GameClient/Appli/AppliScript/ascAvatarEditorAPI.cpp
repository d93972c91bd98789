#include "ascAvatarEditorAPI.h"

#include "oxMem.h"
#include "vbStateAvatarEditor.h"
#include "vbStateManager.h"

ascScriptBaseAPI* ascAvatarEditorAPI::s_Create() { return OX_NEW(1) ascAvatarEditorAPI(); }

bool ascAvatarEditorAPI::Register()
{
    RegisterTable("AvatarEditor");
    RegisterFunction("AvatarEditor", "PutInGame", &ascAvatarEditorAPI::PutInGame);
    RegisterFunction("AvatarEditor", "SetAnimationState", &ascAvatarEditorAPI::SetAnimationState);
    return ascScriptBaseAPI::Register();
}

vbStateAvatarEditor* ascAvatarEditorAPI::s_EditorState()
{
    vbStateManager* states = vbStateManager::s_FindInstance();
    return states ? dynamic_cast<vbStateAvatarEditor*>(states->GetStateAt(vbEStateType_AVATAR_EDITOR)) : nullptr;
}

void ascAvatarEditorAPI::PutInGame()
{
    if (vbStateAvatarEditor* editor = s_EditorState())
        editor->TakePortrait();
}

void ascAvatarEditorAPI::SetAnimationState(bool animate)
{
    if (vbStateAvatarEditor* editor = s_EditorState())
        editor->SetAnimate(animate);
}
