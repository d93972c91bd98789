#pragma once
// The landscape's events as the editing tools raise them: the landscape signal (the terrain
// changed and its display is to be refreshed) and the landscape-area signal (an area of four
// integers). The graphics root owns one for the game's landscape manager.
#include <boost/signals2/signal.hpp>

#include "oxTypes.h"

class lndEventManager
{
public:
    typedef boost::signals2::signal<void()> LandscapeSignal;
    typedef boost::signals2::signal<void(s32, s32, s32, s32)> AreaSignal;

    LandscapeSignal& GetLandscapeSignal() { return m_Landscape; }
    AreaSignal& GetLandscapeAreaSignal() { return m_Area; }

private:
    LandscapeSignal m_Landscape;
    AreaSignal m_Area;
};
