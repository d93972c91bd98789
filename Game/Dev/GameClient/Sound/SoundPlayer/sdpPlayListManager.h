#pragma once
// Keeps any number of music play lists and one current list.
#include <memory>
#include <string>
#include <vector>

#include "clSingleton.h"
#include "cmBaseManager.h"

class sdpPlayList;

class sdpPlayListManager : public clSingleton<sdpPlayListManager, cmBaseManager>
{
public:
    sdpPlayListManager();
    ~sdpPlayListManager() override;

    // The instance or null, silently.
    static sdpPlayListManager* s_GetInstance();

    sdpPlayList* Create(const std::string& name, const std::string& file, const std::string& channel);
    sdpPlayList* Find(const std::string& file, const std::string& name) const;
    std::string GetList() const;
    void Remove(const std::string& name);
    void RemoveAll();
    void SetCurrent(const std::string& name);
    std::string GetCurrent() const;
    sdpPlayList* GetCurrentList() const { return m_pCurrent; }
    bool Load(const std::string& file);
    // The folder and name must stay inside the installation: relative, without "..".
    bool Save(const std::string& name, const std::string& folder);

    // True when a save target stays below the working folder.
    static bool s_IsSafeSavePath(const std::string& folder, const std::string& name);

private:
    std::vector<std::unique_ptr<sdpPlayList>> m_Lists;
    sdpPlayList* m_pCurrent = nullptr;
};
