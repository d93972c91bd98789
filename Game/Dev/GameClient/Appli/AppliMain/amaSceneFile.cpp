/*
 * Writes a city scene into a pack and reads it back through one member stream. Saving serialises
 * the scene record, workshop ids, version, world and live data in that order, and loading reads
 * them in the same order, so both sides must change together. From E_VERSION_STREAMED on, saving
 * keeps only a chunk in memory and callbacks pass full chunks to the pack; loading refills the
 * chunk the same way. The stream, the chunk-size map and the static state of cbSave are shared
 * between calls, so saving, loading and checking each finish with EndSaveState.
 */
#include "amaSceneFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <zlib.h>

#include "cmBaseManager.h"
#include "cmNotification.h"
#include "cmNotificationIds.h"
#include "oxFile.h"
#include "oxFilePackBuffered.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxStreamBin.h"
#include "oxString.h"

namespace
{
const char* const kSceneFileModule = "AppliMain";
const char* const kGameData = "gamedata.bin";
const char* const kChunkSizes = "chunksize.bin";
const char* const kCommands = "Commands.xml";

enum : s32
{
    E_NOTIFY_LOAD_STAGE_15 = 15,
    E_NOTIFY_LOAD_STAGE_17 = 17,
    E_NOTIFY_LOAD_STAGE_18 = 18,
};

void Notify(s32 type, s32 param, const void* data)
{
    cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, type, param, const_cast<void*>(data));
}

// A pack being written that can be dropped: its temporary file goes, the target stays.
class amaSavePack : public oxFilePackBuffered
{
public:
    void Abandon() { ReleaseFile(true); }
};

bool HasClimb(const std::string& path)
{
    // Cuts the path at either kind of slash and compares whole parts, so "a/../b" and "a/.." are
    // caught while "a..b/c" passes. After a trailing slash start equals the size, which still
    // gives a valid, empty last part.
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

bool IsUnder(const std::string& path, const std::string& folder)
{
    // A matching prefix alone is not enough: for the folder "/data/app", "/data/app/x" passes, but
    // "/data/app2/x" is refused because the next character is no slash. The folder itself does not
    // count as being under itself.
    if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    return path[folder.size()] == '/' || folder.back() == '/';
}

std::string ReadWholeFile(const std::string& diskPath, bool& found)
{
    std::ifstream in(diskPath, std::ios::binary);
    // Tells a file that cannot be opened from an empty one, since both give an empty string.
    found = (bool)in;
    if (!in)
        return std::string();
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first bytes of an existing file; false when it cannot be read.
bool ReadSignature(const char* path, oxEPathType pathKind, u8 out[4], bool& exists)
{
    exists = false;
    std::string disk;
    if (!oxFileFunc::GetDiskPath(oxString(path), pathKind, disk))
        return false;
    std::error_code error;
    // A missing file is a success with exists false, so that a save can create it. False with
    // exists true means the file gave fewer than four bytes.
    if (!std::filesystem::exists(disk, error))
        return true;
    exists = true;
    std::ifstream in(disk, std::ios::binary);
    memset(out, 0, 4);
    in.read(reinterpret_cast<char*>(out), 4);
    return in.gcount() == 4;
}

bool IsPackSignature(const u8 bytes[4]) { return memcmp(bytes, "OXPK", 4) == 0; }
} // namespace

// Where the data of a load comes from. A save stream read in pieces cannot know its own
// length: while the source lives, the stream's bytes left are bounded by the entry's size.
struct amaSceneFile::ReadSource : private oxStreamReadBound
{
    ReadSource() = default;
    ReadSource(const ReadSource&) = delete;
    ReadSource& operator=(const ReadSource&) = delete;
    // The stream can outlive the source, so the bound is taken back here; otherwise the stream
    // would keep a pointer to a dead object.
    ~ReadSource() { Unbind(); }

    void Bind(const std::shared_ptr<oxStreamBin>& stream)
    {
        Unbind();
        m_pBound = stream;
        stream->SetReadBound(this);
    }
    void Unbind()
    {
        // Clears the bound only while it is still this source, as another one may have been set on
        // the same stream since.
        if (std::shared_ptr<oxStreamBin> stream = m_pBound.lock(); stream && stream->GetReadBound() == this)
            stream->SetReadBound(nullptr);
        m_pBound.reset();
    }

    // Must live as long as the stream can ask for more data: the read callback holds a raw pointer
    // to this pack.
    std::unique_ptr<oxFilePackBuffered> m_pPack;
    bool m_bPack = false;
    bool m_bTable = false;
    u32 m_uTotal = 0; // bytes of the save stream

private:
    u32 GetBoundBytesLeft() override
    {
        std::shared_ptr<oxStreamBin> stream = m_pBound.lock();
        if (!stream)
            return 0xFFFFFFFFu;
        // While buffered, the position in the whole scene is the total, not the place inside the
        // chunk. With 1000 bytes in all and 400 read, 600 are left; a position past the end gives
        // 0 instead of wrapping round to a huge number.
        const u32 at = stream->IsBuffered() ? stream->GetTotal() : stream->Tell();
        return m_uTotal > at ? m_uTotal - at : 0;
    }

    std::weak_ptr<oxStreamBin> m_pBound;
};

amaSceneFile::amaSceneFile() : m_iSaveVersion(37), m_oVersion(1, 0, 406, 0) {}

amaSceneFile::~amaSceneFile() { EndSaveState(); }

void amaSceneFile::MakeStream(u32 reserve)
{
    m_pStream = std::make_shared<oxStreamBin>();
    m_pStream->Reserve(reserve); // reports when memory is refused
}

void amaSceneFile::ReleaseStream()
{
    m_oChunkSizes.clear();
    m_pStream.reset();
}

u32 amaSceneFile::GetStreamPosition() const
{
    if (!m_pStream)
        return 0;
    // Counts from the start of the scene in both modes, because the chunk-size table is keyed by
    // such positions.
    return m_pStream->IsBuffered() ? m_pStream->GetTotal() : m_pStream->Tell();
}

void amaSceneFile::EndSaveState()
{
    // The state in cbSave is static, so it is cleared only if it is this object's or holds no map;
    // one set by another scene file stays. Calling this repeatedly does no harm, and the
    // destructor relies on that.
    if (cbSave::s_pChunkSizes == &m_oChunkSizes || cbSave::s_pChunkSizes == nullptr)
        cbSave::s_SetChunkSizeState(nullptr, cbSave::PositionFunction());
    // The callbacks point at the pack of the save or load that ends.
    if (m_pStream)
    {
        m_pStream->SetBuffered(false);
        m_pStream->SetReadBufferedCallBack(oxStreamBin::ReadBufferedFunc());
        m_pStream->SetWriteBufferedCallBack(oxStreamBin::WriteBufferedFunc());
    }
}

bool amaSceneFile::s_IsConfined(const char* path, oxEPathType pathKind)
{
    const std::string p = path ? path : "";
    // The path kind is range-checked here, before it is used further down to look up a folder.
    // Relative paths without a ".." part pass at once, and a colon in second place refuses both
    // "C:/x" and "C:x".
    bool ok = !p.empty() && pathKind < oxPathTypeValues::E_PATH_TYPE_COUNT && !HasClimb(p);
    const bool drive = p.size() >= 2 && p[1] == ':';
    ok = ok && !drive;
    if (ok && (p[0] == '/' || p[0] == '\\'))
    {
        // An absolute path passes only below the folder of its kind. Backslashes are folded first
        // because IsUnder looks for forward slashes alone.
        std::string folded = p;
        std::replace(folded.begin(), folded.end(), '\\', '/');
        const std::string base = pathKind == oxPathTypeValues::E_INSTALL ? oxUniFileFunc::GetInstallFolderUtf8()
                                                                         : oxUniFileFunc::GetFolderUtf8(pathKind);
        ok = IsUnder(folded, base);
    }
    if (!ok)
        OX_ERROR(kSceneFileModule, "Scene file path <%s> leaves the folder of its path kind %u", p.c_str(),
                 (u32)pathKind);
    return ok;
}

void amaSceneFile::PrepareStream(bool streamed)
{
    // Loading an unstreamed save leaves its own extracted stream in m_pStream, and that one may be
    // too small to reuse. Since the stream can be replaced here, callers take their reference to
    // it after this call.
    if (!m_pStream || m_pStream->GetBufferSize() < (u32)E_STREAM_RESERVE || !m_pStream->IsOwner())
        MakeStream(E_STREAM_RESERVE);
    oxStreamBin& stream = *m_pStream;
    if (streamed)
        stream.PrepareBuffered(); // rewound and emptied, one 256 KiB chunk
    else
    {
        stream.Close();
        stream.Reserve(E_STREAM_RESERVE);
    }
    m_oChunkSizes.clear();
}

// ---------------------------------------------------------------------------
bool amaSceneFile::SaveScene(const char* path, s32 sceneId, bool fullData, char* digestOut, oxEPathType pathKind)
{
    // Failures are collected in result instead of returning early, so that the shared state is
    // reset, the pack closed or abandoned and the end notification sent on the failing ways too.
    const char* name = path ? path : "";
    Notify(E_NOTIFY_SAVE_BEGIN, 0, name);
    cbSave save(m_iSaveVersion, sceneId);
    save.SetFromViewState(m_oHooks.m_fnViewStateFlag ? m_oHooks.m_fnViewStateFlag() : false);
    save.SetFullData(fullData);
    Notify(E_NOTIFY_SAVE_STEP, 1, nullptr);
    if (digestOut)
        digestOut[0] = 0;

    const bool streamed = m_iSaveVersion >= E_VERSION_STREAMED;
    bool result = s_IsConfined(name, pathKind);
    // A save replaces only an earlier save.
    if (result)
    {
        u8 signature[4] = {};
        bool exists = false;
        const bool readable = ReadSignature(name, pathKind, signature, exists);
        // A file too short to hold a signature is refused like any foreign file, while a missing
        // one lets the save go on.
        if (exists && (!readable || !IsPackSignature(signature)))
        {
            OX_ERROR(kSceneFileModule, "Can't save over <%s>: it is no save pack", name);
            result = false;
        }
    }

    // Runs even when the save has already failed, as the code below needs a stream to refer to.
    PrepareStream(streamed);
    oxStreamBin& stream = *m_pStream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    save.SetStream(m_pStream);
    cbSave::s_SetChunkSizeState(&m_oChunkSizes, [this] { return GetStreamPosition(); });

    // The command manager writes this save's recording beside the save while the
    // scene is written; it goes into the pack once the stream is done and is deleted
    // once the save is safe. A recording already lying there belongs to an earlier
    // save (one that failed, or an older program's): it is dropped first, so the pack
    // never carries it in place of this save's own.
    std::string commandFile;
    if (result && m_oHooks.m_fnCommandFile)
        commandFile = m_oHooks.m_fnCommandFile(name);
    if (!commandFile.empty())
    {
        std::error_code error;
        if (std::filesystem::exists(commandFile, error))
        {
            OX_WARNING(kSceneFileModule, "An earlier command recording <%s> lies beside the save: it is dropped",
                       commandFile.c_str());
            // One that cannot be removed cannot be told from this save's: none is packed.
            if (!std::filesystem::remove(commandFile, error))
                commandFile.clear();
        }
    }
    bool commandsPacked = false;
    auto addCommands = [&](amaSavePack& pack) {
        // Nothing to pack is no failure: without a path, a readable file or any bytes in it, the
        // save goes on without a recording. Only a refused entry returns false. commandsPacked
        // decides later whether the file beside the save is deleted.
        if (commandFile.empty())
            return true;
        bool found = false;
        const std::string bytes = ReadWholeFile(commandFile, found);
        if (!found || bytes.empty())
            return true;
        oxStreamBin commands;
        commands.CopyFromBuffer(bytes.data(), (u32)bytes.size());
        // The base-class AddFile takes the whole entry in one call. The buffered pack's own
        // version, used for the streamed scene, opens an entry that AddData then feeds and EndFile
        // finishes.
        commandsPacked = pack.oxFilePack::AddFile(oxString(kCommands), &commands, (u32)bytes.size(), false);
        return commandsPacked;
    };

    amaSavePack pack;
    bool packOpen = false;
    bool writeFailed = false;
    if (result && streamed)
    {
        packOpen = pack.Open(oxString(name), oxString("wb"), false, pathKind);
        if (packOpen)
            pack.SetGameVersion((u32)m_oVersion.m_iBuildNumber);
        if (!packOpen || !pack.AddFile(oxString(kGameData), &stream, 0, false))
        {
            OX_ERROR(kSceneFileModule, "Can't create archive <%s>", name);
            result = false;
        }
        else
        {
            stream.SetBuffered(true);
            // The callback returns nothing, so a failed write is kept in writeFailed, later chunks
            // are skipped and the flag is checked after the last AddData. It refers to two locals
            // while the stream is a member, so EndSaveState must remove it before this method
            // returns.
            stream.SetWriteBufferedCallBack([&pack, &writeFailed](oxStreamBin* source, u32 bytes) {
                if (!writeFailed && !pack.AddData(source, bytes, Z_NO_FLUSH, false))
                    writeFailed = true;
            });
        }
    }

    if (result && !save.OpenMemory(name, cbSave::E_MODE_WRITE))
    {
        OX_ERROR(kSceneFileModule, "Can't open file <%s> for writing", name);
        result = false;
    }
    if (result)
    {
        Notify(E_NOTIFY_SAVE_STEP, 2, nullptr);
        cbSave::s_uCurrentVersion = (u32)save.GetVersion();
        Notify(E_NOTIFY_SAVE_STEP, 3, nullptr);
        s32 record = sceneId;
        if (save.GetVersion() >= E_VERSION_SCENE_RECORD)
            result = stream.SerializeS32(record) == 1;
        if (save.GetVersion() >= E_VERSION_WORKSHOP)
        {
            std::vector<u64> items;
            if (m_oHooks.m_fnGetWorkshopItems)
                m_oHooks.m_fnGetWorkshopItems(items);
            // The list is a 4-byte count followed by 8 bytes for each id, so two items take 20
            // bytes. Without the hook a count of 0 is still written, because the reader expects
            // one from this version on.
            u32 count = (u32)items.size();
            // The call stands before "&& result" so that it runs even after an earlier failure.
            // Loading puts result first and stops reading instead.
            result = stream.SerializeU32(count) == 1 && result;
            for (u64 id : items)
                result = stream.Serialize(&id, 8, 1) == 1 && result;
        }
        Notify(E_NOTIFY_SAVE_STEP, 4, nullptr);
        result = m_oVersion.Serialize(stream) && result;
        Notify(E_NOTIFY_SAVE_STEP, 5, nullptr);
        if (m_oHooks.m_pWorld)
            result = m_oHooks.m_pWorld->Serialize(stream, save) && result;
        Notify(E_NOTIFY_SAVE_STEP, 6, nullptr);
        if (m_oHooks.m_pWorld)
            result = m_oHooks.m_pWorld->SceneSerialize(stream, save) && result;
        Notify(E_NOTIFY_SAVE_STEP, 7, nullptr);
        if (save.GetVersion() >= E_VERSION_LIVE && m_oHooks.m_pLive)
            result = m_oHooks.m_pLive->SceneSerialize(stream, save) && result;
    }

    if (streamed)
    {
        if (packOpen && result)
        {
            // The rest of the stream, then the table of chunk sizes in start order.
            result = pack.AddData(&stream, stream.Tell(), Z_FINISH, false) && !writeFailed;
            result = pack.EndFile(&stream, 0, false) && result;
            if (result && !addCommands(pack))
            {
                OX_ERROR(kSceneFileModule, "Can't create archive <%s>", name);
                result = false;
            }
            std::vector<std::pair<u32, u32>> entries(m_oChunkSizes.begin(), m_oChunkSizes.end());
            // The map has no fixed order. Sorting the pairs compares the start first, so equal
            // contents give an equal table.
            std::sort(entries.begin(), entries.end());
            oxStreamBin table;
            // Eight bytes per entry, so three entries need 24; the lower limit of 8 avoids a
            // request for zero bytes when the table is empty.
            if (!table.Reserve((u32)std::max<size_t>(entries.size() * 8, 8)))
            {
                OX_ERROR(kSceneFileModule, "Unable to pak chunkSize.bin");
                result = false;
            }
            else
            {
                table.SetSerializeMode(oxStreamIO::E_IO_WRITE);
                for (auto& entry : entries)
                {
                    result = table.SerializeU32(entry.first) == 1 && result;
                    result = table.SerializeU32(entry.second) == 1 && result;
                }
                // Has to be read before the seek, after which Tell no longer gives the length
                // written.
                const u32 tableSize = table.Tell();
                table.Seek(0, oxStream::E_SEEK_BEGIN);
                // An empty table is left out of the pack. The loader then finds no table and
                // extracts the scene as a whole instead of in pieces.
                if (!entries.empty() && !pack.oxFilePack::AddFile(oxString(kChunkSizes), &table, tableSize, false))
                {
                    OX_ERROR(kSceneFileModule, "Unable to pak chunkSize.bin");
                    result = false;
                }
            }
        }
    }
    else if (result)
    {
        // Here the whole scene already lies in memory, so the pack is opened only now and a scene
        // that failed to serialise never gets as far as the target.
        packOpen = pack.Open(oxString(name), oxString("wb"), false, pathKind);
        if (!packOpen)
        {
            OX_ERROR(kSceneFileModule, "Can't create archive <%s>", name);
            result = false;
        }
        else
        {
            pack.SetGameVersion((u32)m_oVersion.m_iBuildNumber);
            result = addCommands(pack);
            // The length is taken before rewinding, for the same reason as with the table above.
            const u32 size = stream.Tell();
            stream.Seek(0, oxStream::E_SEEK_BEGIN);
            result = result && pack.oxFilePack::AddFile(oxString(kGameData), &stream, size, false);
        }
    }
    EndSaveState();

    oxString digest;
    if (packOpen)
    {
        // The save counts as successful only if closing the pack succeeds too. A digest is
        // requested for unstreamed saves alone, so a streamed one leaves the caller with an empty
        // text.
        if (result)
            result = pack.Close(streamed ? nullptr : &digest);
        else
            pack.Abandon();
    }
    if (digestOut)
    {
        // At most 40 characters and the closing zero are copied, which fills the caller's 41 bytes
        // exactly.
        const u32 n = std::min<u32>(digest.GetLength(), 40);
        memcpy(digestOut, digest.c_str(), n);
        digestOut[n] = 0;
    }
    if (result && commandsPacked)
    {
        std::error_code error;
        // A recording that cannot be removed does not turn a finished save into a failed one.
        std::filesystem::remove(commandFile, error);
    }
    if (!result)
        OX_ERROR(kSceneFileModule, "Scene saving has FAILED");
    Notify(E_NOTIFY_SAVE_END, result ? 1 : 0, name);
    save.Close();
    return result;
}

// ---------------------------------------------------------------------------
bool amaSceneFile::OpenForReading(const char* path, oxEPathType pathKind, cbSave& save, ReadSource& source)
{
    // Sorts the file into three kinds: a pack with a chunk-size table is read in pieces, a pack
    // without one is extracted whole, and a file without the signature is loaded as a plain
    // stream. After a false result the caller still has to run EndSaveState, because the stream's
    // callbacks or the state in cbSave may already be set.
    if (!s_IsConfined(path, pathKind))
        return false;
    u8 signature[4] = {};
    bool exists = false;
    const bool readable = ReadSignature(path, pathKind, signature, exists);
    source.m_bPack = exists && readable && IsPackSignature(signature);
    std::unique_ptr<oxFilePackBuffered> pack;
    u32 entrySize = 0;
    if (source.m_bPack)
    {
        pack = std::make_unique<oxFilePackBuffered>();
        if (!pack->Open(oxString(path), oxString("rb"), false, pathKind))
        {
            OX_ERROR(kSceneFileModule, "unable to open file Pak <%s>", path);
            return false;
        }
        // A save whose bytes no longer match the digest it was written with is refused
        // before any part reads it: one Error, and nothing half read to tear down.
        const u8* written = pack->GetHeader().m_Hash;
        // One non-zero byte is enough for the header to count as carrying a digest; otherwise the
        // comparison is skipped.
        const bool hasDigest = std::any_of(written, written + E_OX_SHA1_SIZE, [](u8 byte) { return byte != 0; });
        if (hasDigest && !pack->CheckValidity())
        {
            OX_ERROR(kSceneFileModule,
                     "Scene loading has FAILED: the save <%s> is damaged, its bytes do not match the digest it was "
                     "written with",
                     path);
            return false;
        }
        oxFileInfo info;
        if (!pack->GetFileInfo(oxString(kGameData), info) || info.IsDeleted())
        {
            OX_ERROR("CORE", "Error in LoadScene, file <%s>, gamedata.bin not found", path);
            return false;
        }
        // The unpacked size serves as the limit for the table's chunks and for the bytes left
        // while streaming.
        entrySize = info.m_Info.m_UncompressedSize;
        oxFileInfo tableInfo;
        source.m_bTable = pack->GetFileInfo(oxString(kChunkSizes), tableInfo) && !tableInfo.IsDeleted();
    }

    m_oChunkSizes.clear();
    if (source.m_bPack && source.m_bTable)
    {
        // Streamed: the entry is inflated piece by piece into the 256 KiB chunk.
        PrepareStream(true);
        std::shared_ptr<oxStreamBin> table = pack->ExtractFile(oxString(kChunkSizes));
        const u32 size = table ? table->GetSize() : 0;
        // The table must consist of whole pairs of 4-byte numbers: 24 bytes are three chunks, 20
        // bytes are refused. A table that could not be extracted fails here as well.
        bool ok = table && size % 8 == 0;
        const u8* bytes = ok ? table->GetBuffer() : nullptr;
        for (u32 at = 0; ok && at < size; at += 8)
        {
            // The sum below is made in 64 bits: in 32 bits, a start of 0xFFFFFFF0 with a length of
            // 0x20 would wrap to 0x10 and pass. With an entry of 1000 bytes, start 900 and length
            // 100 fit, while length 101 does not.
            u32 start, length;
            memcpy(&start, bytes + at, 4);
            memcpy(&length, bytes + at + 4, 4);
            // Every chunk lies inside the scene stream.
            ok = (u64)start + length <= entrySize;
            if (ok)
                m_oChunkSizes[start] = length;
        }
        if (!ok)
        {
            OX_ERROR(kSceneFileModule, "Unable to open chunkSize.bin in pak <%s>", path);
            m_oChunkSizes.clear();
            return false;
        }
        // The first extraction fills the chunk directly, and produced says how much of it is
        // valid, since a small scene does not fill it. Later chunks come through the callback.
        u32 produced = 0;
        if (!pack->Extract(oxString(kGameData), m_pStream->GetBuffer(), (u32)E_STREAM_RESERVE, &produced))
        {
            OX_ERROR(kSceneFileModule, "Scene loading has FAILED for <%s>", path);
            return false;
        }
        // Stays valid when the pack is moved into the source below, as only the owning pointer
        // moves and not the pack itself.
        oxFilePackBuffered* reader = pack.get();
        m_pStream->SetBuffered(true);
        m_pStream->SetChunkFill(produced);
        m_pStream->SetReadBufferedCallBack(
            [reader](void* destination, u32 maximum) -> u32 { return reader->InflateBuffered(destination, maximum); });
        source.m_uTotal = entrySize;
        source.Bind(m_pStream);
    }
    else if (source.m_bPack)
    {
        std::shared_ptr<oxStreamBin> whole = pack->ExtractFile(oxString(kGameData));
        if (!whole)
        {
            OX_ERROR(kSceneFileModule, "Scene loading has FAILED for <%s>", path);
            return false;
        }
        // Replaces the member stream, so references to the former one must not be used any more.
        m_pStream = whole;
        m_pStream->Seek(0, oxStream::E_SEEK_BEGIN);
        source.m_uTotal = m_pStream->GetSize();
    }
    else
    {
        std::shared_ptr<oxStreamBin> plain = std::make_shared<oxStreamBin>();
        if (!exists || !plain->LoadFile(oxString(path), pathKind))
        {
            OX_ERROR(kSceneFileModule, "Can't open OLD file <%s> for reading", path);
            return false;
        }
        m_pStream = plain;
        source.m_uTotal = m_pStream->GetSize();
    }
    m_pStream->SetSerializeMode(oxStreamIO::E_IO_READ);
    save.SetStream(m_pStream);
    source.m_pPack = std::move(pack);
    if (source.m_bTable)
        cbSave::s_SetChunkSizeState(&m_oChunkSizes, [this] { return GetStreamPosition(); });
    else
        cbSave::s_SetChunkSizeState(nullptr, cbSave::PositionFunction());

    // The callers test the version and the header id only after this has succeeded.
    if (!save.OpenMemory(path, cbSave::E_MODE_READ))
    {
        OX_ERROR(kSceneFileModule,
                 source.m_bPack ? "Can't open file <%s> for reading" : "Can't open OLD file <%s> for reading", path);
        return false;
    }
    return true;
}

bool amaSceneFile::ReadSceneRecord(cbSave& save)
{
    if (save.GetVersion() < E_VERSION_SCENE_RECORD)
        return true;
    // Read only to move the stream past it: the value is not used, as the callers compare the
    // header's scene id instead.
    s32 record = 0;
    return m_pStream->SerializeS32(record) == 1;
}

// Collects the ids in a local list and swaps it in only when all have arrived, so a failure leaves
// the caller's list as it was. Versions without the list succeed and read nothing.
bool amaSceneFile::ReadWorkshopItems(cbSave& save, ReadSource& source, std::vector<u64>& items)
{
    oxStreamBin& stream = *m_pStream;
    bool ok = true;
    if (save.GetVersion() >= E_VERSION_WORKSHOP)
    {
        u32 count = 0;
        ok = stream.SerializeU32(count) == 1;
        const u32 position = GetStreamPosition();
        // With 60 bytes left, 7 items (56 bytes) fit and 8 (64 bytes) are refused. The product is
        // made in 64 bits, because a count of 0x20000000 times 8 would come out as 0 in 32 bits.
        const u32 left = source.m_uTotal > position ? source.m_uTotal - position : 0;
        // The count comes from the file: it must fit in what is left of it.
        if (ok && (u64)count * 8 > left)
        {
            OX_ERROR(kSceneFileModule, "Scene loading has FAILED for <%s>: %u workshop items cannot fit in %u bytes",
                     save.GetPath().c_str(), count, left);
            ok = false;
        }
        // The claimed size may itself be false: the list grows only by what has arrived.
        std::vector<u64> read;
        for (u32 done = 0; ok && done < count;)
        {
            // The last piece is whatever remains. The address of the next free element is taken
            // after the resize, which may move the list.
            const u32 piece = std::min<u32>(count - done, (u32)E_WORKSHOP_PIECE);
            read.resize((size_t)done + piece);
            ok = stream.Serialize(&read[done], 8, piece) == piece;
            done += piece;
            if (!ok)
                OX_ERROR(kSceneFileModule,
                         "Scene loading has FAILED for <%s>: the file ends inside its %u workshop items",
                         save.GetPath().c_str(), count);
        }
        if (ok)
            items.swap(read);
    }
    return ok;
}

// ---------------------------------------------------------------------------
bool amaSceneFile::LoadScene(const char* path, s32 sceneId, oxEPathType pathKind)
{
    // The order is fixed: open and check the header, destroy the present scene, read the new one,
    // resolve pointers, then either run the finishing stages or destroy what was read.
    const char* name = path ? path : "";
    Notify(E_NOTIFY_LOAD_BEGIN, 0, name);
    bool result = false;
    {
        // This block ends before the final notification, so by then the save and the source with
        // its pack are gone.
        cbSave save(m_iSaveVersion, sceneId);
        save.SetFromViewState(m_oHooks.m_fnViewStateFlag ? m_oHooks.m_fnViewStateFlag() : false);
        save.SetOverallProgressCallback(m_oHooks.m_fnOverallProgress);
        save.SetStepProgressCallback(m_oHooks.m_fnStepProgress);
        ReadSource source;
        if (!OpenForReading(name, pathKind, save, source))
        {
            EndSaveState();
            Notify(E_NOTIFY_LOAD_END, 0, name);
            return false;
        }
        // The header checks come before DestroyScene, so a refused file leaves the present city
        // standing. With m_iSaveVersion at its initial 37, a save of version 37 passes this pair
        // of checks and one of version 38 is refused.
        if (save.GetVersion() < E_MIN_READABLE_VERSION)
        {
            EndSaveState();
            Notify(E_NOTIFY_LOAD_END, 0, name);
            OX_ERROR(kSceneFileModule, "File version <%d> is too old, min readable file version is <%d>",
                     save.GetVersion(), (s32)E_MIN_READABLE_VERSION);
            return false;
        }
        // A later game's save is not read as if it were of this version.
        if (save.GetVersion() > m_iSaveVersion)
        {
            EndSaveState();
            Notify(E_NOTIFY_LOAD_END, 0, name);
            OX_ERROR(kSceneFileModule, "File version <%d> is newer than this game's <%d>, it cannot be read",
                     save.GetVersion(), m_iSaveVersion);
            return false;
        }
        if (save.GetHeaderId() != sceneId)
        {
            EndSaveState();
            Notify(E_NOTIFY_LOAD_END, 0, name);
            OX_ERROR(kSceneFileModule, "File scene id <%d> is incompatible with scene <%d> requested",
                     save.GetHeaderId(), sceneId);
            return false;
        }

        // Taken only now, since OpenForReading may have replaced the stream.
        oxStreamBin& stream = *m_pStream;
        save.SetProgressRange(5.0f, 9.0f);
        // From here on the earlier scene is gone, and a later failure does not bring it back.
        if (m_oHooks.m_pWorld)
            m_oHooks.m_pWorld->DestroyScene(sceneId);
        save.SetProgressRange(10.0f, 14.0f);
        cbSave::s_uCurrentVersion = (u32)save.GetVersion();
        result = ReadSceneRecord(save);
        save.SetProgressRange(15.0f, 19.0f);
        std::vector<u64> items;
        result = result && ReadWorkshopItems(save, source, items);
        result = result && m_oVersion.Serialize(stream);
        // A damaged prefix leaves nothing the managers could read.
        save.SetProgressRange(20.0f, 29.0f);
        if (result && m_oHooks.m_pWorld)
            result = m_oHooks.m_pWorld->Serialize(stream, save) && result;
        save.SetProgressRange(30.0f, 44.0f);
        if (result && m_oHooks.m_pWorld)
            result = m_oHooks.m_pWorld->SceneSerialize(stream, save) && result;
        save.SetProgressRange(45.0f, 49.0f);
        // Saves from before E_VERSION_LIVE hold no such data; reading it anyway would run past
        // what they contain.
        if (result && save.GetVersion() >= E_VERSION_LIVE && m_oHooks.m_pLive)
            result = m_oHooks.m_pLive->SceneSerialize(stream, save) && result;
        save.SetProgressRange(50.0f, 51.0f);
        // Runs after a failed read too, and before m_fnCompleteLoad, so that the hook finds the
        // pointers already resolved.
        save.ResolvePointers(true);
        Notify(E_NOTIFY_POINTERS_RESOLVED, 0, nullptr);
        save.SetProgressRange(52.0f, 74.0f);
        if (result)
        {
            // Without the hook the load counts as complete.
            if (m_oHooks.m_fnCompleteLoad)
                result = m_oHooks.m_fnCompleteLoad(save) && result;
        }
        else
            OX_ERROR(kSceneFileModule, "Scene loading has FAILED");
        if (result)
        {
            save.SetProgressRange(75.0f, 84.0f);
            // The stages go out in this order and receive the save itself, which is why it is
            // closed only after the last one.
            Notify(E_NOTIFY_LOAD_STAGE_15, 0, &save);
            save.SetProgressRange(85.0f, 89.0f);
            Notify(E_NOTIFY_LOAD_STAGE_17, 0, &save);
            save.SetProgressRange(90.0f, 94.0f);
            Notify(E_NOTIFY_LOAD_STAGE_18, 0, &save);
        }
        else if (m_oHooks.m_pWorld)
        {
            // What was read of a damaged save is no city the managers could finish: it is
            // destroyed rather than handed to the post-load steps.
            m_oHooks.m_pWorld->DestroyScene(sceneId);
        }
        save.SetProgressRange(95.0f, 100.0f);
        save.SetProgressRange(100.0f, 100.0f);
        // Removes the read callback while the pack it points to still exists; the pack goes with
        // the source at the end of the block.
        EndSaveState();
        save.Close();
    }
    Notify(E_NOTIFY_LOAD_END, result ? 1 : 0, name);
    return result;
}

// Uses the opening and the prefix readers of a load but stops after the workshop ids, so the
// present scene is not touched. The member stream and the chunk-size map are overwritten all the
// same.
bool amaSceneFile::CheckSceneFile(const char* path, oxEPathType pathKind)
{
    const char* name = path ? path : "";
    cbSave save(m_iSaveVersion, 0);
    ReadSource source;
    if (!OpenForReading(name, pathKind, save, source))
    {
        EndSaveState();
        return false;
    }
    bool result = false;
    if (save.GetVersion() < E_MIN_READABLE_VERSION)
        OX_ERROR(kSceneFileModule, "File version <%d> is too old, min readable file version is <%d>", save.GetVersion(),
                 (s32)E_MIN_READABLE_VERSION);
    else if (save.GetHeaderId() != 0)
    {
        Notify(E_NOTIFY_LOAD_END, 0, name);
        OX_ERROR(kSceneFileModule, "File scene id <%d> is incompatible with scene <%d> requested", save.GetHeaderId(),
                 0);
    }
    else
    {
        cbSave::s_uCurrentVersion = (u32)save.GetVersion();
        std::vector<u64> items;
        result = ReadSceneRecord(save) && ReadWorkshopItems(save, source, items);
        // Without the hook nothing can judge the items, so only a save with an empty list passes.
        // Versions older than the list need no such check.
        if (result && save.GetVersion() >= E_VERSION_WORKSHOP)
            result = m_oHooks.m_fnCheckWorkshopItems ? m_oHooks.m_fnCheckWorkshopItems(items) : items.empty();
    }
    EndSaveState();
    save.Close();
    return result;
}
