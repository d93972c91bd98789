/*
 * Hands out motions through a cache keyed by upper-case file title, loading on the caller's thread
 * or on pool workers. Both ways meet in LoadAndInsert, so a later GetMotion can find what a job
 * has loaded. Jobs point at the bank without owning it, so the pool has to stop before the cache
 * goes away. The engine bank makes and destroys the bank through two function pointers set here.
 */
#include "motActorMotionBank.h"

#include <atomic>

#include "mgEngineBank.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
motActorMotionBank* CreateBank() { return OX_NEW(22) motActorMotionBank(); }

void DestroyBank(motActorMotionBank* bank)
{
    if (!bank)
        return;
    // The bank's destructor calls Destroy again, so stopping the pool has to bear being repeated.
    bank->Destroy();
    OX_DELETE(bank);
}

void BankDeleteMotion(motActorMotion* motion) { OX_DELETE(motion); }
void BankDeleteJob(motMotionLoadingJob* job) { OX_DELETE(job); }

std::atomic<s32> s_iUniqueCounter{0};
} // namespace

// ---- loading job

motMotionLoadingJob::motMotionLoadingJob(const oxString& fileName, motActorMotionBank& bank)
    : m_FileName(fileName)
    , m_pBank(&bank)
{}

bool motMotionLoadingJob::Run()
{
    const oxString key = motActorMotionBank::MakeKey(m_FileName, false);
    if (!m_pBank->GetCache().FindAndTouch(key))
        m_pBank->LoadAndInsert(key, m_FileName);
    // Signalled after a cache hit, a load and a failed load alike, so a slot has to ask the bank
    // for the outcome.
    m_Completion(m_FileName);
    return true;
}

// ---- bank

motActorMotionBank::motActorMotionBank(Cache::Clock clock, bool startPurgeThread)
    : m_Cache(oxString("MotionCache"), clock, startPurgeThread)
    , m_Pool("MotionAsyncLoadingPool", k_WorkerCount)
{}

motActorMotionBank::~motActorMotionBank() { Destroy(); }

void motActorMotionBank::Destroy() { m_Pool.Stop(); }

oxString motActorMotionBank::MakeUniqueName(const oxString& name)
{
    OX_ASSERT_TEXT(name.GetLength() != 0, "CORE", "_Name.length()", "invalid name");
    // One atomic counter serves all names, so two threads do not draw the same number: WALK(1),
    // then RUN(2).
    const s32 n = ++s_iUniqueCounter;
    oxString out;
    out.Format("%s(%d)", name.c_str(), n);
    return out;
}

oxString motActorMotionBank::MakeKey(const oxString& fileName, bool unique)
{
    OX_ASSERT_TEXT(fileName.GetLength() != 0, "CORE", "_Filename.length()", "invalid filename");
    oxString key = oxFileFunc::GetFileTitle(fileName);
    key.MakeUpper();
    return unique ? MakeUniqueName(key) : key;
}

motActorMotionPtr motActorMotionBank::LoadAndInsert(const oxString& key, const oxString& fileName)
{
    motActorMotionPtr motion(OX_NEW(0) motActorMotion(), &BankDeleteMotion);
    if (!motion->Load(fileName))
        return motActorMotionPtr();
    m_Cache.Insert(key, motion);
    // The motion keeps its own copy of the key: the cache's may go with Remove or Clear.
    motion->SetName(key);
    return motion;
}

motActorMotionPtr motActorMotionBank::GetMotion(const oxString& fileName, bool unique)
{
    const oxString key = MakeKey(fileName, unique);
    // A unique key is newly numbered, so it misses here and loads its own copy.
    if (motActorMotionPtr found = m_Cache.FindAndTouch(key))
        return found;
    return LoadAndInsert(key, fileName);
}

motMotionLoadingJobPtr motActorMotionBank::CreateLoadingJob(const oxString& fileName, const Slot& slot,
                                                            boost::signals2::connection& connection)
{
    motMotionLoadingJobPtr job(OX_NEW(0) motMotionLoadingJob(fileName, *this), &BankDeleteJob);
    // Connected before the job is handed out, so its completion cannot be missed; queueing is left
    // to the caller.
    connection = job->GetCompletionSignal().connect(slot);
    return job;
}

bool motActorMotionBank::QueueLoadingJob(const oxJobPtr& job) { return m_Pool.AddJob(job); }

void motInstallEngineBankLinks()
{
    mgEngineBankLinks& links = mgEngineBankLinks::s_Get();
    links.m_pfnCreateMotionBank = &CreateBank;
    links.m_pfnDestroyMotionBank = &DestroyBank;
}

void motRemoveEngineBankLinks()
{
    mgEngineBankLinks& links = mgEngineBankLinks::s_Get();
    links.m_pfnCreateMotionBank = nullptr;
    links.m_pfnDestroyMotionBank = nullptr;
}
