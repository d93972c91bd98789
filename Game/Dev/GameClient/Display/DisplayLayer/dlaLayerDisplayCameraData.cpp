#include "dlaLayerDisplayCameraData.h"

#include "mpPropertySet.h"
#include "oxMem.h"

oxRefPtr<oxRefCounted> dlaLayerDisplayCameraData::s_Create()
{
    return oxRefPtr<oxRefCounted>(OX_NEW(2) dlaLayerDisplayCameraData());
}

void dlaLayerDisplayCameraData::RegisterProperties(mpBasePropertySet* set, const oxString& prefix)
{
    auto* tree = dynamic_cast<mpPropertyTree*>(set);
    if (!tree)
        return;
    oxString track(prefix);
    track += s_szDisplayTrafficTrack;
    tree->AddObjectVariable(this, track.c_str(), &dlaLayerDisplayCameraData::GetDisplayTrafficTrack,
                            &dlaLayerDisplayCameraData::SetDisplayTrafficTrack, 0u, "");
    oxString bySection(prefix);
    bySection += s_szDisplayTrafficBySection;
    tree->AddObjectVariable(this, bySection.c_str(), &dlaLayerDisplayCameraData::GetDisplayTrafficBySection,
                            &dlaLayerDisplayCameraData::SetDisplayTrafficBySection, 0u, "");
}
