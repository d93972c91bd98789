#pragma once
// The collection of the doTree display objects: it checks its objects' scene index and attaches nothing: tree nodes stay where their grid put them.
#include "doModelObject.h"
#include "doContainerCollection.h"

class doTreeCollection : public doContainerCollection<doTree>
{
public:
    doTreeCollection() : doContainerCollection<doTree>("doTreeCollection", "( NULL != pTree )", false) {}
};
