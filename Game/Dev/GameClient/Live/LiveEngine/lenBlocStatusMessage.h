#pragma once
// The status a runtime bloc has changed to, published by the bloc through its notifier.
#include "lenEBlocStatus.h"

class lenBlocDefinition;

struct lenBlocStatusMessage
{
    lenEBlocStatus m_eStatus;
    const lenBlocDefinition* m_pDefinition;
};
