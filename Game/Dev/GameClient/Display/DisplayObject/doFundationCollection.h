#pragma once
// The collection of the doFundation display objects: it hangs its objects' nodes under the container of their scene.
#include "doModelObject.h"
#include "doContainerCollection.h"

class doFundationCollection : public doContainerCollection<doFundation>
{
public:
    doFundationCollection()
        : doContainerCollection<doFundation>("doFundationCollection", "( NULL != pFundation )", true)
    {}
};
