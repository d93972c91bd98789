#pragma once
// Shared by the building tool's tests: a road's collision shape whose bounds are its outline's
// (test roads have no section layouts, so no collision volumes), and the count of the placement
// manager's feedbacks of one identifier.
#include <string>

#include "sclCollisionShape.h"
#include "sclTransportLineShape.h"
#include "scnFeedback.h"
#include "ssfPolygon.h"
#include "vplPlacementManager.h"

class vplTestRoadShape : public sclTransportLineShape
{
public:
    using sclTransportLineShape::sclTransportLineShape;
    void GetBoundingBox(sclBox2D& out, f32 margin) const override
    {
        const_cast<vplTestRoadShape*>(this)->BuildOutline();
        const ssfPolygon& outline = GetOutline();
        if (outline.GetPointCount() == 0)
        {
            out.x0 = out.y0 = 1e30f;
            out.x1 = out.y1 = -1e30f;
            return;
        }
        out = sclBox2D::s_Around(outline.GetPoints().data(), outline.GetPointCount(), margin);
    }
};

inline u32 vplCountFeedbacks(const vplPlacementManager& manager, const std::string& id)
{
    u32 count = 0;
    for (const vplPlacementFeedback& record : manager.GetFeedbackRecords())
        if (record.m_pFeedback && record.m_pFeedback->GetDefinition() &&
            id == record.m_pFeedback->GetDefinition()->GetID().c_str())
            ++count;
    return count;
}
