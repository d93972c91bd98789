/*
 * Passes the section's pool name and design-file name to the base.
 */
#include "pesPsSkiLinePool.h"

pesPsSkiLinePool::pesPsSkiLinePool() : pesSectionPool<pesPsSkiLine>(s_szPoolName, pesPsSkiLine::s_szName) {}
