#pragma once
// The city's bonuses: made, saved and reset with the city.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

struct sbSimManagerLinks;

class scBonusManager : public cmBaseManager, public cmManagerInstance<scBonusManager>
{
public:
    static constexpr const char* s_szInstanceName = "scBonusManager";
    static constexpr const char* s_szInstanceModule = "DodIvod";

    explicit scBonusManager(sbSimManagerLinks* links = nullptr);
    ~scBonusManager() override;

    sbSimManagerLinks* GetSimLinks() const { return m_pSimLinks; }

private:
    sbSimManagerLinks* m_pSimLinks;
};
