#pragma once
// The memory pools the game's sources allocate from (oxMem allocator numbers).
#include "oxTypes.h"

enum cbEPool : u32
{
    E_POOL_APPLI = 1,
    E_POOL_VIEW = 1, // the view allocates from the application's pool
    E_POOL_GRAPHIC = 2,
    E_POOL_SIM = 7,
    E_POOL_LUA = 9,
    E_POOL_LIVE = 10,
    E_POOL_EDITOR = 11,
    E_POOL_SIM_LAYOUT = 13,
    E_POOL_GEM = 15,
    E_POOL_PROPERTIES = 38, // the property system's own pool
};
