#include "dltLayoutManager.h"

dltLayoutManager::dltLayoutManager() { m_sName = "dltLayoutManager"; }

dltLayoutManager::~dltLayoutManager() = default;
