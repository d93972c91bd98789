#pragma once
// What the building editor's commands act on: the placement manager, the current
// cursor, the building-editor cursor and its element tool, each found through the
// view context when it has them, else the live ones; and whether an entity a
// command keeps is still alive.
#include "oxVector.h"

class ceEntity;
class v3Cursor;
class v3CursorBuildingEditor;
class vplPlacementEditorElement;
class vplPlacementManager;

vplPlacementManager* vcmEditionPlacementManager();
vplPlacementEditorElement* vcmEditorElementTool();
// The cursor manager's current cursor, else the cursor the element tool follows.
v3Cursor* vcmEditionCursor();
// The cursor manager's building-editor cursor, else the one the element tool follows.
v3CursorBuildingEditor* vcmBuildingEditorCursor();
// The entity under placement; null when none.
ceEntity* vcmEntityUnderPlacement();
// The entity manager still lists the entity (always true without a manager).
bool vcmIsEntityAlive(const ceEntity* entity);
// The cursor's selection, or an empty one without a cursor.
oxVector<ceEntity*> vcmEditionSelection();
// The selection becomes the living entities of the list; nothing without a cursor.
// Returns how many listed entities were gone.
u32 vcmSetEditionSelection(const oxVector<ceEntity*>& entities);
// Enables (enable true) or disables the living listed entities that are not so yet,
// through the entity manager when there is one; returns how many were gone.
u32 vcmSwitchEditionEntities(const oxVector<ceEntity*>& entities, bool enable);
// One Warning on the module naming the command when entities were gone.
void vcmWarnGoneEntities(const char* module, const char* command, u32 gone);
