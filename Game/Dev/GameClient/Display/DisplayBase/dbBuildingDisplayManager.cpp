#include "dbBuildingDisplayManager.h"

dbBuildingDisplayManager::dbBuildingDisplayManager() { m_sName = "dbBuildingDisplayManager"; }

dbBuildingDisplayManager::~dbBuildingDisplayManager() = default;

void dbBuildingDisplayManager::Update(const cglTimeDesc&) {}
