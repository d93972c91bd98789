#include "scFirmsStats.h"

scFirmsStats::~scFirmsStats() = default;

bool scFirmsStats::BeginPass()
{
    if (m_bInPass)
        return false;
    m_bInPass = 1;
    ResetAll();
    return true;
}

bool scFirmsStats::AddFirm(const scCoBudgetAgent*) { return m_bInPass != 0; }

bool scFirmsStats::EndPass()
{
    if (!m_bInPass)
        return false;
    m_bInPass = 0;
    return true;
}

void scFirmsStats::RebuildAndReset() { ResetAll(); }

void scFirmsStats::ResetAll() {}

void scFirmsStats::ClearFirmTypes() {}
