#include "rzcThread.h"

#include <system_error>

rzcThread::rzcThread() : m_bRunning(false), m_bStopRequested(false), m_bLoop(true) {}

rzcThread::~rzcThread() { Stop(); }

bool rzcThread::Start()
{
    if (m_Thread.joinable())
        return false;
    m_bStopRequested.store(false);
    // Running is set before the thread exists, so an owner asking right after
    // Start never sees a thread that has not begun yet as finished.
    m_bRunning.store(true);
    try
    {
        m_Thread = std::thread(m_bLoop ? &rzcThread::LoopRoutine : &rzcThread::OnceRoutine, this);
    }
    catch (const std::system_error&)
    {
        m_bRunning.store(false);
        return false;
    }
    return true;
}

void rzcThread::LoopRoutine()
{
    while (!m_bStopRequested.load())
    {
        if (!Run())
            break;
    }
    m_bRunning.store(false);
}

void rzcThread::OnceRoutine()
{
    if (!m_bStopRequested.load())
        Run();
    m_bRunning.store(false);
}

void rzcThread::Wait()
{
    if (m_Thread.joinable() && !IsCurrentThread())
        m_Thread.join();
}

void rzcThread::Stop()
{
    RequestStop();
    Wait();
}
