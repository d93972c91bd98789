#pragma once
// The link entries the live messages need from the layers around them: the camera's viewport
// projection for the speech balloons (lbLiveLinks) and the tourism buildings' balloon containers
// and bubble limit (pesViewLinks), filled from the live info containers and the message manager.
#include "oxTypes.h"

class ceEntity;
struct pesGemBalloon;

// Fills or empties those entries; called from amaWireLinks' fill and clear.
void amaFillLiveMessageLinks();
void amaClearLiveMessageLinks();

// The entries themselves, for the wiring tests.
void* amaFindBalloonContainer(ceEntity* entity);
void amaClearBalloons(void* container, bool keptToo);
u32 amaBalloonCount(void* container);
void amaAddBalloon(void* container, const pesGemBalloon& balloon);
void amaSetMaxBubbles(u32 count);
