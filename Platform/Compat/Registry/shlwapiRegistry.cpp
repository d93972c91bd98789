/*
 * Keeps a registry-like key tree in the file system: a key is a folder, and its values sit in one
 * binary file inside it. Create and open both go through Resolve, which walks the path name by
 * name and hands out a handle holding just a folder path. Query, write and enumerate start from
 * that path and read the files anew instead of caching them, so changes by other processes show
 * up. A write loads the whole value file, changes one entry and replaces the file. Handles are
 * allocated here and go back through SHRegCloseUSKey.
 */
#include "shlwapiRegistry.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "oxLog.h"

// A handle holds no descriptor and no lock, so several may name the same key. If the folder
// vanishes behind an open handle, the key reads as one without values.
struct tfUSKey
{
    std::string m_Folder;
};

namespace
{
namespace fs = std::filesystem;

const char kModule[] = "REGISTRY";
const char kValuesFile[] = "values";
const char kMagic[4] = {'T', 'F', 'R', 'G'};
// LoadKey takes any other number for a broken file, so raising it makes existing value files read
// as empty.
const u32 kVersion = 1;
// Encoded key names must fit in one file-name component.
const size_t kMaxComponent = 250;

struct Value
{
    std::string m_Name;
    u32 m_uType = tfReg_NONE;
    std::string m_Data;
};

struct KeyFile
{
    std::string m_Name; // the key's own name as first created
    std::vector<Value> m_Values;
};

// Lower-case ASCII; every byte but letters, digits, '-', '_' and blank becomes %XX, so
// no name can hold a separator, start with '.' or form "..".
std::string EncodeName(const std::string& name)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : name)
    {
        if (c >= 'A' && c <= 'Z')
            c = (unsigned char)(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ' ')
            out += (char)c;
        else
        {
            // '%' is escaped as well, which keeps the mapping reversible: ".." becomes "%2e%2e",
            // while a key really named "%2e%2e" becomes "%252e%252e".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Knows lower-case digits alone, matching what EncodeName writes. A folder with "%2E" in its name
// therefore fails to decode and is not listed as a key.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reverses EncodeName except for the lost upper case. On false, out may hold the part decoded so
// far.
bool DecodeName(const std::string& encoded, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < encoded.size(); ++i)
    {
        if (encoded[i] != '%')
        {
            out += encoded[i];
            continue;
        }
        // Both digits must be there: for "%2", i is 0 and 0 + 2 reaches the size of 2, so the name
        // is refused.
        if (i + 2 >= encoded.size())
            return false;
        const int hi = HexDigit(encoded[i + 1]);
        const int lo = HexDigit(encoded[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += (char)(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Subkey folders carry a prefix so that they never meet the values file or a temporary file.
std::string SubkeyFolder(const std::string& parent, const std::string& name)
{
    return parent + "/k" + EncodeName(name);
}

// Lowest byte first whatever the machine's own order: 258 is stored as 02 01 00 00.
void PutU32(std::string& out, u32 v)
{
    for (int i = 0; i < 4; ++i)
        out += (char)((v >> (8 * i)) & 0xFF);
}

bool GetU32(const std::string& in, size_t& pos, u32& v)
{
    // With pos past the end the unsigned difference would wrap to a huge number; the second test
    // catches that case.
    if (in.size() - pos < 4 || pos > in.size())
        return false;
    v = 0;
    for (int i = 0; i < 4; ++i)
        v |= (u32)(unsigned char)in[pos + i] << (8 * i);
    pos += 4;
    return true;
}

// Reads a length and then that many bytes. The length is compared with the bytes left before
// anything is copied, so a damaged length fails here. After a failure pos may already stand behind
// the length field.
bool GetBytes(const std::string& in, size_t& pos, std::string& out)
{
    u32 size = 0;
    if (!GetU32(in, pos, size) || in.size() - pos < size)
        return false;
    out.assign(in, pos, size);
    pos += size;
    return true;
}

// Missing file: an empty key. A broken file is reported and read as empty.
KeyFile LoadKey(const std::string& folder)
{
    KeyFile key;
    const std::string path = folder + "/" + kValuesFile;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return key;
    const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Starts behind the four magic bytes. Each Get call moves pos on, so the order of the calls
    // below is the file layout and must match SaveKey.
    size_t pos = 4;
    u32 version = 0, count = 0;
    bool ok = data.size() >= 4 && memcmp(data.data(), kMagic, 4) == 0 && GetU32(data, pos, version) &&
              version == kVersion && GetBytes(data, pos, key.m_Name) && GetU32(data, pos, count);
    // No memory is reserved from count: a damaged, huge count just ends the loop at the first
    // value that cannot be read.
    for (u32 i = 0; ok && i < count; ++i)
    {
        Value value;
        ok = GetBytes(data, pos, value.m_Name) && GetU32(data, pos, value.m_uType) && GetBytes(data, pos, value.m_Data);
        if (ok)
            key.m_Values.push_back(std::move(value));
    }
    if (!ok)
    {
        OX_ERROR(kModule, "Registry: broken value file \"%s\", its values are ignored", path.c_str());
        // Values read before the damage go too, so callers do not act on a partial set. The key's
        // name stays if it could be read, and the next SaveKey writes it back.
        key.m_Values.clear();
    }
    return key;
}

// Written beside the target and renamed over it: readers see the old or the new file whole.
// No fsync: like the system registry, flushing to disk is left to the system.
bool SaveKey(const std::string& folder, const KeyFile& key)
{
    std::string data(kMagic, 4);
    PutU32(data, kVersion);
    PutU32(data, (u32)key.m_Name.size());
    data += key.m_Name;
    PutU32(data, (u32)key.m_Values.size());
    for (const Value& value : key.m_Values)
    {
        PutU32(data, (u32)value.m_Name.size());
        data += value.m_Name;
        PutU32(data, value.m_uType);
        PutU32(data, (u32)value.m_Data.size());
        data += value.m_Data;
    }
    const std::string target = folder + "/" + kValuesFile;
    // Unique per process and write, so that concurrent writers never share a temporary.
    static std::atomic<u32> s_Counter{0};
    // In the target's own folder, because rename works within one file system. The name starts
    // with '.' and not 'k', so enumeration passes over it.
    const std::string temp = folder + "/.values." + std::to_string((long long)getpid()) + "." +
                             std::to_string(s_Counter.fetch_add(1)) + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        OX_ERROR(kModule, "Registry: cannot write \"%s\" (%s)", temp.c_str(), strerror(errno));
        return false;
    }
    size_t done = 0;
    while (done < data.size())
    {
        // A write may take fewer bytes than asked: if 60 of 100 go out, done is 60 and the next
        // round sends the other 40 from there.
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += (size_t)n;
    }
    const bool written = done == data.size();
    close(fd);
    if (!written || rename(temp.c_str(), target.c_str()) != 0)
    {
        OX_ERROR(kModule, "Registry: cannot write \"%s\" (%s)", target.c_str(), strerror(errno));
        // The target has not been touched at this point, so the former values survive a failed
        // save.
        unlink(temp.c_str());
        return false;
    }
    return true;
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Splits on '\\'; empty components (doubled or edge separators) are skipped.
std::vector<std::string> SplitKeyPath(const char* subKey)
{
    std::vector<std::string> out;
    std::string part;
    // The end of the string is handled like a separator, so the last name is stored too. A null
    // path gives no names, which makes Resolve return the starting folder.
    for (const char* p = subKey ? subKey : "";; ++p)
    {
        if (*p == '\\' || *p == 0)
        {
            if (!part.empty())
                out.push_back(part);
            part.clear();
            if (*p == 0)
                break;
        }
        else
            part += *p;
    }
    return out;
}

// *outKey stays null unless the whole path resolves. With create set, keys made before a later
// name fails remain on disk.
s32 Resolve(const char* subKey, tfHUSKEY parent, tfHUSKEY* outKey, bool create)
{
    if (!outKey)
        return tfRegResult_INVALID_PARAMETER;
    *outKey = nullptr;
    std::string folder = parent ? parent->m_Folder : tfRegistryRootFolder();
    if (!parent)
    {
        std::error_code error;
        // The error is not looked at, since the folder test that follows decides whether the root
        // can be used.
        if (create)
            fs::create_directories(folder, error);
        if (!IsFolder(folder))
            return tfRegResult_NOT_FOUND;
    }
    for (const std::string& name : SplitKeyPath(subKey))
    {
        // The added one is the 'k' prefix. Escaped bytes count three times: 83 dots encode to 249
        // characters and just fit, 84 do not.
        if (EncodeName(name).size() + 1 > kMaxComponent)
        {
            OX_WARNING(kModule, "Registry: key name \"%s\" is too long", name.c_str());
            return tfRegResult_INVALID_PARAMETER;
        }
        const std::string child = SubkeyFolder(folder, name);
        if (!IsFolder(child))
        {
            if (!create)
                return tfRegResult_NOT_FOUND;
            // EEXIST means that another process made the folder after the test above, which is as
            // good as making it here.
            if (mkdir(child.c_str(), 0755) != 0 && errno != EEXIST)
            {
                OX_ERROR(kModule, "Registry: cannot create key \"%s\" (%s)", child.c_str(), strerror(errno));
                return tfRegResult_WRITE_FAULT;
            }
            // Loaded rather than assumed empty: a process that made the folder at the same moment
            // may have saved a name and values, and a blank record would wipe them.
            KeyFile key = LoadKey(child);
            if (key.m_Name.empty())
            {
                key.m_Name = name;
                if (!SaveKey(child, key))
                    return tfRegResult_WRITE_FAULT;
            }
        }
        folder = child;
    }
    *outKey = new tfUSKey{folder};
    return tfRegResult_SUCCESS;
}

// Null and "" both mean the default value. The pointer goes into key.m_Values and is valid until
// that vector changes.
Value* FindValue(KeyFile& key, const char* name)
{
    const char* wanted = name ? name : "";
    for (Value& value : key.m_Values)
        if (strcasecmp(value.m_Name.c_str(), wanted) == 0)
            return &value;
    return nullptr;
}
} // namespace

std::string tfRegistryRootFolder()
{
    std::string base;
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config && *config)
        base = config;
    else
    {
        const char* home = getenv("HOME");
        // Without a usable HOME the store lands in .config under the working directory.
        base = std::string(home && *home ? home : ".") + "/.config";
    }
    return base + "/Kestrel Softworks/Townforge/registry";
}

s32 SHRegCreateUSKeyA(const char* subKey, u32 access, tfHUSKEY parent, tfHUSKEY* outKey, u32 flags)
{
    return Resolve(subKey, parent, outKey, true);
}

s32 SHRegOpenUSKeyA(const char* subKey, u32 access, tfHUSKEY parent, tfHUSKEY* outKey, bool ignoreCurrentUser)
{
    if (ignoreCurrentUser)
    {
        // Only the current user's store exists.
        if (outKey)
            *outKey = nullptr;
        return tfRegResult_NOT_FOUND;
    }
    return Resolve(subKey, parent, outKey, false);
}

// The list is built and sorted again for each call, so an index keeps its meaning just as long as
// the subkeys stay the same. Adding "alpha" beside "beta" moves "beta" from index 0 to 1.
s32 SHRegEnumUSKeyA(tfHUSKEY key, u32 index, char* name, u32* nameSize, s32 enumFlags)
{
    if (!key || !nameSize)
        return tfRegResult_INVALID_PARAMETER;
    // (sort key, shown name)
    std::vector<std::pair<std::string, std::string>> names;
    std::error_code error;
    for (fs::directory_iterator it(key->m_Folder, error), end; !error && it != end; it.increment(error))
    {
        const std::string entry = it->path().filename().string();
        std::string decoded;
        if (entry.size() < 2 || entry[0] != 'k' || !it->is_directory(error) || !DecodeName(entry.substr(1), decoded))
            continue;
        std::string shown = LoadKey(key->m_Folder + "/" + entry).m_Name;
        if (strcasecmp(shown.c_str(), decoded.c_str()) != 0)
            shown = decoded; // name record lost: the folder's own (lower-case) name
        names.emplace_back(decoded, shown);
    }
    std::sort(names.begin(), names.end());
    if (index >= names.size())
        return tfRegResult_NO_MORE_ITEMS;
    const std::string& shown = names[index].second;
    // The size must exceed the length to leave room for the terminator. The size reported here
    // includes that terminator, the one reported on success does not: "gamma" gives 6 here and 5
    // below.
    if (!name || *nameSize <= shown.size())
    {
        *nameSize = (u32)shown.size() + 1;
        return tfRegResult_MORE_DATA;
    }
    memcpy(name, shown.c_str(), shown.size() + 1);
    *nameSize = (u32)shown.size();
    return tfRegResult_SUCCESS;
}

s32 SHRegQueryUSValueA(tfHUSKEY key, const char* valueName, u32* type, void* data, u32* dataSize,
                       bool ignoreCurrentUser, const void* defaultData, u32 defaultSize)
{
    if (!key)
        return tfRegResult_INVALID_PARAMETER;
    KeyFile file;
    // When skipped, file stays empty and the call goes on to the caller's default.
    if (!ignoreCurrentUser)
        file = LoadKey(key->m_Folder);
    const Value* value = FindValue(file, valueName);
    // Lives outside the branch because value may point to it until the function returns.
    Value fallback;
    if (!value)
    {
        if (!defaultData || defaultSize == 0)
            return tfRegResult_NOT_FOUND;
        fallback.m_uType = tfReg_SZ;
        fallback.m_Data.assign(static_cast<const char*>(defaultData), defaultSize);
        value = &fallback;
    }
    // Set before the size checks, so the type is also valid with tfRegResult_MORE_DATA. With both
    // data and dataSize null the call is a plain test for existence.
    if (type)
        *type = value->m_uType;
    if (!dataSize)
        return data ? tfRegResult_INVALID_PARAMETER : tfRegResult_SUCCESS;
    const u32 needed = (u32)value->m_Data.size();
    if (!data)
    {
        *dataSize = needed;
        return tfRegResult_SUCCESS;
    }
    if (*dataSize < needed)
    {
        *dataSize = needed;
        return tfRegResult_MORE_DATA;
    }
    memcpy(data, value->m_Data.data(), needed);
    *dataSize = needed;
    return tfRegResult_SUCCESS;
}

s32 SHRegWriteUSValueA(tfHUSKEY key, const char* valueName, u32 type, const void* data, u32 size, u32 flags)
{
    if (!key || (!data && size))
        return tfRegResult_INVALID_PARAMETER;
    KeyFile file = LoadKey(key->m_Folder);
    Value* value = FindValue(file, valueName);
    if (!value)
    {
        file.m_Values.push_back(Value());
        // The pointer is taken after push_back, which may move the elements. An overwritten value
        // keeps the spelling of its first write; valueName is stored for a new one alone.
        value = &file.m_Values.back();
        value->m_Name = valueName ? valueName : "";
    }
    value->m_uType = type;
    if (size)
        value->m_Data.assign(static_cast<const char*>(data), size);
    else
        value->m_Data.clear();
    return SaveKey(key->m_Folder, file) ? tfRegResult_SUCCESS : tfRegResult_WRITE_FAULT;
}

s32 SHRegCloseUSKey(tfHUSKEY key)
{
    if (!key)
        return tfRegResult_INVALID_PARAMETER;
    delete key;
    return tfRegResult_SUCCESS;
}
