// Small helpers several core test files share (one definition, so the test
// sources can be compiled together).
#pragma once

#include <string>

#include "oxString.h"
#include "TestSupport/tfRecordingLog.h"

inline std::string Text(const oxString& s) { return s.c_str(); }

inline std::u16string Text(const oxUniString& s) { return s.c_str(); }

// True when the log holds a record of the type whose text contains the part.
inline bool HasRecord(const tfRecordingLog& log, s32 type, const char* text)
{
    for (const tfRecordingLog::Record& r : log.m_Records)
        if (r.m_iType == type && r.m_sText.find(text) != std::string::npos)
            return true;
    return false;
}
