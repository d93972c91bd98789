/*
 * Parses a tourist profile request from two texts and hands it to the tourist manager. Init checks
 * the sub-command first and then fills the profile field by field. Execute acts only if the
 * sub-command stands at SETTOURISTPROFILE, so that value is the mark that the profile may be
 * applied.
 */
#include "vcmCommandGemTourism.h"

#include <vector>

#include "mmText.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sbPropertyXML.h"
#include "stoTouristManager.h"
#include "vcmCommandArguments.h"

namespace
{
const char* const kGemTourismModule = "COMMAND";
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandGemTourism, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandGemTourism)

void vcmCommandGemTourism::s_FillPropertySet(mpPropertySet<vcmCommandGemTourism>& set)
{
    set.AddVariable("SubCommandID", &vcmCommandGemTourism::m_eSubCommand, 0, "");
    // The profile's own properties are nested under "TouristProfile" only if that class has a
    // property set at this point; otherwise the sub-command is registered alone.
    if (mpPropertySet<vcmTouristProfile>* profile = sbGetClassPropertySet<vcmTouristProfile>())
        set.Aggregate(profile,
                      mpMakeAccessMethod<mpMemberAggregation<vcmCommandGemTourism, vcmTouristProfile>>(
                          &vcmCommandGemTourism::m_TouristProfile),
                      "TouristProfile");
}

vcmCommandGemTourism::vcmCommandGemTourism(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

vcmCommandGemTourism::~vcmCommandGemTourism() = default;

ccmCommand* vcmCommandGemTourism::Clone() { return OX_NEW(E_GEM_POOL) vcmCommandGemTourism(m_pDesc); }

bool vcmCommandGemTourism::Init(const oxString* first, const oxString* second)
{
    oxEnum<vcmECommandGemTourismType> type;
    if (!vcmReadSubCommand(first, type) || type.GetValue() != vcmECommandGemTourismType_SETTOURISTPROFILE)
    {
        // Marks the command so that Execute refuses it, even if it held a valid sub-command
        // before.
        m_eSubCommand = vcmECommandGemTourismType_UNKNOWNCOMMAND;
        OX_ERROR(kGemTourismModule, "vcmCommandGemTourism::Init : unknown sub-command <%s>, command refused",
                 first ? first->c_str() : "");
        return false;
    }
    const std::vector<oxString> fields = vcmSplitFields(second);
    if (fields.size() < 6)
    {
        // Queued all the same, as the interface expects, but it changes nothing.
        OX_ERROR(kGemTourismModule,
                 "vcmCommandGemTourism::Init : SETTOURISTPROFILE needs six fields, <%s> has %u; nothing changes",
                 second ? second->c_str() : "", (u32)fields.size());
        return true;
    }
    // Set only once six fields are present: a new command with fewer stays at UNKNOWNCOMMAND, and
    // its Execute returns false although Init returned true.
    m_eSubCommand = type;
    // The order here is the order of the fields in the text. A field that cannot be used leaves
    // its target alone and the rest go on: "7;50;x;-3;20;1" sets duration 7, consumer 50, gluttony
    // 20 and richness 1.
    u32* const targets[] = {&m_TouristProfile.m_uDurationInDays, &m_TouristProfile.m_uConsumer,
                            &m_TouristProfile.m_uSociability,    &m_TouristProfile.m_uAthletic,
                            &m_TouristProfile.m_uGluttony,       &m_TouristProfile.m_uRichness};
    for (u32 i = 0; i < 6; ++i)
    {
        s32 value = 0;
        u32 pos = 0;
        if (!mpParseNextS32(value, fields[i], pos))
        {
            OX_ERROR(kGemTourismModule, "vcmCommandGemTourism::Init : field %u <%s> holds no number; it stays %u",
                     i + 1, fields[i].c_str(), *targets[i]);
            continue;
        }
        if (value < 0)
        {
            OX_ERROR(kGemTourismModule, "vcmCommandGemTourism::Init : field %u <%s> is negative; it stays %u", i + 1,
                     fields[i].c_str(), *targets[i]);
            continue;
        }
        *targets[i] = (u32)value;
    }
    return true;
}

bool vcmCommandGemTourism::Execute()
{
    if (!m_eSubCommand.IsValid() || m_eSubCommand.GetValue() != vcmECommandGemTourismType_SETTOURISTPROFILE)
        return false;
    // A missing manager is not treated as a failure: the request is dropped and the result is
    // still true.
    if (stoTouristManager* tourism = stoTouristManager::s_FindInstance())
        tourism->SetTouristProfileRequest(m_TouristProfile.GetParams());
    return true;
}
