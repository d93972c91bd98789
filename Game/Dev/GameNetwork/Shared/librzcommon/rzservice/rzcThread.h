#pragma once
// A worker thread whose body is the derived class's Run. The flags are atomics:
// the owner writes stop requested while the thread reads it, and the thread
// writes running while the owner reads it.
#include <atomic>
#include <thread>

class rzcThread
{
public:
    rzcThread();
    // Derived classes must stop the thread in their own destructor: the base
    // cannot, since Run belongs to the part already destroyed by then.
    virtual ~rzcThread();
    rzcThread(const rzcThread&) = delete;
    rzcThread& operator=(const rzcThread&) = delete;

    // False ends the thread.
    virtual bool Run() = 0;

    // Clears the stop request and starts the loop or once routine. False when a
    // thread is still attached (Wait first) or the system refuses a new one.
    bool Start();
    void RequestStop() { m_bStopRequested.store(true); }
    // Joins the thread when there is one (never the calling thread itself).
    void Wait();
    // RequestStop and Wait.
    void Stop();

    bool IsRunning() const { return m_bRunning.load(); }
    bool IsStopRequested() const { return m_bStopRequested.load(); }
    bool HasThread() const { return m_Thread.joinable(); }
    bool IsCurrentThread() const { return m_Thread.get_id() == std::this_thread::get_id(); }
    void SetLoop(bool loop) { m_bLoop = loop; }
    bool GetLoop() const { return m_bLoop; }
    const std::atomic<bool>& GetStopFlag() const { return m_bStopRequested; }

private:
    void LoopRoutine();
    void OnceRoutine();

    std::atomic<bool> m_bRunning;
    std::atomic<bool> m_bStopRequested;
    std::thread m_Thread;
    bool m_bLoop;
};
