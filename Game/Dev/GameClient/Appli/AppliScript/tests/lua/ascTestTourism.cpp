// The Test table's probes of the City tables' tourism and city-state functions on the
// running test city: a clock moved by hand for the scheduler, an input event, the replay
// state of the game command manager, a hotel's service coverages and its tourists, and a
// building taken into its gem's flagged company.
#include <memory>

#include "agGameCommandManager.h"
#include "ainInputManager.h"
#include "amaSchedulerManager.h"
#include "ascEntAPI.h"
#include "ascTestAPI.h"
#include "ceEntity.h"
#include "cglTimer.h"
#include "oxTimer.h"
#include "sgmCityGemsManager.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "sgmPsCompany.h"
#include "stoCoTourist.h"
#include "stoCoTouristHotel.h"

namespace
{
// A clock the test moves by hand, in milliseconds.
class TourismHandClock : public oxTimer
{
public:
    s64 GetTime() override { return m_iMs; }
    s64 m_iMs = 0;
};

// Lives to the end of the process: the scheduler's timer may read it until then.
TourismHandClock& TourismClock()
{
    static TourismHandClock s_Clock;
    return s_Clock;
}
} // namespace

void ascTestAPI::RegisterTourismProbes()
{
    RegisterFunction("Test", "SetHandClock", &ascTestAPI::SetHandClock);
    RegisterFunction("Test", "TouchInput", &ascTestAPI::TouchInput);
    RegisterFunction("Test", "SetReplaying", &ascTestAPI::SetReplaying);
    RegisterFunction("Test", "SetHotelCoverage", &ascTestAPI::SetHotelCoverage);
    RegisterFunction("Test", "Lodge", &ascTestAPI::Lodge);
    RegisterFunction("Test", "JoinFlaggedCompany", &ascTestAPI::JoinFlaggedCompany);
}

void ascTestAPI::SetHandClock(double ms)
{
    amaSchedulerManager* scheduler = m_pCity ? amaSchedulerManager::s_GetInstance() : nullptr;
    if (!scheduler)
        throw LuaPlus::LuaException("SetHandClock: no scheduler");
    TourismClock().m_iMs = (s64)ms;
    scheduler->GetTimer().SetClock(&TourismClock());
}

void ascTestAPI::TouchInput()
{
    ainInputManager* input = ainInputManager::s_GetInstance();
    if (!input)
        throw LuaPlus::LuaException("TouchInput: no input manager");
    input->OnMouse(4, 1, 1, 0);
}

void ascTestAPI::SetReplaying(bool replaying)
{
    agGameCommandManager* commands = agGameCommandManager::s_GetGameInstance();
    if (!commands)
        throw LuaPlus::LuaException("SetReplaying: no game command manager");
    if (replaying)
    {
        // A recording city stops recording first: a replay starts from the idle state.
        commands->StopRecording();
        commands->StartReplay(0);
        if (!commands->IsReplaying())
            throw LuaPlus::LuaException("SetReplaying: the replay did not start");
    }
    else
        commands->EndReplay();
}

namespace
{
stoCoTouristHotel& TourismHotelOf(u32 id, const char* what)
{
    ceEntity* entity = ascEntAPI::s_FindEntity(id);
    auto* hotel = entity
                      ? static_cast<stoCoTouristHotel*>(entity->GetComponentExact(stoCoTouristHotel::E_COMPONENT_TYPE))
                      : nullptr;
    if (!hotel)
        throw LuaPlus::LuaException(what);
    return *hotel;
}
} // namespace

void ascTestAPI::SetHotelCoverage(u32 id, float electricity, float waste)
{
    stoCoTouristHotel& hotel = TourismHotelOf(id, "SetHotelCoverage: no hotel of that ID");
    hotel.SetElecCoverage(electricity);
    hotel.SetWasteCoverage(waste);
}

void ascTestAPI::Lodge(u32 hotelId, u32 touristId)
{
    stoCoTouristHotel& hotel = TourismHotelOf(hotelId, "Lodge: no hotel of that ID");
    ceEntity* entity = ascEntAPI::s_FindEntity(touristId);
    auto* tourist =
        entity ? static_cast<stoCoTourist*>(entity->GetComponentExact(stoCoTourist::E_COMPONENT_TYPE)) : nullptr;
    if (!tourist)
        throw LuaPlus::LuaException("Lodge: no tourist of that ID");
    // Through the tourist, so both sides hold each other and either going leaves the other.
    tourist->SetHotel(&hotel);
    if (!hotel.HasTourist(tourist))
        throw LuaPlus::LuaException("Lodge: the hotel did not take the tourist");
}

void ascTestAPI::JoinFlaggedCompany(u32 member)
{
    ceEntity* entity = m_pCity ? ascEntAPI::s_FindEntity(member) : nullptr;
    auto* agent = entity
                      ? static_cast<sgmCoCompanyAgent*>(entity->GetComponentExact(sgmCoCompanyAgent::E_COMPONENT_TYPE))
                      : nullptr;
    if (!agent || !agent->GetSection())
        throw LuaPlus::LuaException("JoinFlaggedCompany: no company agent with its record on that ID");
    const sgmCityGemsManager* gems = sgmCityGemsManager::s_FindInstance();
    sgmGemManager* gem = gems ? gems->FindGemManagerByGemName(agent->GetSection()->GetGemType()) : nullptr;
    if (!gem)
        throw LuaPlus::LuaException("JoinFlaggedCompany: no gem of the company agent's gem type");
    sgmCompany* company = gem->GetTopLevelCompany();
    if (!company)
        company = gem->CreateCompany(true);
    if (!company || !company->IsTopLevel())
        throw LuaPlus::LuaException("JoinFlaggedCompany: the gem made no flagged company");
    if (sgmCompany* old = agent->GetCompany())
        old->RemoveMember(agent);
    company->AddMember(agent);
    agent->SetCompany(company);
}
