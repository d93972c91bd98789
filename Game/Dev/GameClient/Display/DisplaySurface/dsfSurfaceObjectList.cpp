/*
 * Turns the parts of a surface into display objects that the object manager creates and takes
 * back. Build appends to the list without emptying it, so a rebuild needs Clear first. Both look
 * the manager up anew on each call, and the destructor ends in Clear.
 */
#include "dsfSurfaceObjectList.h"

#include <cmath>

#include "doModelObject.h"
#include "doObjectDesc.h"
#include "doObjectManager.h"
#include "ggSurface.h"
#include "ssfSurfacePart.h"
#include "suSurface.h"

dsfSurfaceObjectList::~dsfSurfaceObjectList() { Clear(); }

void dsfSurfaceObjectList::Build(const oxVector<ssfSurfacePart*>& parts, f32 referenceZ)
{
    doObjectManager* objects = doObjectManager::s_FindInstance();
    if (!objects)
        return;
    for (ssfSurfacePart* part : parts)
    {
        if (!part)
            continue;
        doObjectDesc desc;
        desc.m_iScene = 0;
        doSurface* object = objects->CreateObject<doSurface>(desc);
        if (!object)
            continue;
        // Listed before its node is checked, so an object whose node is missing or of another
        // class is still destroyed by Clear.
        m_vpObjects.push_back(object);
        const sgNodePtr node = object->GetNodePtr();
        if (!node || !node->IsClassCompatible(ggEClassID_SURFACE))
            continue;
        // A copy, since the heights are patched below while the part's own vertices keep their
        // NaN.
        oxVector<P3f> points = part->GetVertices();
        for (P3f& point : points)
            if (std::isnan(point.z))
                point.z = referenceZ;
        auto& surface = static_cast<ggSurface&>(*node);
        surface.BuildFromPoints(points, suEKind_FLAT, suETechnique_DEFAULT, suETexCoordMode_XY);
        surface.Invalidate();
    }
}

void dsfSurfaceObjectList::Clear()
{
    doObjectManager* objects = doObjectManager::s_FindInstance();
    for (doSurface* object : m_vpObjects)
    {
        if (!object)
            continue;
        // The node pointed at the display's own owner record, which is not the object's to free.
        if (const sgNodePtr node = object->GetNodePtr())
        {
            node->SetUserData(nullptr);
            node->DetachFromParent();
        }
        if (objects)
            objects->DestroyObject(object);
    }
    m_vpObjects.clear();
}
