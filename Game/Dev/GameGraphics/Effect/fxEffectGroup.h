#pragma once
// Effects that run together and end together: the group lasts as long as its shortest child
// that does not loop (-1, so at once, when every child loops), stops as soon as one child has
// stopped, and then stops every child for good.
#include <list>

#include "fxEffect.h"

class fxEffectGroup : public fxEffect
{
public:
    void ReleaseContent() override;
    f32 GetDuration() const override { return m_fDuration; }
    void Update(f32 step) override;
    void OnStop(bool final) override;

    // Appended; the duration becomes the smallest of the children that do not loop.
    void Add(const fxEffectPtr& effect);
    const std::list<fxEffectPtr>& GetChildren() const { return m_Children; }

private:
    std::list<fxEffectPtr> m_Children;
    f32 m_fDuration = -1.f;
};
