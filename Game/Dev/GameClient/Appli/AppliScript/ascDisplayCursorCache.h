#pragma once
// Every mouse cursor the Display table loaded, file and resource cursors in one cache keyed
// without case (a file's title, a resource's name), and the cursor that was current before the
// first change. One per process, made by the first cursor call, destroyed with the table object.
#include <map>
#include <string>

#include "tfWin32.h"

class ascDisplayCursorCache
{
public:
    ascDisplayCursorCache() = default;
    // Destroys the cached cursors but the current one, then the saved default.
    ~ascDisplayCursorCache();
    ascDisplayCursorCache(const ascDisplayCursorCache&) = delete;
    ascDisplayCursorCache& operator=(const ascDisplayCursorCache&) = delete;

    // The cache, made when there is none.
    static ascDisplayCursorCache& s_Get();
    static void s_Destroy();

    // Null when the key (compared without case) holds no cursor.
    HCURSOR Find(const std::string& key) const;
    void Store(const std::string& key, HCURSOR cursor);
    // Makes the cursor the engine window's class cursor and the current one; nothing when the
    // class cursor already is it. While the game-graphics manager's window-notification flag is
    // set, the window then also receives WM_COMMAND 33 with the cursor as its second parameter.
    void Apply(HCURSOR cursor);
    HCURSOR GetDefault() const { return m_hDefault; }

private:
    std::map<std::string, HCURSOR> m_Cursors; // lower-cased keys
    HCURSOR m_hDefault = nullptr;
    HCURSOR m_hCurrent = nullptr;
};
