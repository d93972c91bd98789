#pragma once
// Import and export of the city's resources: made, saved and reset with the city.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class srsImportExportManager : public cmBaseManager, public cmManagerInstance<srsImportExportManager>
{
public:
    static constexpr const char* s_szInstanceName = "srsImportExportManager";
    static constexpr const char* s_szInstanceModule = "SimResource";

    srsImportExportManager();
    ~srsImportExportManager() override;
};
