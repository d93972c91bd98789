#pragma once
// The four piste filters of the ski transport manager, registered with the track
// display manager and removed from it together.
#include "oxTypes.h"

class dtrTrackManager;

struct pesPisteFilterRow
{
    const char* m_szRegistered;
    const char* m_szFilterName;
    bool m_bSlope;
    f32 m_fWidth;
    f32 m_fHeightOffset;
    bool m_bLight;
};

// In registration order.
extern const pesPisteFilterRow k_aPesPisteFilters[4];

// Creates, names and registers the four; a name already taken is refused and
// logged by the manager. True when all four were registered.
bool pesRegisterPisteFilters(dtrTrackManager& manager);
// Removes all four.
void pesUnregisterPisteFilters(dtrTrackManager& manager);
// The same with the live track display manager; nothing without one.
void pesRegisterPisteFiltersWithDisplay();
void pesUnregisterPisteFiltersWithDisplay();
