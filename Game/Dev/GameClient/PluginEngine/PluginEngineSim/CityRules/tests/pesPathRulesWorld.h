#pragma once
// The path rules' small city, built in code on the citizen tests' world: road
// metatracks, and buildings (homes, job providers, or both) whose connectors
// are plugged on them through intermediate metajunctions, as a building's
// entrance attaches beside a road lane.
#include <memory>
#include <string>
#include <vector>

#include "sczCitizenWorld.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stConnectorBuilding.h"

class pesPathRulesWorld : public sczCitizenWorld
{
protected:
    void SetUp() override
    {
        sczCitizenWorld::SetUp();
        m_pEntities->AddEntityPattern(
            m_pWorld->AddPattern("HOMEFIRM", {"SBCOENTITYPOSITION", "SCZCOCITIZENHOME", "SCZCOJOBPROVIDER"}));
    }
    void TearDown() override
    {
        m_vTracks.clear();
        m_vJunctions.clear();
        m_vConnectors.clear();
        m_pEntities->DestroyAllEntities();
        sczCitizenWorld::TearDown();
    }

    // The road's metatracks, in the road's order.
    oxVector<smtMetaTrack*> Road(u32 count)
    {
        oxVector<smtMetaTrack*> road;
        for (u32 i = 0; i < count; ++i)
        {
            m_vTracks.push_back(std::make_unique<smtMetaTrack>());
            road.push_back(m_vTracks.back().get());
        }
        return road;
    }
    // The building connector of an entity's component (its owner).
    stConnectorBuilding* Connect(ceComponent* owner)
    {
        m_vConnectors.push_back(std::make_unique<stConnectorBuilding>());
        m_vConnectors.back()->Init(owner);
        return m_vConnectors.back().get();
    }
    // One entrance of the connector plugged on the metatrack.
    void Plug(stConnectorBase* connector, smtMetaTrack* track)
    {
        m_vJunctions.push_back(std::make_unique<smtMetaJunction>());
        m_vJunctions.back()->Init(nullptr, 0, connector);
        track->AddIntermediate(m_vJunctions.back().get());
    }
    // A building with a home of richness id 1 and a job provider of two jobs.
    ceEntity* NewHomeAndFirm()
    {
        ceEntity* entity = Place(Prototype("homefirm", "<X><Entity><Type>HOMEFIRM</Type></Entity><CitizenHome>"
                                                       "<MaxCitizen>4</MaxCitizen><Richness>1</Richness></CitizenHome>"
                                                       "<JobProvider><MaxJobPerCulture><Harbour>2</Harbour>"
                                                       "</MaxJobPerCulture></JobProvider></X>"));
        return entity;
    }
    static sczCoCitizenHome* HomeOf(ceEntity* entity)
    {
        return static_cast<sczCoCitizenHome*>(entity->GetComponent(sczCoCitizenHome::E_COMPONENT_TYPE));
    }
    static sczCoJobProvider* FirmOf(ceEntity* entity)
    {
        return static_cast<sczCoJobProvider*>(entity->GetComponent(sczCoJobProvider::E_COMPONENT_TYPE));
    }

    std::vector<std::unique_ptr<stConnectorBuilding>> m_vConnectors;
    std::vector<std::unique_ptr<smtMetaJunction>> m_vJunctions;
    std::vector<std::unique_ptr<smtMetaTrack>> m_vTracks;
};
