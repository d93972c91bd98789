#include "lmcMacroManager.h"

lmcMacroManager::lmcMacroManager() { m_sName = "lmcMacroManager"; }

lmcMacroManager::~lmcMacroManager() = default;
