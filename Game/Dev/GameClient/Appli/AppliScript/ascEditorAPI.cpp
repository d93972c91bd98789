/*
 * Registers the Editor table and forwards its functions to the editor managers, which do the file
 * work. Each call looks its manager up afresh and reports failure when there is none. Saving and
 * opening share one manager call, told apart by its bool argument, and answer through the same
 * handle conversion; ConvertLayout goes to the other manager and answers a plain bool.
 */
#include "ascEditorAPI.h"

#include <cstdint>

#include "ebEditableDataManager.h"
#include "ebEditorManager.h"
#include "oxMem.h"

namespace
{
// The handle a layout operation answers: address 1 when it succeeded, null otherwise.
void* EditorResult(bool success) { return success ? reinterpret_cast<void*>(uintptr_t(1)) : nullptr; }
} // namespace

ascScriptBaseAPI* ascEditorAPI::s_Create() { return OX_NEW(1) ascEditorAPI(); }

bool ascEditorAPI::Register()
{
    const char* t = "Editor";
    RegisterTable(t);
    RegisterFunction(t, "SaveLayout", &ascEditorAPI::SaveLayout,
                     "done = Editor:SaveLayout(file)\t Saves the edited layout; a null handle when it failed");
    RegisterFunction(t, "OpenLayout", &ascEditorAPI::OpenLayout,
                     "done = Editor:OpenLayout(file)\t Clears the edited layout and opens the file; a null handle "
                     "when it failed");
    RegisterFunction(t, "ConvertLayout", &ascEditorAPI::ConvertLayout,
                     "done = Editor:ConvertLayout(layout, definition)\t Converts the layout file by the definition "
                     "file");
    return ascScriptBaseAPI::Register();
}

void* ascEditorAPI::SaveLayout(const char* file)
{
    ebEditorManager* editor = ebEditorManager::s_FindInstance();
    return EditorResult(editor && editor->LoadOrSaveLayout(file, true));
}

void* ascEditorAPI::OpenLayout(const char* file)
{
    ebEditorManager* editor = ebEditorManager::s_FindInstance();
    if (!editor)
        return EditorResult(false);
    // The scene is cleared before the load's result is known, so a failed open has already dropped
    // the edited layout.
    editor->ClearScene();
    return EditorResult(editor->LoadOrSaveLayout(file, false));
}

bool ascEditorAPI::ConvertLayout(const char* layout, const char* definition)
{
    ebEditableDataManager* data = ebEditableDataManager::s_FindInstance();
    return data && data->ConvertLayoutFile(layout, definition);
}
