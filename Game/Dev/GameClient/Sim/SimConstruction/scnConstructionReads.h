#pragma once
// What the construction states tell owners whose classes live elsewhere in the
// simulation, in one record: the job provider of a building. The owner fills its
// entry; tests fill the entries they need. An empty entry does nothing.
#include "oxTypes.h"

class ceComponent;

struct scnConstructionReads
{
    typedef void (*JobStateFn)(ceComponent* jobProvider, s32 oldState, s32 newState);

    // The job provider told (old state, new state) on every state change: it opens
    // its jobs on NORMAL and closes them on any other state. Empty: nothing.
    JobStateFn m_pfnJobStateChanged = nullptr;

    void TellJobProvider(ceComponent* jobProvider, s32 oldState, s32 newState) const
    {
        if (m_pfnJobStateChanged && jobProvider)
            m_pfnJobStateChanged(jobProvider, oldState, newState);
    }

    // The record the owners and the tests fill.
    static scnConstructionReads& s_Get();
};
