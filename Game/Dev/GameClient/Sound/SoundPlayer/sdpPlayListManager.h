#pragma once
// Keeps any number of music play lists and one current list.
#include <memory>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "clSingleton.h"
#include "cmBaseManager.h"

class cglTimeDesc;
class sdpPlayList;

class sdpPlayListManager : public clSingleton<sdpPlayListManager, cmBaseManager>
{
public:
    sdpPlayListManager();
    ~sdpPlayListManager() override;

    // The instance or null, silently.
    static sdpPlayListManager* s_GetInstance();

    // Connects the end-of-track handler in the sound group of the first frame signal.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // Also lets go of the timer when Stop was left out.
    bool Exit() override;
    // Once a frame: an unpaused frame lets the current list move on from an ended track.
    void Update(const cglTimeDesc& timeDesc);
    bool IsTimerConnected() const { return m_Connection.connected(); }

    sdpPlayList* Create(const std::string& name, const std::string& file, const std::string& channel);
    sdpPlayList* Find(const std::string& file, const std::string& name) const;
    std::string GetList() const;
    void Remove(const std::string& name);
    void RemoveAll();
    void SetCurrent(const std::string& name);
    std::string GetCurrent() const;
    sdpPlayList* GetCurrentList() const { return m_pCurrent; }
    // The list keeps `file` as its file; its text is read from `readFrom` when given.
    bool Load(const std::string& file, const std::string& readFrom = std::string());
    // The folder and name must stay inside the installation: relative, without "..".
    // The file goes to root + folder + name + ".m3u" (root empty: the working folder).
    bool Save(const std::string& name, const std::string& folder, const std::string& root = std::string());

    // True when a save target stays below the working folder.
    static bool s_IsSafeSavePath(const std::string& folder, const std::string& name);

    // Operations on the current list; without one they do nothing (false, empty).
    void AddTrack(const std::string& title, const std::string& path, s32 length);
    bool RemoveTrack(const std::string& title);
    void Clear();
    bool Play();
    bool PlayTrack(const std::string& title);
    // Only while the current list plays; the new current title (empty when none).
    std::string NextTrack();
    std::string PreviousTrack();
    // Only while the current list plays.
    void FadeToTrack(const std::string& title, f32 seconds);
    std::string GetCurrentTrack() const;
    void Loop(bool loop);
    // Sets the flag and rebuilds the playing order.
    void Shuffle(bool shuffle);
    bool IsLooping() const;
    bool IsShuffle() const;
    bool IsPlaying() const;
    std::string GetTrackList() const;
    std::string GetReadQueue() const;
    // The current title when the list paused or resumed it; empty otherwise.
    std::string Pause();
    std::string Resume();
    // The script's Stop of the current list (Stop itself is the manager's life cycle).
    bool StopPlaying();

private:
    std::vector<std::unique_ptr<sdpPlayList>> m_Lists;
    sdpPlayList* m_pCurrent = nullptr;
    boost::signals2::connection m_Connection;
};
