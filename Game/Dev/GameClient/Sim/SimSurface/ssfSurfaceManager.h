#pragma once
// The ground surfaces' manager: the simulation drives and saves it; it holds
// no surface.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"

struct sbSimManagerLinks;
class sclCollisionShape;

class ssfSurfaceManager : public ceComponentManager, public cmManagerInstance<ssfSurfaceManager>
{
public:
    static constexpr const char* s_szInstanceName = "ssfSurfaceManager";
    static constexpr const char* s_szInstanceModule = "SimSurface";

    // The links block is read after construction, once the simulation manager filled it.
    explicit ssfSurfaceManager(sbSimManagerLinks* links);
    ~ssfSurfaceManager() override;

    sbSimManagerLinks* GetSimLinks() const { return m_pSimLinks; }

    // A shape left the collision grid: the change counter moves on (not for null).
    void OnCollisionChanged(const sclCollisionShape* shape);
    u32 GetChangeCounter() const { return m_uChangeCounter; }

private:
    sbSimManagerLinks* m_pSimLinks;
    u32 m_uChangeCounter = 0;
};
