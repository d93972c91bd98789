#pragma once
// The list of files the graphics root loads once at start so that they stay in the engine's
// caches: "Data/Config/Preloading.txt", one path per line. A path ending in ".l8" names the
// file without those three characters, loaded as an 8-bit luminance texture.
#include <cstddef>
#include <vector>

#include "oxString.h"

enum ggEPreloadKind : u32
{
    ggEPreloadKind_TEXTURE = 0, // ".png"
    ggEPreloadKind_MODEL = 1,   // ".sgbin"
};

struct ggPreloadEntry
{
    oxString m_sPath;
    ggEPreloadKind m_eKind = ggEPreloadKind_TEXTURE;
    bool m_bLuminance = false;
};

// The list's file, relative to the installation folder.
extern const char* const g_szPreloadingList;

// The entries of the list's bytes, in order. Lines end with "\n" or "\r\n"; blanks around a
// path are dropped and empty lines skipped. A path that does not stay below the data folder
// (absolute, a drive, "..", longer than a relative path may be) is skipped with an Error; a
// path of another kind than PNG or model is skipped without a message.
void ggParsePreloadingList(const char* bytes, size_t size, std::vector<ggPreloadEntry>& out);
