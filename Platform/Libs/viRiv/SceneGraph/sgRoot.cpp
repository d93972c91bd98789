// The root node.
#include "sgRoot.h"

#include "oxMem.h"

sgRootPtr sgRoot::s_Create() { return sgRootPtr(OX_NEW(sgNodeAllocator) sgRoot()); }
