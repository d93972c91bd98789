#pragma once
// Interned names outlive every test: one fixed-string table for the run,
// registered with the core's globals, which destroy it at exit after the
// enumeration tables that keep names in it.
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "TestSupport/tfRecordingLog.h"

inline void tfEnsureStringTable()
{
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
}

// A recording log that makes sure the table exists first, for fixtures whose
// later members intern names as they are built.
class tfStringTableLog : public tfRecordingLog
{
public:
    tfStringTableLog() { tfEnsureStringTable(); }
};

// A first member that makes sure the table exists before the later members
// of a fixture intern names as they are built.
struct tfStringTableFirst
{
    tfStringTableFirst() { tfEnsureStringTable(); }
};
