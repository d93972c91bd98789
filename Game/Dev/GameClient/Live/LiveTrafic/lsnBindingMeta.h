#pragma once
// The base of the bindings that tie an entity of the transport network to the live traffic:
// the meta lanes extracted from the metatracks of the entity's connector, and the operations
// through which lanes and behaviours reach their binding. Each metatrack a binding holds is
// linked to it here (s_GetBinding), so that a behaviour driving onto a metatrack finds the
// binding that takes it. The base holds no lane of its own making: it extracts nothing, drops
// the behaviours handed to it, has no sampler and no passages, and samples every service.
#include <boost/shared_ptr.hpp>

#include "lsnBinding.h"
#include "lsnMetaLane.h"
#include "oxString.h"
#include "oxVector.h"

class ceEntity;
class cglTimeDesc;
class lsnTraficSampling;
class smtMetaTrack;
class smtSpawnRequest;
class stConnectorBase;

class lsnBindingMeta : public lsnBinding
{
public:
    lsnBindingMeta() = default;
    // Every lane let go, then every metatrack link to this binding dropped.
    ~lsnBindingMeta() override;

    bool IsApart() const { return IsAlwaysVisible(); }
    void SetApart(bool apart) { SetAlwaysVisible(apart); }
    bool IsEnabled() const { return IsActivated(); }
    void SetEnabled(bool enabled) { SetActivated(enabled); }

    // Nothing in the base.
    virtual void Release();
    // False in the base.
    virtual bool ExtractLanes(ceEntity* entity, stConnectorBase* connector);
    // Nothing in the base.
    virtual void Update(const cglTimeDesc& time);
    // Nothing in the base.
    virtual void StartLanes();
    // ClearBehaviours on every lane.
    virtual void StopLanes();
    // Nothing in the base.
    virtual void ClearLinks();
    // 0 in the base (1 track, 2 junction, 3 building).
    virtual s32 GetKind() const;
    // Dropped in the base.
    virtual void AddBehaviour(const lsnMetaBehaviourPtr& behaviour);
    // Empty in the base.
    virtual boost::shared_ptr<lsnTraficSampling> GetSampler() const;
    // True in the base.
    virtual bool IsSampled(const oxString& service) const;
    // None in the base.
    virtual smtSpawnRequest* PickPassage(const lsnMetaLane* lane);
    // The first lane with that metatrack and index; empty when none.
    virtual lsnMetaLanePtr FindLane(const smtMetaTrack* metaTrack, u32 laneIndex) const;

    // The metatrack linked to this binding (a link to another binding is replaced); null is
    // ignored.
    void LinkMetaTrack(smtMetaTrack* metaTrack);
    // The metatrack's link dropped when it is to this binding.
    void UnlinkMetaTrack(smtMetaTrack* metaTrack);
    // The binding a metatrack is linked to; null when none.
    static lsnBindingMeta* s_GetBinding(const smtMetaTrack* metaTrack);

    oxVector<lsnMetaLanePtr> m_vLanes;

private:
    oxVector<smtMetaTrack*> m_vLinkedTracks;
};
