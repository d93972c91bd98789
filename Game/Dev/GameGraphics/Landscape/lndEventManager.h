#pragma once
// The landscape's events as the landscape and the editing tools raise them: the landscape signal
// (the terrain changed and its display is to be refreshed), the landscape-area signal (an area
// of four integers, in cells), the two reset signals (the landscape read a new map; the
// landscape was reset to empty maps) and the apply-pending signal (once a frame, changes held
// back until then are applied). The graphics root owns one for the game's landscape manager.
#include <boost/signals2/signal.hpp>

#include "oxTypes.h"

class lndEventManager
{
public:
    typedef boost::signals2::signal<void()> LandscapeSignal;
    typedef boost::signals2::signal<void(s32, s32, s32, s32)> AreaSignal;

    LandscapeSignal& GetLandscapeSignal() { return m_Landscape; }
    AreaSignal& GetLandscapeAreaSignal() { return m_Area; }
    LandscapeSignal& GetLoadedSignal() { return m_Loaded; }
    LandscapeSignal& GetResetSignal() { return m_Reset; }
    LandscapeSignal& GetApplyPendingSignal() { return m_ApplyPending; }

private:
    LandscapeSignal m_Landscape;
    AreaSignal m_Area;
    LandscapeSignal m_Loaded;
    LandscapeSignal m_Reset;
    LandscapeSignal m_ApplyPending;
};
