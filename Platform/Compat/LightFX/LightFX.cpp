#include "LightFX.h"

#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <string>

#include "LightFXControl.h"
#include "oxLog.h"

const char* const LFX_INITIALIZE_NAME = "LFX_Initialize";
const char* const LFX_RELEASE_NAME = "LFX_Release";
const char* const LFX_RESET_NAME = "LFX_Reset";
const char* const LFX_UPDATE_NAME = "LFX_Update";
const char* const LFX_LIGHT_NAME = "LFX_Light";

struct lfxLibrary
{
    const lfxEntryTable* m_pTable = nullptr; // the test table, or
    void* m_pHandle = nullptr;               // an opened library file
};

namespace
{
struct lfxState
{
    std::mutex m_Lock;
    const lfxEntryTable* m_pTable = nullptr;
    std::string m_Path;
    u32 m_uFileLoads = 0;
};

lfxState& State()
{
    static lfxState s_State;
    return s_State;
}

void* FromTable(const lfxEntryTable& table, const char* name)
{
    if (std::strcmp(name, LFX_INITIALIZE_NAME) == 0)
        return reinterpret_cast<void*>(table.m_pInitialize);
    if (std::strcmp(name, LFX_RELEASE_NAME) == 0)
        return reinterpret_cast<void*>(table.m_pRelease);
    if (std::strcmp(name, LFX_RESET_NAME) == 0)
        return reinterpret_cast<void*>(table.m_pReset);
    if (std::strcmp(name, LFX_UPDATE_NAME) == 0)
        return reinterpret_cast<void*>(table.m_pUpdate);
    if (std::strcmp(name, LFX_LIGHT_NAME) == 0)
        return reinterpret_cast<void*>(table.m_pLight);
    return nullptr;
}
} // namespace

lfxLibrary* lfxLoadLibrary()
{
    lfxState& state = State();
    std::string path;
    {
        std::lock_guard<std::mutex> lock(state.m_Lock);
        if (state.m_pTable)
        {
            lfxLibrary* library = new lfxLibrary;
            library->m_pTable = state.m_pTable;
            return library;
        }
        if (state.m_Path.empty())
            return nullptr;
        path = state.m_Path;
        ++state.m_uFileLoads;
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        const char* why = dlerror();
        OX_ERROR("LIGHTFX", "The lighting-device library <%s> could not be loaded: %s", path.c_str(),
                 why ? why : "unknown error");
        return nullptr;
    }
    lfxLibrary* library = new lfxLibrary;
    library->m_pHandle = handle;
    return library;
}

void* lfxGetProcAddress(lfxLibrary* library, const char* name)
{
    if (!library || !name)
        return nullptr;
    if (library->m_pTable)
        return FromTable(*library->m_pTable, name);
    return library->m_pHandle ? dlsym(library->m_pHandle, name) : nullptr;
}

void lfxFreeLibrary(lfxLibrary* library)
{
    if (!library)
        return;
    if (library->m_pHandle)
        dlclose(library->m_pHandle);
    delete library;
}

bool lfxSetLibraryPath(const char* path)
{
    lfxState& state = State();
    std::lock_guard<std::mutex> lock(state.m_Lock);
    if (!path || !*path)
    {
        state.m_Path.clear();
        return true;
    }
    if (path[0] != '/')
    {
        OX_ERROR("LIGHTFX",
                 "The lighting-device library path <%s> is not absolute: it is refused and no library is loaded", path);
        state.m_Path.clear();
        return false;
    }
    state.m_Path = path;
    return true;
}

void lfxSetEntryTable(const lfxEntryTable* table)
{
    lfxState& state = State();
    std::lock_guard<std::mutex> lock(state.m_Lock);
    state.m_pTable = table;
}

u32 lfxGetFileLoadAttempts()
{
    lfxState& state = State();
    std::lock_guard<std::mutex> lock(state.m_Lock);
    return state.m_uFileLoads;
}

void lfxResetControl()
{
    lfxState& state = State();
    std::lock_guard<std::mutex> lock(state.m_Lock);
    state.m_pTable = nullptr;
    state.m_Path.clear();
    state.m_uFileLoads = 0;
}
