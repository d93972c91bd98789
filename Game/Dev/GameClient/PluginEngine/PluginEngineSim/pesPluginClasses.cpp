/*
 * Answers every class index with null from its three factories and leaves the allocator unused, so
 * the component manager, component pool and section pool entry points that call them return
 * without touching their description.
 */
#include "pesPluginClasses.h"

#include "ceComponentManager.h"
#include "ceComponentPool.h"
#include "cePrototypeSection.h"
#include "oxMem.h"
#include "pesPluginModule.h"

ceComponentManager* pesMakeComponentManager(s32 classIndex, s32 allocator)
{
    (void)allocator;
    switch (classIndex)
    {
    default:
        return nullptr;
    }
}

ceComponentPool* pesMakeComponentPool(s32 classIndex, s32 allocator)
{
    (void)allocator;
    switch (classIndex)
    {
    default:
        return nullptr;
    }
}

cePrototypeSectionPool* pesMakeSectionPool(s32 classIndex, s32 allocator)
{
    (void)allocator;
    switch (classIndex)
    {
    default:
        return nullptr;
    }
}
