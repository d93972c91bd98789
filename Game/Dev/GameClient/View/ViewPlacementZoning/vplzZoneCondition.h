#pragma once
// What the generated content of a zone must wait for before the zone goes on: a condition on
// one generated placement (no feedback of a given definition is pending for its entity) and a
// group that wants all, or one, of its conditions to hold.
#include "oxEnumText.h"
#include "oxVector.h"

class scnFeedbackDefinition;
class vplzPlacementSurface;

// The operators of a condition group.
OX_ENUM(vplzEPlacementDependencyType, vplzEPlacementDependencyType_ALL = 0, vplzEPlacementDependencyType_ONEOF = 1)

class vplzZoneCondition
{
public:
    virtual ~vplzZoneCondition() = default;
    virtual bool Test() const = 0;
};

class vplzNoPlacementCondition : public vplzZoneCondition
{
public:
    vplzNoPlacementCondition() = default;
    explicit vplzNoPlacementCondition(vplzPlacementSurface* subject) : m_pSubject(subject) {}

    void SetSubject(vplzPlacementSurface* subject) { m_pSubject = subject; }
    vplzPlacementSurface* GetSubject() const { return m_pSubject; }
    // The feedback definition looked for; null stands for every feedback.
    void SetKind(const scnFeedbackDefinition* kind) { m_pKind = kind; }
    const scnFeedbackDefinition* GetKind() const { return m_pKind; }

    // Without a subject: true. A subject whose placement is not valid: false. Else false when
    // the placement manager holds a feedback of the kind (any feedback for a null kind) for the
    // subject's entity.
    bool Test() const override;

private:
    const scnFeedbackDefinition* m_pKind = nullptr;
    vplzPlacementSurface* m_pSubject = nullptr;
};

class vplzConditionGroup : public vplzZoneCondition
{
public:
    vplzConditionGroup() = default;

    void SetOperator(const oxEnum<vplzEPlacementDependencyType>& op) { m_eOperator = op; }
    const oxEnum<vplzEPlacementDependencyType>& GetOperator() const { return m_eOperator; }
    // Appends a copy.
    void Add(const vplzNoPlacementCondition& condition) { m_vConditions.push_back(condition); }
    void AssignConditions(const oxVector<vplzNoPlacementCondition>& conditions) { m_vConditions = conditions; }
    const oxVector<vplzNoPlacementCondition>& GetConditions() const { return m_vConditions; }

    // ALL: every condition in order (true without any). ONEOF: one of them (false without any).
    // Any other operator: false; an operator never set is reported when read.
    bool Test() const override;

private:
    oxEnum<vplzEPlacementDependencyType> m_eOperator = vplzEPlacementDependencyType_ALL;
    oxVector<vplzNoPlacementCondition> m_vConditions;
};
