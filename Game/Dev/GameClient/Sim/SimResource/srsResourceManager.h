#pragma once
// Resource types and their city totals. Its resources come later; here the
// manager the city drives.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class srsResourceManager : public cmBaseManager, public cmManagerInstance<srsResourceManager>
{
public:
    static constexpr const char* s_szInstanceName = "srsResourceManager";
    static constexpr const char* s_szInstanceModule = "SimResource";

    srsResourceManager();
    ~srsResourceManager() override;
};
