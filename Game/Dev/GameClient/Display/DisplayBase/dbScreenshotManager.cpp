#include "dbScreenshotManager.h"

dbScreenshotManager::dbScreenshotManager() { m_sName = "dbScreenshotManager"; }

dbScreenshotManager::~dbScreenshotManager() = default;
