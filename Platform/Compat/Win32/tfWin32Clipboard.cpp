// The clipboard: one text block, opened by one caller at a time.
#include <mutex>
#include <string>

#include "tfWin32Control.h"
#include "tfWin32Internal.h"

namespace
{
struct Clipboard
{
    // Guards the state shared by the test controls and the clipboard calls.
    std::mutex lock;
    bool hasText = false;
    std::string text;
    // Set between a successful OpenClipboard and CloseClipboard; busy is separate and is set by
    // tests to make opening fail.
    bool open = false;
    bool busy = false;
    int opens = 0;
};

Clipboard& Board()
{
    static Clipboard s_oBoard;
    return s_oBoard;
}
} // namespace

void tfWin32SetClipboardText(const char* text)
{
    Clipboard& b = Board();
    std::lock_guard<std::mutex> g(b.lock);
    // Null and "" differ: "" makes CF_TEXT available with empty content, null makes it
    // unavailable. An open clipboard stays open.
    b.hasText = text != nullptr;
    b.text = text ? text : "";
    b.opens = 0;
}

int tfWin32GetClipboardOpenCount()
{
    Clipboard& b = Board();
    std::lock_guard<std::mutex> g(b.lock);
    return b.opens;
}

void tfWin32SetClipboardBusy(bool busy)
{
    Clipboard& b = Board();
    std::lock_guard<std::mutex> g(b.lock);
    b.busy = busy;
}

void tfWin32Detail::ResetClipboard()
{
    Clipboard& b = Board();
    std::lock_guard<std::mutex> g(b.lock);
    b.hasText = false;
    b.text.clear();
    b.open = false;
    b.busy = false;
    b.opens = 0;
}

BOOL OpenClipboard(HWND)
{
    Clipboard& b = Board();
    std::lock_guard<std::mutex> g(b.lock);
    // No owner is recorded, so a second open fails even for the caller that holds it. Failed
    // attempts are not counted: open, open, close, open adds 2.
    if (b.busy || b.open)
        return FALSE;
    b.open = true;
    ++b.opens;
    return TRUE;
}

BOOL CloseClipboard()
{
    Clipboard& b = Board();
    std::lock_guard<std::mutex> g(b.lock);
    if (!b.open)
        return FALSE;
    b.open = false;
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    Clipboard& b = Board();
    std::lock_guard<std::mutex> g(b.lock);
    return format == CF_TEXT && b.hasText ? TRUE : FALSE;
}

HANDLE GetClipboardData(UINT format)
{
    Clipboard& b = Board();
    std::lock_guard<std::mutex> g(b.lock);
    if (!b.open || format != CF_TEXT || !b.hasText)
        return nullptr;
    // The handle is the address of the stored string, which GlobalLock and GlobalUnlock recognise
    // by comparison. Nothing is allocated for the caller to free.
    return &b.text;
}

LPVOID GlobalLock(HANDLE hMem)
{
    // The only blocks handed out are the clipboard's text.
    Clipboard& b = Board();
    if (hMem != &b.text)
        return nullptr;
    // Points into the stored string itself, so it holds only until the text is next set or reset.
    return b.text.data();
}

BOOL GlobalUnlock(HANDLE hMem) { return hMem == &Board().text ? TRUE : FALSE; }
