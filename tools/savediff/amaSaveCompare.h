#pragma once
// Two city saves compared chunk by chunk: each save's scene stream and chunk-size
// table are read from its pack, and the first byte where the streams part is
// named with the chain of chunks around it (start, size, version), so a save that
// differs points at the chunk whose writer or reader to look at. The save tool's own
// header (tf_save_diff); the save tests reach it through amaSaveDiff.h.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "oxFilePackBuffered.h"
#include "oxStreamBin.h"

struct amaSaveContents
{
    bool m_bRead = false;
    std::string m_sError;
    std::vector<u8> m_vScene;         // gamedata.bin, inflated
    std::map<u32, u32> m_oChunkSizes; // chunk start -> size
};

inline amaSaveContents amaReadSaveContents(const std::string& path)
{
    amaSaveContents out;
    oxFilePackBuffered pack;
    if (!pack.Open(oxString(path.c_str()), oxString("rb")))
    {
        out.m_sError = "no save pack: " + path;
        return out;
    }
    std::shared_ptr<oxStreamBin> scene = pack.ExtractFile(oxString("gamedata.bin"));
    if (!scene)
    {
        out.m_sError = "no gamedata.bin in " + path;
        return out;
    }
    out.m_vScene.assign(scene->GetBuffer(), scene->GetBuffer() + scene->GetSize());
    std::shared_ptr<oxStreamBin> table = pack.ExtractFile(oxString("chunksize.bin"));
    if (table)
    {
        const u8* bytes = table->GetBuffer();
        for (u32 at = 0; at + 8 <= table->GetSize(); at += 8)
        {
            const u32 start =
                (u32)bytes[at] | (u32)bytes[at + 1] << 8 | (u32)bytes[at + 2] << 16 | (u32)bytes[at + 3] << 24;
            const u32 size =
                (u32)bytes[at + 4] | (u32)bytes[at + 5] << 8 | (u32)bytes[at + 6] << 16 | (u32)bytes[at + 7] << 24;
            out.m_oChunkSizes[start] = size;
        }
    }
    out.m_bRead = true;
    return out;
}

// The chunks holding a stream position, outermost first, as "start+size(vN) #i"
// where i counts the chunk among those starting inside its parent.
inline std::string amaChunkChain(const amaSaveContents& save, u32 position)
{
    std::string out;
    u32 parentEnd = (u32)save.m_vScene.size();
    u32 index = 0;
    u32 lastEnd = 0;
    for (const auto& [start, size] : save.m_oChunkSizes)
    {
        if (start >= parentEnd)
            break;
        if (start < lastEnd)
            continue; // inside an earlier sibling
        ++index;
        lastEnd = start + size;
        if (position >= start && position < start + size)
        {
            char text[64];
            const u32 version = start > 0 ? save.m_vScene[start - 1] : 0;
            std::snprintf(text, sizeof(text), "%s%u+%u(v%u) #%u", out.empty() ? "" : " > ", start, size, version,
                          index);
            out += text;
            parentEnd = start + size;
            index = 0;
            lastEnd = start;
        }
    }
    return out.empty() ? "outside every chunk" : out;
}

inline std::string amaHexAround(const std::vector<u8>& bytes, u32 position)
{
    std::string out;
    const u32 first = position >= 16 ? position - 16 : 0;
    const u32 last = std::min<u32>((u32)bytes.size(), position + 32);
    for (u32 at = first; at < last; ++at)
    {
        char text[8];
        std::snprintf(text, sizeof(text), at == position ? "[%02x]" : "%02x ", bytes[at]);
        out += text;
    }
    return out;
}

// The bytes of one entry of a save pack (names in lower case, as the pack keeps them);
// empty when the pack or the entry is missing.
inline std::string amaReadSaveEntry(const std::string& path, const char* name)
{
    oxFilePackBuffered pack;
    if (!pack.Open(oxString(path.c_str()), oxString("rb")))
        return std::string();
    std::shared_ptr<oxStreamBin> entry = pack.ExtractFile(oxString(name));
    return entry ? std::string(reinterpret_cast<const char*>(entry->GetBuffer()), entry->GetSize()) : std::string();
}

// Empty when both saves hold the same scene stream and chunk table, else where they part.
inline std::string amaFirstSaveDifference(const std::string& pathA, const std::string& pathB)
{
    const amaSaveContents a = amaReadSaveContents(pathA);
    const amaSaveContents b = amaReadSaveContents(pathB);
    if (!a.m_bRead || !b.m_bRead)
        return a.m_sError + " " + b.m_sError;
    const size_t common = std::min(a.m_vScene.size(), b.m_vScene.size());
    size_t at = 0;
    while (at < common && a.m_vScene[at] == b.m_vScene[at])
        ++at;
    if (at == common && a.m_vScene.size() == b.m_vScene.size())
        return a.m_oChunkSizes == b.m_oChunkSizes ? std::string() : std::string("same scene, other chunk tables");
    const u32 position = (u32)at;
    return "scene streams of " + std::to_string(a.m_vScene.size()) + " and " + std::to_string(b.m_vScene.size()) +
           " bytes part at " + std::to_string(position) + "\n  first:  " + amaChunkChain(a, position) + "\n    " +
           amaHexAround(a.m_vScene, position) + "\n  second: " + amaChunkChain(b, position) + "\n    " +
           amaHexAround(b.m_vScene, position);
}
