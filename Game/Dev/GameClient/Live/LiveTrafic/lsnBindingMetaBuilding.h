#pragma once
// The binding of a transport building: the lanes of its metatracks, every one of which lets
// its vehicles pass, the vehicle lanes of the roads that end at its plugs opened into it, and
// the passages of its metatracks, all asked at once when it is bound and then one per period,
// in turn. It has no sample set and fills no lane when it is bound.
#include "lsnBindingMetaPassages.h"

class lsnBindingMetaBuilding : public lsnBindingMetaPassages
{
public:
    lsnBindingMetaBuilding() = default;
    // The passages deleted and the lanes let go; every metatrack forgets its link.
    ~lsnBindingMetaBuilding() override;

    // The metatracks linked and their lanes made (each may pass), the plugs' road lanes opened,
    // one passage step per metatrack. False when the connector has no metatrack, or when a
    // metatrack at a plug has no binding (the building's metatracks then forget their link).
    bool ExtractLanes(ceEntity* entity, stConnectorBase* connector) override;
    // Nothing while disabled; the passage step when the step timer runs out, then every lane's
    // Update in list order.
    void Update(const cglTimeDesc& time) override;
    s32 GetKind() const override { return 3; }
};
