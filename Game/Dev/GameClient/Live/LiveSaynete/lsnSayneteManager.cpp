#include "lsnSayneteManager.h"

lsnSayneteManager::lsnSayneteManager() { m_sName = "lsnSayneteManager"; }

lsnSayneteManager::~lsnSayneteManager() = default;
