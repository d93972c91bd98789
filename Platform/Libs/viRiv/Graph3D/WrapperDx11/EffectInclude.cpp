// Include files of effect compiles, read from the effect's folder.
#include "EffectInclude.h"

#include <cstring>

#include "oxLog.h"
#include "oxSHA1.h"
#include "oxStreamBin.h"

EffectInclude::EffectInclude() : m_Folder("Data/Shader/") {}

EffectInclude::~EffectInclude() = default;

// Example: "Data/Shader" is stored as "Data/Shader/", while a folder already ending in "/" or "\"
// is kept. Open joins folder and name directly, so without the separator the two would run
// together.
void EffectInclude::SetFolder(const oxString& folder)
{
    m_Folder = folder;
    const char* text = m_Folder.c_str();
    const size_t n = std::strlen(text);
    if (n == 0 || (text[n - 1] != '/' && text[n - 1] != '\\'))
        m_Folder += "/";
}

namespace
{
// A name that stays inside the folder: relative, no drive, ".." never above the start.
bool EffectIncludeNameIsSafe(const char* name)
{
    if (!name || !*name || name[0] == '/' || name[0] == '\\' || std::strchr(name, ':'))
        return false;
    // Counts how many folders below the start the name stands. "a/../b.fxh" goes 1, 0, 1 and
    // passes; "a/../../b.fxh" goes 1, 0, -1 and is refused. Empty parts and "." do not count.
    int depth = 0;
    const char* p = name;
    while (*p)
    {
        const char* end = p;
        while (*end && *end != '/' && *end != '\\')
            ++end;
        const size_t len = (size_t)(end - p);
        if (len == 2 && p[0] == '.' && p[1] == '.')
        {
            if (--depth < 0)
                return false;
        }
        else if (len > 0 && !(len == 1 && p[0] == '.'))
            ++depth;
        p = *end ? end + 1 : end;
    }
    return true;
}
} // namespace

HRESULT EffectInclude::Open(D3D_INCLUDE_TYPE type, const char* name, const void* parentData, const void** data,
                            UINT* bytes)
{
    (void)type;
    (void)parentData;
    if (!data || !bytes)
        return E_INVALIDARG;
    // Joined before the name is checked, so that the error below can show the path; a null name
    // counts as empty here and is refused there.
    const oxString path = m_Folder + oxString(name ? name : "");
    auto stream = std::make_unique<oxStreamBin>();
    if (!EffectIncludeNameIsSafe(name) || !stream->LoadFile(path, 0))
    {
        // An Error, not the fatal ErrorBuild: a missing include fails the compile, not the game.
        OX_ERROR("GRAPH3D", "include fx file not found <%s>", path.c_str());
        return E_FAIL;
    }
    *data = stream->GetBuffer();
    *bytes = stream->GetSize();
    m_Dependencies.push_back(path);
    m_Dependencies.push_back(s_DigestText(stream->GetBuffer(), stream->GetSize()));
    // The compiler reads the bytes through the returned pointer, so the stream stays in the list
    // until Close gets that pointer back.
    m_vOpen.push_back(std::move(stream));
    return S_OK;
}

HRESULT EffectInclude::Close(const void* data)
{
    // The buffer address identifies the stream. A pointer that matches none changes nothing and
    // still gives S_OK.
    for (auto it = m_vOpen.begin(); it != m_vOpen.end(); ++it)
        if ((*it)->GetBuffer() == data)
        {
            m_vOpen.erase(it);
            break;
        }
    return S_OK;
}

// Entries pile up over successive Open calls, so take them after each compile or the next effect
// inherits them.
void EffectInclude::TakeDependencies(oxVString& out)
{
    out = m_Dependencies;
    m_Dependencies.clear();
}

oxString EffectInclude::s_DigestText(const void* data, u32 size)
{
    if (!data || size == 0)
        return oxString("0000000000000000000000000000000000000000");
    u8 digest[E_OX_SHA1_SIZE] = {};
    oxSHA1::Compute(data, size, digest);
    return oxSHA1::ToString(digest);
}
