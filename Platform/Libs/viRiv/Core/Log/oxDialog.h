#pragma once
// Message dialogs and the debugger link.
//
// The engine runs headless: a dialog never blocks. Without an answer hook the
// dialog prints its title and text to stderr (and logs them unless the caller
// already has) and takes the caller's default answer, the one that keeps the
// program going. Tests install an answer hook to script the user's choice.
#include "oxTypes.h"

enum oxEDialogButtons : s32
{
    oxEDialogButtons_OK = 0,
    oxEDialogButtons_OK_CANCEL = 1,
    oxEDialogButtons_YES_NO_CANCEL = 3,
    oxEDialogButtons_YES_NO = 4,
    oxEDialogButtons_RETRY_CANCEL = 5,
};

enum oxEDialogIcon : s32
{
    oxEDialogIcon_NONE = 0,
    oxEDialogIcon_ERROR = 1,
    oxEDialogIcon_QUESTION = 2,
    oxEDialogIcon_WARNING = 3,
    oxEDialogIcon_INFORMATION = 4,
};

// Numbered as the classic message-box answers.
enum oxEDialogAnswer : s32
{
    oxEDialogAnswer_NONE = 0,
    oxEDialogAnswer_OK = 1,
    oxEDialogAnswer_CANCEL = 2,
    oxEDialogAnswer_RETRY = 4,
    oxEDialogAnswer_YES = 6,
    oxEDialogAnswer_NO = 7,
};

struct oxDialogRequest
{
    const char* m_pTitle = "";
    const char* m_pText = "";
    oxEDialogButtons m_eButtons = oxEDialogButtons_OK;
    oxEDialogIcon m_eIcon = oxEDialogIcon_NONE;
    oxEDialogAnswer m_eDefaultAnswer = oxEDialogAnswer_OK; // taken when nobody answers
    bool m_bLogText = true; // false when the caller has logged the text already (the log's own dialogs)
};

// Returns the answer; an answer that is not one of the request's buttons counts as the default.
typedef oxEDialogAnswer (*oxDialogAnswerHook)(void* user, const oxDialogRequest& request);

class oxDialog
{
public:
    static oxEDialogAnswer Show(const oxDialogRequest& request);
    // Test seam: tests answer the dialogs; null restores the headless default.
    static void SetAnswerHook(oxDialogAnswerHook hook, void* user);
    static bool HasButton(oxEDialogButtons buttons, oxEDialogAnswer answer);
};

// Debugger link: attachment is read from /proc/self/status (TracerPid), a
// break raises SIGTRAP. Test seam: tests replace both through SetHooks (null restores).
typedef bool (*oxDebuggerAttachedFn)(void* user);
typedef void (*oxDebuggerBreakFn)(void* user);

class oxDebugger
{
public:
    static bool IsAttached();
    static void Break();
    static void SetHooks(oxDebuggerAttachedFn attached, oxDebuggerBreakFn breakFn, void* user);
};
