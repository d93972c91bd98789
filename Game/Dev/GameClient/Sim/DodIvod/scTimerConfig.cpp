/*
 * Builds a timer's configuration from C strings, with a null string stored as empty text, and
 * passes its three fields through one versioned chunk.
 */
#include "scTimerConfig.h"

#include "cbSave.h"
#include "oxStreamIO.h"

scTimerConfig::scTimerConfig(const char* name, const char* simFunctionFile, const char* timerSettingFile)
{
    m_Name = name ? name : "";
    m_SimFunctionFile = simFunctionFile ? simFunctionFile : "";
    m_TimerSettingFile = timerSettingFile ? timerSettingFile : "";
}

scTimerConfig::~scTimerConfig() = default;

bool scTimerConfig::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    bool result = m_Name.Serialize(stream);
    // The call stands before "&& result" so that one failed field does not skip the fields after
    // it.
    result = m_SimFunctionFile.Serialize(stream) && result;
    result = m_TimerSettingFile.Serialize(stream) && result;
    return result;
}
