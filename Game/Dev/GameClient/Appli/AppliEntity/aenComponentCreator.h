#pragma once
// The creator of a catalogue row for component class T.
#include "aenComponentFactory.h"
#include "ceTypedComponentPool.h"

template <class T>
ceComponentPool* aenMakeTypedPool()
{
    return new ceTypedComponentPool<T>();
}
