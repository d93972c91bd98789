#pragma once
// What a timer is made from: its name, its simulation-function file and its
// settings file, as the time manager's configuration lists them.
#include "oxFixedString.h"
#include "oxTypes.h"

class oxStreamIO;

class scTimerConfig
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 1,
    };

    scTimerConfig() = default;
    scTimerConfig(const char* name, const char* simFunctionFile, const char* timerSettingFile);
    virtual ~scTimerConfig();

    // One chunk: Name, SimFunctionFile, TimerSettingFile.
    virtual bool Serialize(oxStreamIO& stream);

    oxFixedString m_SimFunctionFile;
    oxFixedString m_TimerSettingFile;
    oxFixedString m_Name;
};
