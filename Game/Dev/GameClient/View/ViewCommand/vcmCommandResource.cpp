/*
 * Applies one trade result to the city, sent by resource name to one of three receivers: the
 * citizen manager for exported workers, the city account for cash, or the resource type of that
 * name. Init reads and checks the texts and stores them only when all are good. Execute checks the
 * sub-command again, since a replayed record fills the fields without passing through Init. The
 * special names are tested before the general lookup, so they are not searched for among the
 * resources.
 */
#include "vcmCommandResource.h"

#include <cstring>
#include <vector>

#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxMem.h"
#include "scBudgetManager.h"
#include "scCityAccount.h"
#include "sczCitizenManager.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"
#include "vcmCommandArguments.h"

namespace
{
const char* const kResourceModule = "COMMAND";

// The richness id of "worker1" to "worker4"; 0 for any other name.
u32 vcmExportedWorkerRichness(const oxFixedString& name)
{
    // The tests run left to right, so character 6 is read only after six characters matched, and
    // character 7 only after a digit. "worker3" gives 3, while "worker5", "worker12" and "Worker1"
    // give 0.
    const char* text = name.c_str();
    if (std::strncmp(text, "worker", 6) != 0 || text[6] < '1' || text[6] > '4' || text[7] != 0)
        return 0;
    return (u32)(text[6] - '0');
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandResource, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandResource)

void vcmCommandResource::s_FillPropertySet(mpPropertySet<vcmCommandResource>& set)
{
    set.AddVariable("Resource", &vcmCommandResource::m_Resource, 0, "");
    set.AddVariable("Qty", &vcmCommandResource::m_uQty, 0, "");
    set.AddVariable("CommandType", &vcmCommandResource::m_eCommandType, 0, "");
}

vcmCommandResource::vcmCommandResource(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

vcmCommandResource::~vcmCommandResource() = default;

ccmCommand* vcmCommandResource::Clone() { return OX_NEW(E_POOL) vcmCommandResource(m_pDesc); }

bool vcmCommandResource::Init(const oxString* first, const oxString* second)
{
    oxEnum<vcmECommandResourceType> type;
    const bool named = vcmReadSubCommand(first, type);
    // A text that cannot be read counts as 0, the unknown command, and is refused by the same test
    // as an explicit UNKNOWNCOMMAND or its number.
    const s32 value = named ? type.GetValue() : 0;
    if (value != vcmECommandResourceType_IMPORT && value != vcmECommandResourceType_EXPORT)
    {
        OX_ERROR(kResourceModule, "vcmCommandResource: unknown sub-command <%s>, command refused",
                 first ? first->c_str() : "");
        return false;
    }
    // Example: "wood 250" gives the resource "wood" and the quantity 250. Words after the second
    // are ignored.
    const std::vector<oxString> words = vcmSplitWords(second);
    if (words.size() < 2)
    {
        OX_ERROR(kResourceModule, "vcmCommandResource: <%s> is not a resource and a quantity; command refused",
                 second ? second->c_str() : "");
        return false;
    }
    s32 quantity = 0;
    if (!vcmReadWordNumber(words[1], quantity))
    {
        OX_ERROR(kResourceModule, "vcmCommandResource: quantity <%s> for Resource <%s> is beyond 32 bits; refused",
                 words[1].c_str(), words[0].c_str());
        return false;
    }
    // Stored as unsigned, a negative quantity would read as some four thousand million.
    OX_ASSERT_TEXT(quantity >= 0, kResourceModule, "sQty>=0",
                   "vcmCommandResource: invalid value (negativ) for Resource <%s>", words[0].c_str());
    // The assertion above only reports; this test does the refusing. Cast to unsigned, -5 would be
    // stored as 4294967291.
    if (quantity < 0)
        return false;
    // All checks are passed here, so a refused command keeps its earlier fields.
    m_eCommandType = type;
    m_Resource = oxFixedString(words[0].c_str());
    m_uQty = (u32)quantity;
    return true;
}

// Sets the quantity and does not add to it. A missing manager and an unknown name both end as a
// null type, so the same assertion reports either one.
void vcmCommandResource::SetResourceQuantity(bool import) const
{
    srsResourceManager* resources = srsResourceManager::s_FindInstance();
    srsResourceType* type = resources ? resources->FindResourceByName(m_Resource) : nullptr;
    OX_ASSERT_TEXT(type, kResourceModule, "pResourceInfo", "vcmCommandResource: invalid Resource <%s>",
                   m_Resource.c_str());
    if (!type)
        return;
    if (import)
        type->SetQtyImported(m_uQty);
    else
        type->SetQtyExported(m_uQty);
}

bool vcmCommandResource::Execute()
{
    if (!m_eCommandType.IsValid())
        return false;
    const s32 type = m_eCommandType.GetValue();
    if (type != vcmECommandResourceType_IMPORT && type != vcmECommandResourceType_EXPORT)
        return false;
    const bool import = type == vcmECommandResourceType_IMPORT;
    // 0 means that the name is no worker name, which lets the test and the value share one
    // variable. The return below also covers an import, so a worker name does not go on to the
    // resource lookup.
    if (const u32 richness = vcmExportedWorkerRichness(m_Resource))
    {
        // The city imports no workers.
        if (!import)
            if (sczCitizenManager* citizens = sczCitizenManager::s_FindInstance())
                citizens->SetExportedWorkers(richness, m_uQty);
        return false;
    }
    if (std::strcmp(m_Resource.c_str(), "cash") == 0)
    {
        const scBudgetManager* budget = scBudgetManager::s_FindInstance();
        // The quantity is made a floating-point number before the sign is turned: 500 exported
        // gives -500, whereas negating the unsigned value would give 4294966796.
        if (scCityAccount* account = budget ? budget->GetCityAccount() : nullptr)
            account->SetTradeCash(import ? (f64)m_uQty : -(f64)m_uQty);
        return false;
    }
    SetResourceQuantity(import);
    return false;
}
