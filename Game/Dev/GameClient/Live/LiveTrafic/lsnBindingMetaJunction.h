#pragma once
// The binding of a transport junction: the incoming vehicle lanes of the roads that meet there
// (shared with those roads' track bindings), the lanes of any junction binding merged into it,
// and the gate that decides which of them may release their vehicles (free flow at a junction
// of fewer than three metatracks, one green lane at a time otherwise). A metatrack of the
// junction that no binding holds, on a line that allows it, is adopted as an overflow track
// with lanes of its own; every overflow track is let go by Release and by the destructor.
#include "lsnBindingMeta.h"
#include "lsnJunctionGate.h"

// A metatrack adopted by a junction binding, with its lanes in lane index order.
struct lsnTrackOverflow
{
    smtMetaTrack* m_pMetaTrack = nullptr;
    oxVector<lsnMetaLanePtr> m_vLanes;
};

class lsnBindingMetaJunction : public lsnBindingMeta
{
public:
    lsnBindingMetaJunction() = default;
    // The Release steps on what the binding owns (the overflow tracks, its lanes, the gate);
    // the track bindings it points to are not reached, they may be gone already.
    ~lsnBindingMetaJunction() override;

    // The overflow tracks unlinked, their lanes cleared and let go; StopLanes on every track
    // binding; the lanes cleared and let go; the gate cleared and deleted.
    void Release() override;
    // The incoming lanes gathered and the gate made (see the class comment). False when the
    // connector has no metatrack junction or the junction no metatrack, and when an unbound
    // metatrack's line refuses the adoption.
    bool ExtractLanes(ceEntity* entity, stConnectorBase* connector) override;
    // Nothing while disabled; the overflow lanes' Update, then the gate's.
    void Update(const cglTimeDesc& time) override;
    // Nothing: the roads start their own lanes.
    void StartLanes() override {}
    // ClearBehaviours on the overflow tracks' lanes only.
    void StopLanes() override;
    s32 GetKind() const override { return 2; }
    // To the overflow lane of the behaviour's metatrack and lane index; dropped when there is
    // none (reported when the junction has no overflow track at all).
    void AddBehaviour(const lsnMetaBehaviourPtr& behaviour) override;

    // The first overflow track; null when there is none.
    const lsnTrackOverflow* GetTrackOverflow() const
    {
        return m_vTrackOverflow.empty() ? nullptr : m_vTrackOverflow[0];
    }
    const oxVector<lsnTrackOverflow*>& GetTrackOverflows() const { return m_vTrackOverflow; }
    const oxVector<lsnBindingMeta*>& GetTrackBindings() const { return m_vTrackBindings; }
    lsnJunctionGate* GetGate() const { return m_pGate; }

private:
    // The overflow tracks unlinked, their lanes cleared and let go, the tracks deleted.
    void ReleaseOverflows();
    // The lanes cleared and let go, the gate cleared and deleted.
    void ReleaseLanesAndGate();

    oxVector<lsnTrackOverflow*> m_vTrackOverflow;
    oxVector<lsnBindingMeta*> m_vTrackBindings;
    lsnJunctionGate* m_pGate = nullptr;
};
