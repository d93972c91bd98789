/*
 * Keeps a stack of the normalised names of files whose sections are being built, and refuses to
 * load a prototype whose file is on it. Scope pushes a name and pops it on destruction; s_Load
 * asks s_IsLoading before it turns to the entity manager. Both sides use the manager's normalised
 * form, so the comparison is a plain string match.
 */
#include "vplPrototypeLoader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ceEntityManager.h"
#include "oxLog.h"
#include "oxXML.h"

namespace
{
// Main thread only, like prototype loading itself.
std::vector<std::string>& LoadingFiles()
{
    static std::vector<std::string> s_vFiles;
    return s_vFiles;
}
} // namespace

vplPrototypeLoader::Scope::Scope(const oxXML* document)
{
    const char* file = document ? document->GetFileName().c_str() : nullptr;
    const std::string key = ceEntityManager::s_NormalisePath(file);
    if (key.empty())
        return;
    LoadingFiles().push_back(key);
    m_bMarked = true;
}

vplPrototypeLoader::Scope::~Scope()
{
    // Scopes must end in reverse order of construction, as nested locals do: the pop takes the
    // last entry, not this scope's own key.
    if (m_bMarked && !LoadingFiles().empty())
        LoadingFiles().pop_back();
}

bool vplPrototypeLoader::s_IsLoading(const char* name)
{
    const std::string key = ceEntityManager::s_NormalisePath(name);
    const std::vector<std::string>& files = LoadingFiles();
    return !key.empty() && std::find(files.begin(), files.end(), key) != files.end();
}

ceEntityPrototype* vplPrototypeLoader::s_Load(const char* name, const char* owner)
{
    if (!name || !name[0])
        return nullptr;
    if (s_IsLoading(name))
    {
        OX_ERROR("ViewPlacement", "%s : <%s> names a prototype that is being loaded", owner ? owner : "", name);
        return nullptr;
    }
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    return entities ? entities->GetPrototype(name) : nullptr;
}
