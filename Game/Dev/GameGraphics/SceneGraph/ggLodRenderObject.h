#pragma once
// The render objects of the level-of-detail kinds: what the per-object shader values read while
// the node draws, plus the level the node shows; a building's adds its construction cut.
#include <memory>
#include <new>

#include "oxMem.h"
#include "sgRenderContext.h"

class ggLodRenderObject : public sgRenderValues
{
public:
    // The level the node shows (0 finest to 3 coarsest, 255 none), written on every level change.
    u8 m_uLevel = 255;
};
typedef std::shared_ptr<ggLodRenderObject> ggLodRenderObjectPtr;

class ggBuildingRenderObject : public ggLodRenderObject
{
public:
    // The object kind the construction-offset shader value is read for.
    static constexpr u32 k_Kind = 3;
    // Geometry above the construction offset is not drawn; this value draws the whole building.
    static constexpr f32 k_NoConstructionCut = 10000.f;

    ggBuildingRenderObject()
    {
        m_uType = k_Kind;
        m_HighlightColor = mgColor(128, 0, 0, 0);
        m_fConstructionOffset = k_NoConstructionCut;
    }
    bool IsOfType(u32 type) const override { return type == k_Kind; }
};

// A render object allocated through the core memory manager with that source, freed by its
// last reference.
template <class T>
std::shared_ptr<T> ggMakeRenderObject(const char* source)
{
    void* block = oxMem::Allocate(sizeof(T), 1, 0, E_ALLOC_OBJECT, source, __LINE__);
    if (!block)
        return std::shared_ptr<T>();
    return std::shared_ptr<T>(new (block) T(), [source](T* object) {
        object->~T();
        oxMem::Free(object, E_ALLOC_OBJECT, source, __LINE__);
    });
}
