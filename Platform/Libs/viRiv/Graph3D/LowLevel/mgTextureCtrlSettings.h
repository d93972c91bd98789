#pragma once
// One set of texture-controller settings; the controller keeps a stack of them and uses the
// last one pushed.
#include "oxString.h"
#include "oxTypes.h"

class mgTextureCtrlSettings
{
public:
    mgTextureCtrlSettings() = default;
    virtual ~mgTextureCtrlSettings() = default;
    mgTextureCtrlSettings(const mgTextureCtrlSettings&) = default;
    mgTextureCtrlSettings& operator=(const mgTextureCtrlSettings&) = default;

    // Scale of rescalable textures, in ]0;1].
    f32 m_fSizeFactor = 1.f;
    // The size factor shrinks no side to this or below.
    u32 m_uMinSize = 64;
    bool m_bWriteCache = true;
    bool m_bReadCache = true;
    // Folder of the cache archive; empty switches the archive off.
    oxString m_CachePath;
    // One archive per source folder (the folder before "textures").
    bool m_bArchivePerFolder = false;
};
