/*
 * Stores a passage's path and attributes in one binding, made in the constructor, which is why the
 * methods use it without a null check.
 */
#include "lsnPathPassage.h"

#include "stPath.h"

lsnPathPassage::lsnPathPassage() : m_ptrRouteStep(std::make_shared<lsnTransportBinding>()) {}

lsnPathPassage::~lsnPathPassage() = default;

smtSpawnRequest* lsnPathPassage::s_Create() { return new lsnPathPassage(); }

void lsnPathPassage::SetParameter(const char* name, const char* text)
{
    if (!name)
        return;
    // A null text is stored as an empty one.
    m_ptrRouteStep->m_Parameters[name] = text ? text : "";
}

void lsnPathPassage::AttachPathData(stPath* path)
{
    m_ptrRouteStep->m_spPath = path ? path->GetPathVector() : std::shared_ptr<stPathVector>();
}

bool lsnPathPassage::IsOnRoute() const { return m_ptrRouteStep->HasPath() && m_ptrRouteStep->GetRoute(); }
