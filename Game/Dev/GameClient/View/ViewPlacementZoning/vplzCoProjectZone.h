#pragma once
// The project zone component (VPLZCOPROJECT): its zone object is the project
// zone tool, whose children are the project's elements and which keeps the one
// being placed; the component keeps the project state record its PROJECT
// section's scripts read and answer. Opening, closing and cancelling an element
// and validating the project run the section's hooks.
#include "oxVector.h"
#include "vplzCoZone.h"
#include "vplzProjectState.h"

class vplzProjectElement;
class vplzProjectZone;
class vplzPsProject;

class vplzCoProjectZone : public vplzCoZone
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 59, // VPLZCOPROJECT
    };

    vplzCoProjectZone();
    ~vplzCoProjectZone() override;

    // The base's, then the project zone tool bound to this component.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    void OnSurfaceHook() override {}
    // Both flags cleared, the points handed to the zone tool as they are (no
    // closing point dropped, dependencies and feedbacks kept): without the tool
    // or when it fails the surface is invalid and the answer false; otherwise
    // valid, the error flag ORed with the tool's outcome, and true.
    bool Update(const oxVector<P3f>& points) override;

    // The PROJECT section of the entity's prototype (the default one when the
    // prototype has none); null without entity.
    vplzPsProject* GetProjectSection() const;
    // The zone object when it is a project zone tool; null otherwise.
    vplzProjectZone* GetProjectZone() const;

    // The element the project zone tool has open; null without one or without
    // a project zone tool.
    vplzProjectElement* GetOpenElement() const;
    // The project's elements (the zone tool's children), in order.
    oxVector<vplzProjectElement*> GetElements() const;
    vplzProjectState& GetProjectInfo() { return m_ProjectState; }
    const vplzProjectState& GetProjectInfo() const { return m_ProjectState; }

    // With a project zone tool: the section's OnElementOpen with the element's
    // entity, then the element is a child of the tool (once) and the open one;
    // false for null or without the tool.
    bool OpenElement(vplzProjectElement* element);
    // With an element open: the section's OnElementClose (record, true), then the
    // element's placement is closed and the tool gives it back; false otherwise.
    bool CloseElement();
    // With an element open: the section's OnElementClose (record, false), then the
    // tool forgets it: it stays a child, placed with the project at the end.
    void CancelElement();
    // The record rebuilt from the children (each checked; the open one's entity
    // among the current entities, the others' among the placed ones), the
    // zoning manager's zone check, the section's OnProjectValidation, and false
    // when an element is invalid; the record's validity (false without the tool).
    bool Validate(vplPlacementState& state) override;
    // The state's build and destroy costs are the elements' sums.
    void ComputeCost(vplPlacementState& state) const override;
    // Every element is taken into the city by its tool, then the elements are
    // closed and given back; false when one was not complete.
    bool FinishProject();
    // Every element's placement closed, the elements given back; none open.
    void ResetElements();

private:
    vplzProjectState m_ProjectState;
};
