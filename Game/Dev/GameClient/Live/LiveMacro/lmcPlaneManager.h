#pragma once
// The planes over the city: three are made when the city view opens and destroyed when it
// closes. Every frame each plane flies on; every time the display culls its scene, each plane's
// mesh joins the chosen traversal so that it is drawn wherever it flies.
#include <memory>
#include <mutex>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "cmBaseManager.h"

class cglTimeDesc;
class lmcPlane;

class lmcPlaneManager : public cmBaseManager
{
public:
    static constexpr u32 s_uPlaneCount = 3;

    // Sets the single instance.
    lmcPlaneManager();
    // Clear, then the instance cleared.
    ~lmcPlaneManager() override;

    // The single instance; null when there is none.
    static lmcPlaneManager* s_GetInstance() { return ms_pInstance; }

    // The display handler connected to the display's scene signal (when there is a display),
    // then three planes made and spawned; a plane whose spawn finds no airplane is dropped.
    void SpawnAll();
    // The display handler disconnected, both traversals of the display's engine reset, every
    // plane destroyed.
    void Clear();
    // Every plane's update, in list order.
    void Update(const cglTimeDesc& time);
    // Each plane's mesh node handed to the chosen traversal with a time of 0.
    void OnScene();

    const std::vector<std::unique_ptr<lmcPlane>>& GetPlanes() const { return m_vpPlanes; }
    bool IsDisplayConnected() const { return m_oDisplayConnection.connected(); }

private:
    static inline lmcPlaneManager* ms_pInstance = nullptr;

    std::vector<std::unique_ptr<lmcPlane>> m_vpPlanes;
    boost::signals2::connection m_oDisplayConnection;
    // The display may fire its scene signal on its culling job: the planes' list is held apart
    // from the main thread's changes while a handler reads it.
    std::mutex m_Lock;
};
