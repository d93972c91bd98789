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

    // The live display flags: while set, the pedestrian or the vehicle displays are not updated.
    void SetPedestriansHidden(bool hidden) { m_bHidePedestrians = hidden; }
    void SetVehiclesHidden(bool hidden) { m_bHideVehicles = hidden; }
    bool ArePedestriansHidden() const { return m_bHidePedestrians; }
    bool AreVehiclesHidden() const { return m_bHideVehicles; }

private:
    bool m_bHidePedestrians = false;
    bool m_bHideVehicles = false;
};
