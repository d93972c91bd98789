/*
 * Registers the size property of the collision box entry and the range property of the placement
 * dummy, and computes the box's axis-aligned bounds from its transform.
 */
#include "sltLayoutEntryCollisionBox.h"

#include "mmMatrix44.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(sltLayoutEntryCollisionBox, sltLayoutEntry)
MP_IMPLEMENT_PROPERTY_ACCESSORS(sltLayoutEntryCollisionBox, GetProperties)

void sltLayoutEntryCollisionBox::s_FillPropertySet(mpPropertySet<sltLayoutEntryCollisionBox>& set)
{
    set.AddVariable("CollisionBox/Dimension", &sltLayoutEntryCollisionBox::GetDimension,
                    &sltLayoutEntryCollisionBox::SetDimension, 0, "");
}

void sltLayoutEntryCollisionBox::GetBox(mmAABB& out) const
{
    out.Reset();
    mmTransform transform = GetPRS();
    // Only position and scale may shape the box; with the rotation kept, turned corners would
    // widen the bounds.
    transform.m_Rotation.SetIdentity();
    mmMatrix44 matrix;
    transform.GetMatrix(matrix);
    // The unit box is centred in x and y but stands on z 0. Scale (4, 2, 3) at position (10, 0, 1)
    // gives x 8 to 12, y -1 to 1 and z 1 to 4.
    for (f32 x : {-0.5f, 0.5f})
        for (f32 y : {-0.5f, 0.5f})
            for (f32 z : {0.0f, 1.0f})
            {
                P3f corner;
                mmMatrix44::TransformPoint(corner, matrix, P3f(x, y, z));
                out.AddPoint(corner);
            }
}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(sltLayoutEntryPlacementDummy, sltLayoutEntry)
MP_IMPLEMENT_PROPERTY_ACCESSORS(sltLayoutEntryPlacementDummy, GetProperties)

void sltLayoutEntryPlacementDummy::s_FillPropertySet(mpPropertySet<sltLayoutEntryPlacementDummy>& set)
{
    set.AddVariable("PlacementDummy/ValidityRange", &sltLayoutEntryPlacementDummy::GetValidityRange,
                    &sltLayoutEntryPlacementDummy::SetValidityRange, 0, "");
}
