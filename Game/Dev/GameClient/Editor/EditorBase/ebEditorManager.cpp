#include "ebEditorManager.h"

ebEditorManager::ebEditorManager() { m_sName = "ebEditorManager"; }

ebEditorManager::~ebEditorManager() = default;
