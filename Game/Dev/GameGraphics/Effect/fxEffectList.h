#pragma once
// Effects run one after the other in list order every tick; with auto-remove on, a child that
// has stopped is released and taken out, and the list's duration becomes the longest of those
// left.
#include <list>

#include "fxEffect.h"

class fxEffectList : public fxEffect
{
public:
    void ReleaseContent() override;
    f32 GetDuration() const override { return m_fDuration; }
    void Update(f32 step) override;
    // A final stop stops every running child for good; the list's own stops at the end of its
    // duration leave them running.
    void OnStop(bool final) override;

    // At the end; the duration is left as it is.
    void Append(const fxEffectPtr& effect);
    // The first entry holding the effect is taken out; the duration is left as it is.
    void Remove(const fxEffect* effect);
    const std::list<fxEffectPtr>& GetChildren() const { return m_Children; }
    void SetAutoRemove(bool on) { m_uAutoRemove = on ? 1 : 0; }
    bool IsAutoRemove() const { return m_uAutoRemove != 0; }

private:
    std::list<fxEffectPtr> m_Children;
    u8 m_uAutoRemove = 0;
    f32 m_fDuration = 0.f;
};
typedef oxRefPtr<fxEffectList> fxEffectListPtr;
