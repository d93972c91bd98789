#include "saSimAlertManager.h"

saSimAlertManager::saSimAlertManager()
{
    m_sName = "saSimAlertManager";
}

saSimAlertManager::~saSimAlertManager() = default;
