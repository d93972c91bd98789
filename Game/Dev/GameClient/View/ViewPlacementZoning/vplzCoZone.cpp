#include "vplzCoZone.h"

vplzCoZone::vplzCoZone() : ssfCoSurfacePosition("VPLZCOZONE") {}

vplzCoZone::vplzCoZone(const char* poolName) : ssfCoSurfacePosition(poolName) {}

vplzCoZone::~vplzCoZone() = default;

void vplzCoZone::CheckSection(const vplPSPlacement&, vplPlacementState&) {}
