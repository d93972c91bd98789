#pragma once
// Which incoming lane of a junction may release its vehicles at its end. The free gate lets
// every lane pass and does nothing; the cycling gate gives green to one lane at a time (at most
// 5 seconds, or until it is empty), then clears it: a vehicle that stays at the lane's end for
// more than 5 seconds of clearing is taken off its lane (with its tugs and trailer) and faded
// out over one second.
#include "lsnMetaLane.h"
#include "oxTypes.h"
#include "oxVector.h"

class cglTimeDesc;

class lsnJunctionGate
{
public:
    lsnJunctionGate() = default;
    virtual ~lsnJunctionGate() = default;
    lsnJunctionGate(const lsnJunctionGate&) = delete;
    lsnJunctionGate& operator=(const lsnJunctionGate&) = delete;

    // The flushed behaviours let go.
    virtual void Clear() = 0;
    virtual void Update(const oxVector<lsnMetaLanePtr>& lanes, const cglTimeDesc& time) = 0;
};

class lsnJunctionGateFree : public lsnJunctionGate
{
public:
    void Clear() override {}
    void Update(const oxVector<lsnMetaLanePtr>&, const cglTimeDesc&) override {}
};

class lsnJunctionGateCycle : public lsnJunctionGate
{
public:
    // Both phases last at most this long.
    static constexpr f32 s_fLimit = 5.0f;
    // The flushed vehicles fade out over this time.
    static constexpr f32 s_fFadeTime = 1.0f;

    // Green on the lane at that position of the junction's lanes.
    explicit lsnJunctionGateCycle(u32 currentLane = 0) : m_uCurrentLane(currentLane) {}

    void Clear() override;
    void Update(const oxVector<lsnMetaLanePtr>& lanes, const cglTimeDesc& time) override;

    u32 GetCurrentLane() const { return m_uCurrentLane; }
    bool IsClearing() const { return m_bClearing; }
    f32 GetGreenTime() const { return m_fGreenTime; }
    f32 GetClearingTime() const { return m_fClearingTime; }
    f32 GetFadeTime() const { return m_fFadeTime; }
    const oxVector<lsnMetaBehaviourPtr>& GetFlushed() const { return m_vFlushed; }

private:
    // The current lane's vehicles at its end taken off (tugs and trailer first) into the flushed
    // list; the fade starts again.
    void Flush(lsnMetaLane& lane);
    // The behaviour appended to the flushed list and taken off the lane that holds it.
    void TakeOff(const lsnMetaBehaviourPtr& behaviour);

    u32 m_uCurrentLane = 0;
    f32 m_fGreenTime = 0.0f;
    bool m_bClearing = false;
    f32 m_fClearingTime = 0.0f;
    oxVector<lsnMetaBehaviourPtr> m_vFlushed;
    f32 m_fFadeTime = 0.0f;
};
