/*
 * Names the manager; its tick leaves the time untouched and does nothing.
 */
#include "dltLayoutManager.h"

dltLayoutManager::dltLayoutManager() { m_sName = "dltLayoutManager"; }

dltLayoutManager::~dltLayoutManager() = default;

void dltLayoutManager::Update(const cglTimeDesc&) {}
