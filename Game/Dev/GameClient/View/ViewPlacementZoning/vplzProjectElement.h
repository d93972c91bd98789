#pragma once
// One element of a project: a placement surface of the project's zone tool (a
// building, a road, a surface, a route) with its own placement state, laid out
// by the placement manager's tool of its kind while the project is placed.
#include "oxTypes.h"
#include "vplzPlacementSurface.h"

class vplPlacement;

class vplzProjectElement : public vplzPlacementSurface
{
public:
    // The zoning factory's kinds of project element.
    enum : s32
    {
        E_KIND_BUILDING = 3,
        E_KIND_ROAD = 4,
        E_KIND_SURFACE = 5,
        E_KIND_ROUTE = 17,
    };

    // owner: the project zone component the element belongs to.
    vplzProjectElement(s32 kind, void* owner);
    // The tools and the entities may be gone already: the element is only freed,
    // its state's entity forgotten, never deleted.
    ~vplzProjectElement() override;

    // The placement type of a kind; -1 for a kind the factory does not make.
    static s32 s_PlacementTypeOf(s32 kind);

    s32 GetKind() const { return m_iKind; }
    // The placement manager's tool of the element's type; null without manager.
    vplPlacement* GetTool() override;

    // The placement where it stands, again: the tool's ray pass with the
    // element's own ray, then its validation (the pieces it adds to the network
    // are pending again).
    virtual void Refresh();
    // The element's checks, after the network preview: the tool's update, and its
    // costs when it is valid; whether the element is valid.
    virtual bool Check();
    // The element's preview shown as valid or invalid.
    virtual void ShowPreview();
    // The tool takes the complete element into the city; false when incomplete.
    virtual bool Commit();
    // The tool's close and the state's reset (a preview entity is deleted).
    virtual void Close();

protected:
    s32 GetPlacementType() const override { return s_PlacementTypeOf(m_iKind); }

private:
    s32 m_iKind;
};
