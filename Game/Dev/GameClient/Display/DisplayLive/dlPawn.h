#pragma once
#include "dlStatic.h"
#include "mpColor.h"

// A moving actor's display: it keeps the description's colour and can switch its quad and
// shadow display; it takes no node of its own and supplies no actor node.
class dlPawn : public dlStatic
{
public:
    bool Setup(const doObjectDesc& desc) override;
    // Lets the node go: false.
    bool SetNode(const sgNodePtr& node) override;
    bool IsActorClass(s32 id) const override { return id == E_CLASS_PAWN || dlStatic::IsActorClass(id); }
    void OnAttached() override {}
    void OnDetached() override {}
    // Reported, null.
    void GetActor(sgActorPtr& out) const override;
    virtual void SetQuad(bool on) { SetObjectFlags(eFlag_QUAD, on); }
    virtual void SetShadow(bool on) { SetObjectFlags(eFlag_SHADOW, on); }

    const mgColor& GetColor() const { return m_oColor; }

protected:
    mgColor m_oColor;
};
