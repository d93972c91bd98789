#pragma once
// The zone component speaks of the zone conditions of its generated content as dependencies: a
// dependency is a condition group, its items no-placement conditions.
#include "vplzZoneCondition.h"

using vplzPlacementDependency = vplzConditionGroup;
using vplzPlacementDependencyItem = vplzNoPlacementCondition;
