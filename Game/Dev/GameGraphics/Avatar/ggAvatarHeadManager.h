#pragma once
// The avatar head manager, in the part the body parts use: per body-part mesh name, the number
// of variant textures found on disk, so that each part's folder is counted once. The graphics
// root owns it. Parts may be built on worker threads: the counts are guarded.
#include <string>
#include <unordered_map>

#include "oxCriticalSection.h"
#include "oxString.h"
#include "oxTypes.h"

class ggAvatarHeadManager
{
public:
    static constexpr u16 k_Unknown = 0xFFFF;

    ggAvatarHeadManager();
    ~ggAvatarHeadManager();
    ggAvatarHeadManager(const ggAvatarHeadManager&) = delete;
    ggAvatarHeadManager& operator=(const ggAvatarHeadManager&) = delete;

    // The count stored for the part mesh name, k_Unknown when none is.
    u16 GetTextureCount(const oxString& partName) const;
    void SetTextureCount(const oxString& partName, u16 count);

private:
    mutable oxCriticalSection m_Lock;
    std::unordered_map<std::string, u16> m_TextureCounts;
};
