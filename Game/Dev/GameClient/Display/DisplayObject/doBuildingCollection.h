#pragma once
// The collection of the doBuilding display objects: it hangs its objects' nodes under the container of their scene.
#include "doBuilding.h"
#include "doContainerCollection.h"

class doBuildingCollection : public doContainerCollection<doBuilding>
{
public:
    doBuildingCollection() : doContainerCollection<doBuilding>("doBuildingCollection", "( NULL != pBuilding )", true) {}
};
