/*
 * Gives the list base the manager's name and the tourist component's pool name.
 */
#include "pesGemTouristManager.h"

pesGemTouristManager::pesGemTouristManager()
    : pesComponentListManager<pesCoGemTourist>(s_szManagerName, pesCoGemTourist::s_szPoolName)
{}

pesGemTouristManager::~pesGemTouristManager() = default;
