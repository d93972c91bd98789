#pragma once
// A test's own local application data folder: XDG_STATE_HOME points at a fresh
// folder below the test root while the object lives, then back where it was, and
// the folder is removed.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestSupport/tfTestSupport.h"
#include "oxPath.h"

class vcmLocalStateFolder
{
public:
    explicit vcmLocalStateFolder(const char* name) : m_Folder(std::filesystem::path(tfTestTempRoot()) / name)
    {
        std::filesystem::create_directories(m_Folder);
        const char* old = std::getenv("XDG_STATE_HOME");
        m_bHadOld = old != nullptr;
        m_sOld = old ? old : "";
        setenv("XDG_STATE_HOME", m_Folder.string().c_str(), 1);
        oxUniFileFunc::StoreApplicationDirName();
    }
    ~vcmLocalStateFolder()
    {
        if (m_bHadOld)
            setenv("XDG_STATE_HOME", m_sOld.c_str(), 1);
        else
            unsetenv("XDG_STATE_HOME");
        oxUniFileFunc::StoreApplicationDirName();
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }
    vcmLocalStateFolder(const vcmLocalStateFolder&) = delete;
    vcmLocalStateFolder& operator=(const vcmLocalStateFolder&) = delete;

    const std::filesystem::path& GetFolder() const { return m_Folder; }

private:
    std::filesystem::path m_Folder;
    bool m_bHadOld = false;
    std::string m_sOld;
};
