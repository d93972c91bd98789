#pragma once
// Keeps the reports made while it lives (it is the process log meanwhile).
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "tfRecordingLog.h"

using cbTestLog = tfRecordingLog;

// Interned names outlive every test: one table for the run, freed with the core's globals.
inline void cbEnsureStringTable()
{
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
}
