/*
 * Answers the height and area queries of a surface from the parts that GetParts returns, and gives
 * parts a base record that is an empty chunk of version 0.
 */
#include "ssfSurface.h"

#include "cbSave.h"
#include "oxStreamIO.h"
#include "ssfSurfacePart.h"

bool ssfSurfacePart::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, 0);
    return tag.IsValid();
}

bool ssfSurface::GetHeight(P3f& position, const P2f& point, P3f& normal)
{
    for (ssfSurfacePart* part : GetParts())
        if (part && part->GetHeight(position, point, normal))
            return true;
    return false;
}

f32 ssfSurface::ComputeArea()
{
    f32 area = 0.0f;
    for (ssfSurfacePart* part : GetParts())
        if (part)
            area += part->ComputeArea();
    return area;
}
