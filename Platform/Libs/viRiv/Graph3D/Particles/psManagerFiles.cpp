// The particle manager's systems by path and the .particles files they come from.
#include "oxFile.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "psManager.h"

namespace
{
// Opens path with mode; logs the core's open failure.
bool OpenFile(oxFile& file, const oxString& path, const char* mode)
{
    if (file.Open(path, oxString(mode), 0) && file.IsOpen())
        return true;
    OX_ERROR_BUILD("CORE", "failed to open file <%s>", path.c_str());
    return false;
}
} // namespace

oxString psManager::GetNamedSystemPath(const oxString& name)
{
    oxString path("data/gfx/particles/");
    path += name;
    path += ".particles";
    oxFileFunc::NormalizePath(path);
    return path;
}

psSystemPtr psManager::GetParticleSystem(const oxString& path)
{
    // The map compares keys as exact strings, so the path is normalised before the search.
    // LoadParticleSystem, ReloadParticleSystem and AddParticleSystem use the path as given, and
    // their callers must pass the normalised form to reach the same entry.
    oxString key = path;
    oxFileFunc::NormalizePath(key);
    const SystemMap::const_iterator found = m_mSystems.find(key.c_str());
    if (found != m_mSystems.end())
        return found->second;
    return LoadParticleSystem(key);
}

psSystemPtr psManager::ReadSystemFile(const oxString& path, bool reload)
{
    oxFile file;
    // Reads into a fresh system that is returned only after a complete read, so a failure never
    // leaves a half-filled one with the caller.
    psSystemPtr system(OX_NEW(0) psSystem());
    system->SetSource(path);
    if (OpenFile(file, path, "rb"))
    {
        const bool read = system->Serialize(file, false);
        file.Close();
        if (read)
            return system;
    }
    if (reload)
        OX_ERROR("GRAPH3D", "Error reloading particle system %s", path.c_str());
    else
        OX_ERROR("GRAPH3D", "Error loading particle system %s", path.c_str());
    return psSystemPtr();
}

psSystemPtr psManager::LoadParticleSystem(const oxString& path)
{
    if (!oxFileFunc::FileExist(path))
    {
        // emplace reports true only for the first insertion, so a missing path is logged once. The
        // file is still looked for on each call and loads if it appears later.
        if (m_mMissingFiles.emplace(path.c_str(), true).second)
            OX_ERROR("GRAPH3D", "Particle system %s does not exist", path.c_str());
        return psSystemPtr();
    }
    psSystemPtr system = ReadSystemFile(path, false);
    if (!system)
        return system;
    // Stored before the callback runs, so the callback can already find the system by its path.
    m_mSystems[path.c_str()] = system;
    if (m_pSystemChangeCallback)
        m_pSystemChangeCallback(path, system.Get());
    return system;
}

mmAABB psManager::ReadParticleSystemBounds(const oxString& path)
{
    // A temporary system that is not entered in m_mSystems and is gone when the box is returned.
    psSystemPtr system(OX_NEW(0) psSystem());
    oxFile file;
    if (!OpenFile(file, path, "rb"))
    {
        OX_ERROR("GRAPH3D", "Error loading particle system %s", path.c_str());
        return mmAABB();
    }
    system->Serialize(file, true);
    file.Close();
    return system->GetBounds();
}

bool psManager::SaveParticleSystem(const oxString& path, psSystem& system)
{
    oxFile file;
    if (!OpenFile(file, path, "wb"))
    {
        OX_ERROR("GRAPH3D", "Error saving particle system %s", path.c_str());
        return false;
    }
    const bool written = system.Serialize(file, false);
    // A record that could not be written whole is not committed.
    const bool closed = file.Close(!written);
    // A failed close counts as a failed save, even when the record was written whole.
    if (written && closed)
        return true;
    OX_ERROR("GRAPH3D", "Error saving particle system %s", path.c_str());
    return false;
}

psSystemPtr psManager::ReloadParticleSystem(const oxString& path)
{
    if (path.IsEmpty())
        return psSystemPtr();
    // Only a system already stored is reloaded; an unknown path gives an empty pointer and reads
    // nothing.
    const SystemMap::iterator found = m_mSystems.find(path.c_str());
    if (found == m_mSystems.end())
        return psSystemPtr();
    psSystemPtr system = ReadSystemFile(path, true);
    if (!system)
        return system;
    // Instances move over by emitter position, so the counts must agree: 3 emitters against 4 in
    // the file keeps the old system.
    const u32 toDelete = found->second->GetEmitterCount(), toAdd = system->GetEmitterCount();
    if (toAdd != toDelete)
    {
        OX_ASSERT_TEXT(false, "GRAPH3D", "vToAdd.size() == vToDelete.size()",
                       "Reload not allowed if emitters were added or deleted !");
        return psSystemPtr();
    }
    // Has to precede the assignment below, which may drop the last reference to the old system.
    MoveInstancesToSystem(*found->second, *system);
    found->second = system;
    return system;
}

void psManager::AddParticleSystem(const oxString& path, const psSystemPtr& system)
{
    // Replaces whatever system was stored under this path.
    m_mSystems[path.c_str()] = system;
    if (m_pSystemChangeCallback)
        m_pSystemChangeCallback(path, system.Get());
}

oxString psManager::GetParticleSystemPath(const psSystem* system) const
{
    // Searches by pointer through all entries; a system replaced by a reload is no longer found
    // and gives the empty string.
    for (const SystemMap::value_type& entry : m_mSystems)
        if (entry.second.Get() == system)
            return oxString(entry.first.c_str());
    return oxString();
}
