#pragma once
// A building that serves as one stop of a gem's lines (a bus terminus).
#include "ceComponent.h"
#include "oxVector.h"

class stCoTransportRoute;
class stPsTransportRoute;
class stRouteStop;

class stCoTransportRouteBuilding : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 62, // STCOTRANSPORTROUTEBUILDING
    };
    static constexpr u16 E_CHUNK_VERSION = 1;

    stCoTransportRouteBuilding();
    ~stCoTransportRouteBuilding() override;

    // Takes the TRANSPORTROUTE section (null without one); always true.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override { return true; }
    // Chunk of version 1: the stop; version 0 holds dropped values.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    stPsTransportRoute* GetPsTransportRoute() const { return m_pPsTransportRoute; }
    stRouteStop* GetStop() const { return m_pStop; }
    void SetStop(stRouteStop* stop) { m_pStop = stop; }
    // Every line calling at the stop, each once.
    void CollectRoutes(oxVector<stCoTransportRoute*>& out) const;

private:
    stPsTransportRoute* m_pPsTransportRoute = nullptr;
    stRouteStop* m_pStop = nullptr;
};
