/*
 * Binds each ski line component to its pool, by name, on construction.
 */
#include "pesCoSkiLine.h"

pesCoSkiLine::pesCoSkiLine() { BindPool(s_szPoolName); }

pesCoSkiLine::~pesCoSkiLine() = default;
