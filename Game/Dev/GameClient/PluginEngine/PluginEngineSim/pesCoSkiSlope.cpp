/*
 * Binds each ski slope component to its pool, by name, on construction.
 */
#include "pesCoSkiSlope.h"

pesCoSkiSlope::pesCoSkiSlope() { BindPool(s_szPoolName); }

pesCoSkiSlope::~pesCoSkiSlope() = default;
