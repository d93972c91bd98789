/*
 * Copies the files of subscribed workshop items into the game's data folder and takes them out
 * again, using one record file per item as the only lasting memory of what was copied.
 * Construction runs InstallSubscribed, then RemoveUnsubscribed; later installs arrive through the
 * Steam callback, which leads to OnItemInstalled and InstallItem. Each line of an item's list
 * passes LineSource and LineTarget before a file is touched, and the records are read back through
 * the same target check. The set m_oInstalled mirrors the records and is filled only when Steam
 * answers, so without Steam it stays empty.
 */
#include "amaUGCManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "oxLog.h"
#include "oxPath.h"
#include "tfSteamApi.h"

namespace fs = std::filesystem;

amaUGCManager* amaUGCManager::ms_pInstance = nullptr;

namespace
{
const char* const kUGCManagerModule = "amaUGCManager";
// Limits both a list line and the path of the list file; InstallItem refuses an item with a longer
// line, while ReadTargets skips such a line.
const size_t kMaxLine = 1023;

// Lines come from an item anyone may publish, so every path is checked before use.
struct UGCLine
{
    // The destination is a folder to which the whole source path is appended:
    // "Textures/a.dds->Data/Mods" copies the item's Textures/a.dds to Data/Mods/Textures/a.dds.
    std::string m_sSource;
    std::string m_sDestination;
};

// False for a line without "->" (such lines are not instructions).
bool SplitLine(std::string line, UGCLine& out)
{
    // The lists are read in binary mode, so a Windows line end leaves its '\r' on the text.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    // The first arrow splits the line: "a->b->c" gives "a" and "b->c". Spaces around it stay part
    // of the paths.
    const size_t arrow = line.find("->");
    if (arrow == std::string::npos)
        return false;
    out.m_sSource = line.substr(0, arrow);
    out.m_sDestination = line.substr(arrow + 2);
    return true;
}

// A relative path without "..", drive or root; backslashes count as separators.
bool ToSafeRelative(const std::string& text, fs::path& out)
{
    if (!oxIsConfinedPath(text))
        return false;
    std::string path = text;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    fs::path result;
    // Rebuilds the path without empty and "." parts, so "./a//b" becomes "a/b". The result can be
    // empty, which callers must check where they need a file name.
    for (const fs::path& part : fs::path(path))
    {
        const std::string name = part.string();
        if (name.empty() || name == ".")
            continue;
        result /= part;
    }
    out = result;
    return true;
}

// Compares whole path components, so "Data2/x" is not inside "Data", while a folder counts as
// inside itself. Nothing is resolved here: both paths must be normalised beforehand.
bool IsInside(const fs::path& path, const fs::path& folder)
{
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
    {
        if (f->empty())
            continue; // a trailing separator
        if (p == path.end() || *p != *f)
            return false;
    }
    return true;
}

// The working directory is taken as the install folder and asked for anew on each call, so it must
// stay the same while the manager is in use.
fs::path InstallRoot()
{
    std::error_code ec;
    return fs::current_path(ec).lexically_normal();
}

fs::path DataFolder() { return InstallRoot() / "Data"; }

fs::path RecordFolder() { return DataFolder() / "UGC"; }

fs::path RecordPath(u64 id) { return RecordFolder() / (std::to_string(id) + ".txt"); }

// The file a line puts into the game: inside the data folder, never among the records.
bool LineTarget(const UGCLine& line, fs::path& target)
{
    fs::path source;
    fs::path destination;
    // An empty source would make the target a folder. An empty destination is not refused here,
    // but then the source itself has to begin with "Data" to pass the last check.
    if (!ToSafeRelative(line.m_sSource, source) || source.empty())
        return false;
    if (!ToSafeRelative(line.m_sDestination, destination))
        return false;
    target = (InstallRoot() / destination / source).lexically_normal();
    return IsInside(target, DataFolder()) && !IsInside(target, RecordFolder());
}

bool LineSource(const UGCLine& line, const fs::path& itemFolder, fs::path& source)
{
    fs::path relative;
    if (!ToSafeRelative(line.m_sSource, relative) || relative.empty())
        return false;
    source = (itemFolder / relative).lexically_normal();
    return IsInside(source, itemFolder.lexically_normal());
}

// The targets of every valid line of a list file; false when it cannot be opened.
bool ReadTargets(const fs::path& list, std::vector<fs::path>& targets)
{
    // Lines that fail a check are skipped, not fatal as in InstallItem. Targets are worked out
    // afresh from the record, so a deletion obeys the same folder limits as a copy.
    std::ifstream in(list, std::ios::binary);
    if (!in)
        return false;
    std::string text;
    while (std::getline(in, text))
    {
        UGCLine line;
        fs::path target;
        if (text.size() <= kMaxLine && SplitLine(text, line) && LineTarget(line, target))
            targets.push_back(target);
    }
    return true;
}

bool DeleteRegularFile(const fs::path& path)
{
    std::error_code ec;
    // symlink_status looks at the entry itself, so links and folders are left alone; fs::remove
    // alone would also delete a link or an empty folder.
    if (!fs::is_regular_file(fs::symlink_status(path, ec)))
        return false;
    return fs::remove(path, ec);
}

bool CopyOver(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    if (!fs::is_regular_file(from, ec))
        return false;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) && !ec;
}
} // namespace

// Steam's item-installed notice, forwarded to the manager.
struct amaUGCManager::Callback final : public CCallbackBase
{
    explicit Callback(amaUGCManager* owner) : m_pOwner(owner)
    {
        SteamAPI_RegisterCallback(this, ItemInstalled_t::k_iCallback);
    }
    ~Callback() override
    {
        if (IsRegistered())
            SteamAPI_UnregisterCallback(this);
    }
    void Run(void* pvParam) override
    {
        const ItemInstalled_t* notice = static_cast<const ItemInstalled_t*>(pvParam);
        m_pOwner->ItemInstalledCallback(notice->m_unAppID, notice->m_nPublishedFileId);
    }
    int GetCallbackSizeBytes() override { return (int)sizeof(ItemInstalled_t); }

    // Not owned: the manager owns this callback and drops it in its destructor, so the pointer
    // stays valid.
    amaUGCManager* m_pOwner;
};

// The callback receives the manager before its other members are built, so its constructor may
// only store the pointer. The rescan flag makes the first RescanRecords read the record folder.
amaUGCManager::amaUGCManager() : m_pCallback(std::make_unique<Callback>(this)), m_uInstalledFlags(E_INSTALLED_RESCAN)
{
    OX_ASSERT(!ms_pInstance, kUGCManagerModule, "amaUGCManager: an instance exists already");
    ms_pInstance = this;
    InstallSubscribed();
    RemoveUnsubscribed();
}

amaUGCManager::~amaUGCManager()
{
    m_vPending.clear();
    m_oInstalled.clear();
    // Unregisters from Steam while the other members still exist; left to the implicit order, the
    // callback, declared first, would be destroyed last.
    m_pCallback.reset();
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

void amaUGCManager::Shutdown() {}

void amaUGCManager::Update() {}

void amaUGCManager::PostUpdate() {}

void amaUGCManager::RescanRecords()
{
    // Only the constructor sets this flag, so the folder is read once per manager; afterwards the
    // set is kept up to date by the install and remove paths.
    if (!(m_uInstalledFlags & E_INSTALLED_RESCAN))
        return;
    m_uInstalledFlags &= ~E_INSTALLED_RESCAN;
    std::error_code ec;
    // A missing record folder sets ec and the loop does not run, which leaves the set empty.
    for (fs::directory_iterator it(RecordFolder(), ec), end; !ec && it != end; it.increment(ec))
    {
        std::error_code entryError;
        if (it->is_directory(entryError))
            continue;
        // The name's leading digits are the id; names not starting with one give 0.
        const std::string name = it->path().stem().string();
        size_t digits = 0;
        while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9')
            ++digits;
        if (digits == 0)
            continue;
        // strtoull reports overflow through errno but never clears it, so an older ERANGE would
        // wrongly reject a good id. A name such as 99999999999999999999 exceeds 64 bits and is
        // skipped.
        errno = 0;
        const unsigned long long value = std::strtoull(name.substr(0, digits).c_str(), nullptr, 10);
        if (errno == ERANGE || value == 0)
            continue;
        m_oInstalled.insert((u64)value);
    }
}

void amaUGCManager::AddInstalled(u64 uItemId)
{
    if (m_oInstalled.insert(uItemId).second)
        m_uInstalledFlags |= E_INSTALLED_CHANGED;
}

void amaUGCManager::InstallSubscribed()
{
    ISteamUGC* ugc = SteamUGC();
    if (!ugc)
        return;
    RescanRecords();
    const uint32 count = ugc->GetNumSubscribedItems();
    if (count == 0)
        return;
    std::vector<PublishedFileId_t> ids(count);
    // Steam may return fewer ids than it counted, so the list is cut to the number really written.
    ids.resize(ugc->GetSubscribedItems(ids.data(), count));
    // An item without install information yet just fails here; the installed notice brings it in
    // later.
    for (PublishedFileId_t id : ids)
        OnItemInstalled(id);
    m_uInstalledFlags &= ~E_INSTALLED_CHANGED;
}

bool amaUGCManager::RemoveUnsubscribed()
{
    ISteamUGC* ugc = SteamUGC();
    if (!ugc)
        return false;
    RescanRecords();
    std::vector<PublishedFileId_t> subscribed(ugc->GetNumSubscribedItems());
    if (!subscribed.empty())
        subscribed.resize(ugc->GetSubscribedItems(subscribed.data(), (uint32)subscribed.size()));
    // With no subscriptions at all, every recorded item is uninstalled. Erasing returns the next
    // iterator, so the loop advances by itself only for items that stay.
    for (auto it = m_oInstalled.begin(); it != m_oInstalled.end();)
    {
        if (std::find(subscribed.begin(), subscribed.end(), *it) != subscribed.end())
        {
            ++it;
            continue;
        }
        UninstallItem(*it);
        it = m_oInstalled.erase(it);
        m_uInstalledFlags |= E_INSTALLED_CHANGED;
    }
    m_uInstalledFlags &= ~E_INSTALLED_CHANGED;
    return true;
}

bool amaUGCManager::OnItemInstalled(u64 uItemId)
{
    ISteamUGC* ugc = SteamUGC();
    if (!ugc)
        return false;
    char folder[1024] = {};
    uint64 sizeOnDisk = 0;
    uint32 timeStamp = 0;
    bool bLegacyItem = false;
    if (!ugc->GetItemInstallInfo(uItemId, &sizeOnDisk, folder, sizeof(folder), &timeStamp, &bLegacyItem))
        return false;
    folder[sizeof(folder) - 1] = 0;
    OX_ASSERT(!bLegacyItem, kUGCManagerModule, "Legacy item format not implemented.");
    const bool installed = InstallItem(folder, uItemId);
    // Also reached when the item was already up to date, since InstallItem returns true for that
    // as well; the set ignores an id it holds.
    if (installed)
        AddInstalled(uItemId);
    return installed;
}

// Works as all or nothing: one refused line or failed copy fails the whole item, and the files
// copied so far are removed. The record is written last, so it stands for a completed copy.
bool amaUGCManager::InstallItem(const char* pszFolder, u64 uItemId)
{
    if (!pszFolder || !*pszFolder)
        return false;
    const std::string listText = std::string(pszFolder) + "/workshopitem.txt";
    if (listText.size() > kMaxLine)
        return false;
    std::error_code ec;
    const fs::path list(listText);
    if (!fs::is_regular_file(list, ec))
        return false;
    const fs::path itemFolder = fs::absolute(list, ec).parent_path().lexically_normal();
    const fs::path record = RecordPath(uItemId);

    bool bUpdate = false;
    std::vector<fs::path> owned; // what the item installed before: an update may overwrite only these
    if (fs::exists(record, ec))
    {
        const auto listDate = fs::last_write_time(list, ec);
        const auto recordDate = fs::last_write_time(record, ec);
        // The record carries the date of the list it was copied from, so equal dates mean nothing
        // new. Only the dates are compared; the copied files are not looked at.
        if (ec || listDate <= recordDate)
            return true;
        bUpdate = true;
        ReadTargets(record, owned);
    }

    std::ifstream in(list, std::ios::binary);
    if (!in)
        return false;

    std::vector<fs::path> created; // files this attempt added, removed again on failure
    bool bResult = true;
    std::string text;
    while (bResult && std::getline(in, text))
    {
        UGCLine line;
        // A short line without an arrow is passed over as a remark. An overlong line is never
        // split and falls through to the refusal below.
        if (text.size() <= kMaxLine && !SplitLine(text, line))
            continue;
        fs::path source;
        fs::path target;
        if (text.size() > kMaxLine || !LineSource(line, itemFolder, source) || !LineTarget(line, target))
        {
            text.resize(std::min(text.size(), kMaxLine));
            OX_ERROR(kUGCManagerModule, "Workshop item %llu: refused line <%s>", (unsigned long long)uItemId,
                     text.c_str());
            bResult = false;
            break;
        }
        std::error_code fileError;
        // A link at the target counts as existing even when it leads nowhere. On a first install,
        // a target listed twice fails at its second line, because the first has just created it.
        const bool exists = fs::exists(fs::symlink_status(target, fileError));
        if (!exists)
        {
            // An error here is not tested, as the copy then fails by itself. Folders made for a
            // failed item stay behind.
            fs::create_directories(target.parent_path(), fileError);
            bResult = CopyOver(source, target);
            if (bResult)
                created.push_back(target);
        }
        else if (!bUpdate || std::find(owned.begin(), owned.end(), target) == owned.end())
            bResult = false; // another item's or the game's file
        else
            bResult = CopyOver(source, target);
    }
    in.close();

    if (bResult)
    {
        fs::create_directories(RecordFolder(), ec);
        bResult = CopyOver(list, record);
        if (bResult)
        {
            // The record carries the list's date, so an unchanged item is not copied again.
            fs::last_write_time(record, fs::last_write_time(list, ec), ec);
            if (ec)
            {
                // Without the list's date the comparison at the next start would mean nothing, so
                // the record goes and the install counts as failed.
                DeleteRegularFile(record);
                bResult = false;
            }
        }
    }
    if (!bResult)
    {
        // Only what belongs to this item goes: the files it copied now and, for an
        // update, those its previous record listed.
        for (const fs::path& path : created)
            DeleteRegularFile(path);
        // A failed update cannot bring back the files it has overwritten, so the whole item is
        // taken out instead of being left half old and half new.
        if (bUpdate)
        {
            for (const fs::path& path : owned)
                DeleteRegularFile(path);
            DeleteRegularFile(record);
            // Without its record the item is no longer installed.
            if (m_oInstalled.erase(uItemId))
                m_uInstalledFlags |= E_INSTALLED_CHANGED;
        }
    }
    return bResult;
}

bool amaUGCManager::UninstallItem(u64 uItemId)
{
    const fs::path record = RecordPath(uItemId);
    std::vector<fs::path> targets;
    if (!ReadTargets(record, targets))
        return false;
    for (const fs::path& path : targets)
        DeleteRegularFile(path);
    // The record goes last because it is the only list of the item's files. The caller must take
    // the id out of m_oInstalled.
    DeleteRegularFile(record);
    return true;
}

void amaUGCManager::ItemInstalledCallback(u64 uAppId, u64 uItemId)
{
    ISteamUtils* utils = SteamUtils();
    // Notices that carry another application's id are dropped.
    if (utils && uAppId == utils->GetAppID())
        OnItemInstalled(uItemId);
}

void amaUGCManager::GetInstalledItems(oxVector<u64>& vIds) { vIds.assign(m_oInstalled.begin(), m_oInstalled.end()); }

// Keeps the order and any duplicates of the request: with 3 and 7 installed, asking for 7, 9, 3, 5
// leaves 9, 5 in vIds and in the pending list, and returns false.
bool amaUGCManager::CheckRequiredItems(oxVector<u64>& vIds)
{
    m_vPending.clear();
    oxVector<u64> installed;
    GetInstalledItems(installed);
    oxVector<u64> missing;
    for (u64 id : vIds)
    {
        // The binary search relies on the ascending order in which the set hands out its ids.
        if (std::binary_search(installed.begin(), installed.end(), id))
            continue;
        missing.push_back(id);
        m_vPending.push_back(id);
    }
    vIds.swap(missing);
    return vIds.empty();
}

void amaUGCManager::SubscribeToMissing()
{
    // Subscribing only starts the download; the files are installed later, through the installed
    // notice. The list is emptied even when Steam is absent.
    if (ISteamUGC* ugc = SteamUGC())
        for (u64 id : m_vPending)
            ugc->SubscribeItem(id);
    m_vPending.clear();
}
