#pragma once
// A route gem whose lines run one vehicle type, with the line colours and the
// stop time of its configuration file (the bus and metro gems).
#include <string>

#include "stGemRouteManager.h"

class pesGemRouteConfigured : public stGemRouteManager
{
public:
    // Ignites the route gem, then takes the vehicle type and reads the file.
    bool Ignite(const cmIgniteContext& context) override;
    // Forgets the vehicle type.
    bool Stop() override;
    f32 GetAverageStopTime() const override { return m_fAverageStopTime; }
    void SetConfigFile(const char* path) { m_sConfigFile = path ? path : ""; }
    // False, logged, when the file cannot be read; colours that do not parse
    // are skipped, logged.
    bool LoadConfig();

protected:
    pesGemRouteConfigured(const char* name, const char* gem, const char* vehicle, const char* file,
                          const char* colours);

private:
    const char* m_szVehicle;
    const char* m_szColours;
    std::string m_sConfigFile;
    f32 m_fAverageStopTime = 0.0f;
};
