#include "lsmSelectionManager.h"

lsmSelectionManager::lsmSelectionManager() { m_sName = "lsmSelectionManager"; }

lsmSelectionManager::~lsmSelectionManager() = default;
