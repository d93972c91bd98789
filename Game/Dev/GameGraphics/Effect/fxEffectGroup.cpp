/*
 * Ticks its children side by side and ends them together. Update stops the group when a child has
 * stopped, and that stop reaches OnStop, which ends the remaining children.
 */
#include "fxEffectGroup.h"

void fxEffectGroup::ReleaseContent()
{
    for (const fxEffectPtr& child : m_Children)
        child->ReleaseContent();
}

void fxEffectGroup::Update(f32 step)
{
    for (const fxEffectPtr& child : m_Children)
        if (child->IsRunning())
            child->Tick(step);
    // Checked only after every child has had its tick, so the order of the children does not cost
    // one its last step.
    for (const fxEffectPtr& child : m_Children)
        if (!child->IsRunning())
        {
            Stop(false);
            return;
        }
}

void fxEffectGroup::OnStop(bool)
{
    for (const fxEffectPtr& child : m_Children)
        if (child->IsRunning())
            child->Stop(true);
}

void fxEffectGroup::Add(const fxEffectPtr& effect)
{
    if (!effect)
        return;
    m_Children.push_back(effect);
    bool any = false;
    f32 shortest = 0.f;
    for (const fxEffectPtr& child : m_Children)
    {
        // A looping child sets no limit: a looping pulse with a detach effect of 5 gives a
        // duration of 5.
        if (child->IsLooping())
            continue;
        const f32 duration = child->GetDuration();
        if (!any || duration < shortest)
            shortest = duration;
        any = true;
    }
    m_fDuration = any ? shortest : -1.f;
}
