/*
 * Takes the target off its parent on any stop, so ending the effect early removes the node too.
 */
#include "fxDetachEffect.h"

void fxDetachEffect::OnStop(bool)
{
    if (m_pTarget)
        m_pTarget->DetachFromParent();
}
