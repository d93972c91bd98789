/*
 * Sets the manager's name and adds no other behaviour to its bases.
 */
#include "dbEditorDisplayManager.h"

dbEditorDisplayManager::dbEditorDisplayManager() { m_sName = "dbEditorDisplayManager"; }

dbEditorDisplayManager::~dbEditorDisplayManager() = default;
