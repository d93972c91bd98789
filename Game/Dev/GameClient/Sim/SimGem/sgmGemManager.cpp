#include "sgmGemManager.h"

#include "stPath.h"

sgmGemManager::sgmGemManager() = default;

sgmGemManager::~sgmGemManager() = default;

bool sgmGemManager::IsGemType(s32 gemType) { return gemType == E_GEM_TYPE_ANY; }

std::shared_ptr<stPathAttachment> sgmGemManager::MakePathAttachment() { return {}; }
