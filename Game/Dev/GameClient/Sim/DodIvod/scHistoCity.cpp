#include "scHistoCity.h"

#include "mpPropertyManager.h"
#include "sbPropertyXML.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(scHistoCity, scHistoGemBase)

void scHistoCity::s_FillPropertySet(mpPropertySet<scHistoCity>& set)
{
    set.AddVariable("CompletedSteps", &scHistoCity::m_uCompletedSteps, mpEFlag_READONLY);
}

void scHistoCity::WriteProperties(oxXMLElement* element)
{
    if (mpPropertySet<scHistoCity>* set = sbGetClassPropertySet<scHistoCity, scHistoGemBase>())
        sbWritePropertiesXML(set->GetRoot(), this, element);
}

scHistoCity::scHistoCity() : scHistoGemBase("HistoCity") {}
scHistoCity::~scHistoCity() = default;

void scHistoCity::Reset()
{
    scHistoGemBase::Reset();
    m_bPrepared = false;
    m_uCompletedSteps = 0;
}

void scHistoCity::Ignite()
{
    scHistoGemBase::Ignite();
    m_oJobStats.Reset();
}

void scHistoCity::Stop()
{
    scHistoGemBase::Stop();
    m_oJobStats.Reset();
}

void scHistoCity::NotifyStep(u32, u32) {}
