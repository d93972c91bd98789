#pragma once
// The collection of the doGraphNode display objects: it hangs its objects' nodes under the container of their scene.
#include "doModelObject.h"
#include "doContainerCollection.h"

class doGraphNodeCollection : public doContainerCollection<doGraphNode>
{
public:
    doGraphNodeCollection() : doContainerCollection<doGraphNode>("doGraphNodeCollection", "( NULL != pNode )", true) {}
};
