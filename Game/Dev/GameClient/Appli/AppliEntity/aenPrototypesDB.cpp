// The prototype database of the application's entity manager: every cached
// prototype in its binary form beside the SHA-1 of the class file it came from.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <strings.h>
#include <unordered_set>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "aenEntityManager.h"
#include "aenEntitySettings.h"
#include "aenPrototypesDB.h"
#include "cbGlobalSettings.h"
#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "cmNotificationIds.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxSHA1.h"
#include "oxStreamBin.h"
#include "strTrackManager.h"

namespace
{
const char* const kPrototypesDBModule = "AppliEntity";

enum : s32
{
    E_DB_VERSION = 7,
    E_SKIPPED_RECORD = 0xFFFF,
};

// The whole content of an open file (closed here); false when it cannot be read. Plain
// descriptors: the digests read every class file at start-up and a stream object per
// file costs more than the read itself.
bool ReadDescriptorBytes(int fd, std::string& out)
{
    out.clear();
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0;
    if (ok)
    {
        out.resize((size_t)info.st_size);
        size_t done = 0;
        while (ok && done < out.size())
        {
            const ssize_t n = ::read(fd, &out[done], out.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ok = false; // cut short while being read
            else
                done += (size_t)n;
        }
    }
    ::close(fd);
    if (!ok)
        out.clear();
    return ok;
}

bool ReadFileBytes(const std::string& path, std::string& out)
{
    return ReadDescriptorBytes(::open(path.c_str(), O_RDONLY | O_CLOEXEC), out);
}

// Upper-case hex of the digest bytes in order: oxSHA1::ToString's text.
std::string DigestText(const u8 digest[E_OX_SHA1_SIZE])
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string text(2 * E_OX_SHA1_SIZE, '0');
    for (int i = 0; i < E_OX_SHA1_SIZE; ++i)
    {
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 15];
    }
    return text;
}

// Digests of the listed class files one after another: the open folder, the byte
// buffer and the SHA-1 context serve every file, and each file is opened by its name
// in its folder instead of walking the whole path again.
class ClassFileDigester
{
public:
    ClassFileDigester() = default;
    ClassFileDigester(const ClassFileDigester&) = delete;
    ClassFileDigester& operator=(const ClassFileDigester&) = delete;
    ~ClassFileDigester()
    {
        if (m_Folder >= 0)
            ::close(m_Folder);
    }

    // Empty when the file cannot be read.
    std::string Digest(const std::filesystem::path& path)
    {
        const std::string folder = path.parent_path().string();
        if (folder != m_FolderName || m_Folder < 0)
        {
            if (m_Folder >= 0)
                ::close(m_Folder);
            m_FolderName = folder;
            m_Folder = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        const int fd = m_Folder >= 0 ? ::openat(m_Folder, path.filename().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)
                                     : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        u8 digest[E_OX_SHA1_SIZE];
        if (!ReadListedFile(fd) || !m_Context.Start() || !m_Context.Update(m_Bytes.data(), m_Bytes.size()) ||
            !m_Context.Finish(digest))
            return std::string();
        return DigestText(digest);
    }

private:
    // The listing found a regular file: it is read until a read comes back short, which
    // for a regular file is its end (no size query first). Non-blocking, so that a file
    // swapped for a pipe since the listing fails instead of waiting.
    bool ReadListedFile(int fd)
    {
        m_Bytes.clear();
        if (fd < 0)
            return false;
        if (m_Bytes.capacity() < 4096)
            m_Bytes.reserve(4096);
        bool ok = true;
        for (;;)
        {
            const size_t done = m_Bytes.size();
            const size_t room = m_Bytes.capacity() - done;
            m_Bytes.resize(m_Bytes.capacity());
            const ssize_t n = ::read(fd, &m_Bytes[done], room);
            if (n < 0 && errno == EINTR)
            {
                m_Bytes.resize(done);
                continue;
            }
            if (n < 0)
            {
                ok = false;
                break;
            }
            m_Bytes.resize(done + (size_t)n);
            if ((size_t)n < room)
                break;
            m_Bytes.reserve(2 * m_Bytes.capacity());
        }
        ::close(fd);
        return ok;
    }

    std::string m_FolderName;
    int m_Folder = -1;
    std::string m_Bytes;
    oxSHA1 m_Context;
};

bool SameDigest(const std::string& a, const std::string& b)
{
    return !a.empty() && a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Each "*.class" file under the folder (recursively), in listing order: the digests go
// into a map and whatever is parsed is sorted first.
void ListClassFiles(const std::filesystem::path& folder, std::vector<std::filesystem::path>& out)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        if (!it->is_regular_file(error))
            continue;
        const std::string extension = it->path().extension().string();
        if (strcasecmp(extension.c_str(), ".class") == 0)
            out.push_back(it->path());
    }
}
} // namespace

void aenEntityManager::OnNotify(s32 type, s32 param, void* data)
{
    ceEntityManager::OnNotify(type, param, data);
    if (type == E_NOTIFY_ALL_IGNITED)
    {
        UpdatePrototypesDB();
        // The track pattern summary, when the setting asks for it.
        if (strTrackManager* tracks = strTrackManager::s_FindInstance())
            tracks->ValidatePatterns(this);
    }
}

std::string aenEntityManager::s_GetPrototypesDBPath(const char* fileName)
{
    const std::string name = fileName ? fileName : "";
    if (!oxIsConfinedPath(name))
        return std::string();
    return oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA) + "/" + name;
}

std::string aenEntityManager::s_GetFileDigest(const std::string& diskPath)
{
    std::string content;
    if (!ReadFileBytes(diskPath, content))
        return std::string();
    u8 digest[E_OX_SHA1_SIZE];
    if (!oxSHA1::Compute(content.data(), content.size(), digest))
        return std::string();
    return oxSHA1::ToString(digest).c_str();
}

void aenEntityManager::UpdatePrototypesDB()
{
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    if (!settings)
        return;
    aenEPrototypesDBSerializeMode mode = aenEPrototypesDBSerializeMode_UPDATE;
    settings->Read(cbDeclared(kEntitySettings, "Entity/PrototypesDB/Mode"), mode);
    oxString file, subFolder;
    settings->Read(cbDeclared(kEntitySettings, "Entity/PrototypesDB/File"), file);
    settings->Read(cbDeclared(kEntitySettings, "Sim/SubFolder"), subFolder);
    UpdatePrototypesDB(file.c_str(), (s32)mode, subFolder.c_str());
}

bool aenEntityManager::UpdatePrototypesDB(const char* fileName, s32 mode, const char* subFolder)
{
    m_uPrototypesReadFromDB = 0;
    if (!fileName || !*fileName || mode == aenEPrototypesDBSerializeMode_NONE)
        return false;
    if (s_GetPrototypesDBPath(fileName).empty())
    {
        // A climbing or absolute name would read and replace a file anywhere the game may write.
        OX_ERROR(kPrototypesDBModule,
                 "[aenEntityManager] : prototype database \"%s\" is not a relative path below the local "
                 "application-data folder: it is neither read nor written",
                 fileName);
        return false;
    }
    // Class files by normalised path, with their current digest.
    std::unordered_map<std::string, std::string> digests;
    std::string folder = "Data/Design/Buildings";
    if (subFolder && *subFolder)
        folder = folder + "/" + subFolder;
    const std::string diskFolder = GetDiskPath(s_NormalisePath(folder.c_str()));
    std::vector<std::filesystem::path> files;
    ListClassFiles(diskFolder, files);
    ClassFileDigester digester;
    for (const std::filesystem::path& path : files)
    {
        // The part below the searched folder (the listing starts with its disk path).
        const std::string below =
            path.generic_string().substr(std::min(path.generic_string().size(), diskFolder.size() + 1));
        const std::string relative = folder + "/" + below;
        const std::string key = s_NormalisePath(relative.c_str());
        if (!key.empty())
            digests[key] = digester.Digest(path);
    }

    std::vector<std::string> toParse;
    bool needsWriting = !LoadPrototypesDB(fileName, mode, digests, toParse);
    for (const auto& entry : digests)
        if (std::find(toParse.begin(), toParse.end(), entry.first) == toParse.end())
            toParse.push_back(entry.first);
    std::sort(toParse.begin(), toParse.end());
    if (!toParse.empty())
    {
        needsWriting = true;
        for (const std::string& key : toParse)
            GetPrototype(key.c_str());
    }
    if (!needsWriting)
        return false;

    // The whole database is built in memory, written to a temporary file and moved
    // over the old one, so that a failed write never leaves a cut database.
    const std::vector<ceEntityPrototype*> prototypes = GetPrototypesInOrder();
    std::vector<std::string> keys;
    for (const auto& entry : GetPrototypes())
        keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    auto stream = std::make_shared<oxStreamBin>();
    stream->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    {
        cbSerializeTag chunk(*stream, E_DB_VERSION);
        u32 count = (u32)keys.size();
        stream->SerializeU32(count);
        for (const std::string& key : keys)
        {
            oxString path(key.c_str());
            oxString digest(s_GetFileDigest(GetDiskPath(key)).c_str());
            path.SerializeStr(*stream);
            digest.SerializeStr(*stream);
        }
        for (size_t i = 0; i < keys.size(); ++i)
            prototypes[i]->Serialize(keys[i].c_str(), *stream);
    }
    const std::string target = s_GetPrototypesDBPath(fileName);
    const std::string temporary = target + ".tmp" + std::to_string((long)getpid());
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), error);
    bool written = false;
    if (FILE* out = std::fopen(temporary.c_str(), "wb"))
    {
        written = std::fwrite(stream->GetBuffer(), 1, stream->GetSize(), out) == stream->GetSize();
        written = std::fclose(out) == 0 && written;
    }
    if (written)
        written = std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!written)
    {
        std::remove(temporary.c_str());
        OX_ERROR(kPrototypesDBModule, "[aenEntityManager] : \"%s\" can't be open for wrinting.", fileName);
    }
    return written;
}

bool aenEntityManager::LoadPrototypesDB(const char* fileName, s32 mode,
                                        std::unordered_map<std::string, std::string>& digests,
                                        std::vector<std::string>& toParse)
{
    if (!fileName || !*fileName)
        return false;
    std::string bytes;
    if (!ReadFileBytes(s_GetPrototypesDBPath(fileName), bytes) || bytes.empty() || bytes.size() >= 0xFFFFFFFFu)
        return false;
    // Read in place: the bytes outlive the stream. A plain memory stream, so its
    // fixed-width fields are copied straight from the bytes (direct reads).
    oxStreamBin stream;
    stream.UseBuffer(bytes.data(), (u32)bytes.size());
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    stream.SetDirectReads(true);

    cbSerializeTag chunk(stream, E_DB_VERSION);
    if (!chunk.IsValid() || chunk.GetVersion() < E_DB_VERSION)
    {
        chunk.Skip();
        return false;
    }
    u32 count = 0;
    stream.SerializeU32(count);
    // Each pair holds two strings of at least their length word.
    const u32 left = stream.GetBytesLeft();
    if (left != 0xFFFFFFFFu && (u64)count * 8u > left)
    {
        OX_ERROR(kPrototypesDBModule, "[aenEntityManager] : prototype database <%s> lists %u prototypes in %u bytes",
                 fileName, count, left);
        chunk.Skip();
        return false;
    }
    const bool force = mode == aenEPrototypesDBSerializeMode_FORCE;
    std::vector<std::string> decisions;
    decisions.reserve(count);
    // A path listed twice is read once: its second record is skipped.
    std::unordered_set<std::string> decided;
    for (u32 i = 0; i < count; ++i)
    {
        oxString path, digest;
        if (!path.SerializeStr(stream) || !digest.SerializeStr(stream))
        {
            chunk.Skip();
            return false;
        }
        bool unsafe = false;
        const std::string key = s_NormalisePath(path.c_str(), &unsafe);
        if (!unsafe && !key.empty() && !decided.insert(key).second)
        {
            decisions.emplace_back();
            continue;
        }
        if (unsafe || key.empty())
        {
            // A path outside the data tree is never read.
            OX_ERROR(kPrototypesDBModule,
                     "[aenEntityManager] : prototype database <%s> names <%s> outside the data folder", fileName,
                     path.c_str());
            decisions.emplace_back();
            continue;
        }
        auto known = digests.find(key);
        if (known != digests.end())
        {
            if (force || !SameDigest(digest.c_str(), known->second))
            {
                decisions.emplace_back();
                toParse.push_back(key);
            }
            else
            {
                decisions.push_back(key);
                digests.erase(known);
            }
            continue;
        }
        std::error_code error;
        const std::string disk = GetDiskPath(key);
        if (!std::filesystem::is_regular_file(disk, error))
        {
            decisions.emplace_back();
            continue;
        }
        if (!force && SameDigest(s_GetFileDigest(disk), digest.c_str()))
            decisions.push_back(key);
        else
        {
            decisions.emplace_back();
            toParse.push_back(key);
        }
    }
    for (const std::string& key : decisions)
    {
        if (key.empty())
        {
            cbSerializeTag skipped(stream, E_SKIPPED_RECORD);
            skipped.Skip();
            continue;
        }
        if (ReadPrototype(key.c_str(), stream))
            ++m_uPrototypesReadFromDB;
        else
            toParse.push_back(key); // its record is skipped by its own chunk; the class file is parsed
    }
    return true;
}

cbSettingTable aenEntityManager::s_GetSettings() { return cbMakeSettingTable(kEntitySettings); }
