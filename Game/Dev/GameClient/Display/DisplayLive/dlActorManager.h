#pragma once
// The live actor display manager: the one display-object manager of the display, which adds
// behind the built-in collections the five collections of the live actors' displays (base
// actor, static, vehicle, pedestrian, avatar).
#include "doObjectManager.h"

class dlActorManager : public doObjectManager
{
public:
    // The class's name in the display manager's reports and journals.
    static constexpr const char* s_szInstanceName = "dlActorManager";

    dlActorManager() = default;
    ~dlActorManager() override = default;

    // The base's Init; only when it succeeded, the five actor collections, each kept when its
    // own Init succeeds. Answers the base's result.
    bool Init() override;
};
