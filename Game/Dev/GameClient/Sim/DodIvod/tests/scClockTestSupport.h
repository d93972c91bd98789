#pragma once
// Writing small clock files into the test folder, and a receiver that counts
// the broadcasts it is sent.
#include <cstdio>
#include <string>
#include <vector>

#include "cglTimeDesc.h"
#include "cmBaseManager.h"
#include "TestSupport/tfTestSupport.h"

inline std::string scWriteTestFile(const std::string& name, const std::string& text)
{
    const std::string path = std::string(tfTestTempRoot()) + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "w"))
    {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    return path;
}

// A settings file from the inner elements of "Time".
inline std::string scWriteSettings(const std::string& name, const std::string& timeElements)
{
    return scWriteTestFile(name, "<Time>" + timeElements + "</Time>\n");
}

inline cglTimeDesc scFrame(f32 real, f32 game)
{
    cglTimeDesc time;
    time.m_fDeltaTime = real;
    time.m_fGameDeltaTime = game;
    return time;
}

struct scNotice
{
    s32 m_iType;
    s32 m_iParam;
};

class scNoticeReceiver : public cmBaseManager
{
public:
    explicit scNoticeReceiver(const char* name) { m_sName = name; }
    void OnNotify(s32 type, s32 param, void*) override { m_vNotices.push_back({type, param}); }
    std::vector<s32> ParamsOf(s32 type) const
    {
        std::vector<s32> params;
        for (const scNotice& n : m_vNotices)
            if (n.m_iType == type)
                params.push_back(n.m_iParam);
        return params;
    }
    std::vector<scNotice> m_vNotices;
};
