/*
 * Detaches first, while the pointer is still set, and then clears it.
 */
#include "fxNodeEffect.h"

void fxNodeEffect::ReleaseContent()
{
    if (m_pTarget)
        m_pTarget->DetachFromParent();
    m_pTarget = nullptr;
}
