#pragma once
// Ground surfaces. Its surfaces come later; here the manager the simulation
// drives and saves.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"

struct sbSimLinks;
class sclCollisionShape;

class ssfSurfaceManager : public ceComponentManager, public cmManagerInstance<ssfSurfaceManager>
{
public:
    static constexpr const char* s_szInstanceName = "ssfSurfaceManager";
    static constexpr const char* s_szInstanceModule = "SimSurface";

    // The links block is read after construction, once the simulation manager filled it.
    explicit ssfSurfaceManager(sbSimLinks* links);
    ~ssfSurfaceManager() override;

    sbSimLinks* GetSimLinks() const { return m_pSimLinks; }

    // A shape left the collision grid: the change counter moves on (not for null).
    void OnCollisionChanged(const sclCollisionShape* shape);
    u32 GetChangeCounter() const { return m_uChangeCounter; }

private:
    sbSimLinks* m_pSimLinks;
    u32 m_uChangeCounter = 0;
};
