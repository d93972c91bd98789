#pragma once
// The roots of the display scene kinds that the collections hang their objects' nodes below: the
// display-object manager's, which it hands here from its construction to its death. The manager
// stands in the room of the editor objects, whose collection it makes with the others, above the
// collections that read the roots here.
#include "oxTypes.h"
#include "oxVector.h"
#include "sgNode.h"

class doSceneRoots
{
public:
    // The root of that scene kind; null past the roots and while no manager lives.
    static sgNodePtr s_GetSceneNode(s32 index)
    {
        return s_pRoots && index >= 0 && (u32)index < s_pRoots->size() ? (*s_pRoots)[index] : sgNodePtr();
    }
    // The roots read from now on; null while there is no manager.
    static void s_Hold(const oxVector<sgNodePtr>* roots) { s_pRoots = roots; }

private:
    static inline const oxVector<sgNodePtr>* s_pRoots = nullptr;
};
