#pragma once
// The global settings replaced by a settings file of that body, written below the test's HOME
// under the file name given.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cbGlobalSettings.h"

inline void cbLoadSettingsBody(const char* fileName, const std::string& body)
{
    const std::string path = std::string(std::getenv("HOME")) + "/" + fileName;
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    const std::string text = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") + body;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    ASSERT_TRUE(cbGlobalSettings::s_GetInstance()->SerializeFile(path.c_str(), true)) << path;
}
