#pragma once
// The script table AvatarEditor, as far as the avatar editor state serves it:
// the portrait and its packing ("PutInGame") and the avatar's animation switch.
#include "ascScriptBaseAPI.h"

class vbStateAvatarEditor;

class ascAvatarEditorAPI : public ascScriptBaseAPI
{
public:
    ascAvatarEditorAPI() = default;
    ~ascAvatarEditorAPI() override = default;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    bool Register() override;

    // AvatarEditor:PutInGame(): the editor state's portrait; nothing without the state.
    void PutInGame();
    // AvatarEditor:SetAnimationState(on): whether the edited avatar animates.
    void SetAnimationState(bool animate);

private:
    static vbStateAvatarEditor* s_EditorState();
};
