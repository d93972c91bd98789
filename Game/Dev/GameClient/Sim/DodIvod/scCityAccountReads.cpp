#include "scCityAccountReads.h"

namespace
{
// Constant-initialised, so it is empty before any static constructor runs.
constinit scCityAccountReads s_CityAccountReads;
} // namespace

scCityAccountReads& scCityAccountReads::s_Get() { return s_CityAccountReads; }
