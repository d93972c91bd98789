#pragma once
// The layout display manager: the display of building layouts; it receives every notification the display manager gets.
// Its life cycle answers true and its saved parts are empty chunks of version 0 (the base's).
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class cglTimeDesc;

class dltLayoutManager : public cmBaseManager, public cmManagerInstance<dltLayoutManager>
{
public:
    static constexpr const char* s_szInstanceName = "dltLayoutManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    dltLayoutManager();
    ~dltLayoutManager() override;

    // The tick (nothing timed here).
    virtual void Update(const cglTimeDesc& time);
};
