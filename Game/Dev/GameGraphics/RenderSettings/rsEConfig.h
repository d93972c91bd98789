#pragma once
// The graphics quality levels of the render-settings files ("Config/GraphicLevel").
enum rsEConfig
{
    rsEConfig_HIGH = 0,
    rsEConfig_MEDIUM = 1,
    rsEConfig_LOW = 2,
    rsEConfig_VERYLOW = 3,
    rsEConfig_CUSTOM = 4,
};
