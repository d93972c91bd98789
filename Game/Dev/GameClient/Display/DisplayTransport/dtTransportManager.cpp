#include "dtTransportManager.h"

dtTransportManager::dtTransportManager() { m_sName = "dtTransportManager"; }

dtTransportManager::~dtTransportManager() = default;
