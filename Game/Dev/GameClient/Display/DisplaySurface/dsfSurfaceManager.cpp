#include "dsfSurfaceManager.h"

dsfSurfaceManager::dsfSurfaceManager() { m_sName = "dsfSurfaceManager"; }

dsfSurfaceManager::~dsfSurfaceManager() = default;

void dsfSurfaceManager::RenderOverlays(dispContext&) {}
