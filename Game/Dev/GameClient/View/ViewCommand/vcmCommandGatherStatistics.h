#pragma once
// Collects performance and memory figures of the running game into the core statistics store
// and writes the store to a file: scripts post it by name with an operation word (compared
// without case) and a file name.
#include <ctime>

#include "oxString.h"
#include "vcmCommandBase.h"

class vcmCommandGatherStatistics : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandGatherStatistics)

public:
    explicit vcmCommandGatherStatistics(ccmCommandDesc* desc);
    ~vcmCommandGatherStatistics() override;
    // Performs the operation; an unknown word is reported and changes nothing. Always true.
    bool Execute() override;
    ccmCommand* Clone() override;
    // first: the operation word, second: the file name; an absent argument keeps its field.
    bool Init(const oxString* first, const oxString* second) override;

    // The path with "_YY-MM-DD_hhmmss" (the local time when) put before its extension.
    static oxString MakeTimestampedName(const oxString& path, std::time_t when);
    // The process working set in whole megabytes.
    static f32 GetMemoryFigure();
    // The process's processor time over its life, in percent of the whole machine.
    static f32 GetProcessorLoad();

    const oxString& GetOperation() const { return m_sOperation; }
    const oxString& GetFileName() const { return m_sFileName; }
    void SetLevelName(const oxString& name) { m_sLevelName = name; }

private:
    // The three simulation operations (their own source file).
    void StartSimStats();
    void StopSimStats();
    void GatherSimStats();

    oxString m_sOperation;
    oxString m_sFileName;
    oxString m_sLevelName;
};
