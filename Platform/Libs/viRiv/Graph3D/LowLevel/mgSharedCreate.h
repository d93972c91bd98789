#pragma once
// Objects of the engine handed out in a boost::shared_ptr: allocated through the core
// memory manager (allocator 0, object kind) with the class's header as source, and
// destroyed and freed by the pointer's deleter through the same manager.
#include <new>
#include <utility>

#include <boost/shared_ptr.hpp>

#include "oxMem.h"

template <class T, class... Args>
boost::shared_ptr<T> mgCreateShared(const char* header, Args&&... args)
{
    void* block = oxMem::Allocate(sizeof(T), 1, 0, E_ALLOC_OBJECT, header, __LINE__);
    if (!block)
        return boost::shared_ptr<T>();
    T* object = new (block) T(std::forward<Args>(args)...);
    return boost::shared_ptr<T>(object, [header](T* p) {
        p->~T();
        oxMem::Free(p, E_ALLOC_OBJECT, header, __LINE__);
    });
}
