#include "ssfSurfaceOperation.h"

#include "ssfSurfacePart.h"

bool ssfSurfaceOperation::CreateFromSurface(ssfSurface& surface) { return Create(surface.GetVertices()); }

void ssfSurfaceOperation::GetReferencePoint(P3f& out)
{
    const oxVector<ssfSurfacePart*>& parts = GetParts();
    if (!parts.empty() && parts[0])
        out = parts[0]->GetCentroid();
}
