/*
 * Tries the load hooks only once the staged start has succeeded.
 */
#include "clDB.h"

clDB::~clDB() = default;

bool clDB::Start()
{
    const bool started = clSimpleton::Start();
    if (!started)
        return started;
    if (StageHook(1))
    {
        // Returning here means LoadAll is not called after a successful hook.
        m_uFlags |= E_FLAG_STAGED;
        return started;
    }
    if (LoadAll())
        m_uFlags |= E_FLAG_LOADED;
    return started;
}

bool clDB::Shutdown()
{
    if (m_uFlags & E_FLAG_UNSTAGE)
        StageHook(2);
    return clSimpleton::Shutdown();
}

bool clDB::StageHook(u32) { return false; }

bool clDB::LoadAll() { return false; }
