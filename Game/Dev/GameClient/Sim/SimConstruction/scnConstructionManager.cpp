#include "scnConstructionManager.h"

scnConstructionManager::scnConstructionManager() { m_sName = "scnConstructionManager"; }

scnConstructionManager::~scnConstructionManager() = default;

void scnConstructionManager::Update(const cglTimeDesc& time) { (void)time; }
