#pragma once
// The state a played-back saynete has reached, published by the saynete playback.
#include "oxTypes.h"

struct lsnSayneteStateMessage
{
    s32 m_iState = -1; // -1: not set
};
