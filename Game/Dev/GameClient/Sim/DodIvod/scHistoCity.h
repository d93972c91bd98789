#pragma once
// The running city's history. Recorded like a gem district's; it is prepared
// once before its first record and completes every step, and takes no step notices.
#include "scHistoGemBase.h"
#include "scHistoJobStats.h"

class scHistoCity : public scHistoGemBase
{
    MP_DECLARE_PROPERTY_SET(scHistoCity)

public:
    scHistoCity(); // published as "HistoCity"
    ~scHistoCity() override;

    void Reset() override;
    // Both reset the job statistics.
    void Ignite() override;
    void Stop() override;
    void NotifyStep(u32 turn, u32 step) override;

    bool IsPrepared() const { return m_bPrepared; }
    void Prepare() { m_bPrepared = true; }
    void CompleteStep() { ++m_uCompletedSteps; }
    u32 GetCompletedSteps() const { return m_uCompletedSteps; }
    void WriteProperties(oxXMLElement* element) override;

    // The city's job statistics, kept up to date by the job providers.
    scHistoJobStats& GetJobStats() { return m_oJobStats; }

private:
    bool m_bPrepared = false;
    u32 m_uCompletedSteps = 0;
    scHistoJobStats m_oJobStats;
};
