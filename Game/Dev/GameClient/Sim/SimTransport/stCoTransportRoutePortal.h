#pragma once
// A building that holds several stops of a gem's lines (a metro station),
// attached to one metajunction of its connector.
#include "ceComponent.h"
#include "oxVector.h"

class sbCoBasePosition;
class smtMetaJunction;
class stCoTransportRoute;
class stPsTransportRoute;
class stRouteStop;

class stCoTransportRoutePortal : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 78, // STCOTRANSPORTROUTEPORTAL
    };
    static constexpr u16 E_CHUNK_VERSION = 1;

    stCoTransportRoutePortal();
    ~stCoTransportRoutePortal() override;

    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override { return true; }
    // Chunk of version 1: the stops; version 0 holds nothing.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    stPsTransportRoute* GetPsTransportRoute() const { return m_pPsTransportRoute; }
    const oxVector<stRouteStop*>& GetStops() const { return m_vpStop; }
    // Drops, without telling them, the stops the list does not hold (freed ones).
    void ForgetStopsNotIn(const oxVector<stRouteStop*>& listed);
    // Listed once; the stop's portal becomes this one.
    void AddStop(stRouteStop* stop);
    // The stop's portal is cleared only when it is this one.
    void RemoveStop(stRouteStop* stop);
    void ClearStops();
    // Every line calling at the stops, each once.
    void CollectRoutes(oxVector<stCoTransportRoute*>& out) const;
    // The first junction-kind metajunction of the building's connector.
    void AttachToMetaJunction();
    void DetachFrom(const sbCoBasePosition* position);
    // The attached metajunction about to be freed: the portal is attached no more.
    void ForgetMetaJunction(const smtMetaJunction* junction)
    {
        if (m_pMetaJunction == junction)
            m_pMetaJunction = nullptr;
    }
    smtMetaJunction* GetMetaJunction() const { return m_pMetaJunction; }

    // The link test of the sideway junction holding this portal: the junction
    // is one of the portal's stops'.
    static bool s_IsLinked(const void* portal, const smtMetaJunction* junction);

private:
    stPsTransportRoute* m_pPsTransportRoute = nullptr;
    oxVector<stRouteStop*> m_vpStop;
    smtMetaJunction* m_pMetaJunction = nullptr;
};
