#pragma once
// The simulation plug-in's placement handlers as the placement tools' collision
// handlers: each plug-in handler added through the view links is wrapped in an
// adapter registered with the placement manager's handler manager; removing the
// plug-in handler unregisters and deletes that adapter. The plug-in's own object
// is never deleted here.
#include "vplPlacementCollisionHandler.h"

class pesPlacementHandler;

class vplPluginCollisionHandler : public vplPlacementCollisionHandler
{
public:
    explicit vplPluginCollisionHandler(pesPlacementHandler* handler);
    ~vplPluginCollisionHandler() override;

    bool Init() override;
    bool OnUnregister() override;
    // The plug-in handler asked about the shapes' entities.
    bool HandleCollision(sclCollisionShape* a, sclCollisionShape* b, vplPlacementState* state, bool& collides) override;

    pesPlacementHandler* GetPluginHandler() const { return m_pHandler; }

private:
    pesPlacementHandler* m_pHandler;
};

// The view links' "add/remove placement handler" entries.
void amaAddPlacementHandler(pesPlacementHandler* handler);
void amaRemovePlacementHandler(pesPlacementHandler* handler);
// The adapters alive, in the order they were made.
u32 amaCountPlacementAdapters();
// Unregisters and deletes every adapter left (at unwiring).
void amaReleasePlacementAdapters();
