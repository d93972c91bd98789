/*
 * Keeps cursor handles under lower-cased names and switches the engine window and the system
 * cursor to a given handle. Find and Store share the key folding, while Apply takes a bare handle
 * and never looks at the map. The object sits behind one file-level pointer that s_Get fills on
 * demand and s_Destroy clears, so a later s_Get starts with an empty cache.
 */
#include "ascDisplayCursorCache.h"

#include <cctype>

#include "ggManager.h"
#include "mgEngineDx.h"
#include "tfWin32Cursor.h"

namespace
{
ascDisplayCursorCache* s_pCache = nullptr;
// The command the engine's window receives with a newly applied cursor while the game-graphics
// manager's window-notification flag is set.
constexpr WPARAM k_uCursorCommand = 33;

std::string Lower(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

ascDisplayCursorCache::~ascDisplayCursorCache()
{
    for (auto& it : m_Cursors)
        if (it.second != m_hCurrent)
            DestroyCursor(it.second);
    if (m_hDefault)
        DestroyCursor(m_hDefault);
    m_Cursors.clear();
}

ascDisplayCursorCache& ascDisplayCursorCache::s_Get()
{
    if (!s_pCache)
        s_pCache = new ascDisplayCursorCache();
    return *s_pCache;
}

void ascDisplayCursorCache::s_Destroy()
{
    delete s_pCache;
    s_pCache = nullptr;
}

HCURSOR ascDisplayCursorCache::Find(const std::string& key) const
{
    auto it = m_Cursors.find(Lower(key));
    return it == m_Cursors.end() ? nullptr : it->second;
}

void ascDisplayCursorCache::Store(const std::string& key, HCURSOR cursor) { m_Cursors[Lower(key)] = cursor; }

void ascDisplayCursorCache::Apply(HCURSOR cursor)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    HWND window = engine ? engine->GetWindow() : nullptr;
    if (window && (HCURSOR)GetClassLongPtr(window, GCLP_HCURSOR) == cursor)
        return;
    if (window)
        SetClassLongPtr(window, GCLP_HCURSOR, (LONG_PTR)cursor);
    HCURSOR previous = SetCursor(cursor);
    // Set once, from the first change that replaces a non-null cursor; later changes must not
    // overwrite it.
    if (!m_hDefault)
        m_hDefault = previous;
    m_hCurrent = cursor;
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    if (window && graphics && graphics->GetWindowNotification())
        SendMessage(window, WM_COMMAND, k_uCursorCommand, (LPARAM)cursor);
}
