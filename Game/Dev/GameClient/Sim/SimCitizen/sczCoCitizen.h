#pragma once
// One inhabitant: its culture and richness, its home and its job (or a token
// virtual job that exists only as a number), the time stamps of its moves in
// turns and steps of the city clock, and its satisfaction values.
#include "ceComponent.h"
#include "oxFixedString.h"
#include "sczCitizenClock.h"
#include "sczCitizenSatisfaction.h"

class sczCitizenManager;
class sczCoCitizenHome;
class sczCoJobProvider;
class sczCoSatisfaction;
class sbSimMessenger;

class alignas(64) sczCoCitizen : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 6, // SCZCOCITIZEN
        E_CHUNK_VERSION = 11,
        E_SATISFACTION_CHUNK_VERSION = 1,
    };
    static constexpr u32 E_UNSET = 0xFFFFFFFFu;

    sczCoCitizen();
    ~sczCoCitizen() override;

    // Stamps the creation.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // Message 6 (a vehicle request): sets its "culture" entry to the culture's name.
    void OnMessage(s32 code, const cmeMessage& message) override;
    // Version 11; reads 0 to 10. A short chunk fails, reported.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // Index, name and richness id of the culture (an unknown index: culture 0's).
    void SetCulture(u32 culture);
    // Stores the home and its satisfaction component, stamps, tells the messenger (1).
    void SetHome(sczCoCitizenHome* home);
    // Clears the token job, stores the job, stamps, tells the messenger (2).
    void SetJob(sczCoJobProvider* job);
    // Leaves the real or token job; false when it held neither (the stamp is taken anyway).
    // Without notify, the employer is told later (sczCoJobProvider::NotifyAfterDepartures).
    bool LeaveJob(bool notifyEmployer = true);
    // As LeaveJob, but the employer still lists the citizen until it drops the workers
    // that no longer name it (sczCoJobProvider::RemoveReleasedWorkers).
    bool ReleaseJob();
    // The same two moves in a run: the stamp and the messenger come from the run.
    // Inline, as a whole-city run makes them once per citizen.
    bool ReleaseJob(const sczMoveStamp& stamp)
    {
        // As SetJob(nullptr) with a job; without one, no message.
        const bool hadJob = m_pJob != nullptr;
        const bool held = hadJob || m_bTokenVirtualJob;
        m_bTokenVirtualJob = false;
        m_pJob = nullptr;
        m_uJobTurn = stamp.Turn;
        m_uJobStep = stamp.Step;
        m_iJobState = -1;
        m_uJobSearchState = 1;
        if (hadJob && stamp.Messenger)
            s_SendMoveMessage(stamp.Messenger, E_MOVE_JOB, GetEntity());
        return held;
    }
    // SetHome(nullptr) in a run.
    void MoveOut(const sczMoveStamp& stamp)
    {
        m_pHome = nullptr;
        m_pHomeSatisfaction = nullptr;
        m_uHomeTurn = stamp.Turn;
        m_uHomeStep = stamp.Step;
        if (stamp.Messenger)
            s_SendMoveMessage(stamp.Messenger, E_MOVE_HOME, GetEntity());
    }
    // Refused (reported) for true while the citizen holds a real job.
    void SetTokenVirtualJob(bool token);
    void SetAlternate(bool alternate) { m_bAlternate = alternate; }
    void RefreshHomeSatisfaction();
    void CopySatisfactionCategories(const sczCoSatisfaction* satisfaction);

    u32 GetTurnsInJob() const;
    // -1 without a real job, with JobState 1 or a token job; 0 under two turns in the
    // job; else trunc(job factor x turns) + 100.
    s32 GetJobRetentionScore() const;
    // 0 with a job; else the steps since the last job change; all ones without a clock.
    u32 GetJoblessSteps() const;

    bool IsInTokenVirtualJob() const { return m_bTokenVirtualJob; }
    bool HasJob() const { return m_pJob != nullptr; }
    bool HasAnyJob() const { return m_pJob != nullptr || m_bTokenVirtualJob; }
    sczCoCitizenHome* GetHome() const { return m_pHome; }
    sczCoJobProvider* GetJob() const { return m_pJob; }
    sczCoSatisfaction* GetHomeSatisfaction() const { return m_pHomeSatisfaction; }
    u32 GetCultureIndex() const { return m_uCulture; }
    const oxFixedString& GetCultureName() const { return m_CultureName; }
    u32 GetRichnessId() const { return m_uRichness; }
    // The update countdown: while the citizen manager lists the citizen it lives in the
    // manager's array beside the list (sczCitizenManager::GetPackedUpdateSteps), and
    // here as well when it does not fit there.
    u32 GetUpdateStep() const;
    void SetUpdateStep(u32 step);
    // Whether the countdown came from a save (chunk version 3 on): a loaded city keeps it
    // as it ran, only a countdown an older save lacks is drawn anew.
    bool HasSavedUpdateStep() const { return m_bSavedUpdateStep; }
    bool GetAlternate() const { return m_bAlternate; }
    sczCitizenSatisfaction& GetSatisfaction() { return m_oSatisfaction; }
    const sczCitizenSatisfaction& GetSatisfaction() const { return m_oSatisfaction; }
    sczCitizenSatisfaction& GetSatisfactionCopy() { return m_oSatisfactionCopy; }
    u32 GetJobSearchState() const { return m_uJobSearchState; }
    void SetJobSearchState(u32 state) { m_uJobSearchState = state; }
    s32 GetJobState() const { return m_iJobState; }
    void SetJobState(s32 state) { m_iJobState = state; }
    void GetJobStamp(u32& turn, u32& step) const
    {
        turn = m_uJobTurn;
        step = m_uJobStep;
    }
    void SetJobStamp(u32 turn, u32 step)
    {
        m_uJobTurn = turn;
        m_uJobStep = step;
    }
    void GetHomeStamp(u32& turn, u32& step) const
    {
        turn = m_uHomeTurn;
        step = m_uHomeStep;
    }
    void GetCreationStamp(u32& turn, u32& step) const
    {
        turn = m_uCreationTurn;
        step = m_uCreationStep;
    }
    // The manager's bookkeeping: whether it lists the citizen as jobless or homeless, and
    // whether the citizen has left in a removal of the whole population.
    bool IsListedJobless() const { return m_bListedJobless; }
    void SetListedJobless(bool listed) { m_bListedJobless = listed; }
    bool IsListedHomeless() const { return m_bListedHomeless; }
    void SetListedHomeless(bool listed) { m_bListedHomeless = listed; }
    bool HasLeft() const { return m_bLeft; }
    void SetLeft(bool left) { m_bLeft = left; }
    // The bytes from the start of the citizen through the satisfaction values a departure
    // sums, which hold what its moves read and write: two cache lines.
    u32 GetMoveBytes() const
    {
        const s32* summedEnd = m_oSatisfaction.Categories + sczCitizenSatisfaction::E_CATEGORY_COUNT;
        return (u32)(reinterpret_cast<const char*>(summedEnd) - reinterpret_cast<const char*>(this));
    }
    // The pointers a load may have left dangling: null unless they name live components.
    void DropHome() { m_pHome = nullptr; }
    void DropJob() { m_pJob = nullptr; }

private:
    friend class sczCitizenManager;

    enum EMove : u8
    {
        E_MOVE_HOME,
        E_MOVE_JOB,
    };
    // The message of a move in a run (home or job changed), with no object.
    static void s_SendMoveMessage(sbSimMessenger* messenger, EMove move, ceEntity* entity);
    bool SerializeSatisfaction(oxStreamIO& stream);
    void AfterLoad(u16 version);

    // What a move out of the home, the job or the city reads and writes comes first,
    // together, with the satisfaction last (its summed values lead it): with the richness
    // in the four bytes after the component's flags, the base and these fields fill the
    // citizen's first two cache lines exactly (see GetMoveBytes), and the pool starts each
    // citizen on a line.
    u32 m_uRichness = E_UNSET;
    sczCoCitizenHome* m_pHome = nullptr;
    sczCoJobProvider* m_pJob = nullptr;
    sczCoSatisfaction* m_pHomeSatisfaction = nullptr;
    bool m_bTokenVirtualJob = false;
    bool m_bListedJobless = false;
    bool m_bListedHomeless = false;
    bool m_bLeft = false;
    u32 m_uJobStep = E_UNSET;
    u32 m_uJobTurn = E_UNSET;
    u32 m_uHomeStep = E_UNSET;
    u32 m_uHomeTurn = E_UNSET;
    s32 m_iJobState = -1;
    u32 m_uJobSearchState = 1;
    u32 m_uCulture = 0;
    sczCitizenSatisfaction m_oSatisfaction;
    u32 m_uUpdateStep = 0;
    u32 m_uCreationTurn = E_UNSET;
    u32 m_uCreationStep = E_UNSET;
    u32 m_uReservedA = E_UNSET;
    u32 m_uReservedB = E_UNSET;
    u32 m_uReservedStep = E_UNSET;
    u32 m_uReservedTurn = E_UNSET;
    sczCitizenSatisfaction m_oSatisfactionCopy;
    oxFixedString m_CultureName;
    bool m_bAlternate = false;
    bool m_bSavedUpdateStep = false;
    // The manager whose countdown array holds the update countdown, and the place
    // there when last known (places only move down as citizens before it leave).
    sczCitizenManager* m_pStepOwner = nullptr;
    u32 m_uStepPlace = 0;
};
