#pragma once
// An effect on one scene node, its target; it runs only while it has one.
#include "fxEffect.h"
#include "sgNode.h"

class fxNodeEffect : public fxEffect
{
public:
    explicit fxNodeEffect(const sgNodePtr& target = sgNodePtr()) : m_pTarget(target) {}

    // The target leaves its parent and is dropped.
    void ReleaseContent() override;
    bool IsRunning() const override { return m_pTarget && fxEffect::IsRunning(); }

    const sgNodePtr& GetTarget() const { return m_pTarget; }
    void SetTarget(const sgNodePtr& target) { m_pTarget = target; }

protected:
    sgNodePtr m_pTarget;
};
