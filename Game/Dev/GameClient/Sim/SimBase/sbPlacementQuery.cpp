/*
 * Turns a point with two directions into a matrix and back, so that a transform can be applied to
 * all three at once.
 */
#include "sbPlacementQuery.h"

#include "mmMatrix44.h"
#include "mmTransform.h"

void sbPlacementQuery::GetMatrix(mmMatrix44& out) const
{
    out.SetIdentity();
    if (!m_pFirstDirection || !m_pSecondDirection)
        return;
    const P3f& first = *m_pFirstDirection;
    const P3f& second = *m_pSecondDirection;
    // Directions (0,1,0) and (-1,0,0) give the identity axes.
    out.SetAxisX(P3f(-second.x, -second.y, -second.z));
    out.SetAxisY(first);
    out.SetAxisZ(P3f::Cross(first, second));
    out.SetTranslation(m_oPoint);
}

void sbPlacementQuery::SetMatrix(const mmMatrix44& matrix)
{
    if (m_pFirstDirection)
    {
        // Results are written through the pointers, straight into the caller's vectors.
        P3f first = matrix.GetAxisY();
        *m_pFirstDirection = first.Normalize();
    }
    if (m_pSecondDirection)
    {
        const P3f axis = matrix.GetAxisX();
        // Undoes the negation made in GetMatrix.
        P3f second(-axis.x, -axis.y, -axis.z);
        *m_pSecondDirection = second.Normalize();
    }
    m_oPoint = matrix.GetTranslation();
}

void sbPlacementQuery::SetTransform(const mmTransform& transform)
{
    mmMatrix44 matrix;
    transform.GetMatrix(matrix);
    SetMatrix(matrix);
}
