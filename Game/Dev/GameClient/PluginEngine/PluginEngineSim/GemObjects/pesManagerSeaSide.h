#pragma once
// Owns the seaside placement rule and hands it to the placement tools for as
// long as the simulation runs (Ignite to Stop). Without a placement link the
// rule is made but not registered.
#include "cmBaseManager.h"

class pesPlacementSeaSideCollisionHandler;

class pesManagerSeaSide : public cmBaseManager
{
public:
    pesManagerSeaSide();
    ~pesManagerSeaSide() override;

    // Base Init, then the handler is made and set up; true when both succeed.
    bool Init() override;
    // Base Exit; a handler still registered is taken out first; then its Shutdown
    // and deletion. True when the base Exit and Shutdown succeed.
    bool Exit() override;
    // The handler joins the placement tools' list (which calls its Init), then base Ignite.
    bool Ignite(const cmIgniteContext& context) override;
    // The handler leaves the list, then base Stop.
    bool Stop() override;

    pesPlacementSeaSideCollisionHandler* GetHandler() const { return m_pHandler; }
    bool IsHandlerRegistered() const { return m_bRegistered; }

private:
    void RemoveHandler();

    pesPlacementSeaSideCollisionHandler* m_pHandler = nullptr;
    bool m_bRegistered = false;
};
