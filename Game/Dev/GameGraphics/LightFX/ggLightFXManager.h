#pragma once
// The room lights of a lighting device: one colour set by a script, or a budget alarm that
// pulses them from yellow to red once a second while the city's balance is negative. Without a
// device library every operation does nothing.
#include <memory>

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include "oxTypes.h"

class ggLightFXManagerHidden;

class ggLightFXManager
{
public:
    // Every light of the device.
    static constexpr u32 k_AllLights = 0x7FFFFFF;

    typedef boost::signals2::signal<void(f64)> BalanceSignal;

    // Loads the device library (a failed load leaves the manager without lights).
    ggLightFXManager();
    ~ggLightFXManager();
    ggLightFXManager(const ggLightFXManager&) = delete;
    ggLightFXManager& operator=(const ggLightFXManager&) = delete;

    // The colour packed as brightness, red, green, blue from the high byte down.
    static u32 PackColour(u8 red, u8 green, u8 blue, u8 brightness);

    void SetColour(u8 red, u8 green, u8 blue, u8 brightness);
    // Once a frame with the elapsed seconds: the alarm pulse while it is on and the balance is
    // below 0.
    void Update(f32 elapsed);
    void OnBalanceChanged(f64 balance);
    // Called by the main scene pass every frame; the ambient light takes no work there.
    void UpdateAmbientLight() {}
    // Connects the city account's balance signal (a previous connection is dropped).
    void ConnectBalance(BalanceSignal& signal);

    bool GetBudgetAlarm() const { return m_bBudgetAlarm; }
    void SetBudgetAlarm(bool on) { m_bBudgetAlarm = on; }
    bool GetUseAmbiLight() const { return m_bUseAmbiLight; }
    void SetUseAmbiLight(bool on) { m_bUseAmbiLight = on; }
    f64 GetBalance() const { return m_dBalance; }
    f32 GetPulsePhase() const { return m_fPulsePhase; }
    bool HasLibrary() const;
    // Unloads the device library and loads it again as at construction (the stand-in a test
    // installed in between, or none).
    void ReloadLibrary();
    const ggLightFXManagerHidden& GetHidden() const { return *m_pHidden; }

private:
    std::unique_ptr<ggLightFXManagerHidden> m_pHidden;
    bool m_bUseAmbiLight = true;
    boost::signals2::connection m_BalanceConnection;
    bool m_bBudgetAlarm = true;
    f64 m_dBalance = 0.0;
    f32 m_fPulsePhase = 0.0f;
};
