/*
 * Keeps two traffic flags for a camera, lets a property tree read and write them through
 * accessors, and copies them to the traffic filter when the camera is applied as active.
 */
#include "dlaLayerDisplayCameraData.h"

#include "dtrTrackFilters.h"
#include "dtrTrackManager.h"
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

void dlaLayerDisplayCameraData::Apply(bool active)
{
    // An inactive camera writes nothing, so the filter keeps the flags it was last given.
    if (!active)
        return;
    dtrTrackManager* tracks = dtrTrackManager::s_FindInstance();
    // Without a track manager or a traffic filter the flags simply stay in this object until a
    // later Apply.
    if (dtrTrackFilterTraffic* traffic = tracks ? tracks->GetTrafficFilter() : nullptr)
    {
        traffic->SetDisplayTrafficTrack(m_bDisplayTrafficTrack);
        traffic->SetDisplayTrafficBySection(m_bDisplayTrafficBySection);
    }
}
