#pragma once
// The graph engine's cache of model streams by lower-cased key: a model's graph entry under its
// path, its dummies side file under the path without ".sgbin" followed by "_sgdummies". Each
// cached stream carries its own lock, held while one reader parses it or makes a graph from the
// decoded form its first read kept.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "oxStreamBin.h"
#include "oxString.h"
#include "sgGraphImage.h"

struct sgCachedStream
{
    // Every load parses the cached bytes again: their field reads copy straight from the buffer.
    sgCachedStream() { m_Stream.SetDirectReads(true); }

    oxStreamBin m_Stream;
    std::mutex m_Lock;
    // The graph the bytes hold, decoded by the read that filled the entry (null when it could
    // not be kept); later loads make the nodes from it.
    std::unique_ptr<sgGraphImage> m_pImage;
    bool m_bImageTried = false;
};
typedef std::shared_ptr<sgCachedStream> sgCachedStreamPtr;

class sgStreamCache
{
public:
    sgCachedStreamPtr Find(const oxString& key) const;
    // Stores or replaces.
    void Add(const oxString& key, const sgCachedStreamPtr& stream);
    void Remove(const oxString& key);
    void Clear();
    // The bytes of all cached streams.
    u64 GetTotalSize() const;
    u32 GetCount() const;

private:
    static std::string KeyOf(const oxString& key);

    mutable std::mutex m_Lock;
    std::unordered_map<std::string, sgCachedStreamPtr> m_Streams;
};
