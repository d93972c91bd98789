#include "dlvLevelManager.h"

dlvLevelManager::dlvLevelManager() { m_sName = "dlvLevelManager"; }

dlvLevelManager::~dlvLevelManager() = default;
