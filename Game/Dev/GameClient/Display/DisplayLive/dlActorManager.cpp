#include "dlActorManager.h"

dlActorManager::dlActorManager() { m_sName = "dlActorManager"; }

dlActorManager::~dlActorManager() = default;
