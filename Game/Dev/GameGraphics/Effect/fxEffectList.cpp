/*
 * Ticks its children in order, each on its own clock. The list's own time and looping do not
 * decide when a child ends; only a final stop reaches the children, through OnStop. Stopped
 * children stay in the list unless auto-remove is on.
 */
#include "fxEffectList.h"

#include <algorithm>

void fxEffectList::ReleaseContent()
{
    for (const fxEffectPtr& child : m_Children)
        child->ReleaseContent();
}

void fxEffectList::Update(f32 step)
{
    for (auto it = m_Children.begin(); it != m_Children.end();)
    {
        // The child is held here while it runs: a tick may take it out of the list.
        const fxEffectPtr child = *it;
        if (child->IsRunning())
            child->Tick(step);
        if (!m_uAutoRemove || child->IsRunning())
        {
            ++it;
            continue;
        }
        // The child gives up its content before the list drops its reference, as others may still
        // hold the effect.
        child->ReleaseContent();
        it = m_Children.erase(it);
        // Taken afresh from the children left: removing the longest of 2, 5 and 3 leaves 3, and an
        // emptied list has 0.
        m_fDuration = 0.f;
        for (const fxEffectPtr& left : m_Children)
            m_fDuration = std::max(m_fDuration, left->GetDuration());
    }
}

void fxEffectList::OnStop(bool final)
{
    // A looping list passes through here each time it starts over, and its children must run on.
    if (!final)
        return;
    for (const fxEffectPtr& child : m_Children)
        if (child->IsRunning())
            child->Stop(true);
}

void fxEffectList::Append(const fxEffectPtr& effect)
{
    if (effect)
        m_Children.push_back(effect);
}

void fxEffectList::Remove(const fxEffect* effect)
{
    auto found = std::find_if(m_Children.begin(), m_Children.end(),
                              [effect](const fxEffectPtr& child) { return child.Get() == effect; });
    if (found != m_Children.end())
        m_Children.erase(found);
}
