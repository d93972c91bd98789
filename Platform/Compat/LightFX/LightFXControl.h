#pragma once
// For tests: a table of entry points that stands for the device library, and how many times a
// library file was opened.
#include "LightFX.h"

struct lfxEntryTable
{
    LFX_Initialize_t m_pInitialize = nullptr;
    LFX_Release_t m_pRelease = nullptr;
    LFX_Reset_t m_pReset = nullptr;
    LFX_Update_t m_pUpdate = nullptr;
    LFX_Light_t m_pLight = nullptr;
};

// The table lfxLoadLibrary answers with until it is cleared (null); the caller keeps it alive.
void lfxSetEntryTable(const lfxEntryTable* table);
// Library files opened (attempts, failed ones included) since the last lfxResetControl.
u32 lfxGetFileLoadAttempts();
// No table, no path, the counters at 0.
void lfxResetControl();
