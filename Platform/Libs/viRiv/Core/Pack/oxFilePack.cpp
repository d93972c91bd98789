/*
 * Reads and writes an archive held in one file: a fixed header, then the stored bytes of the
 * entries, then a table describing them, which is encrypted from format version 3 on. When a pack
 * is created, Open puts down a header with empty marks, AddFile and DeleteFile fill the table in
 * memory, and Close appends the table and rewrites the header with its position and a digest. When
 * a pack is read, Open loads header and table, and ExtractFile finds an entry by key, fetches its
 * bytes from the mapping or the file, inflates them and checks their SHA-1. Both directions share
 * the table, the file and its position under one lock, and m_bCreated decides whether the
 * Serialize methods write or read. Lookups take keys in the form GetKey produces.
 */
#include "oxFilePack.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "oxCrypto.h"
#include "oxFile.h"
#include "oxFileMapping.h"
#include "oxFileUtils.h"
#include "oxHDFile.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamBin.h"

namespace
{
const u8 s_Signature[4] = {'O', 'X', 'P', 'K'};

// The pass phrase packs were always written with.
const char* const s_DefaultPassPhrase = "quintbeam";
char s_PassPhrase[64] = "quintbeam";

// Low byte first whatever the machine's byte order: 0x00000102 is stored as 02 01 00 00.
void PutU32(u8* p, u32 v)
{
    p[0] = (u8)v;
    p[1] = (u8)(v >> 8);
    p[2] = (u8)(v >> 16);
    p[3] = (u8)(v >> 24);
}

// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
u32 GetU32(const u8* p) { return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24); }

void PutU16(u8* p, u16 v)
{
    p[0] = (u8)v;
    p[1] = (u8)(v >> 8);
}

u16 GetU16(const u8* p) { return (u16)(p[0] | (p[1] << 8)); }

// Null gives an empty string. Only ASCII letters are lowered, so the bytes of UTF-8 sequences pass
// unchanged: "Data\Maps\É.TGA" keeps its É while the rest becomes lower case.
std::string ToForwardLower(const char* text)
{
    std::string out(text ? text : "");
    for (char& c : out)
    {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    }
    return out;
}

// Absolute, folded form of a name taken against a path type's base folder.
std::string AbsoluteOf(const std::string& path, oxEPathType type)
{
    // A rooted path already says where it lies, so the path type plays no part in it.
    if (!path.empty() && path[0] == '/')
        return oxFoldPath(path);
    return oxUniFileFunc::GetFolderUtf8(type, path.empty() ? nullptr : path.c_str());
}

// The character after the folder must be a slash, so "/data/maps/a" is not taken to be inside
// "/data/map". A folder does not count as inside itself. The comparison is exact, so both sides
// must be folded and lowered first.
bool StartsWithFolder(const std::string& path, const std::string& folder)
{
    if (folder.empty() || folder == "/")
        return !path.empty() && path[0] == '/';
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// Frees an oxMem block at the end of a scope.
struct ScopedBlock
{
    u8* p = nullptr;
    // p is null both for a size of zero and for a failed allocation; callers that can pass zero
    // must look at the size to tell them apart.
    explicit ScopedBlock(size_t n) : p(n ? (u8*)OX_MALLOC(n, 0) : nullptr) {}
    ~ScopedBlock()
    {
        if (p)
            OX_FREE(p);
    }
    // A copy would free the same block a second time.
    ScopedBlock(const ScopedBlock&) = delete;
    ScopedBlock& operator=(const ScopedBlock&) = delete;
};

// The deleter pairs OX_DELETE with OX_NEW; the default one of shared_ptr would call plain delete
// on memory it did not hand out.
template <class T, class... Args>
std::shared_ptr<T> MakeShared(Args&&... args)
{
    T* p = OX_NEW(0) T(std::forward<Args>(args)...);
    return std::shared_ptr<T>(p, [](T* q) { OX_DELETE(q); });
}
} // namespace

// ---------------------------------------------------------------------------
void oxFilePackHeader::SetEmpty()
{
    memcpy(m_Signature, s_Signature, 4);
    m_uFormatVersion = E_FORMAT_VERSION;
    m_uGameVersion = 0;
    memset(m_Hash, 0, sizeof(m_Hash));
    // Both fields keep the empty mark until SerializeFat has written a table. A file still
    // carrying both marks is refused on reading.
    m_uFatOffset = E_EMPTY_FIELD;
    m_nEntries = E_EMPTY_FIELD;
    m_NotUsed1 = 0;
    m_NotUsed2 = 0;
}

void oxFilePackHeader::Clear()
{
    // Unlike SetEmpty this leaves no signature, so HasSignature is false until a header has been
    // loaded.
    memset(m_Signature, 0, 4);
    m_uFormatVersion = 0;
    m_uGameVersion = 0;
    memset(m_Hash, 0, sizeof(m_Hash));
    m_uFatOffset = 0;
    m_nEntries = 0;
    m_NotUsed1 = 0;
    m_NotUsed2 = 0;
}

bool oxFilePackHeader::HasSignature() const { return memcmp(m_Signature, s_Signature, 4) == 0; }

// Older versions are accepted too; SerializeFat and ParseFat handle their differences by looking
// at the version number.
bool oxFilePackHeader::IsValid() const { return HasSignature() && m_uFormatVersion <= E_FORMAT_VERSION; }

// Each field goes to a fixed offset, so struct padding never reaches the file. The 20-byte digest
// at 12 ends at 32, and the last field ends at 48. Load must use the same offsets.
void oxFilePackHeader::Store(u8 out[E_SIZE]) const
{
    memcpy(out, m_Signature, 4);
    PutU32(out + 4, m_uFormatVersion);
    PutU32(out + 8, m_uGameVersion);
    memcpy(out + 12, m_Hash, E_OX_SHA1_SIZE);
    PutU32(out + 32, m_uFatOffset);
    PutU32(out + 36, m_nEntries);
    PutU32(out + 40, m_NotUsed1);
    PutU32(out + 44, m_NotUsed2);
}

// Copies the fields without judging them; the caller has to test HasSignature and IsValid before
// using any.
void oxFilePackHeader::Load(const u8 in[E_SIZE])
{
    memcpy(m_Signature, in, 4);
    m_uFormatVersion = GetU32(in + 4);
    m_uGameVersion = GetU32(in + 8);
    memcpy(m_Hash, in + 12, E_OX_SHA1_SIZE);
    m_uFatOffset = GetU32(in + 32);
    m_nEntries = GetU32(in + 36);
    m_NotUsed1 = GetU32(in + 40);
    m_NotUsed2 = GetU32(in + 44);
}

// ---------------------------------------------------------------------------
size_t oxPackKeyHash::operator()(const oxString& key) const
{
    // FNV-1a: keys share long folder prefixes, so every character must count.
    u64 h = 1469598103934665603ull;
    for (const char* p = key.c_str(); *p; ++p)
    {
        // Without the cast to u8, a character above 127 could be sign-extended and flip all the
        // upper bits of h.
        h ^= (u8)*p;
        h *= 1099511628211ull;
    }
    return (size_t)h;
}

// ---------------------------------------------------------------------------
oxFilePack::oxFilePack() : m_uPathType(0), m_bDiskFlag(false), m_bCreated(false), m_pScratch(nullptr), m_uScratchSize(0)
{
    m_Header.Clear();
    // The cipher is shared by all packs, so only the first one built sets it up, unless
    // SetPassPhrase came earlier.
    oxCrypto& crypto = GetCrypto();
    if (!crypto.IsInitialised())
        crypto.Init(s_PassPhrase);
}

oxFilePack::~oxFilePack()
{
    // Close must come first, since it writes the table of a pack still being created. Its result
    // is dropped here, so a caller who needs to know about failure must call Close itself.
    Close(nullptr);
    m_pFileMap.reset();
    ReleaseScratch();
}

// The buffer only grows, and its old content is lost when it does. The pointer holds until a
// larger request or ReleaseScratch. Null means the allocation failed.
u8* oxFilePack::GetScratch(u32 size)
{
    if (size > m_uScratchSize)
    {
        ReleaseScratch();
        m_pScratch = (u8*)OX_MALLOC(size, 0);
        // A failed allocation records size 0, so the next request tries again instead of returning
        // null as a buffer that fits.
        m_uScratchSize = m_pScratch ? size : 0;
    }
    return m_pScratch;
}

void oxFilePack::ReleaseScratch()
{
    if (m_pScratch)
        OX_FREE(m_pScratch);
    m_pScratch = nullptr;
    m_uScratchSize = 0;
}

oxCrypto& oxFilePack::GetCrypto()
{
    // Built on first use, so a pack constructed during static initialisation finds it ready.
    static oxCrypto s_Crypto;
    return s_Crypto;
}

void oxFilePack::SetPassPhrase(const char* passPhrase)
{
    // Null and empty both bring back the default phrase.
    const char* text = (passPhrase && *passPhrase) ? passPhrase : s_DefaultPassPhrase;
    // Longer text is cut to 63 characters, and the cut form is what the cipher receives. The
    // change reaches every pack, for any table read or written from now on.
    snprintf(s_PassPhrase, sizeof(s_PassPhrase), "%s", text);
    GetCrypto().Init(s_PassPhrase);
}

oxString oxFilePack::GetPassPhrase() { return oxString(s_PassPhrase); }

void oxFilePack::SetRootDirectory(const oxString& folder, oxEPathType pathType)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    // Affects keys made from now on; entries already in the table keep theirs. The path type is
    // shared with the pack file itself: Open overwrites it, and ExtractFile uses it when it has to
    // reopen the file.
    m_strRootDirectory = folder;
    m_uPathType = pathType;
}

void oxFilePack::SetGameVersion(u32 version)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    // Creating a pack resets this value to 0, so it has to be set after Open and before Close to
    // end up in the file.
    m_Header.m_uGameVersion = version;
}

oxString oxFilePack::GetKey(const oxString& fileName, oxEPathType* keyPathType) const
{
    if (keyPathType)
        *keyPathType = m_uPathType;
    // Name and root are lowered alike, so keys do not depend on the case or the kind of slash the
    // caller used.
    const std::string name = ToForwardLower(fileName.c_str());
    const std::string root = ToForwardLower(m_strRootDirectory.c_str());
    std::string rel;
    if (root.empty() && m_uPathType == 0 && (name.empty() || name[0] != '/'))
    {
        // The usual case: a name relative to the installation folder.
        rel = oxFoldPath(name);
    }
    else
    {
        // Name and root are made absolute against the same base folder, so that they can be
        // compared as text.
        const std::string full = ToForwardLower(AbsoluteOf(name, m_uPathType).c_str());
        const std::string base = ToForwardLower(AbsoluteOf(root, m_uPathType).c_str());
        // With base "/game/data", "/game/data/maps/a.tga" is cut at 11 and gives "maps/a.tga". The
        // base "/" already ends in its slash, hence the cut at 1.
        if (StartsWithFolder(full, base))
            rel = full.substr(base == "/" ? 1 : base.size() + 1);
        else
        {
            // Outside the root: climb from the common folder, then drop the climbs as
            // the key rule does.
            size_t common = 0;
            // The cut moves only on a slash, so it falls between whole folder names.
            // "/game/music/a.ogg" and base "/game/maps" agree up to "/game/m", but the cut stays
            // at 6 and gives "music/a.ogg".
            for (size_t i = 0; i < full.size() && i < base.size() && full[i] == base[i]; ++i)
                if (full[i] == '/')
                    common = i + 1;
            rel = full.substr(common);
        }
    }
    // Leading ".." parts cannot be keys.
    while (rel.compare(0, 3, "../") == 0)
        rel.erase(0, 3);
    // A lone ".." has no slash behind it, so the loop above does not remove it.
    if (rel == "..")
        rel.clear();
    if (!rel.empty() && rel[0] == '/')
        rel.erase(0, 1);
    return oxString(rel.c_str());
}

// ---------------------------------------------------------------------------
bool oxFilePack::OpenFile(const oxString& mode)
{
    // Disk access is allowed just for the Open call and withdrawn right after. On failure m_pFile
    // is left null, which the other methods take as closed.
    m_pFile = MakeShared<oxFile>();
    m_pFile->SetDiskAllowed(m_bDiskFlag);
    const bool ok = m_pFile->Open(m_strName, mode, m_uPathType);
    m_pFile->SetDiskAllowed(false);
    if (!ok)
        m_pFile.reset();
    return ok;
}

void oxFilePack::ReleaseFile(bool discard)
{
    if (m_pFile)
        m_pFile->Close(discard);
    m_pFile.reset();
    // Clearing the flag turns later serialising back to reading. Name and table are kept, which
    // lets ExtractFile reopen the file by itself.
    m_bCreated = false;
}

bool oxFilePack::Open(const oxString& name, const oxString& modeIn, bool useFileMap, oxEPathType pathType)
{
    // Close and the Serialize methods take this lock again while it is held, so it has to be
    // re-entrant.
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    // A pack still open is finished first. This must happen before the table is cleared, because
    // Close writes that table out.
    if (m_pFile)
        Close(nullptr);
    m_uPathType = pathType;
    m_strName = name;
    m_FileTable.clear();
    // The remembered identities hold no pack name, so they must not carry over to another file.
    m_Verified.clear();

    oxString mode;
    // Any mode with a "w" becomes "w+b": Close reads the file back to compute its digest, so write
    // access alone would not do.
    if (modeIn.Find(oxString("w")) >= 0)
        mode = "w+b";
    else
    {
        mode = modeIn;
        if (mode.Find(oxString("b")) < 0)
            mode += "b";
    }
    const bool hasR = mode.Find(oxString("r")) >= 0;
    const bool hasW = mode.Find(oxString("w")) >= 0;

    if (!hasR && hasW)
    {
        oxFileFunc::CreateDirectory(oxFileFunc::GetDirectory(name), pathType);
        m_Header.SetEmpty();
        if (!OpenFile(mode))
            return false;
        // Set before SerializeHeader, which would otherwise try to read from the new file. The
        // header written here reserves its bytes, so the first entry starts behind it.
        m_bCreated = true;
        if (!SerializeHeader())
        {
            ReleaseFile(true);
            return false;
        }
        return true;
    }
    // A mode with neither "r" nor "w", such as "a", is refused.
    if (!hasR)
        return false;

    m_Header.Clear();
    if (!OpenFile(mode))
        return false;
    // The header goes first because the table's position, entry count and version come from it.
    if (!SerializeHeader() || !SerializeFat())
    {
        ReleaseFile(false);
        m_FileTable.clear();
        return false;
    }
    // Only a pack lying directly on disk is mapped. A mapping that cannot be opened is no error,
    // since ExtractFile falls back to the file.
    if (useFileMap && m_pFile->IsFromDisk())
    {
        auto map = MakeShared<oxFileMap>();
        if (map->Open(name, oxString("rb"), pathType))
            m_pFileMap = map;
        else
            m_pFileMap.reset();
    }
    return true;
}

bool oxFilePack::SerializeHeader()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    if (!m_pFile || !m_pFile->IsOpen())
        return false;
    u8 bytes[oxFilePackHeader::E_SIZE];
    // While creating, the header is written whole each time: once in Open and twice in Close.
    if (m_bCreated)
    {
        m_Header.Store(bytes);
        return m_pFile->SeekAbsolute(0) && m_pFile->Write(bytes, oxFilePackHeader::E_SIZE, 1) == 1;
    }
    if (!m_pFile->SeekAbsolute(0) || m_pFile->Read(bytes, oxFilePackHeader::E_SIZE, 1) != 1)
    {
        OX_ERROR("CORE", "oxFilePack: <%s> is too short for a pack header", m_strName.c_str());
        return false;
    }
    m_Header.Load(bytes);
    // Tested apart from the version, so that a foreign file is reported as no pack rather than as
    // a pack of some odd version.
    if (!m_Header.HasSignature())
    {
        OX_ERROR("CORE", "oxFilePack: <%s> is not a pack (bad signature)", m_strName.c_str());
        return false;
    }
    if (!m_Header.IsValid())
    {
        OX_ERROR("CORE", "oxFilePack: <%s> has format version %u, at most %u is read", m_strName.c_str(),
                 m_Header.m_uFormatVersion, (u32)oxFilePackHeader::E_FORMAT_VERSION);
        return false;
    }
    return true;
}

bool oxFilePack::ParseFat(const u8* data, u32 size, u32 version, u32 nEntries, u32 fatOffset, FileTable& out,
                          const char* packName)
{
    // Version 1 entries carry no digest, so their flag and method follow at 12 instead of 32.
    const u32 infoSize = version >= 2 ? (u32)oxFileInfo::E_INFO_SIZE : (u32)oxFileInfo::E_INFO_SIZE_V1;
    // The smallest entry is its info, a 4-byte name length and a name that is just the closing
    // zero. With 36 bytes of info that makes 41, so 100 entries need at least 4100 bytes. The
    // product is taken in 64 bits so that a huge count cannot wrap and pass.
    const u64 minEntry = (u64)infoSize + 4 + 1;
    if ((u64)nEntries * minEntry > size)
    {
        OX_ERROR("CORE", "oxFilePack: <%s> announces %u entries, its table of %u bytes cannot hold them", packName,
                 nEntries, size);
        return false;
    }
    // The byte range a live entry occupies, kept to find overlaps once all entries are read.
    struct Span
    {
        u32 m_uOffset;
        u32 m_uStored;
        u32 m_uIndex;
    };
    std::vector<Span> spans;
    u32 pos = 0;
    for (u32 i = 0; i < nEntries; ++i)
    {
        // pos never passes size, so the subtraction cannot wrap, whereas a sum with a length from
        // the file could.
        if (size - pos < infoSize + 4)
        {
            OX_ERROR("CORE", "oxFilePack: table of <%s> is truncated at entry %u", packName, i);
            return false;
        }
        oxFileInfo info;
        const u8* p = data + pos;
        info.m_Info.m_CompressedSize = GetU32(p);
        info.m_Info.m_UncompressedSize = GetU32(p + 4);
        info.m_Info.m_OffsetInPak = GetU32(p + 8);
        if (version >= 2)
        {
            memcpy(info.m_Info.m_Hash, p + 12, E_OX_SHA1_SIZE);
            p += 32;
        }
        else
            p += 12;
        info.m_Info.m_Flag = p[0];
        info.m_Info.m_CompressionMethod = p[1];
        info.m_Info.m_NotUsed = GetU16(p + 2);
        pos += infoSize;

        const u32 count = GetU32(data + pos);
        pos += 4;
        // The count includes the closing zero, so 0 is never valid.
        if (count == 0 || count > size - pos)
        {
            OX_ERROR("CORE", "oxFilePack: table of <%s> has a bad name length (%u) at entry %u", packName, count, i);
            return false;
        }
        const char* name = (const char*)(data + pos);
        // Checked before the name is used as a C string, so that reading it stops inside the
        // table.
        if (name[count - 1] != 0)
        {
            OX_ERROR("CORE", "oxFilePack: table of <%s> has an unterminated name at entry %u", packName, i);
            return false;
        }
        // Advances by the stored count, not the string's length, so a zero inside a name does not
        // put the next entry out of step.
        pos += count;
        info.m_strFilename = name; // stops at the first zero

        // A deletion mark has no content, so its offset and sizes are not checked.
        if (!info.IsDeleted())
        {
            const oxFileInfoBlock& b = info.m_Info;
            // Summed in 64 bits: offset 0xFFFFFFF0 plus 0x20 would wrap to 0x10 in 32 bits and
            // look as if it lay before the table.
            const u64 end = (u64)b.m_OffsetInPak + b.m_CompressedSize;
            // An entry owning no bytes reads nothing: only its end must stay in bounds.
            bool ok = end <= fatOffset && (b.m_CompressedSize == 0 || b.m_OffsetInPak >= oxFilePackHeader::E_SIZE);
            // Sizes of a stored entry must agree because ExtractFile reads its bytes straight into
            // the result buffer. For a ZIP entry the bound below limits what will be allocated: 10
            // stored bytes may claim at most 11344.
            if (b.m_CompressionMethod == oxFileInfo::E_COMPRESSION_NONE)
                ok = ok && b.m_CompressedSize == b.m_UncompressedSize;
            else if (b.m_CompressionMethod == oxFileInfo::E_COMPRESSION_ZIP)
                // deflate never expands more than 1032 to 1
                ok = ok && (u64)b.m_UncompressedSize <= (u64)b.m_CompressedSize * 1032 + 1024;
            else
                ok = false;
            if (!ok)
            {
                OX_ERROR("CORE",
                         "oxFilePack: entry <%s> of <%s> is invalid (offset %u, stored %u, size %u, method %u, "
                         "table at %u)",
                         info.m_strFilename.c_str(), packName, b.m_OffsetInPak, b.m_CompressedSize,
                         b.m_UncompressedSize, (u32)b.m_CompressionMethod, fatOffset);
                return false;
            }
        }
        // Recorded before nameless entries are skipped, so that their bytes still count in the
        // overlap test.
        if (!info.IsDeleted() && info.m_Info.m_CompressedSize > 0)
            spans.push_back({info.m_Info.m_OffsetInPak, info.m_Info.m_CompressedSize, i});
        if (info.m_strFilename.IsEmpty())
            continue;
        // A later entry of the same name replaces the earlier one, so the table can end up smaller
        // than nEntries.
        out[info.m_strFilename] = info;
    }
    // Entries are written one after another: stored bytes claimed by two entries mean a
    // size that reaches into its neighbour, which would let the entry claim a content
    // size its own bytes cannot inflate to.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.m_uOffset < b.m_uOffset; });
    // Once sorted by offset, any overlap shows up between two neighbours. An entry at 48 with 100
    // stored bytes may be followed by one at 148, but not at 147.
    for (size_t k = 1; k < spans.size(); ++k)
    {
        const Span& before = spans[k - 1];
        if ((u64)before.m_uOffset + before.m_uStored > spans[k].m_uOffset)
        {
            OX_ERROR("CORE", "oxFilePack: entry %u of <%s> (offset %u, stored %u) runs into entry %u at offset %u",
                     before.m_uIndex, packName, before.m_uOffset, before.m_uStored, spans[k].m_uIndex,
                     spans[k].m_uOffset);
            out.clear();
            return false;
        }
    }
    return true;
}

bool oxFilePack::SerializeFat()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    if (!m_pFile || !m_pFile->IsOpen())
        return false;

    if (!m_bCreated)
    {
        // Both marks together mean that the pack was begun but never completed by Close.
        if (m_Header.m_uFatOffset == oxFilePackHeader::E_EMPTY_FIELD &&
            m_Header.m_nEntries == oxFilePackHeader::E_EMPTY_FIELD)
        {
            OX_ERROR("CORE", "oxFilePack::SerializeFat() error: Call SerializeHeader() first!");
            return false;
        }
        const u64 fileSize = m_pFile->GetSize64();
        const u32 fatOffset = m_Header.m_uFatOffset;
        // The table must start behind the header and within a file whose size fits 32 bits; the
        // subtraction and cast below rely on it. A table starting exactly at the end passes and
        // has size 0.
        if (fileSize > 0xFFFFFFFFull || fatOffset < oxFilePackHeader::E_SIZE || fatOffset > fileSize)
        {
            OX_ERROR("CORE", "oxFilePack: <%s> has its table at %u outside the file (%llu bytes)", m_strName.c_str(),
                     fatOffset, (unsigned long long)fileSize);
            OX_ERROR("CORE", "oxFilePack::SerializeFat() error for <%s>", m_strName.c_str());
            return false;
        }
        // The header stores no table length: everything from the offset to the end of the file is
        // the table.
        const u32 uFATSizeToDecrypt = (u32)(fileSize - fatOffset);
        OX_ASSERT_TEXT(uFATSizeToDecrypt < 1024 * 1024 * 1024, "CORE", "uFATSizeToDecrypt < 1024*1024*1024",
                       "SerializeFat_(), Invalid uFATSize = %u (Filename = %s, FileSize = %u, Offset = %u)",
                       uFATSizeToDecrypt, m_strName.c_str(), (u32)fileSize, fatOffset);
        // The size comes from the file, so it is limited before memory is requested for it.
        if (uFATSizeToDecrypt >= E_MAX_FAT_SIZE)
        {
            OX_ERROR("CORE", "oxFilePack::SerializeFat() error for <%s>", m_strName.c_str());
            return false;
        }
        ScopedBlock block(uFATSizeToDecrypt);
        if (uFATSizeToDecrypt && !block.p)
        {
            OX_ERROR("CORE", "oxFilePack::SerializeFat() error for <%s>", m_strName.c_str());
            return false;
        }
        u32 size = uFATSizeToDecrypt;
        bool ok = m_pFile->SeekAbsolute(fatOffset) && (size == 0 || m_pFile->Read(block.p, 1, size) == size);
        // Tables before version 3 are not encrypted and are parsed as they lie.
        if (ok && m_Header.m_uFormatVersion >= 3)
            ok = GetCrypto().DecryptBuffer(block.p, size);
        // Parsed into a local table and swapped in at the end, so a failure leaves m_FileTable
        // untouched.
        FileTable table;
        if (ok)
            ok = ParseFat(block.p, size, m_Header.m_uFormatVersion, m_Header.m_nEntries, fatOffset, table,
                          m_strName.c_str());
        if (!ok)
        {
            OX_ERROR("CORE", "oxFilePack::SerializeFat() error for <%s>", m_strName.c_str());
            return false;
        }
        m_FileTable.swap(table);
        return true;
    }

    // Writing: the table goes at the end of the stored bytes.
    bool ok = !m_FileTable.empty() && m_FileTable.size() < 0xFFFFFFFFu;
    // The exact size is summed first so that one allocation does; the loop that fills the block
    // must add up to the same. "maps/a.tga" takes 36 + 4 + 10 + 1 = 51 bytes. An empty table is an
    // error, so a pack without entries cannot be completed.
    u64 tableSize = 0;
    if (ok)
        for (const auto& it : m_FileTable)
            tableSize += oxFileInfo::E_INFO_SIZE + 4 + (u64)it.second.m_strFilename.GetLength() + 1;
    ok = ok && tableSize < E_MAX_FAT_SIZE && m_pFile->Seek(0, oxStream::E_SEEK_END) == 0;
    const u64 fatOffset = ok ? m_pFile->GetSize64() : 0;
    // The whole file has to stay within 32-bit offsets, as reading demands.
    ok = ok && fatOffset + tableSize <= 0xFFFFFFFFull;
    ScopedBlock block(ok ? (size_t)tableSize : 0);
    ok = ok && block.p;
    if (ok)
    {
        u8* p = block.p;
        // Deletion marks are written like other entries, so they survive in the file.
        for (const auto& it : m_FileTable)
        {
            const oxFileInfo& info = it.second;
            PutU32(p, info.m_Info.m_CompressedSize);
            PutU32(p + 4, info.m_Info.m_UncompressedSize);
            PutU32(p + 8, info.m_Info.m_OffsetInPak);
            memcpy(p + 12, info.m_Info.m_Hash, E_OX_SHA1_SIZE);
            p[32] = info.m_Info.m_Flag;
            p[33] = info.m_Info.m_CompressionMethod;
            PutU16(p + 34, 0);
            const u32 count = info.m_strFilename.GetLength() + 1;
            PutU32(p + 36, count);
            memcpy(p + 40, info.m_strFilename.c_str(), count);
            p += oxFileInfo::E_INFO_SIZE + 4 + count;
        }
        u32 size = (u32)tableSize;
        // Encryption must keep the length, since the limit above was checked with the plain size.
        ok = GetCrypto().EncryptBuffer(block.p, size, (u32)tableSize) && size == (u32)tableSize &&
             m_pFile->SeekAbsolute((u32)fatOffset) && m_pFile->Write(block.p, 1, size) == size;
    }
    if (!ok)
    {
        OX_ERROR("CORE", "oxFilePack::SerializeFat() error for <%s>", m_strName.c_str());
        // The marks are put back so that the header in memory does not point at a table that was
        // not written.
        m_Header.m_uFatOffset = oxFilePackHeader::E_EMPTY_FIELD;
        m_Header.m_nEntries = oxFilePackHeader::E_EMPTY_FIELD;
        return false;
    }
    // Only the header in memory changes here; Close has to call SerializeHeader to bring it to the
    // file.
    m_Header.m_uFatOffset = (u32)fatOffset;
    m_Header.m_nEntries = (u32)m_FileTable.size();
    return true;
}

// ---------------------------------------------------------------------------
bool oxFilePack::Close(oxString* digestOut)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    // Closing twice is allowed, and the destructor relies on that.
    if (!m_pFile)
        return true;
    // A pack opened for reading has nothing to write, and digestOut is left as it was. The table
    // stays, so entries can still be extracted afterwards.
    if (!m_bCreated)
    {
        const bool ok = m_pFile->Close(false);
        m_pFile.reset();
        return ok;
    }
    // The order matters: the table fixes offset and count, and the digest needs the table in
    // place. The digest leaves out the header, so storing it there in the last step does not
    // change what it covers.
    bool ok = SerializeFat() && SerializeHeader() && ComputeDigest(m_Header.m_Hash) && SerializeHeader();
    // This one hashes the whole file, header included, so it has to wait for the final header.
    if (ok && digestOut)
        ok = ComputeSHA1(*digestOut);
    if (ok)
        ok = m_pFile->Close(false);
    // A failure in any step discards the file instead of keeping a half-written pack.
    ReleaseFile(!ok);
    return ok;
}

namespace
{
// SHA-1 of [start, start + length) of a file, in large blocks.
bool HashFileRange(oxFile& file, u32 start, u64 length, u8 digest[E_OX_SHA1_SIZE])
{
    memset(digest, 0, E_OX_SHA1_SIZE);
    if (!file.SeekAbsolute(start))
        return false;
    ScopedBlock block(oxFilePack::E_BLOCK_SIZE);
    if (!block.p)
        return false;
    oxSHA1 ctx;
    ctx.Start();
    while (length > 0)
    {
        const u32 n = length < oxFilePack::E_BLOCK_SIZE ? (u32)length : (u32)oxFilePack::E_BLOCK_SIZE;
        // A short read fails the whole hash, as a digest of part of the range would look like a
        // valid one.
        if (file.Read(block.p, 1, n) != n)
            return false;
        ctx.Update(block.p, n);
        length -= n;
    }
    return ctx.Finish(digest);
}
} // namespace

bool oxFilePack::ComputeDigest(u8 digest[E_OX_SHA1_SIZE])
{
    if (!m_pFile || !m_pFile->IsOpen())
        return false;
    const u64 size = m_pFile->GetSize64();
    // Keeps the subtraction below from wrapping.
    if (size < oxFilePackHeader::E_SIZE)
        return false;
    // Bytes written a moment ago may still be buffered, and the hash reads them back from the
    // file.
    m_pFile->Flush();
    return HashFileRange(*m_pFile, oxFilePackHeader::E_SIZE, size - oxFilePackHeader::E_SIZE, digest);
}

bool oxFilePack::ComputeSHA1(oxString& out)
{
    if (!m_pFile || !m_pFile->IsOpen())
        return false;
    // Hashing moves the file position, so it is noted here and restored afterwards; ComputeDigest
    // does not restore it.
    const u32 sCurrentPos = m_pFile->Tell();
    OX_ASSERT(sCurrentPos != (u32)-1, "CORE", "Tell() has failed");
    m_pFile->Flush();
    u8 digest[E_OX_SHA1_SIZE];
    const bool ok = HashFileRange(*m_pFile, 0, m_pFile->GetSize64(), digest);
    const bool back = m_pFile->SeekAbsolute(sCurrentPos);
    OX_ASSERT(back, "CORE", "Seek() has failed");
    if (!ok)
    {
        OX_ERROR("CORE", "oxFilePack::ComputeSHA1(): Error in ComputeSHA1");
        return false;
    }
    out = oxSHA1::ToString(digest);
    return true;
}

bool oxFilePack::CheckValidity()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    // A pack being created is refused, because its digest is not final before Close. For others
    // this reads everything behind the header, so the cost grows with the pack.
    if (!IsReadable())
        return false;
    u8 digest[E_OX_SHA1_SIZE];
    if (!ComputeDigest(digest))
        return false;
    return memcmp(digest, m_Header.m_Hash, E_OX_SHA1_SIZE) == 0;
}

// ---------------------------------------------------------------------------
bool oxFilePack::WriteBlock(const void* data, u32 size, const oxString& key, u32& written)
{
    // deflate often has no output for a block of input, so nothing to write counts as success.
    if (size == 0)
        return true;
    if (m_pFile->Write(data, 1, size) != size)
    {
        OX_ERROR("CORE", "AddFile : error writing %s in pack file\n", key.c_str());
        return false;
    }
    written += size;
    return true;
}

bool oxFilePack::AddFile(const oxString& fileName, oxStreamIO* source, u32 size, bool store)
{
    OX_ASSERT(source, "CORE", "_pSrcStream is NULL!");
    if (!source)
        return false;
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    if (fileName.IsEmpty())
    {
        OX_ERROR("CORE", "oxFilePack::AddFile() of an empty filename!");
        return false;
    }
    oxFileInfo info;
    info.m_strFilename = GetKey(fileName);
    // Entries can only be added to a pack opened for writing. The seek is part of the test: new
    // bytes go behind everything already there.
    if (!m_bCreated || !m_pFile || !m_pFile->IsOpen() || m_pFile->Seek(0, oxStream::E_SEEK_END) != 0)
    {
        OX_ERROR("CORE", "AddFile : error writing %s in pack file\n", info.m_strFilename.c_str());
        return false;
    }
    const u64 start = m_pFile->GetSize64();
    if (start > 0xFFFFFFFFull)
    {
        OX_ERROR("CORE", "AddFile : error writing %s in pack file\n", info.m_strFilename.c_str());
        return false;
    }
    info.m_Info.m_Flag = oxFileInfo::E_FLAG_NONE;
    info.m_Info.m_CompressionMethod = store ? oxFileInfo::E_COMPRESSION_NONE : oxFileInfo::E_COMPRESSION_ZIP;
    info.m_Info.m_UncompressedSize = size;
    info.m_Info.m_OffsetInPak = (u32)start;

    // One block each for input and output, so the memory used does not depend on the entry's size.
    ScopedBlock in(E_BLOCK_SIZE), out(E_BLOCK_SIZE);
    if (!in.p || !out.p)
        return false;
    z_stream strm;
    // Zeroed allocator fields make zlib use its own default functions.
    memset(&strm, 0, sizeof(strm));
    if (!store)
    {
        const int ret = deflateInit(&strm, Z_DEFAULT_COMPRESSION);
        if (ret != Z_OK)
        {
            OX_ERROR("CORE", "oxFilePack::AddFile(), error in deflateInit, return code is %d", ret);
            return false;
        }
    }

    oxSHA1 sha;
    sha.Start();
    u32 readTotal = 0;
    u32 written = 0;
    bool ok = true;
    int lastRet = Z_OK;
    int flush = Z_NO_FLUSH;
    do
    {
        u32 got = 0;
        // An empty source makes a single pass without input: stored it writes nothing, compressed
        // it still writes a short, complete zlib stream.
        if (size != 0)
        {
            // Never asks for more than size, even if the source holds more. Short reads are
            // accepted, but a source that ends early is an error.
            const u32 want = size - readTotal < E_BLOCK_SIZE ? size - readTotal : (u32)E_BLOCK_SIZE;
            got = want ? source->Read(in.p, 1, want) : 0;
            if (got == 0)
            {
                OX_ERROR("CORE", "AddFile : error reading stream of <%s>\n", info.m_strFilename.c_str());
                ok = false;
                // Leaves the loop instead of returning, so that deflateEnd still runs.
                break;
            }
            readTotal += got;
            sha.Update(in.p, got);
        }
        // Z_FINISH goes with the last input block and also ends the outer loop.
        flush = readTotal == size ? Z_FINISH : Z_NO_FLUSH;
        if (store)
        {
            ok = WriteBlock(in.p, got, info.m_strFilename, written);
        }
        else
        {
            strm.next_in = in.p;
            strm.avail_in = got;
            do
            {
                strm.next_out = out.p;
                strm.avail_out = E_BLOCK_SIZE;
                lastRet = deflate(&strm, flush);
                OX_ASSERT(lastRet != Z_STREAM_ERROR, "CORE", "AddFile(): ZLib stream error in deflate");
                if (lastRet == Z_STREAM_ERROR)
                {
                    ok = false;
                    break;
                }
                // A completely filled output block means deflate may hold more, so the inner loop
                // goes on until some room is left over.
                ok = WriteBlock(out.p, E_BLOCK_SIZE - strm.avail_out, info.m_strFilename, written);
            } while (ok && strm.avail_out == 0);
            OX_ASSERT(strm.avail_in == 0, "CORE", "AddFile(): error, all input should be used");
        }
        // The offsets of the format are 32-bit.
        if (ok && start + written > 0xFFFFFFFFull)
        {
            OX_ERROR("CORE", "AddFile : error writing %s in pack file\n", info.m_strFilename.c_str());
            ok = false;
        }
    } while (ok && flush != Z_FINISH);

    if (!store)
    {
        if (ok && lastRet != Z_STREAM_END)
            OX_ERROR("CORE", "AddFile : error writing %s in pack file, (zlib: stream is not complete)\n",
                     info.m_strFilename.c_str());
        deflateEnd(&strm);
    }
    if (!ok)
        return false;
    // The digest covers the original content, not the compressed bytes, which is what VerifyEntry
    // compares after inflating.
    sha.Finish(info.m_Info.m_Hash);
    info.m_Info.m_CompressedSize = written;
    // Entered only when all bytes are written, so a failed call leaves the table as it was. Adding
    // a key again replaces its entry, while the earlier bytes stay in the file.
    m_FileTable[info.m_strFilename] = info;
    return true;
}

bool oxFilePack::DeleteFile(const oxString& fileName)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    if (fileName.IsEmpty())
    {
        OX_ERROR("CORE", "oxFilePack::DeleteFile() of an empty filename!");
        return false;
    }
    // Records a mark instead of erasing the key, and replaces any entry of that name. Stored bytes
    // are not reclaimed, and the mark reaches the file only when a pack being created is closed.
    oxFileInfo info;
    info.m_Info.m_Flag = oxFileInfo::E_FLAG_DELETED;
    // The entry is named by its key, as added entries are, so that the key it hides
    // does not depend on the root folder the pack was written with.
    info.m_strFilename = GetKey(fileName);
    m_FileTable[info.m_strFilename] = info;
    return true;
}

// ---------------------------------------------------------------------------
bool oxFilePack::VerifyEntry(const oxFileInfo& info, const void* content, u32 size)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    // An all-zero digest counts as none recorded, and the content is then accepted unchecked.
    if (oxSHA1::IsZero(info.m_Info.m_Hash))
        return true;
    // Entries of a damaged table may overlap: remember the whole identity of what was checked.
    std::string id((const char*)&info.m_Info.m_OffsetInPak, 4);
    // Offset, size and digest make 28 raw bytes that may contain zeros, so each piece is added
    // with its length.
    id.append((const char*)&size, 4);
    id.append((const char*)info.m_Info.m_Hash, E_OX_SHA1_SIZE);
    // Content that matched once is not hashed again until the next Open.
    if (m_Verified.count(id))
        return true;
    u8 digest[E_OX_SHA1_SIZE];
    oxSHA1::Compute(content, size, digest);
    if (memcmp(digest, info.m_Info.m_Hash, E_OX_SHA1_SIZE) != 0)
    {
        OX_ERROR("CORE", "oxFilePack: <%s> of pak <%s> does not match its digest", info.m_strFilename.c_str(),
                 m_strName.c_str());
        return false;
    }
    // Only matches are remembered, so an entry that failed is checked again on the next call.
    m_Verified.insert(id);
    return true;
}

bool oxFilePack::ReadStoredBytes(const oxFileInfo& info, u8* out)
{
    const u32 n = info.m_Info.m_CompressedSize;
    // With no stored bytes out may be null, so neither seek nor read is made.
    if (n == 0)
        return true;
    return m_pFile->SeekAbsolute(info.m_Info.m_OffsetInPak) && m_pFile->Read(out, 1, n) == n;
}

bool oxFilePack::ExtractFile(const oxString& key, oxStreamBin& stream, bool binary)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    auto it = m_FileTable.find(key);
    if (it == m_FileTable.end() || it->second.IsDeleted())
    {
        OX_ERROR("CORE", "Error while extracting <%s> from pak <%s>, fat entry not found", key.c_str(),
                 m_strName.c_str());
        return false;
    }
    const oxFileInfo info = it->second;
    const u32 size = info.m_Info.m_UncompressedSize;
    // A buffer already large enough is reused, so the one allocated by oxPackedFileRef::Load is
    // not allocated twice.
    if (!stream.GetBuffer() || stream.GetBufferSize() < size)
    {
        if (!stream.Allocate(size))
            return false;
    }
    u8* dest = stream.GetBuffer();

    const u8 method = info.m_Info.m_CompressionMethod;
    const u32 storedSize = info.m_Info.m_CompressedSize;
    if (method == oxFileInfo::E_COMPRESSION_NONE)
    {
        OX_ASSERT(info.m_Info.m_CompressedSize == info.m_Info.m_UncompressedSize, "CORE", "Invalid oFileInfo!");
        // The stored bytes are read directly into the result buffer, so a different size would
        // overrun it or leave part unfilled.
        if (storedSize != size)
            return false;
    }
    else if (method != oxFileInfo::E_COMPRESSION_ZIP)
    {
        OX_ERROR("CORE", "oxFilePack::ExtractFile(): unknown compression method <%d>", (s32)method);
        return false;
    }

    // Large work buffers are not kept between calls.
    struct ScratchTrim
    {
        oxFilePack* pack;
        // Runs on every return from here on. A 3 MB buffer stays for the next call, a 5 MB one is
        // freed.
        ~ScratchTrim()
        {
            if (pack->m_uScratchSize > 4 * 1024 * 1024)
                pack->ReleaseScratch();
        }
    } trim{this};
    // The stored bytes, read once into a work buffer kept by the pack (a stored entry
    // straight into the stream): through the pack's mapped file when there is one,
    // else through the pack file, opened for this call when it is closed.
    u8* stored = method == oxFileInfo::E_COMPRESSION_NONE ? dest : (storedSize ? GetScratch(storedSize) : nullptr);
    // Null is fine when the entry has no stored bytes.
    if (storedSize && !stored)
        return false;
    bool read = false;
    if (m_pFileMap && m_pFileMap->IsOpen())
        read = m_pFileMap->Read(info.m_Info.m_OffsetInPak, storedSize, stored);
    if (!read)
    {
        // After Close only name and table remain, so the file is opened for this call and released
        // again below. A file that was already open stays open.
        const bool openedHere = !m_pFile || !m_pFile->IsOpen();
        if (openedHere && !OpenFile(oxString("rb")))
        {
            OX_ERROR("CORE", "Can't open file pak <%s> while extracting", m_strName.c_str());
            return false;
        }
        read = ReadStoredBytes(info, stored);
        if (openedHere)
            ReleaseFile(false);
        if (!read)
        {
            OX_ERROR("CORE", "Error while extracting <%s> from pak <%s>", key.c_str(), m_strName.c_str());
            return false;
        }
    }
    if (method == oxFileInfo::E_COMPRESSION_ZIP && !UncompressBuffer(dest, stored, size, storedSize))
    {
        OX_ERROR("CORE", "Error while extracting <%s> from pak <%s>", key.c_str(), m_strName.c_str());
        return false;
    }

    // Must come before the text conversion, which changes the bytes the digest was made from.
    if (!VerifyEntry(info, dest, size))
        return false;

    if (!binary && size)
    {
        // Text: drop carriage returns, keep the size by padding with line feeds.
        char* Dest = (char*)dest;
        // Works in place, as the write position never passes the read position. "a\r\nb" becomes
        // "a\nb\n": still 4 bytes.
        for (u32 i = 0; i < size; ++i)
            if (dest[i] != '\r')
                *Dest++ = (char)dest[i];
        while (Dest < (char*)dest + size)
            *Dest++ = '\n';
        OX_ASSERT((u32)(Dest - (char*)dest) == size, "CORE", "Bug in ParseText section of oxFilePack::ExtractFile()");
    }
    return true;
}

std::shared_ptr<oxStreamBin> oxFilePack::ExtractFile(const oxString& key)
{
    // Always binary, with a buffer sized from the table. Failure raises an assert as well as
    // returning null, so a caller unsure of the key should ask first.
    auto stream = MakeShared<oxStreamBin>();
    if (!ExtractFile(key, *stream, true))
    {
        OX_ASSERT(false, "CORE", "ExtractFile: Can't extract <%s> from pak <%s>", key.c_str(), m_strName.c_str());
        return std::shared_ptr<oxStreamBin>();
    }
    return stream;
}

// ---------------------------------------------------------------------------
bool oxFilePack::Contains(const oxString& key)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    // True for a deletion mark too, although ExtractFile refuses it; the flag from GetFileInfo
    // tells the two apart.
    return m_FileTable.find(key) != m_FileTable.end();
}

bool oxFilePack::GetFileInfo(const oxString& key, oxFileInfo& out)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    auto it = m_FileTable.find(key);
    if (it == m_FileTable.end())
        return false;
    // The caller gets a copy, which stays usable when the table changes.
    out = it->second;
    return true;
}

bool oxFilePack::HasSignature()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return m_Header.HasSignature();
}

bool oxFilePack::IsReadable()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    // False once the pack is closed, even though ExtractFile can still serve entries by reopening
    // the file.
    return m_pFile && m_pFile->IsOpen() && !m_bCreated;
}

bool oxFilePack::IsWritable()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return m_pFile && m_pFile->IsOpen() && m_bCreated;
}

bool oxFilePack::IsOpen()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return m_pFile && m_pFile->IsOpen();
}

bool oxFilePack::Flush()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return m_pFile && m_pFile->Flush();
}

bool oxFilePack::IsInsidePak()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    // Can only be answered while the file is held; after Close it logs an error and returns false.
    if (!m_pFile)
    {
        OX_ERROR("CORE", "IsInsidePak: NULL ptr for m_pFile");
        return false;
    }
    return !m_pFile->IsFromDisk();
}

// ---------------------------------------------------------------------------
bool CompressBuffer(void* dest, u32& destLen, const void* src, u32 srcLen)
{
    // zlib takes a pointer to its own length type, which can be wider than u32, so destLen cannot
    // be passed directly. It is the capacity of dest going in and the bytes used coming out, and
    // keeps its value on failure.
    uLongf len = destLen;
    const int ret = compress((Bytef*)dest, &len, (const Bytef*)src, srcLen);
    if (ret != Z_OK)
    {
        OX_ERROR("CORE", "CompressBuffer: ERROR n°<%d> in zlib compress", ret);
        return false;
    }
    destLen = (u32)len;
    return true;
}

bool UncompressBuffer(void* dest, const void* src, u32 expectedLen, u32 srcLen)
{
    // expectedLen is both the room in dest and the exact size required: a longer result makes zlib
    // fail, and a shorter one is caught by the comparison below.
    uLongf len = expectedLen;
    const int ret = uncompress((Bytef*)dest, &len, (const Bytef*)src, srcLen);
    if (ret != Z_OK)
    {
        OX_ERROR("CORE", "UncompressBuffer: ERROR n°<%d> in zlib uncompress", ret);
        return false;
    }
    if (len != expectedLen)
    {
        OX_ERROR("CORE", "UncompressBuffer: ERROR in zlib uncompress");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
bool oxPackedFileRef::Load(oxStreamBin& stream, bool binary)
{
    if (!m_pPack)
        return false;
    // Allocated from the size held in this reference; ExtractFile allocates again only if the
    // table asks for more.
    if (!stream.Allocate(m_FileInfo.m_Info.m_UncompressedSize))
        return false;
    if (!m_pPack->ExtractFile(m_FileInfo.m_strFilename, stream, binary))
        return false;
    // Leaves the stream at its beginning, ready for reading; without a buffer there is nothing to
    // rewind.
    if (stream.GetBuffer())
        stream.Seek(0, oxStream::E_SEEK_BEGIN);
    return true;
}
