#pragma once
// The include handler of effect compiles: every include is looked up in the folder of the effect
// being compiled (packs first). Absolute names and names leaving that folder are not found.
// Each file served is recorded with the SHA-1 of its bytes, so the cache entry of an effect
// becomes stale when one of its includes changes.
#include <list>
#include <memory>

#include "oxString.h"
#include "oxVector.h"
#include "tfD3DCompiler.h"

class oxStreamBin;

class EffectInclude : public ID3DInclude
{
public:
    EffectInclude();
    virtual ~EffectInclude();
    EffectInclude(const EffectInclude&) = delete;
    EffectInclude& operator=(const EffectInclude&) = delete;

    HRESULT Open(D3D_INCLUDE_TYPE type, const char* name, const void* parentData, const void** data,
                 UINT* bytes) override;
    HRESULT Close(const void* data) override;
    // Adds a trailing separator when missing.
    void SetFolder(const oxString& folder);
    const oxString& GetFolder() const { return m_Folder; }
    // Copies the list (path as opened, SHA-1 hex) out and empties it.
    void TakeDependencies(oxVString& out);

    // "%08X%08X%08X%08X%08X" of the bytes' SHA-1; forty "0" for no bytes.
    static oxString s_DigestText(const void* data, u32 size);

private:
    std::list<std::unique_ptr<oxStreamBin>> m_vOpen;
    oxString m_Folder;
    oxVString m_Dependencies;
};
