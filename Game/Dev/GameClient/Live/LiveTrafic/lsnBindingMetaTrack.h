#pragma once
// The binding of a road or track (a transport line): the lanes of every metatrack of its
// connector, started at once and updated every frame, the passages of those metatracks (one
// metatrack asked per period of 5 to 10 seconds, in turn), whose bus lines register their
// lanes with the bus spawn controller, and the sample set of the line that decides which
// services its lanes spawn.
#include <boost/shared_ptr.hpp>

#include "lsnBindingMetaPassages.h"

class lsnBindingMetaTrack : public lsnBindingMetaPassages
{
public:
    lsnBindingMetaTrack();
    // The passages deleted, the lanes stopped and let go, the sample set released; every
    // metatrack forgets its link.
    ~lsnBindingMetaTrack() override;

    // StopLanes, then every lane let go.
    void Release() override;
    // The connector's metatracks linked and their lanes made, one passage step, the sample set
    // made and computed on the line, the step period drawn, the lanes started; false when the
    // connector has no metatrack.
    bool ExtractLanes(ceEntity* entity, stConnectorBase* connector) override;
    // Nothing while disabled; the passage step (and the sample set computed again) when the
    // step timer runs out, then every lane's Update in list order.
    void Update(const cglTimeDesc& time) override;
    s32 GetKind() const override { return 1; }
    boost::shared_ptr<lsnTraficSampling> GetSampler() const override { return m_ptrSampling; }
    // True without a sample set and for "private" and ""; otherwise whether the set holds a
    // sample of the layer of that name whose value is positive.
    bool IsSampled(const oxString& service) const override;

    // The lane at that position of the lane list spawns a behaviour at the distance; empty when
    // there is no such lane or nothing was spawned.
    lsnMetaBehaviourPtr SpawnAtLane(f32 distance, u32 position);

    boost::shared_ptr<lsnTraficSampling> m_ptrSampling;

private:
    // The sample set computed on the bound entity's line, when it has one.
    void ComputeSampling();
    ceEntity* m_pEntity = nullptr;
};
