/*
 * Holds one citizen's ties to culture, home and job, and reads or writes them in a save. Changes
 * of home and job are stamped with the current turn and step and then announced through the sim
 * messenger; the stamps later give the turns in a job and the steps without one. The update
 * countdown lives in the step owner's byte array when the citizen has a place there, with the
 * citizen's own field as fallback. Serialize accepts several chunk versions, and AfterLoad fills
 * in what the chunk does not hold.
 */
#include "sczCoCitizen.h"

#include <cmath>

#include "cbSave.h"
#include "ceEntity.h"
#include "cmeMessage.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbSimMessages.h"
#include "sbSimMessenger.h"
#include "scuCultureManager.h"
#include "sczCitizenClock.h"
#include "sczCitizenManager.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "sczCoSatisfaction.h"
#include "smtMetaTrack.h"
#include "smtSpawnRequest.h"

namespace
{
void sczSendCitizenMessage(sbSimMessenger* messenger, s32 type, ceEntity* entity, void* object)
{
    // Without a messenger the change still takes place, but nobody is told.
    if (!messenger)
        return;
    cmeMessage message(type, entity);
    sbSetMessageObject(message, object);
    messenger->Send(message);
}

void sczSendCitizenMessage(s32 type, ceEntity* entity, void* object)
{
    sczSendCitizenMessage(sbSimMessenger::s_FindInstance(), type, entity, object);
}

sczCoSatisfaction* sczSatisfactionOf(const ceComponent* component)
{
    // Null for no component, for a component without an entity and for an entity without
    // satisfaction, so callers can pass a null home.
    ceEntity* entity = component ? component->GetEntity() : nullptr;
    return entity ? static_cast<sczCoSatisfaction*>(entity->GetComponent(sczCoSatisfaction::E_COMPONENT_TYPE))
                  : nullptr;
}

// Reads or writes one value of the citizen's save; false when the stream ran short.
template <class T>
bool sczField(oxStreamIO& stream, T& value)
{
    // The raw bytes of the member are the save format, so changing a field's type changes the
    // layout of existing saves.
    return stream.Serialize(&value, (u32)sizeof(T), 1) == 1;
}

bool sczStepField(oxStreamIO& stream, u32& value)
{
    u8 byte = sczStepToByte(value);
    if (stream.SerializeU8(byte) != 1)
        return false;
    // This also runs when writing: a step of 300 is saved as 254 and is 254 in memory afterwards,
    // while the unset value survives the round trip.
    value = sczStepFromByte(byte);
    return true;
}

// A reference through the save's relocation; without a save, a null id.
template <class T>
bool sczReference(oxStreamIO& stream, cbSave* save, T*& pointer)
{
    if (save)
    {
        save->SerializePointer(pointer);
        return true;
    }
    // The id takes its place in the stream so that the fields after it stay aligned; its value is
    // not used, and the pointer ends up null.
    u32 id = 0;
    if (stream.SerializeU32(id) != 1)
        return false;
    pointer = nullptr;
    return true;
}

bool sczSkipReference(oxStreamIO& stream, cbSave* save)
{
    if (save)
    {
        save->SkipPointer();
        return true;
    }
    u32 id = 0;
    return stream.SerializeU32(id) == 1;
}

bool sczBoolField(oxStreamIO& stream, bool& value)
{
    u8 byte = value ? 1 : 0;
    if (stream.SerializeU8(byte) != 1)
        return false;
    value = byte != 0;
    return true;
}
} // namespace

sczCoCitizen::sczCoCitizen() { BindPool("SCZCOCITIZEN"); }

sczCoCitizen::~sczCoCitizen() = default;

u32 sczCoCitizen::GetUpdateStep() const
{
    // A byte equal to E_STEP_IN_CITIZEN is a marker and not a step: the value is then in the
    // citizen's own field.
    const u8* place = m_pStepOwner ? m_pStepOwner->FindUpdateStepPlace(this) : nullptr;
    return place && *place != sczCitizenManager::E_STEP_IN_CITIZEN ? *place : m_uUpdateStep;
}

void sczCoCitizen::SetUpdateStep(u32 step)
{
    // The own field is written in full first, so the value is there if the packed byte is the
    // marker.
    m_uUpdateStep = step;
    if (u8* place = m_pStepOwner ? m_pStepOwner->FindUpdateStepPlace(this) : nullptr)
        *place = sczCitizenManager::s_PackUpdateStep(step);
}

bool sczCoCitizen::OnCreate(ceEntity*, ceEntityPrototype*)
{
    sczCurrentStamp(m_uCreationTurn, m_uCreationStep);
    return true;
}

void sczCoCitizen::OnMessage(s32 code, const cmeMessage& message)
{
    // Only a spawn message with code 0 is answered, by writing the citizen's culture name into the
    // request.
    if (code != 0 || message.GetType() != smtMetaTrack::E_MESSAGE_SPAWN)
        return;
    smtSpawnMessage* spawn = message.GetParam<smtSpawnMessage*>(0);
    if (!spawn || !spawn->m_pRequest)
        return;
    scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    spawn->m_pRequest->SetParameter("culture", cultures ? cultures->GetCultureFixedName(m_uCulture).c_str() : "");
}

void sczCoCitizen::SetCulture(u32 culture)
{
    // An unknown culture becomes culture 0. Name and richness are derived from the id, so the
    // three must change together; AfterLoad does the same after a load.
    scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    if (!cultures || culture >= cultures->GetNbCultures())
        culture = 0;
    m_uCulture = culture;
    m_CultureName = cultures ? cultures->GetCultureFixedName(culture) : oxFixedString();
    m_uRichness = cultures ? cultures->GetCultureRichness(culture) : E_UNSET;
}

void sczCoCitizen::SetHome(sczCoCitizenHome* home)
{
    // Only the citizen's side changes here; the home's own records are not touched. The message
    // goes out last, so receivers already see the new home and stamp.
    m_pHome = home;
    m_pHomeSatisfaction = sczSatisfactionOf(home);
    sczCurrentStamp(m_uHomeTurn, m_uHomeStep);
    sczSendCitizenMessage(sbESimMessage_CITIZEN_HOME_CHANGED, GetEntity(), home);
}

void sczCoCitizen::SetJob(sczCoJobProvider* job)
{
    // A real job and a token job exclude each other. The flag is cleared for a null job too, which
    // leaves the citizen with neither and sets the search state to 1.
    m_bTokenVirtualJob = false;
    m_pJob = job;
    sczCurrentStamp(m_uJobTurn, m_uJobStep);
    m_iJobState = -1;
    if (!job)
        m_uJobSearchState = 1;
    sczSendCitizenMessage(sbESimMessage_CITIZEN_JOB_CHANGED, GetEntity(), job);
}

bool sczCoCitizen::LeaveJob(bool notifyEmployer)
{
    // The employer is reached through m_pJob, so it is told before the job is released.
    if (m_pJob)
        m_pJob->RemoveWorker(this, notifyEmployer);
    return ReleaseJob();
}

bool sczCoCitizen::ReleaseJob() { return ReleaseJob(sczMoveStamp::s_Now()); }

void sczCoCitizen::s_SendMoveMessage(sbSimMessenger* messenger, EMove move, ceEntity* entity)
{
    sczSendCitizenMessage(messenger,
                          move == E_MOVE_JOB ? sbESimMessage_CITIZEN_JOB_CHANGED : sbESimMessage_CITIZEN_HOME_CHANGED,
                          entity, nullptr);
}

void sczCoCitizen::SetTokenVirtualJob(bool token)
{
    // Refused while a real job is held, the flag staying as it was. Clearing it always works.
    // Unlike SetJob, this neither stamps the time nor sends a message.
    if (token && m_pJob)
    {
        OX_ASSERT_TEXT(
            false, "SIMCITIZEN", "!m_pJob",
            "sczCoCitizen::SetTokenVirtualJob: Citizen is already in a realjob, can't be in a tokenvirtualjob");
        return;
    }
    m_bTokenVirtualJob = token;
}

// Serialize restores m_pHome but not this cached pointer, so it has to be looked up again after a
// load.
void sczCoCitizen::RefreshHomeSatisfaction() { m_pHomeSatisfaction = sczSatisfactionOf(m_pHome); }

void sczCoCitizen::CopySatisfactionCategories(const sczCoSatisfaction* satisfaction)
{
    if (!satisfaction)
        return;
    const auto& categories = satisfaction->GetCategories();
    // With fewer than six categories in the source, the remaining entries keep their old values.
    for (u32 k = 0; k < sczCitizenSatisfaction::E_CATEGORY_COUNT && k < (u32)categories.size(); ++k)
    {
        const f32 value = categories[k].m_fValue;
        // Out of range and NaN values give 0 rather than an undefined conversion.
        m_oSatisfaction.Categories[k] = (value > -2147483648.0f && value < 2147483648.0f) ? (s32)value : 0;
    }
}

u32 sczCoCitizen::GetTurnsInJob() const
{
    u32 turns = 0, steps = 0, total = 0;
    sczElapsedSince(m_uJobTurn, m_uJobStep, turns, steps, total);
    return turns;
}

s32 sczCoCitizen::GetJobRetentionScore() const
{
    // -1 stands for no real job to score, but a product of -101 below gives -1 too.
    if (!m_pJob || m_iJobState == 1 || m_bTokenVirtualJob)
        return -1;
    const u32 turns = GetTurnsInJob();
    if (turns < 2)
        return 0;
    const f64 product = (f64)m_oSatisfaction.GetJobFactor() * (f64)turns;
    // The upper bound is the s32 maximum less 100, so adding 100 cannot overflow. NaN is tested
    // first because fmin would drop it and return the bound, the highest score. A factor of -2.5
    // over 10 turns gives -25 + 100 = 75.
    const f64 bounded = std::isnan(product) ? 0.0 : std::fmax(std::fmin(product, 2147483547.0), -2147483648.0);
    return (s32)std::trunc(bounded) + 100;
}

u32 sczCoCitizen::GetJoblessSteps() const
{
    if (HasAnyJob())
        return 0;
    // SetJob stamps the loss of a job as well, so for a jobless citizen the job stamp marks the
    // start of the jobless time.
    u32 turns = 0, steps = 0, total = 0;
    sczElapsedSince(m_uJobTurn, m_uJobStep, turns, steps, total);
    return total;
}

bool sczCoCitizen::SerializeSatisfaction(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_SATISFACTION_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    f32* values[] = {&m_oSatisfaction.Global, &m_oSatisfaction.Job, &m_oSatisfaction.Environment,
                     &m_oSatisfaction.Services};
    for (f32* value : values)
    {
        // Version 0 holds the four values as raw f32, later versions as one byte each.
        if (tag.GetVersion() == 0)
        {
            if (!sczField(stream, *value))
                return false;
            continue;
        }
        // The member takes the byte's value when writing as well, so a fraction is lost in memory
        // too: 73.9 goes out as byte 73.
        u8 byte = sczSatisfactionToByte(*value);
        if (stream.SerializeU8(byte) != 1)
            return false;
        *value = sczSatisfactionFromByte(byte);
    }
    return true;
}

bool sczCoCitizen::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    // The fields are read and written in place: the countdown comes out of the
    // manager's array first and goes back after.
    m_uUpdateStep = GetUpdateStep();
    // Once a field fails, ok stops all the later reads; the fields already read keep their new
    // values.
    bool ok = true;
    // From version 6 on, newer fields were put in front, so the newest is tested first. A new
    // field needs its own version test at the place where it is written.
    if (version >= 6)
    {
        if (version >= 11)
            ok = ok && sczField(stream, m_uJobSearchState);
        if (version >= 8)
            ok = ok && sczBoolField(stream, m_bAlternate);
        if (version >= 7)
            ok = ok && sczBoolField(stream, m_bTokenVirtualJob);
        ok = ok && sczField(stream, m_uCulture);
        if (version >= 9)
        {
            ok = ok && sczStepField(stream, m_uUpdateStep) && sczField(stream, m_uCreationTurn) &&
                 sczStepField(stream, m_uCreationStep) && sczStepField(stream, m_uJobStep) &&
                 sczField(stream, m_uJobTurn) && sczField(stream, m_uReservedA) && sczField(stream, m_uReservedB) &&
                 sczStepField(stream, m_uHomeStep) && sczField(stream, m_uHomeTurn) &&
                 sczStepField(stream, m_uReservedStep) && sczField(stream, m_uReservedTurn);
        }
        else
        {
            // The same fields in the same order as above, with the steps as full u32 words; the
            // order is the file layout.
            u32* words[] = {&m_uUpdateStep, &m_uCreationTurn, &m_uCreationStep, &m_uJobStep,
                            &m_uJobTurn,    &m_uReservedA,    &m_uReservedB,    &m_uHomeStep,
                            &m_uHomeTurn,   &m_uReservedStep, &m_uReservedTurn};
            for (u32* word : words)
                ok = ok && sczField(stream, *word);
        }
        ok = ok && sczField(stream, m_iJobState) && SerializeSatisfaction(stream);
    }
    else
    {
        if (version >= 5)
        {
            u32* words[] = {&m_uCreationTurn, &m_uCreationStep, &m_uJobStep,  &m_uJobTurn,      &m_uReservedA,
                            &m_uReservedB,    &m_uHomeStep,     &m_uHomeTurn, &m_uReservedStep, &m_uReservedTurn};
            for (u32* word : words)
                ok = ok && sczField(stream, *word);
        }
        if (version >= 4)
            ok = ok && SerializeSatisfaction(stream);
        if (version >= 3)
            ok = ok && sczField(stream, m_uUpdateStep);
        if (version >= 2)
            ok = ok && sczField(stream, m_uCulture);
        // Old chunks hold one more reference here, which is stepped over to reach the home and the
        // job.
        if (version >= 1)
            ok = ok && sczSkipReference(stream, save);
    }
    ok = ok && sczReference(stream, save, m_pHome) && sczReference(stream, save, m_pJob);
    if (ok && version < 2)
    {
        u32 ignored = 0;
        ok = sczField(stream, ignored);
    }
    // Done on failure too, so the manager's array and the citizen's field agree again.
    SetUpdateStep(m_uUpdateStep);
    if (!ok)
    {
        OX_ERROR("SIMCITIZEN", "sczCoCitizen::Serialize : the citizen's chunk (version %d) is too short", (s32)version);
        return false;
    }
    if (stream.IsLoading())
    {
        // Chunks before version 3 hold no countdown, and this tells whether the value came from
        // the save.
        m_bSavedUpdateStep = version >= 3;
        AfterLoad(version);
    }
    return true;
}

void sczCoCitizen::AfterLoad(u16 version)
{
    scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    const u32 cultureCount = cultures ? cultures->GetNbCultures() : 0u;
    // Older forms without a culture load as culture 0, with its richness.
    if (m_uCulture >= cultureCount)
        m_uCulture = 0;
    m_uRichness = cultures ? cultures->GetCultureRichness(m_uCulture) : E_UNSET;
    m_CultureName = cultures ? cultures->GetCultureFixedName(m_uCulture) : oxFixedString();
    if (version >= 9)
        m_oSatisfactionCopy = m_oSatisfaction;
    // These versions hold neither job field, so the search state is derived from having a job.
    // Versions 6 to 10 have the job state but no search state, which keeps the value it had.
    if (version <= 5)
    {
        m_uJobSearchState = m_pJob ? 0u : 1u;
        m_iJobState = -1;
    }
}
