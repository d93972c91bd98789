#pragma once
// The tool of a bus lines zone: the clicked points become the stops of one route preview
// laid on the existing network, with a terminal building at the first stop and, unless
// the route must end where it starts, one at the last stop when it snaps to nothing.
#include "vplzZoneTool.h"

class vplzCoMultiBus;
class vplzPlacementRoute;

class vplzMultiBus : public vplzZoneTool
{
public:
    explicit vplzMultiBus(vplzCoMultiBus* component) : m_pComponent(component) {}
    ~vplzMultiBus() override = default;

    ssfESurfaceType GetType() const override { return ssfESurfaceType_MULTIBUS; }
    bool IsKind(s32 type) const override { return type == ssfESurfaceType_MULTIBUS || vplzZoneTool::IsKind(type); }
    // The route and the terminal buildings laid again on the points; false without an
    // entity selector (nothing is made then).
    bool Update(const oxVector<P3f>& points) override;
    // The previews go back; the transport manager leaves multi-line mode.
    bool Clear() override;
    bool Finish() override;
    vplzCoZone* GetComponent() const override;

    // The route preview of the last Update; null before one or after Clear.
    vplzPlacementRoute* GetRoute() const;

private:
    vplzCoMultiBus* m_pComponent = nullptr;
};
