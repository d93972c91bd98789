#include "lsmReportManager.h"

lsmReportManager::lsmReportManager() { m_sName = "lsmReportManager"; }

lsmReportManager::~lsmReportManager() = default;
