#pragma once
// The collection of the doCity display objects: it hangs its objects' nodes under the container of their scene.
#include "doModelObject.h"
#include "doContainerCollection.h"

class doCityCollection : public doContainerCollection<doCity>
{
public:
    doCityCollection() : doContainerCollection<doCity>("doCityCollection", "( NULL != pCity )", true) {}
};
