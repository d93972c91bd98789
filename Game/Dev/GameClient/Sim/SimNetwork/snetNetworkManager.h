#pragma once
// The online identity the simulation and the views read: login name, played
// city name and nickname, set by the interface scripts after logging in through
// the "NetworkMgr" script table. Nothing is saved with the city.
#include <memory>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "csScriptTarget.h"
#include "oxString.h"

namespace LuaPlus
{
class LuaObject;
}
class snetTradingHandler;

class snetNetworkManager : public cmBaseManager, public csScriptTarget, public cmManagerInstance<snetNetworkManager>
{
public:
    static constexpr const char* s_szInstanceName = "snetNetworkManager";
    static constexpr const char* s_szInstanceModule = "SimNetwork";

    snetNetworkManager();
    ~snetNetworkManager() override;

    // Base Init, then the trading handler.
    bool Init() override;
    // The trading handler goes, then the base Exit.
    bool Exit() override;
    // Base Ignite, then the script table: the manager's functions, then the handler's.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;

    const oxString& GetLoginName() const { return m_sLoginName; }
    const oxString& GetPlayedCityName() const { return m_sPlayedCityName; }
    const oxString& GetNickname() const { return m_sNickname; }
    snetTradingHandler* GetTradingHandler() const { return m_pTradingHandler.get(); }

    // Script functions.
    void SetLoginName(const char* name);
    void SetPlayedCityName(const char* name);
    // The avatar record of the graphics side takes the nickname once that side exists.
    void SetNickName(const char* name);
    void NotifyPutOffer(s32 offer, bool accepted, const char* item, s32 count);
    void NotifyContract(LuaPlus::LuaObject contract);

private:
    void RegisterScript();

    oxString m_sLoginName;
    oxString m_sPlayedCityName;
    std::unique_ptr<snetTradingHandler> m_pTradingHandler;
    oxString m_sNickname;
};
