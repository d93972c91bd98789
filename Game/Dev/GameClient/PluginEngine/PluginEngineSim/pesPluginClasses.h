#pragma once
// The constructors behind the module's component managers, component pools and
// prototype-section pools, by class index; null for an index of another kind.
#include "oxTypes.h"

class ceComponentManager;
class ceComponentPool;
class cePrototypeSectionPool;

ceComponentManager* pesMakeComponentManager(s32 classIndex, s32 allocator);
ceComponentPool* pesMakeComponentPool(s32 classIndex, s32 allocator);
cePrototypeSectionPool* pesMakeSectionPool(s32 classIndex, s32 allocator);
