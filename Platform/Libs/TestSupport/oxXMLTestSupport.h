/*
 * Gives XML tests a base fixture that creates a fixed-string table for each test, collects log
 * records and offers helpers for files and trees. Dump and DumpDoc turn a tree into compact text,
 * so a test can compare a whole structure with one string. Texts and Logged search the records
 * held in m_Log.
 */
#pragma once
// Shared pieces of the XML tests: a fixture with a recording log and a fixed-string
// table, a one-line dump of a tree, and file helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "oxFixedString.h"
#include "oxMem.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxXML.h"
#include "TestSupport/tfTestSupport.h"
#include "TestSupport/tfFileBytes.h"

class XMLTestBase : public ::testing::Test
{
protected:
    // A derived fixture that overrides SetUp or TearDown must call these too, or the table is
    // missing or not deleted.
    void SetUp() override { m_pTable = OX_NEW(1) oxFixedStringTable(); }
    void TearDown() override { OX_DELETE(m_pTable); }

    // name[level]{attr=value,...}="text"(children) — inherited attribute sets that are
    // not written are marked with "~".
    static std::string Dump(const oxXMLElement& e)
    {
        // An element a with include level 1, attributes x=1 and y=2, text hi and children b and c
        // gives a[1]{x=1,y=2}="hi"(b c). Nothing is escaped, so quotes or commas inside values
        // appear as they are.
        std::string out = e.GetName();
        if (e.GetIncludeLevel())
            out += "[" + std::to_string(e.GetIncludeLevel()) + "]";
        if (e.GetAttributeCount())
        {
            // The "~" shows up only together with attributes; an element that has none prints
            // neither mark nor braces.
            out += e.GetWriteAttributes() ? "{" : "~{";
            for (u32 i = 0; i < e.GetAttributeCount(); ++i)
            {
                if (i)
                    out += ",";
                out += std::string(e.GetAttribute(i)->GetName()) + "=" + e.GetAttribute(i)->GetValue();
            }
            out += "}";
        }
        // Tests the first character, so empty text adds nothing. GetData must not return null
        // here.
        if (*e.GetData())
            out += "=\"" + std::string(e.GetData()) + "\"";
        if (e.GetChildCount())
        {
            out += "(";
            for (u32 i = 0; i < e.GetChildCount(); ++i)
            {
                if (i)
                    out += " ";
                out += Dump(*e.GetChild(i));
            }
            out += ")";
        }
        return out;
    }
    static std::string DumpDoc(const oxXML& doc)
    {
        // Top-level nodes are joined by blanks, without a name or parentheses for the document
        // itself.
        std::string out;
        for (u32 i = 0; i < doc.GetChildCount(); ++i)
        {
            if (i)
                out += " ";
            out += Dump(*doc.GetChild(i));
        }
        return out;
    }

    // TF_TEST_DATA_DIR has to be a string literal, since it is joined to "/xml/" at compile time.
    static std::string Data(const std::string& relative) { return std::string(TF_TEST_DATA_DIR "/xml/") + relative; }

    // A fresh folder under the test run's temporary root.
    static std::string TempDir(const std::string& name)
    {
        const std::string dir = std::string(tfTestTempRoot()) + "/xml/" + name;
        // Wipes what an earlier call with the same name left, so two folders needed at once must
        // have different names.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir;
    }
    static void WriteFile(const std::string& path, const std::string& content)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // Binary mode keeps line endings exactly as given, which matters when a test compares
        // bytes.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }
    static std::string ReadFile(const std::string& path) { return tfReadBytes(path); }

    // Texts of the records of one type.
    std::vector<std::string> Texts(s32 type) const
    {
        // Keeps the order of the records, so tests can compare the sequence.
        std::vector<std::string> texts;
        for (const auto& r : m_Log.m_Records)
            if (r.m_iType == type)
                texts.push_back(r.m_sText);
        return texts;
    }
    bool Logged(s32 type, const std::string& part) const
    {
        // Finds part anywhere in the text; an empty part matches any record of that type.
        for (const auto& r : m_Log.m_Records)
            if (r.m_iType == type && r.m_sText.find(part) != std::string::npos)
                return true;
        return false;
    }

    tfRecordingLog m_Log;
    oxFixedStringTable* m_pTable = nullptr;
};
