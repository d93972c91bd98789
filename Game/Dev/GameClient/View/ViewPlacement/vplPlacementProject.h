#pragma once
// The tool of a project (an entity with a project zone component and a PROJECT
// section): it adds the project's elements one by one, forwards the placement
// operations to the tool and state of the element being placed, copies their
// results back into the manager's state, validates the project through its
// section's scripts and, when no element is open, commits every element at once.
#include "vplPlacement.h"

class vplzCoProjectZone;

class vplPlacementProject : public vplPlacement
{
public:
    bool Init() override { return true; }
    bool Exit() override { return true; }
    bool Open(vplPlacementState* state) override;
    void Close(vplPlacementState* state) override;
    void ComputeCost(vplPlacementState* state) override;
    bool HasCost(vplPlacementState*) override { return true; }
    bool CanDestroy(vplPlacementState*) override { return true; }
    void ComputeDestroyCost(vplPlacementState*) override {}
    bool Destroy(vplPlacementState*) override { return true; }
    bool IsComplete(vplPlacementState* state) override;
    bool SetPath(vplPlacementState* state, const oxVector<P3f>& points) override;
    bool UpdateFromRay(vplPlacementState* state) override;
    bool Update(vplPlacementState* state) override;
    bool Validate(vplPlacementState* state) override;
    bool AddPoint(vplPlacementState* state) override;
    bool RemoveLastPoint(vplPlacementState* state) override;
    bool SetMode(vplPlacementState*, const oxString&) override { return true; }
    bool Commit(vplPlacementState* state) override;

    // Opens an element of the named prototype in the project (a delegating
    // prototype adds its delegate, told the added prototype as its default);
    // false, logged, when nothing could be added.
    bool AddElement(vplPlacementState* state, const char* prototypeName, const char* options);
    // The project's elements dropped; true.
    bool CancelProject(vplPlacementState* state);
    // A text of the project placement command: "close" does nothing, "validate"
    // updates and commits the placement, "cancel" cancels the project, any other
    // text is a prototype to add with the options text.
    void HandleCommandText(vplPlacementState* state, const char* text, const char* options);

    // "<DefaultPrototype>file</DefaultPrototype>" after the options text, the
    // file name escaped by the XML writer.
    static oxString s_DefaultPrototypeOptions(const char* options, const char* file);
    static vplzCoProjectZone* s_GetProject(const vplPlacementState* state);

private:
    s32 m_iDelegateDepth = 0;
};
