/*
 * Runs a request through an optional hook and falls back to a fixed answer, and does much the same
 * for the debugger. Show passes the hook's reply through HasButton before trusting it. Break
 * relies on IsAttached unless a break hook takes over. The hooks are process-wide file variables.
 */
#include "oxDialog.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "oxLog.h"

namespace
{
std::mutex s_HookLock;
oxDialogAnswerHook s_pAnswerHook = nullptr;
void* s_pAnswerUser = nullptr;

oxDebuggerAttachedFn s_pAttachedHook = nullptr;
oxDebuggerBreakFn s_pBreakHook = nullptr;
void* s_pDebuggerUser = nullptr;

const char* NonNull(const char* s) { return s ? s : ""; }
} // namespace

bool oxDialog::HasButton(oxEDialogButtons buttons, oxEDialogAnswer answer)
{
    switch (buttons)
    {
    case oxEDialogButtons_OK:
        return answer == oxEDialogAnswer_OK;
    case oxEDialogButtons_OK_CANCEL:
        return answer == oxEDialogAnswer_OK || answer == oxEDialogAnswer_CANCEL;
    case oxEDialogButtons_YES_NO_CANCEL:
        return answer == oxEDialogAnswer_YES || answer == oxEDialogAnswer_NO || answer == oxEDialogAnswer_CANCEL;
    case oxEDialogButtons_YES_NO:
        return answer == oxEDialogAnswer_YES || answer == oxEDialogAnswer_NO;
    case oxEDialogButtons_RETRY_CANCEL:
        return answer == oxEDialogAnswer_RETRY || answer == oxEDialogAnswer_CANCEL;
    }
    return false;
}

void oxDialog::SetAnswerHook(oxDialogAnswerHook hook, void* user)
{
    std::lock_guard<std::mutex> guard(s_HookLock);
    s_pAnswerHook = hook;
    s_pAnswerUser = user;
}

oxEDialogAnswer oxDialog::Show(const oxDialogRequest& request)
{
    oxDialogAnswerHook hook;
    void* user;
    {
        // Hook and user are copied as a pair under the lock, and the hook is called after its
        // release. A hook may therefore call SetAnswerHook itself, which would deadlock on this
        // non-recursive mutex otherwise.
        std::lock_guard<std::mutex> guard(s_HookLock);
        hook = s_pAnswerHook;
        user = s_pAnswerUser;
    }

    if (hook)
    {
        const oxEDialogAnswer answer = hook(user, request);
        // A YES given to an OK_CANCEL request, for example, fails HasButton and becomes
        // m_eDefaultAnswer.
        return HasButton(request.m_eButtons, answer) ? answer : request.m_eDefaultAnswer;
    }

    if (request.m_bLogText)
        OX_INFO("CORE", "Dialog \"%s\": %s", NonNull(request.m_pTitle), NonNull(request.m_pText));
    fprintf(stderr, "[dialog] %s\n%s\n", NonNull(request.m_pTitle), NonNull(request.m_pText));
    fflush(stderr);
    return request.m_eDefaultAnswer;
}

bool oxDebugger::IsAttached()
{
    if (s_pAttachedHook)
        return s_pAttachedHook(s_pDebuggerUser);

    // A tracer other than 0 in the process status means a debugger holds us.
    FILE* f = fopen("/proc/self/status", "r");
    if (!f)
        return false;
    char line[256];
    bool attached = false;
    while (fgets(line, sizeof(line), f))
    {
        if (strncmp(line, "TracerPid:", 10) == 0)
        {
            // The 10 skips "TracerPid:" and strtol skips the blank after it, so "TracerPid: 0"
            // gives false and "TracerPid: 4321" gives true.
            attached = strtol(line + 10, nullptr, 10) != 0;
            break;
        }
    }
    fclose(f);
    return attached;
}

void oxDebugger::Break()
{
    if (s_pBreakHook)
    {
        // The hook replaces the attachment test as well as the signal.
        s_pBreakHook(s_pDebuggerUser);
        return;
    }
    // Without a tracer SIGTRAP would kill the process: only break when someone catches it.
    if (IsAttached())
        raise(SIGTRAP);
}

void oxDebugger::SetHooks(oxDebuggerAttachedFn attached, oxDebuggerBreakFn breakFn, void* user)
{
    s_pAttachedHook = attached;
    s_pBreakHook = breakFn;
    // One user pointer serves both hooks, so changing either hook changes the pointer the other
    // receives.
    s_pDebuggerUser = user;
}
