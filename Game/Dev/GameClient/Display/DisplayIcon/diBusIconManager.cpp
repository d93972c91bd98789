#include "diBusIconManager.h"

diBusIconManager::diBusIconManager() { m_sName = "diBusIconManager"; }

diBusIconManager::~diBusIconManager() = default;
