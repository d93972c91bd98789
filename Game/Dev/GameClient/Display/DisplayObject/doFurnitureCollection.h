#pragma once
// The collection of the doFurniture display objects: it hangs its objects' nodes under the container of their scene.
#include "doModelObject.h"
#include "doContainerCollection.h"

class doFurnitureCollection : public doContainerCollection<doFurniture>
{
public:
    doFurnitureCollection()
        : doContainerCollection<doFurniture>("doFurnitureCollection", "( NULL != pFurniture )", true)
    {}
};
