/*
 * Supplies a manager whose four life-cycle steps do no work and report success; its registries
 * come from the base cmRegistrySet.
 */
#include "amaClassIdentificationManager.h"

#include "oxLog.h"

amaClassIdentificationManager::amaClassIdentificationManager() {}

amaClassIdentificationManager::~amaClassIdentificationManager() {}

bool amaClassIdentificationManager::Init() { return true; }
bool amaClassIdentificationManager::Exit() { return true; }
bool amaClassIdentificationManager::Ignite(const cmIgniteContext&) { return true; }
bool amaClassIdentificationManager::Stop() { return true; }
