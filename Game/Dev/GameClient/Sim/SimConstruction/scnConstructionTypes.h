#pragma once
// A building's life cycle (plot, site, service, demolition) and its look in service.
#include "oxEnumText.h"

OX_ENUM(scnEConstructionState, scnEConstructionState_EMPTY = 0, scnEConstructionState_CONSTRUCTING,
        scnEConstructionState_NORMAL, scnEConstructionState_DESTROYING, scnEConstructionState_UPGRADING,
        scnEConstructionState_COUNT)

OX_ENUM(scnEDeteriorationState, scnEDeteriorationState_Clean = 0, scnEDeteriorationState_Damaged,
        scnEDeteriorationState_Deserted)
