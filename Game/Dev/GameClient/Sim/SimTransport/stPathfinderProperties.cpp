/*
 * Registers two pathfinder variables with the property set, one through a getter and setter, one
 * directly by member.
 */
#include "mpPropertySet.h"
#include "stPathfinder.h"

void stPathfinder::s_FillPropertySet(mpPropertySet<stPathfinder>& set)
{
    set.AddVariable("Pathfinder/_DoIterativeStep", &stPathfinder::GetIterativeStepRequest,
                    &stPathfinder::SetIterativeStepRequest, 0, "");
    set.AddVariable("Pathfinder/RoadSelectionPath", &stPathfinder::m_bRoadSelectionPath, 0, "");
}
