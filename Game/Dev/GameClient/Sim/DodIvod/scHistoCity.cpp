#include "scHistoCity.h"

scHistoCity::scHistoCity() : scHistoGemBase("HistoCity") {}
scHistoCity::~scHistoCity() = default;

void scHistoCity::Reset()
{
    scHistoGemBase::Reset();
    m_bPrepared = false;
    m_uCompletedSteps = 0;
}

void scHistoCity::NotifyStep(u32, u32) {}
