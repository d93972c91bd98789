/*
 * Gives the handler's lifecycle steps defaults that succeed, so a derived rule overrides just
 * those it needs.
 */
#include "pesPlacementHandler.h"

pesPlacementHandler::~pesPlacementHandler() = default;

bool pesPlacementHandler::Setup() { return true; }
bool pesPlacementHandler::Shutdown() { return true; }
bool pesPlacementHandler::Init() { return true; }
bool pesPlacementHandler::OnRemove() { return true; }
