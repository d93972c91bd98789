#pragma once
// The script table Editor: the edited building layout saved to and opened from
// a file, and layout files converted, through the editor managers.
#include "ascScriptBaseAPI.h"

class ascEditorAPI : public ascScriptBaseAPI
{
public:
    ascEditorAPI() = default;
    ~ascEditorAPI() override = default;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    bool Register() override;

    // Editor:SaveLayout(file) and Editor:OpenLayout(file): a light userdata of
    // address 1 on success, null on failure (test it with Manager:IsNullPointer).
    // Opening clears the edited layout first.
    void* SaveLayout(const char* file);
    void* OpenLayout(const char* file);
    // Editor:ConvertLayout(layout, definition): true when the converted layout was written.
    bool ConvertLayout(const char* layout, const char* definition);
};
