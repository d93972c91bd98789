#include "pesCoGemTourismBuilding.h"

pesCoGemTourismBuilding::pesCoGemTourismBuilding() { BindPool(s_szPoolName); }

pesCoGemTourismBuilding::~pesCoGemTourismBuilding() = default;
