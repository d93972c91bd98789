#include "diParallelEffect.h"

#include "oxLog.h"

namespace
{
const char k_Module[] = "DISPLAY";
}

void diParallelEffect::AddEffect(diEffect* effect)
{
    OX_ASSERT_TEXT(effect != nullptr, k_Module, "_pEffect != NULL", "%s", "");
    if (!effect)
        return;
    OX_ASSERT_TEXT(!effect->IsRunning(), k_Module, "!_pEffect->IsRunning()", "%s", "");
    // A second membership would break both lists' places.
    if (effect->IsRunning())
        return;
    effect->SetIndex((s32)m_Effects.size());
    effect->OnStart();
    m_Effects.push_back(effect);
}

u32 diParallelEffect::RemoveEffect(diEffect* effect)
{
    const u32 end = (u32)m_Effects.size();
    OX_ASSERT_TEXT(effect != nullptr, k_Module, "_pEffect != NULL", "%s", "");
    if (!effect)
        return end;
    OX_ASSERT_TEXT(effect->IsRunning(), k_Module, "_pEffect->IsRunning()", "%s", "");
    // An effect that runs nowhere has no place to look at: one report is enough.
    if (!effect->IsRunning())
        return end;
    const s32 index = effect->GetIndex();
    // The place must hold this very effect: a member of another list whose index falls inside
    // this one would otherwise take a stranger out.
    const bool member = index >= 0 && (u32)index < end && m_Effects[(u32)index] == effect;
    OX_ASSERT_TEXT(member, k_Module, "it != m_Effects.end()", "%s", "");
    if (!member)
        return end;
    diEffect* last = m_Effects.back();
    last->SetIndex(index);
    effect->ClearIndex();
    if (last != effect)
        m_Effects[(u32)index] = last;
    m_Effects.pop_back();
    OX_ASSERT_TEXT(!effect->IsRunning(), k_Module, "!_pEffect->IsRunning()", "%s", "");
    return (u32)index;
}

bool diParallelEffect::Update(f32 dt)
{
    u32 i = 0;
    while (i < m_Effects.size())
    {
        diEffect* effect = m_Effects[i];
        const bool goesOn = effect->Update(dt);
        // An effect that took itself out while it stepped left another entry at this place:
        // that one is looked at next rather than removed in its stead.
        if (i >= m_Effects.size() || m_Effects[i] != effect)
            continue;
        if (goesOn)
            ++i;
        else
            i = RemoveEffect(effect);
    }
    return !m_Effects.empty();
}

void diParallelEffect::Stop()
{
    while (!m_Effects.empty())
    {
        const size_t before = m_Effects.size();
        RemoveEffect(m_Effects.front());
        // An entry whose index was changed behind the list's back is reported by the removal
        // and dropped here, so that the stop always ends.
        if (m_Effects.size() == before)
            m_Effects.erase(m_Effects.begin());
    }
}

void diParallelEffect::StartAll()
{
    for (diEffect* effect : m_Effects)
        effect->OnStart();
}
