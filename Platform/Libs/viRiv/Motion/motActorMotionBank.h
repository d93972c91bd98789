#pragma once
// The single place actor motions are obtained from, with the worker pool motions are loaded
// on ("MotionAsyncLoadingPool", 3 workers). The engine bank makes it when the 3D engine
// starts and destroys it at shutdown.
#include "oxThreadPool.h"

class motActorMotionBank
{
public:
    enum : s32
    {
        k_WorkerCount = 3
    };

    motActorMotionBank();
    ~motActorMotionBank();
    motActorMotionBank(const motActorMotionBank&) = delete;
    motActorMotionBank& operator=(const motActorMotionBank&) = delete;

    // Runs what is queued, then joins the workers; the bank takes no more jobs.
    void Destroy();
    oxThreadPool& GetPool() { return m_Pool; }

private:
    oxThreadPool m_Pool;
};

// Fills the engine bank's links with this library's maker and destroyer; called where the
// engine is created.
void motInstallEngineBankLinks();
void motRemoveEngineBankLinks();
