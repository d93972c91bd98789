#pragma once
// What the placement tools ask of the zoning manager, which stands in the room
// above them (ViewPlacementZoning) and is defined there: each call goes to the
// program's zoning manager and does nothing (answers false) without one.
class ceEntity;
class ctTagContainer;

// The zoning manager's additional tag rules applied to the tags.
void vplZoningApplyAdditionalTags(ctTagContainer& tags);
// A preview the zoning manager holds for a zone (its plots, houses and roads).
bool vplZoningIsPreviewInUse(const ceEntity* entity);
// The zoning manager's placement reset, then its entity pools purged (a closed tool).
void vplZoningReleasePlacement();
