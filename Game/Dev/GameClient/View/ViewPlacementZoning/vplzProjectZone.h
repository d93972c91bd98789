#pragma once
// The zone tool of a project zone (surface type PROJECT): its children are the
// project's elements, and its only own state is the element being placed. The
// component runs the PROJECT section's hooks around these operations.
#include "vplzZoneTool.h"

class vplzCoProjectZone;

class vplzProjectZone : public vplzZoneTool
{
public:
    explicit vplzProjectZone(vplzCoProjectZone* component);
    ~vplzProjectZone() override;

    ssfESurfaceType GetType() const override { return ssfESurfaceType_PROJECT; }
    // PROJECT, and ZONE as every zone tool.
    bool IsKind(s32 type) const override { return type == ssfESurfaceType_PROJECT || vplzZoneTool::IsKind(type); }
    vplzCoZone* GetComponent() const override;
    vplzCoProjectZone* GetProjectComponent() const { return m_pComponent; }

    vplzPlacementSurface* GetOpenElement() const { return m_pOpenElement; }
    // The element becomes a child (once) and the open one; true, whatever the
    // child list answered (a second open replaces the first, which stays a child).
    bool OpenElement(vplzPlacementSurface* element);
    // The open element is removed from the children (withdrawn, cleared and
    // given back); false, nothing changed, when none is open.
    bool CloseElement();
    // No element open any more; the one that was stays a child, committed or
    // thrown away with the zone.
    void ForgetElement() { m_pOpenElement = nullptr; }
    // The children given back: none is open any more.
    bool Clear() override;
    bool Finish() override;

private:
    vplzCoProjectZone* m_pComponent;
    vplzPlacementSurface* m_pOpenElement = nullptr;
};
