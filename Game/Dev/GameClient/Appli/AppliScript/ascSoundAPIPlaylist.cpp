// The Playlist table of the sound object: play lists of the play-list manager. A saved
// list goes to the player's documents folder, never the install tree; a list is read
// from there when the player saved it, else from the install tree.
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "ascSoundAPI.h"
#include "oxLog.h"
#include "oxPath.h"
#include "sdpPlayList.h"
#include "sdpPlayListManager.h"

namespace
{
const char* const kModule = "SCRIPT";

// May give null, so each caller tests the result before using it.
sdpPlayListManager* Lists() { return sdpPlayListManager::s_GetInstance(); }

// Needed because building a std::string from a null pointer is undefined.
std::string TextOf(const char* text) { return text ? text : ""; }

// A track length in seconds, truncated toward zero; outside 32 bits it counts as 0.
s32 LengthOf(float seconds)
{
    // This bound is the largest float below 2 to the power of 31, so whatever passes fits the
    // cast, which would otherwise be undefined. 215.9 gives 215 and -3.5 gives -3; NaN and
    // infinity give 0.
    if (!std::isfinite(seconds) || std::fabs(seconds) >= 2147483520.0f)
        return 0;
    return static_cast<s32>(seconds);
}
} // namespace

// Called from Register, so this table joins the others before the base class finishes.
void ascSoundAPI::RegisterPlaylist()
{
    const char* t = "Playlist";
    RegisterTable(t);
    RegisterFunction(t, "Create", &ascSoundAPI::PlaylistCreate);
    RegisterFunction(t, "GetList", &ascSoundAPI::PlaylistGetList);
    RegisterFunction(t, "Remove", &ascSoundAPI::PlaylistRemove);
    RegisterFunction(t, "RemoveAll", &ascSoundAPI::PlaylistRemoveAll);
    RegisterFunction(t, "SetCurrent", &ascSoundAPI::PlaylistSetCurrent);
    RegisterFunction(t, "GetCurrent", &ascSoundAPI::PlaylistGetCurrent);
    RegisterFunction(t, "Load", &ascSoundAPI::PlaylistLoad);
    RegisterFunction(t, "Save", &ascSoundAPI::PlaylistSave);
    RegisterFunction(t, "AddTrack", &ascSoundAPI::PlaylistAddTrack);
    RegisterFunction(t, "RemoveTrack", &ascSoundAPI::PlaylistRemoveTrack);
    RegisterFunction(t, "NextTrack", &ascSoundAPI::PlaylistNextTrack);
    RegisterFunction(t, "FadeToTrack", &ascSoundAPI::PlaylistFadeToTrack);
    RegisterFunction(t, "PreviousTrack", &ascSoundAPI::PlaylistPreviousTrack);
    RegisterFunction(t, "GetCurrentTrack", &ascSoundAPI::PlaylistGetCurrentTrack);
    RegisterFunction(t, "Loop", &ascSoundAPI::PlaylistLoop);
    RegisterFunction(t, "Shuffle", &ascSoundAPI::PlaylistShuffle);
    RegisterFunction(t, "IsLooping", &ascSoundAPI::PlaylistIsLooping);
    RegisterFunction(t, "IsShuffle", &ascSoundAPI::PlaylistIsShuffle);
    RegisterFunction(t, "IsPlaying", &ascSoundAPI::PlaylistIsPlaying);
    RegisterFunction(t, "GetTrackList", &ascSoundAPI::PlaylistGetTrackList);
    RegisterFunction(t, "GetReadQueue", &ascSoundAPI::PlaylistGetReadQueue);
    RegisterFunction(t, "Clear", &ascSoundAPI::PlaylistClear);
    RegisterFunction(t, "Play", &ascSoundAPI::PlaylistPlay);
    RegisterFunction(t, "PlayTrack", &ascSoundAPI::PlaylistPlayTrack);
    RegisterFunction(t, "Pause", &ascSoundAPI::PlaylistPause);
    RegisterFunction(t, "Resume", &ascSoundAPI::PlaylistResume);
    RegisterFunction(t, "Stop", &ascSoundAPI::PlaylistStop);
}

std::string ascSoundAPI::s_PlaylistSavePath(const std::string& name, const std::string& folder)
{
    // Folder and name are joined without a separator, so the folder text has to bring its own:
    // "Lists/" and "road" give "Lists/road.m3u", but "Lists" and "road" give "Listsroad.m3u".
    const std::string relative = folder + name + ".m3u";
    // The name is checked on its own so that it cannot add a folder level; the joined path is then
    // checked as a whole, which covers the folder text.
    if (name.find_first_of("/\\") != std::string::npos || !oxIsConfinedPath(relative))
    {
        // The precision in the format limits the logged path to 260 characters, however long the
        // script's text is.
        OX_ERROR(kModule,
                 "Playlist:Save: \"%.260s\" refused: a play list is saved below the documents folder, by a relative "
                 "folder without \"..\" and a name without a separator",
                 relative.c_str());
        return std::string();
    }
    return oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_PERSONAL) + "/" + relative;
}

const char* ascSoundAPI::PlaylistCreate(const char* name, const char* file, const char* stream)
{
    sdpPlayListManager* lists = Lists();
    // Create may return null, and the script then gets an empty text. Otherwise it gets the name
    // as the list itself reports it.
    sdpPlayList* list = lists ? lists->Create(TextOf(name), TextOf(file), TextOf(stream)) : nullptr;
    return Result(list ? list->GetName() : std::string());
}

const char* ascSoundAPI::PlaylistGetList()
{
    sdpPlayListManager* lists = Lists();
    // Both branches have to be std::string for the conditional to compile. Result copies the text
    // into m_sText before the temporary ends.
    return Result(lists ? lists->GetList() : std::string());
}

void ascSoundAPI::PlaylistRemove(const char* name)
{
    if (sdpPlayListManager* lists = Lists())
        lists->Remove(TextOf(name));
}

void ascSoundAPI::PlaylistRemoveAll()
{
    if (sdpPlayListManager* lists = Lists())
        lists->RemoveAll();
}

void ascSoundAPI::PlaylistSetCurrent(const char* name)
{
    if (sdpPlayListManager* lists = Lists())
        lists->SetCurrent(TextOf(name));
}

const char* ascSoundAPI::PlaylistGetCurrent()
{
    sdpPlayListManager* lists = Lists();
    return Result(lists ? lists->GetCurrent() : std::string());
}

const char* ascSoundAPI::PlaylistLoad(const char* file)
{
    sdpPlayListManager* lists = Lists();
    if (!lists)
        return Result(std::string());
    const std::string text = TextOf(file);
    // The empty text reloads the current list from its own file, which passed here.
    std::string from;
    if (!text.empty())
    {
        // Checked before the path is joined to the documents folder, so a refused text never leads
        // to a look at the disk.
        if (!oxIsConfinedPath(text))
        {
            OX_ERROR(kModule,
                     "Playlist:Load: \"%.260s\" refused: a path must be relative and below its folder, "
                     "without \"..\"",
                     text.c_str());
            return Result(std::string());
        }
        // Built the same way as in s_PlaylistSavePath: a list saved with folder "Lists/" and name
        // "road" is looked for when a script loads "Lists/road.m3u".
        const std::string saved = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_PERSONAL) + "/" + text;
        // With an error code the test returns false instead of throwing. A missing or unreadable
        // file leaves the second path empty, and the manager is left with the text alone.
        std::error_code error;
        if (std::filesystem::is_regular_file(saved, error))
            from = saved;
    }
    if (!lists->Load(text, from))
        return Result(std::string());
    // The name comes from the manager's current list and not from the file name, so the two may
    // differ.
    return Result(lists->GetCurrent());
}

void ascSoundAPI::PlaylistSave(const char* name, const char* folder)
{
    sdpPlayListManager* lists = Lists();
    const std::string folderText = TextOf(folder);
    // A save without a folder text does nothing, and no message is logged.
    if (!lists || folderText.empty())
        return;
    std::string listName = TextOf(name);
    // An empty name stands for the current list. Its name is looked up here only to build and
    // check the target path; the manager still gets the name as the script gave it.
    if (listName.empty())
    {
        const sdpPlayList* current = lists->GetCurrentList();
        if (!current)
            return;
        listName = current->GetName();
    }
    // The check has to come before the folders are created, as that is the first step that changes
    // the disk. A refusal is already logged when the empty text comes back.
    const std::string target = s_PlaylistSavePath(listName, folderText);
    if (target.empty())
        return;
    std::error_code error;
    // Creates every missing level of the folder. The error code keeps a failure from throwing; it
    // is not examined, and the save is tried regardless.
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), error);
    const std::string root = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_PERSONAL) + "/";
    lists->Save(TextOf(name), folderText, root);
}

void ascSoundAPI::PlaylistAddTrack(const char* title, const char* path, float length)
{
    // A length that cannot be used becomes 0, and the track is added all the same.
    if (sdpPlayListManager* lists = Lists())
        lists->AddTrack(TextOf(title), TextOf(path), LengthOf(length));
}

void ascSoundAPI::PlaylistRemoveTrack(const char* title)
{
    // The list gives up a track only while it does not play.
    if (sdpPlayListManager* lists = Lists())
        lists->RemoveTrack(TextOf(title));
}

const char* ascSoundAPI::PlaylistNextTrack()
{
    sdpPlayListManager* lists = Lists();
    // The manager's text is handed on unchanged; it is empty without a manager.
    return Result(lists ? lists->NextTrack() : std::string());
}

// The time goes on as a float, without LengthOf, so fractions of a second are kept.
void ascSoundAPI::PlaylistFadeToTrack(const char* title, float seconds)
{
    if (sdpPlayListManager* lists = Lists())
        lists->FadeToTrack(TextOf(title), seconds);
}

const char* ascSoundAPI::PlaylistPreviousTrack()
{
    sdpPlayListManager* lists = Lists();
    return Result(lists ? lists->PreviousTrack() : std::string());
}

const char* ascSoundAPI::PlaylistGetCurrentTrack()
{
    sdpPlayListManager* lists = Lists();
    return Result(lists ? lists->GetCurrentTrack() : std::string());
}

void ascSoundAPI::PlaylistLoop(bool loop)
{
    if (sdpPlayListManager* lists = Lists())
        lists->Loop(loop);
}

void ascSoundAPI::PlaylistShuffle(bool shuffle)
{
    if (sdpPlayListManager* lists = Lists())
        lists->Shuffle(shuffle);
}

bool ascSoundAPI::PlaylistIsLooping()
{
    sdpPlayListManager* lists = Lists();
    // False without a manager, as with the two queries that follow. None of the three touches the
    // shared text buffer.
    return lists && lists->IsLooping();
}

bool ascSoundAPI::PlaylistIsShuffle()
{
    sdpPlayListManager* lists = Lists();
    return lists && lists->IsShuffle();
}

bool ascSoundAPI::PlaylistIsPlaying()
{
    sdpPlayListManager* lists = Lists();
    return lists && lists->IsPlaying();
}

const char* ascSoundAPI::PlaylistGetTrackList()
{
    sdpPlayListManager* lists = Lists();
    // This text replaces the one an earlier call returned, so the track list and the read queue
    // cannot both be held by pointer.
    return Result(lists ? lists->GetTrackList() : std::string());
}

const char* ascSoundAPI::PlaylistGetReadQueue()
{
    sdpPlayListManager* lists = Lists();
    return Result(lists ? lists->GetReadQueue() : std::string());
}

void ascSoundAPI::PlaylistClear()
{
    if (sdpPlayListManager* lists = Lists())
        lists->Clear();
}

void ascSoundAPI::PlaylistPlay()
{
    if (sdpPlayListManager* lists = Lists())
        lists->Play();
}

void ascSoundAPI::PlaylistPlayTrack(const char* title)
{
    if (sdpPlayListManager* lists = Lists())
        lists->PlayTrack(TextOf(title));
}

const char* ascSoundAPI::PlaylistPause()
{
    sdpPlayListManager* lists = Lists();
    // Unlike the Pause of the Music table, this one returns the manager's text to the script;
    // Resume does the same.
    return Result(lists ? lists->Pause() : std::string());
}

const char* ascSoundAPI::PlaylistResume()
{
    sdpPlayListManager* lists = Lists();
    return Result(lists ? lists->Resume() : std::string());
}

void ascSoundAPI::PlaylistStop()
{
    if (sdpPlayListManager* lists = Lists())
        lists->StopPlaying();
}
