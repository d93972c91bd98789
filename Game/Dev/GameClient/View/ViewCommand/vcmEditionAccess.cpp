/*
 * Looks up what edition commands act on and applies entity lists to it. The cursor and placement
 * managers come from the view context or else from the live instance; the element tool comes from
 * the placement manager, and both cursor lookups fall back on that tool's cursor. Nothing is
 * cached here, so a result can be null on one call and set on the next. The list helpers pass
 * their entities through vcmIsEntityAlive first and return how many were dropped, a count that
 * vcmWarnGoneEntities turns into a message.
 */
#include "vcmEditionAccess.h"

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "oxLog.h"
#include "v3Cursor.h"
#include "v3CursorBuildingEditor.h"
#include "v3CursorManager.h"
#include "vbViewManager.h"
#include "vcmCommandBase.h"
#include "vplPSPlacement.h"
#include "vplPlacementEditorElement.h"
#include "vplPlacementManager.h"

namespace
{
v3CursorManager* vcmEditionCursorManager()
{
    const vbViewManager* view = vcmCommandBase::GetViewContext().m_pViewManager;
    v3CursorManager* owned = view ? view->GetCursorManager() : nullptr;
    return owned ? owned : v3CursorManager::s_FindInstance();
}
} // namespace

vplPlacementManager* vcmEditionPlacementManager()
{
    const vbViewManager* view = vcmCommandBase::GetViewContext().m_pViewManager;
    vplPlacementManager* owned = view ? view->GetPlacementManager() : nullptr;
    return owned ? owned : vplPlacementManager::s_FindInstance();
}

vplPlacementEditorElement* vcmEditorElementTool()
{
    vplPlacementManager* manager = vcmEditionPlacementManager();
    // The slot exists only when the count is above its index; a count equal to the index is still
    // one short.
    if (!manager || manager->GetPlacementCount() <= (u32)vplEPlacementType_EDITORELEMENT)
        return nullptr;
    return dynamic_cast<vplPlacementEditorElement*>(manager->GetPlacement(vplEPlacementType_EDITORELEMENT));
}

v3Cursor* vcmEditionCursor()
{
    if (const v3CursorManager* cursors = vcmEditionCursorManager())
        if (v3Cursor* current = cursors->GetCursorState())
            return current;
    const vplPlacementEditorElement* tool = vcmEditorElementTool();
    return tool ? tool->GetCursor() : nullptr;
}

v3CursorBuildingEditor* vcmBuildingEditorCursor()
{
    if (const v3CursorManager* cursors = vcmEditionCursorManager())
        if (auto* editor = dynamic_cast<v3CursorBuildingEditor*>(cursors->GetCursorByIndex(2)))
            return editor;
    const vplPlacementEditorElement* tool = vcmEditorElementTool();
    return tool ? tool->GetCursor() : nullptr;
}

ceEntity* vcmEntityUnderPlacement()
{
    vplPlacementManager* manager = vcmEditionPlacementManager();
    return manager ? manager->GetState().m_pEntity : nullptr;
}

bool vcmIsEntityAlive(const ceEntity* entity)
{
    if (!entity)
        return false;
    const ceEntityManager* entities = ceEntityManager::s_FindInstance();
    return !entities || entities->HasEntity(entity);
}

oxVector<ceEntity*> vcmEditionSelection()
{
    const v3Cursor* cursor = vcmEditionCursor();
    return cursor ? cursor->GetSelection() : oxVector<ceEntity*>();
}

// The living entities keep their order and their duplicates. The count is returned even when there
// is no cursor to receive the list.
u32 vcmSetEditionSelection(const oxVector<ceEntity*>& entities)
{
    oxVector<ceEntity*> alive;
    u32 gone = 0;
    for (ceEntity* entity : entities)
    {
        if (vcmIsEntityAlive(entity))
            alive.push_back(entity);
        else
            ++gone;
    }
    if (v3Cursor* cursor = vcmEditionCursor())
        cursor->SetSelection(alive);
    return gone;
}

u32 vcmSwitchEditionEntities(const oxVector<ceEntity*>& entities, bool enable)
{
    ceEntityManager* manager = ceEntityManager::s_FindInstance();
    u32 gone = 0;
    for (ceEntity* entity : entities)
    {
        // Tested before IsEnabled, because a kept pointer may outlive its entity and must not be
        // dereferenced then.
        if (!vcmIsEntityAlive(entity))
        {
            ++gone;
            continue;
        }
        // An entity already in the wanted state is left alone and does not count as gone.
        if (entity->IsEnabled() == enable)
            continue;
        if (manager)
            enable ? manager->EnableEntity(entity) : manager->DisableEntity(entity);
        else
            enable ? entity->Enable() : entity->Disable();
    }
    return gone;
}

void vcmWarnGoneEntities(const char* module, const char* command, u32 gone)
{
    if (gone)
        OX_WARNING(module, "[%s] : %u entit%s of the edition no longer exist and are skipped", command, gone,
                   gone == 1 ? "y" : "ies");
}
