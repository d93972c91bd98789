#include "mktCommercialManager.h"

mktCommercialManager::mktCommercialManager() = default;

mktCommercialManager::~mktCommercialManager() = default;
