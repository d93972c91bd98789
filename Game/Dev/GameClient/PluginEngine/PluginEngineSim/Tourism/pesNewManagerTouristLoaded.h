#pragma once
// References read from the domain manager's chunk, held until the save's
// pointers are resolved; then only those naming an object of the list's class
// are taken.
#include "ceComponent.h"
#include "oxVector.h"
#include "pesNewManagerTourist.h"

class stConnectorBase;

struct pesNewManagerTourist::Loaded
{
    // All buildings, hotels, activities, utilities, domain buildings, tourism
    // offices, domain shuttles, influence queue, domain offices.
    oxVector<ceComponent*> m_avBuildings[9];
    oxVector<ceComponent*> m_vTourists;
    oxVector<ceComponent*> m_vLiveInfo;
    oxVector<ceComponent*> m_vSkiLines;
    oxVector<ceComponent*> m_vSkiSlopes;
    oxVector<stConnectorBase*> m_vStartConnectors;
    oxVector<stConnectorBase*> m_vOfficeConnectors;
    ceComponent* m_pDomainOffice = nullptr;
    stConnectorBase* m_pOfficeConnector = nullptr;
    bool m_bOfficeListsSaved = false;
};
