#pragma once
// The metro gem: its lines run between stations and build their own track.
#include "pesGemRouteConfigured.h"

class pesGemMetroManager : public pesGemRouteConfigured
{
public:
    static constexpr const char* s_szConfigFile = "Data/Config/GemMetro.cfg";
    pesGemMetroManager();
    bool TracksStopSections() const override { return true; }
};
