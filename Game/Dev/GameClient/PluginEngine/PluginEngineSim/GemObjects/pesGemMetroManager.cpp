/*
 * Passes the metro names to the configured route gem.
 */
#include "pesGemMetroManager.h"

pesGemMetroManager::pesGemMetroManager()
    : pesGemRouteConfigured("pesGemMetroManager", "GemMetro", "Metro", s_szConfigFile, "MetroLineColor")
{}
