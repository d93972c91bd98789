#pragma once
// Movies loaded from texts held in memory, and a draw sink that writes down every call.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tfGFx.h"
#include "tfGFxControl.h"

// Opens the texts it was given by name; other names open nothing.
class tfTextOpener : public GFxFileOpener
{
public:
    std::map<std::string, std::string> m_mFiles;
    GFxFile* OpenFile(const char* url) override;
};

// Every draw call as a text, e.g. "fill 10 20 30 40 FF0000FF", "text Default 16 FFFFFFFF 1 0 0 8 8 Cash".
class tfRecordingSink : public GFxDrawSink
{
public:
    std::vector<std::string> m_vCalls;
    void BeginMovie() override { m_vCalls.push_back("begin"); }
    void EndMovie() override { m_vCalls.push_back("end"); }
    void FillRect(float x, float y, float w, float h, uint32_t colour) override
    {
        m_vCalls.push_back("fill " + Rect(x, y, w, h) + " " + Hex(colour));
    }
    void OutlineRect(float x, float y, float w, float h, uint32_t colour) override
    {
        m_vCalls.push_back("line " + Rect(x, y, w, h) + " " + Hex(colour));
    }
    void DrawImage(const std::string& path, float x, float y, float w, float h) override
    {
        m_vCalls.push_back("image " + Rect(x, y, w, h) + " " + path);
    }
    void DrawText(const std::string& font, float size, uint32_t colour, TextAlign align, float x, float y, float w,
                  float h, const std::u16string& text) override
    {
        std::string narrow;
        for (char16_t c : text)
            narrow.push_back(c < 0x80 ? (char)c : '?');
        m_vCalls.push_back("text " + font + " " + Num(size) + " " + Hex(colour) + " " + std::to_string((int)align) +
                           " " + Rect(x, y, w, h) + " " + narrow);
    }
    static std::string Num(float v)
    {
        char b[32];
        std::snprintf(b, sizeof(b), "%g", v);
        return b;
    }
    static std::string Rect(float x, float y, float w, float h)
    {
        return Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h);
    }
    static std::string Hex(uint32_t v)
    {
        char b[16];
        std::snprintf(b, sizeof(b), "%08X", v);
        return b;
    }
};

// A loader over a text opener; Load gives the definition of the text (or null).
class tfTextMovieTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    GFxMovieDef* Load(const std::string& text, const char* name = "movie.txt");

    GFxLoader* m_pLoader = nullptr;
    tfTextOpener* m_pOpener = nullptr;
    std::vector<GFxMovieDef*> m_vDefs;
};
