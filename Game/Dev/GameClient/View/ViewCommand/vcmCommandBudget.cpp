/*
 * Parses a tourism command into its members and later applies it to the building selected when it
 * runs. Init first checks the sub-command, then reads the fields which that sub-command needs and
 * stores them once they pass. Execute fetches the selected entity once and hands it to the
 * finders, which return null for a null entity, so a missing selection ends as a false result.
 * Activities and job providers may come from the main building of the company, hotels only from
 * the selected entity. Prices are checked both in Init and in Execute, the worker type only when
 * the command runs.
 */
#include "vcmCommandBudget.h"

#include <cmath>
#include <vector>

#include "ceEntity.h"
#include "mmText.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxMem.h"
#include "scBudgetManager.h"
#include "stTimeSlot.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoTouristActivity.h"
#include "stoCoTouristHotel.h"
#include "stoPsTouristActivity.h"
#include "stoPsTouristHotel.h"
#include "stoTouristManager.h"
#include "vcmCommandArguments.h"
#include "vcmViewReceivers.h"

namespace
{
const char* const kBudgetModule = "COMMAND";

// A price the city can book: a finite number, not below 0.
bool vcmIsBookablePrice(f64 price) { return std::isfinite(price) && price >= 0.0; }

// The component of that exact type of the entity, else of its company's main building.
ceComponent* vcmFindInCompany(ceEntity* selected, s32 typeId)
{
    if (!selected)
        return nullptr;
    // The entity's own component wins, so the company is looked up only when the entity has none.
    // The exact type match is what the static_casts in the finders rely on: each passes the type
    // id of the class it casts to.
    if (ceComponent* own = selected->GetComponentExact(typeId))
        return own;
    const scBudgetManager* budget = scBudgetManager::s_FindInstance();
    ceEntity* main = budget ? budget->GetCompanyBudgetAgentEntity(selected) : nullptr;
    return main ? main->GetComponentExact(typeId) : nullptr;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandBudget, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandBudget)

void vcmCommandBudget::s_FillPropertySet(mpPropertySet<vcmCommandBudget>& set)
{
    set.AddVariable("InfoType", &vcmCommandBudget::m_eInfoType, 0, "");
    set.AddVariable("StatTime", &vcmCommandBudget::m_uStartTime, 0, "");
    set.AddVariable("EndTime", &vcmCommandBudget::m_uEndTime, 0, "");
    set.AddVariable("Price", &vcmCommandBudget::m_dPrice, 0, "");
    set.AddVariable("TypeID", &vcmCommandBudget::m_uTypeId, 0, "");
}

vcmCommandBudget::vcmCommandBudget(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

vcmCommandBudget::~vcmCommandBudget() = default;

// Only the descriptor is handed on; the clone starts with the default sub-command, hours, price
// and worker type.
ccmCommand* vcmCommandBudget::Clone() { return OX_NEW(E_POOL) vcmCommandBudget(m_pDesc); }

bool vcmCommandBudget::Init(const oxString* first, const oxString* second)
{
    oxEnum<vcmECommandBudgetType> type;
    const bool named = vcmReadSubCommand(first, type);
    const s32 value = named ? type.GetValue() : 0;
    // Both bounds rely on the order of the enumeration: a sub-command added after
    // REMOVEALLGEMTOURISMWORKERS is refused here until the upper bound moves. A failed read gives
    // 0 and falls below the range, and COUNT lies above it.
    if (value < vcmECommandBudgetType_UNLOCKTIMESLOT || value > vcmECommandBudgetType_REMOVEALLGEMTOURISMWORKERS)
    {
        // This refusal overwrites the stored sub-command, so a later Execute does nothing; the
        // refusals further down leave the members as they were.
        m_eInfoType = vcmECommandBudgetType_UNKNOWNCOMMAND;
        OX_ERROR(kBudgetModule, "vcmCommandBudget::Init : unknown sub-command <%s>, command refused",
                 first ? first->c_str() : "");
        return false;
    }
    const std::vector<oxString> fields = vcmSplitFields(second);
    const char* text = second ? second->c_str() : "";
    switch (value)
    {
    case vcmECommandBudgetType_UNLOCKTIMESLOT:
    case vcmECommandBudgetType_CLOSETIMESLOT:
    case vcmECommandBudgetType_OPENTIMESLOT:
    {
        // "8;" has only one field, since the empty piece after a final ';' does not count, and is
        // refused here.
        if (fields.size() < 2)
        {
            OX_ERROR(kBudgetModule, "vcmCommandBudget::Init : a time slot needs start;end, not <%s>; command refused",
                     text);
            return false;
        }
        // The hours start from the current members, so a field without a number is reported but
        // does not refuse the command. On a fresh command "8;x" gives start 8 and end 0.
        s32 hours[2] = {(s32)m_uStartTime, (s32)m_uEndTime};
        for (u32 i = 0; i < 2; ++i)
        {
            u32 pos = 0;
            if (!mpParseNextS32(hours[i], fields[i], pos))
                OX_ERROR(kBudgetModule, "vcmCommandBudget::Init : time slot field <%s> holds no number; it stays %d",
                         fields[i].c_str(), hours[i]);
        }
        // Tested while still signed: cast to u32 first, -1 would become 4294967295 and pass as an
        // hour.
        if (hours[0] < 0 || hours[1] < 0)
        {
            OX_ERROR(kBudgetModule, "vcmCommandBudget::Init : negative time slot hours in <%s>; command refused", text);
            return false;
        }
        m_eInfoType = type;
        m_uStartTime = (u32)hours[0];
        m_uEndTime = (u32)hours[1];
        return true;
    }
    case vcmECommandBudgetType_SETHOTELCUSTOMERPRICE:
    case vcmECommandBudgetType_SETACTIVITYCUSTOMERPRICE:
    {
        if (fields.empty())
        {
            OX_ERROR(kBudgetModule, "vcmCommandBudget::Init : a price command needs a price; command refused");
            return false;
        }
        // A field without a number keeps the current price, and the check after the parse covers
        // that kept value too.
        f64 price = m_dPrice;
        u32 pos = 0;
        if (!mpParseNextF64(price, fields[0], pos))
            OX_ERROR(kBudgetModule, "vcmCommandBudget::Init : price <%s> holds no number; it stays %.2f",
                     fields[0].c_str(), price);
        if (!vcmIsBookablePrice(price))
        {
            OX_ERROR(kBudgetModule, "vcmCommandBudget::Init : price <%s> is negative or not finite; command refused",
                     fields[0].c_str());
            return false;
        }
        m_eInfoType = type;
        m_dPrice = price;
        return true;
    }
    case vcmECommandBudgetType_ADDGEMTOURISMWORKER:
    case vcmECommandBudgetType_REMOVEGEMTOURISMWORKER:
        if (fields.empty())
        {
            OX_ERROR(kBudgetModule, "vcmCommandBudget::Init : a worker command needs a worker type; command refused");
            return false;
        }
        // Only the second character counts: "T12" gives 1, and a field of one character gives 0. A
        // character below '0' wraps round: '-' gives 45 - 48 = -3, stored as 4294967293, which the
        // upper bound in ExecuteWorkers turns away.
        m_eInfoType = type;
        // The type is the second character of the field ("T2" gives 2); Execute refuses
        // a type outside 1 to 4.
        m_uTypeId = fields[0].GetLength() >= 2 ? (u32)((s32)fields[0][1] - (s32)'0') : 0u;
        return true;
    // The two price resets and the hire-all and dismiss-all commands need no data, so the second
    // text is ignored.
    default:
        m_eInfoType = type;
        return true;
    }
}

ceEntity* vcmCommandBudget::s_GetSelectedEntity()
{
    // Which selection is asked depends on the cursor kind of the moment, so the same command can
    // reach another entity when it runs later.
    vcmViewReceivers& receivers = GetReceivers();
    return receivers.GetFirstSelected(receivers.GetCurrentCursorKind());
}

stoCoTouristActivity* vcmCommandBudget::s_FindActivity(ceEntity* selected)
{
    return static_cast<stoCoTouristActivity*>(vcmFindInCompany(selected, stoCoTouristActivity::E_COMPONENT_TYPE));
}

stoCoGemTourismJobProvider* vcmCommandBudget::s_FindJobProvider(ceEntity* selected)
{
    return static_cast<stoCoGemTourismJobProvider*>(
        vcmFindInCompany(selected, stoCoGemTourismJobProvider::E_COMPONENT_TYPE));
}

stoCoTouristHotel* vcmCommandBudget::s_FindHotel(ceEntity* selected)
{
    // Unlike activities and job providers, a hotel has no fallback to the company's main building.
    return selected ? static_cast<stoCoTouristHotel*>(selected->GetComponentExact(stoCoTouristHotel::E_COMPONENT_TYPE))
                    : nullptr;
}

const stTimeSlot* vcmCommandBudget::FindTimeSlot(const stoCoTouristActivity& activity) const
{
    const stoPsTouristActivity* section = activity.GetSection();
    if (!section)
        return nullptr;
    // Both hours must match exactly: for a slot from 8 to 12, a command with 8 and 11 finds
    // nothing. The first match wins.
    for (const stTimeSlot& slot : section->GetTimeSlots())
        if (slot.m_uStartTime == m_uStartTime && slot.m_uEndTime == m_uEndTime)
            return &slot;
    return nullptr;
}

bool vcmCommandBudget::ExecuteTimeSlot(ceEntity* selected, s32 type)
{
    stoCoTouristActivity* activity = s_FindActivity(selected);
    const stTimeSlot* slot = activity ? FindTimeSlot(*activity) : nullptr;
    if (!slot)
        return false;
    // A found slot implies a found activity, so the pointer needs no second test. Close and open
    // share one call, whose flag is true for closing and false for opening.
    if (type == vcmECommandBudgetType_UNLOCKTIMESLOT)
        activity->UnlockTimeSlot(*slot);
    else
        activity->SetSlotClosed(*slot, type == vcmECommandBudgetType_CLOSETIMESLOT);
    return true;
}

bool vcmCommandBudget::ExecuteWorkers(ceEntity* selected, s32 type)
{
    stoCoGemTourismJobProvider* provider = s_FindJobProvider(selected);
    if (!provider)
        return false;
    // Only the single hire and dismissal use the worker type; the commands for all workers skip
    // the check, as their type stays unread.
    const bool one =
        type == vcmECommandBudgetType_ADDGEMTOURISMWORKER || type == vcmECommandBudgetType_REMOVEGEMTOURISMWORKER;
    if (one && (m_uTypeId < 1 || m_uTypeId > E_WORKER_TYPE_COUNT))
    {
        // As a provider without that job: nobody is hired or dismissed.
        OX_ERROR(kBudgetModule, "vcmCommandBudget::Execute : worker type %u is not 1 to %u; nothing done", m_uTypeId,
                 (u32)E_WORKER_TYPE_COUNT);
        return false;
    }
    // The provider was found, so the result is true even when there is no tourist manager to do
    // the work.
    stoTouristManager* tourism = stoTouristManager::s_FindInstance();
    if (!tourism)
        return true;
    switch (type)
    {
    case vcmECommandBudgetType_ADDGEMTOURISMWORKER:
        tourism->CreateNewGemTourismWorker(m_uTypeId, provider);
        break;
    case vcmECommandBudgetType_REMOVEGEMTOURISMWORKER:
        tourism->RemoveOneWorker(m_uTypeId, provider);
        break;
    case vcmECommandBudgetType_ADDALLGEMTOURISMWORKERS:
        tourism->HireAllWorkers(provider);
        break;
    // This branch stands for REMOVEALLGEMTOURISMWORKERS and relies on Execute passing only the
    // four worker sub-commands: any other type sent here would dismiss all workers.
    default:
        tourism->RemoveAllWorkers(provider);
        break;
    }
    return true;
}

bool vcmCommandBudget::Execute()
{
    if (!m_eInfoType.IsValid())
        return false;
    const s32 type = m_eInfoType.GetValue();
    ceEntity* selected = s_GetSelectedEntity();
    switch (type)
    {
    case vcmECommandBudgetType_UNLOCKTIMESLOT:
    case vcmECommandBudgetType_CLOSETIMESLOT:
    case vcmECommandBudgetType_OPENTIMESLOT:
        return ExecuteTimeSlot(selected, type);
    case vcmECommandBudgetType_SETHOTELCUSTOMERPRICE:
    case vcmECommandBudgetType_SETACTIVITYCUSTOMERPRICE:
    {
        // A record may hold any number: only a bookable price is set.
        if (!vcmIsBookablePrice(m_dPrice))
        {
            OX_ERROR(kBudgetModule, "vcmCommandBudget::Execute : price %f is negative or not finite; nothing done",
                     m_dPrice);
            return false;
        }
        // The result tells whether a hotel or activity was found to take the price, not whether
        // the price changed.
        if (type == vcmECommandBudgetType_SETHOTELCUSTOMERPRICE)
        {
            stoCoTouristHotel* hotel = s_FindHotel(selected);
            if (hotel)
                hotel->SetPriceForTourist(m_dPrice);
            return hotel != nullptr;
        }
        stoCoTouristActivity* activity = s_FindActivity(selected);
        if (activity)
            activity->SetPrice(m_dPrice);
        return activity != nullptr;
    }
    case vcmECommandBudgetType_RESETACTIVITYPRICE:
    {
        stoCoTouristActivity* activity = s_FindActivity(selected);
        // The default price comes from the activity's section, so without a section nothing is
        // reset; m_dPrice plays no part.
        const stoPsTouristActivity* section = activity ? activity->GetSection() : nullptr;
        if (!section)
            return false;
        activity->SetPrice((f64)section->GetCustomerPriceDefault());
        return true;
    }
    case vcmECommandBudgetType_RESETHOTELPRICE:
    {
        // The default is read from the hotel's prototype and set on the hotel itself; the
        // prototype is not changed.
        stoCoTouristHotel* hotel = s_FindHotel(selected);
        const stoPsTouristHotel* section = hotel ? hotel->GetPrototype() : nullptr;
        if (!section)
            return false;
        hotel->SetPriceForTourist(section->GetDefaultPrice());
        return true;
    }
    case vcmECommandBudgetType_ADDGEMTOURISMWORKER:
    case vcmECommandBudgetType_REMOVEGEMTOURISMWORKER:
    case vcmECommandBudgetType_ADDALLGEMTOURISMWORKERS:
    case vcmECommandBudgetType_REMOVEALLGEMTOURISMWORKERS:
        return ExecuteWorkers(selected, type);
    default:
        return false;
    }
}
