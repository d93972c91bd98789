/*
 * Implements three leaf steps that need no children: a text holder, a wait and a sound trigger.
 * Each definition registers its one parameter by name, and the runtime bloc reads it through a
 * cast of m_pDefinition. Only the timer keeps state from one update to the next.
 */
#include "lenBloc_Function.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "sdbSound2DObjectManager.h"
#include "sdbSoundManager.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Log, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Log, GetProperties)

void lenBlocDefinition_Log::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Log>& set)
{
    set.AddVariable("text", &lenBlocDefinition_Log::m_strText, mpEFlag_NONE, "");
}

lenBlocDefinition_Log::lenBlocDefinition_Log() : lenBlocDefinition(lenEBlocType_LOG) {}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Timer, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Timer, GetProperties)

void lenBlocDefinition_Timer::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Timer>& set)
{
    set.AddVariable("duration", &lenBlocDefinition_Timer::m_fDuration, mpEFlag_NONE, "");
}

lenBlocDefinition_Timer::lenBlocDefinition_Timer() : lenBlocDefinition(lenEBlocType_TIMER) {}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_Sound2D, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lenBlocDefinition_Sound2D, GetProperties)

void lenBlocDefinition_Sound2D::s_FillPropertySet(mpPropertySet<lenBlocDefinition_Sound2D>& set)
{
    set.AddVariable("label", &lenBlocDefinition_Sound2D::m_strLabel, mpEFlag_NONE, "");
}

lenBlocDefinition_Sound2D::lenBlocDefinition_Sound2D() : lenBlocDefinition(lenEBlocType_SOUND2D) {}

bool lenBloc_Log::OnExecute(cglTimeDesc) { return false; }

bool lenBloc_Timer::OnStart()
{
    const lenBlocDefinition_Timer* definition = dynamic_cast<const lenBlocDefinition_Timer*>(m_pDefinition);
    // Reloaded at every start, so a timer inside a loop waits its full duration on each pass.
    // Without a TIMER definition the wait is 0.
    m_fRemaining = definition ? definition->GetDuration() : 0.0f;
    return lenBloc::OnStart();
}

bool lenBloc_Timer::OnExecute(cglTimeDesc time)
{
    // The third time value: the live-time delta.
    m_fRemaining -= time.m_fRasterDelta[0];
    // Exactly 0 counts as finished. A duration of 1.0 with deltas of 0.4 leaves 0.6, 0.2, then
    // about -0.2, so the third update ends the wait.
    return m_fRemaining > 0.0f;
}

bool lenBloc_Sound2D::OnStart()
{
    const lenBlocDefinition_Sound2D* definition = dynamic_cast<const lenBlocDefinition_Sound2D*>(m_pDefinition);
    // The instance is tested before it is fetched, and the 2D manager may be null as well; in
    // either case the step is skipped silently.
    if (definition && definition->GetLabel().GetLength() != 0 && sdbSoundManager::s_HasInstance())
        if (sdbSound2DObjectManager* sounds = sdbSoundManager::s_GetInstance()->Get2DManager())
            sounds->PlaySound(definition->GetLabel().c_str());
    // The sound is only started here: the bloc does not wait for it to finish.
    return false;
}

bool lenBloc_Sound2D::OnExecute(cglTimeDesc) { return false; }
