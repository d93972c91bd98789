#include "diIconManager.h"

diIconManager::diIconManager() { m_sName = "diIconManager"; }

diIconManager::~diIconManager() = default;

void diIconManager::Update(f32) {}
