#pragma once
// What the generated content of a zone needs of its placements: items naming
// a placement (and the feedback it must not carry), combined all together or
// one of them.
#include "oxEnumText.h"
#include "oxVector.h"

class scnFeedbackDefinition;
class vplzPlacementSurface;

OX_ENUM(vplzEPlacementDependencyType, vplzEPlacementDependencyType_ALL = 0, vplzEPlacementDependencyType_ONEOF = 1)

class vplzPlacementDependencyBase
{
public:
    virtual ~vplzPlacementDependencyBase() = default;
    virtual bool IsSatisfied() const = 0;
};

class vplzPlacementDependencyItem : public vplzPlacementDependencyBase
{
public:
    vplzPlacementDependencyItem() = default;
    vplzPlacementDependencyItem(const scnFeedbackDefinition* feedback, vplzPlacementSurface* placement)
        : m_pFeedback(feedback)
        , m_pPlacement(placement)
    {}
    // Without a placement: true. An invalid placement: false. Else false when
    // the placement manager holds a record of the feedback (any record when
    // the feedback is null) for the placement's entity.
    bool IsSatisfied() const override;

    const scnFeedbackDefinition* m_pFeedback = nullptr;
    vplzPlacementSurface* m_pPlacement = nullptr;
};

class vplzPlacementDependency : public vplzPlacementDependencyBase
{
public:
    // ALL: every item (true without items). ONEOF: one item (false without items).
    // Any other kind: false.
    bool IsSatisfied() const override;

    vplzEPlacementDependencyType m_eKind = vplzEPlacementDependencyType_ALL;
    oxVector<vplzPlacementDependencyItem> m_vItems;
};
