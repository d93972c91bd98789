#include "dbTerraformDisplayManager.h"

dbTerraformDisplayManager::dbTerraformDisplayManager() { m_sName = "dbTerraformDisplayManager"; }

dbTerraformDisplayManager::~dbTerraformDisplayManager() = default;

void dbTerraformDisplayManager::Render(const cglTimeDesc&) {}
