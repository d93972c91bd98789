#pragma once
// The project zone component (VPLZCOPROJECT): the elements of a project, the one
// being placed, and the project state record its PROJECT section's scripts read
// and answer. Opening, closing and cancelling an element and validating the
// project run the section's hooks.
#include "oxVector.h"
#include "vplzCoZone.h"
#include "vplzProjectState.h"

class vplzProjectElement;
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

    // The PROJECT section of the entity's prototype (the default one when the
    // prototype has none); null without entity.
    vplzPsProject* GetProjectSection() const;

    vplzProjectElement* GetOpenElement() const { return m_pOpenElement; }
    const oxVector<vplzProjectElement*>& GetElements() const { return m_vpElements; }
    vplzProjectState& GetProjectInfo() { return m_ProjectState; }
    const vplzProjectState& GetProjectInfo() const { return m_ProjectState; }

    // The section's OnElementOpen with the element's entity, then the element is
    // one of the project's (once) and the open one; false for null.
    bool OpenElement(vplzProjectElement* element);
    // The section's OnElementClose (record, true), then the open element is
    // closed and dropped; false when none is open.
    bool CloseElement();
    // The section's OnElementClose (record, false), then the open element is
    // forgotten: it stays one of the project's, placed with it at the end.
    void CancelElement();
    // The validation hook: the record rebuilt from the elements (each checked;
    // the open one's entity among the current entities, the others' among the
    // placed ones), the section's OnProjectValidation, and false when an element
    // is invalid; the record's validity.
    bool Validate(vplPlacementState& state) override;
    // The cost hook: the state's build and destroy costs are the elements' sums.
    void ComputeCost(vplPlacementState& state) const override;
    // Every element is taken into the city by its tool, then the list is reset;
    // false when one was not complete.
    bool FinishProject();
    // Every element closed and deleted; none open.
    void ResetElements();

private:
    oxVector<vplzProjectElement*> m_vpElements;
    vplzProjectElement* m_pOpenElement = nullptr;
    vplzProjectState m_ProjectState;
};
