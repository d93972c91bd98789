/*
 * Draws the landscape editor's brush when the cursor manager renders, provided the whole chain is
 * there: context, landscape cursor, graphics root, editor, engine and active camera. A missing
 * link means no brush, not an error.
 */
#include "dbCursorLandscapeEditDisplay.h"

#include "dbCursorManager.h"
#include "dbDisplayLinks.h"
#include "ggManager.h"
#include "ledManager.h"
#include "mgEngineDx.h"
#include "mgViewport.h"

void dbCursorLandscapeEditDisplay::Render()
{
    const dbCursorManager* cursor = s_GetContext();
    if (!cursor || cursor->GetCursorType() != dbCursorType_LANDSCAPE)
        return;
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    ledManager* editor = graphics ? graphics->GetLandscapeEditor() : nullptr;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgCamera camera;
    if (!editor || !engine || !dbDisplayLinks::s_Get().ActiveCamera(camera))
        return;
    const mgViewport viewport = engine->GetViewport();
    editor->RenderBrush(camera, viewport);
}
