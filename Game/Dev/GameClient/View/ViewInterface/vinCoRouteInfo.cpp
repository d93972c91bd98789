#include "vinCoRouteInfo.h"

vinCoRouteInfo::vinCoRouteInfo() { BindPool("VINCOROUTEINFO"); }

vinCoRouteInfo::~vinCoRouteInfo() = default;
