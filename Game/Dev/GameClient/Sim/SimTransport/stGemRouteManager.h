#pragma once
// A gem run on transport routes (bus and metro networks): the gem managers the
// transport route manager also lists.
#include "sgmGemManager.h"

class stGemRouteManager : public sgmGemManager
{
public:
    stGemRouteManager();
    ~stGemRouteManager() override;

    // Any gem, and a gem of routes.
    bool IsGemType(s32 gemType) override;
};
