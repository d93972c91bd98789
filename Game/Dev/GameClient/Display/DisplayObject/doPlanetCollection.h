#pragma once
// The collection of the doPlanet display objects: it hangs its objects' nodes under the container of their scene.
#include "doModelObject.h"
#include "doContainerCollection.h"

class doPlanetCollection : public doContainerCollection<doPlanet>
{
public:
    doPlanetCollection() : doContainerCollection<doPlanet>("doPlanetCollection", "( NULL != pPlanet )", true) {}
};
