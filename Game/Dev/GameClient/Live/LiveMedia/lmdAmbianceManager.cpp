#include "lmdAmbianceManager.h"

lmdAmbianceManager::lmdAmbianceManager() { m_sName = "lmdAmbianceManager"; }

lmdAmbianceManager::~lmdAmbianceManager() = default;
