#include "stGemRouteManager.h"

stGemRouteManager::stGemRouteManager() = default;

stGemRouteManager::~stGemRouteManager() = default;

bool stGemRouteManager::IsGemType(s32 gemType) { return gemType == E_GEM_TYPE_ANY || gemType == E_GEM_TYPE_ROUTE; }
