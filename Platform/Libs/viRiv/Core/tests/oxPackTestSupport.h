#pragma once
// Helpers of the digest, pack, file and file-system tests: a log that records
// reports, temporary files, and a builder of raw pack bytes written field by
// field, independently of oxFilePack, so packs of any version or damage can be made.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "oxCrypto.h"
#include "oxLog.h"
#include "oxMD5.h"
#include "oxSHA1.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"
#include "TestSupport/tfFileBytes.h"

namespace oxPackTest
{
using RecordingLog = tfRecordingLog;

// A fresh folder under the test run's temporary root.
inline std::string MakeTempFolder(const std::string& name)
{
    const std::filesystem::path p = std::filesystem::path(tfTestTempRoot()) / name;
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string();
}

inline void PutU32(std::string& out, u32 v)
{
    for (int i = 0; i < 4; ++i)
        out += (char)(u8)(v >> (8 * i));
}

inline void SetU32(std::string& bytes, size_t at, u32 v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = (char)(u8)(v >> (8 * i));
}

inline u32 GetU32(const std::string& bytes, size_t at)
{
    u32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | (u8)bytes[at + i];
    return v;
}

inline std::string Deflate(const std::string& content)
{
    uLongf len = compressBound((uLong)content.size());
    std::string out(len, '\0');
    compress((Bytef*)out.data(), &len, (const Bytef*)content.data(), (uLong)content.size());
    out.resize(len);
    return out;
}

inline std::string Sha1(const std::string& bytes)
{
    u8 d[E_OX_SHA1_SIZE];
    oxSHA1::Compute(bytes.data(), bytes.size(), d);
    return std::string((const char*)d, E_OX_SHA1_SIZE);
}

// Content deterministic but poorly compressible enough to exercise several blocks.
inline std::string MakeContent(size_t size, u32 seed)
{
    std::string s(size, '\0');
    u32 x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i)
    {
        x = x * 1103515245u + 12345u;
        // Mix of text-like runs and noise.
        s[i] = (i / 64) % 3 == 0 ? (char)('a' + (x >> 24) % 26) : (char)"pack entry "[i % 11];
    }
    return s;
}

struct RawEntry
{
    std::string name;
    std::string content;
    bool deflate = false;
    bool deleted = false;
    bool zeroHash = false;
    // Damage, applied to the table as written (-1: keep).
    s64 offset = -1;
    s64 storedSize = -1;
    s64 contentSize = -1;
    s32 method = -1;
    s64 nameCount = -1;
};

// Raw pack bytes of the given format version (3: enciphered table with the default pass phrase).
inline std::string BuildPack(const std::vector<RawEntry>& entries, u32 version = 3, u32 gameVersion = 0)
{
    std::string data;
    std::string fat;
    u32 offset = 48;
    for (const RawEntry& e : entries)
    {
        std::string stored = e.deleted ? std::string() : (e.deflate ? Deflate(e.content) : e.content);
        const u32 entryOffset = e.deleted ? 0 : offset;
        PutU32(fat, e.storedSize >= 0 ? (u32)e.storedSize : (u32)stored.size());
        PutU32(fat, e.contentSize >= 0 ? (u32)e.contentSize : (e.deleted ? 0 : (u32)e.content.size()));
        PutU32(fat, e.offset >= 0 ? (u32)e.offset : entryOffset);
        if (version >= 2)
            fat += (e.deleted || e.zeroHash) ? std::string(20, '\0') : Sha1(e.content);
        fat += (char)(e.deleted ? 1 : 0);
        fat += (char)(e.method >= 0 ? e.method : ((e.deflate && !e.deleted) ? 1 : 0));
        fat += std::string(2, '\0');
        PutU32(fat, e.nameCount >= 0 ? (u32)e.nameCount : (u32)e.name.size() + 1);
        fat += e.name;
        fat += '\0';
        data += stored;
        offset += (u32)stored.size();
    }
    if (version >= 3)
    {
        u8 key[E_OX_MD5_SIZE];
        oxMD5::Compute("quintbeam", 9, key);
        oxRC4 rc4;
        rc4.SetKey(key, sizeof(key));
        rc4.Apply((u8*)fat.data(), fat.size());
    }
    std::string body = data + fat;
    std::string header = "OXPK";
    PutU32(header, version);
    PutU32(header, gameVersion);
    header += Sha1(body);
    PutU32(header, offset);
    PutU32(header, (u32)entries.size());
    PutU32(header, 0);
    PutU32(header, 0);
    return header + body;
}

// Recomputes the header digest after the bytes were changed on purpose.
inline void ResealPack(std::string& bytes)
{
    const std::string d = Sha1(bytes.substr(48));
    bytes.replace(12, 20, d);
}
} // namespace oxPackTest
