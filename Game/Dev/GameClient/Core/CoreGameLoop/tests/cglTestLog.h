#pragma once
// A log that keeps reports in memory while it is alive (it becomes the process
// log on construction and gives the place back on destruction).
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "tfRecordingLog.h"

// Names are interned: the fixed-string table must exist, as after the core start.
inline void cglEnsureFixedStringTable()
{
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
}

class cglTestLog : public tfRecordingLog
{
public:
    cglTestLog() { cglEnsureFixedStringTable(); }
};
