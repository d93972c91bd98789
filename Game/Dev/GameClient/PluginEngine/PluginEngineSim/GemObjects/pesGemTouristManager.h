#pragma once
// The city's list of gem tourist components ("PESCOGEMTOURIST"), reached through
// the registries by its name.
#include "pesCoGemTourist.h"
#include "pesComponentListManager.h"

class pesGemTouristManager : public pesComponentListManager<pesCoGemTourist>
{
public:
    static constexpr const char* s_szManagerName = "pesGemTouristManager";

    pesGemTouristManager();
    ~pesGemTouristManager() override;
};
