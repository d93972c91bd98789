#include "ssfCoSurfacePosition.h"

ssfCoSurfacePosition::ssfCoSurfacePosition() { BindPool("SSFCOSURFACEPOSITION"); }

ssfCoSurfacePosition::~ssfCoSurfacePosition() = default;
