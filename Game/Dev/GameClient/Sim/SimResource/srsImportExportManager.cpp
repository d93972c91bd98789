#include "srsImportExportManager.h"

srsImportExportManager::srsImportExportManager() { m_sName = "srsImportExportManager"; }

srsImportExportManager::~srsImportExportManager() = default;
