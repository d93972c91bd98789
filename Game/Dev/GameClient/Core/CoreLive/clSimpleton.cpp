/*
 * Tracks how far an object has been set up and taken down, in one stage field. Each step first
 * asserts the stage it expects, then assigns its target without looking at the old value, so a
 * step taken out of order still lands in a known stage.
 */
#include "clSimpleton.h"

#include "oxLog.h"

// Each step checks its expected stage with its own assertion site (one condition text each).
clSimpleton::~clSimpleton()
{
    OX_ASSERT_TEXT((EState_INSTANCE == m_eInternalState), "LIVE", "( EState_INSTANCE == m_eInternalState)",
                   "wrong/corrupted internal state.");
    // 0 lies outside EState, whose values run from 1 to 3, so the field no longer equals a stage
    // that a step expects.
    m_eInternalState = 0;
}

bool clSimpleton::Init()
{
    OX_ASSERT_TEXT((EState_INSTANCE == m_eInternalState), "LIVE", "( EState_INSTANCE == m_eInternalState)",
                   "wrong/corrupted internal state.");
    m_eInternalState = EState_STAGE1;
    return true;
}

bool clSimpleton::Start()
{
    OX_ASSERT_TEXT((EState_STAGE1 == m_eInternalState), "LIVE", "( EState_STAGE1 == m_eInternalState)",
                   "wrong/corrupted internal state.");
    m_eInternalState = EState_STAGE2;
    return true;
}

bool clSimpleton::Shutdown()
{
    OX_ASSERT_TEXT((EState_STAGE2 == m_eInternalState), "LIVE", "( EState_STAGE2 == m_eInternalState)",
                   "wrong/corrupted internal state.");
    m_eInternalState = EState_STAGE1;
    return true;
}

bool clSimpleton::Destroy()
{
    OX_ASSERT_TEXT((EState_STAGE1 == m_eInternalState), "LIVE", "( EState_STAGE1 == m_eInternalState)",
                   "wrong/corrupted internal state.");
    m_eInternalState = EState_INSTANCE;
    return true;
}
