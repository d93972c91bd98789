#pragma once
// The frame of the layout file tests: interned names, the property and tag
// managers, the layout manager, and the entity manager with the LAYOUTENTRY
// section pool that reads the editor class files of Data/Design/Editor.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <memory>
#include <string>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "TestSupport/sltEditorClassWorld.h"
#include "cmBaseManager.h"
#include "cmNameRegistry.h"
#include "ctTagManager.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "oxXML.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutManager.h"

// A working folder of its own with the editor class files and the layout
// files a test writes, given back when it dies.
struct sltLayoutFileFolder
{
    sltLayoutFileFolder()
    {
        m_Old = std::filesystem::current_path();
        m_Root = std::filesystem::temp_directory_path() / ("layout_files_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root / "data/design/layout");
        // Lower-case names: the entity manager asks for normalised paths.
        std::filesystem::create_directories(m_Root / "data/design/editor");
        for (const auto& file : std::filesystem::directory_iterator(m_Old / "Data/Design/Editor"))
        {
            std::string name = file.path().filename().string();
            for (char& c : name)
                c = (char)std::tolower((unsigned char)c);
            std::filesystem::copy_file(file.path(), m_Root / "data/design/editor" / name);
        }
        std::filesystem::current_path(m_Root);
    }
    ~sltLayoutFileFolder()
    {
        std::filesystem::current_path(m_Old);
        std::filesystem::remove_all(m_Root);
    }
    void Write(const char* path, const std::string& text) const { std::ofstream(m_Root / path) << text; }
    std::filesystem::path m_Old;
    std::filesystem::path m_Root;
};

class sltLayoutFileWorld : public ::testing::Test
{
protected:
    static constexpr const char* kTags = "<Tags><Building><Residence/><Shop/></Building>"
                                         "<RoadSection><RoadSectionNormal/><RoadSectionFoundation>"
                                         "<RoadSectionFoundationRaised/></RoadSectionFoundation></RoadSection></Tags>";

    void SetUp() override
    {
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
        oxXML tags;
        ASSERT_TRUE(tags.Parse(kTags));
        sltEditorClassWorld::DeclareTagTree(*m_pTags, tags.GetFirstChild()->GetFirstChild());
        StartLayouts();
        MakeClasses();
    }
    // The entity manager of the editor class files.
    virtual void MakeClasses() { m_pClasses = std::make_unique<sltEditorClassWorld>(); }
    void TearDown() override
    {
        m_pLayouts.reset();
        m_pClasses.reset();
        m_pTags.reset();
        m_pRegistry.reset();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
    }

    // A fresh layout manager (handlers made at Init).
    void StartLayouts()
    {
        m_pLayouts.reset();
        m_pLayouts = std::make_unique<sltLayoutManager>();
        m_pLayouts->Init();
    }

    // The text of a property of an object, "" when it has no such path.
    template <class Object>
    static std::string Prop(Object& object, const char* path)
    {
        mpProperty* node = object.GetProperty(path);
        mpBaseVariable* variable = node ? node->GetVariable(&object) : nullptr;
        oxString text;
        if (!variable || !variable->ToString(text))
            return std::string();
        return text.c_str();
    }
    template <class Object>
    static bool SetProp(Object& object, const char* path, const char* text)
    {
        mpProperty* node = object.GetProperty(path);
        mpBaseVariable* variable = node ? node->GetVariable(&object) : nullptr;
        return variable && variable->FromString(oxString(text));
    }

    // An entry of that kind read from the text of a "LayoutEntry" element.
    sltLayoutEntry* ReadEntry(sltELayoutEntryType type, const std::string& body)
    {
        sltLayoutEntry* entry = m_pLayouts->CreateEntry(type);
        oxXML document;
        EXPECT_TRUE(document.Parse(("<LayoutEntry>" + body + "</LayoutEntry>").c_str()));
        if (entry)
            entry->Serialize(document.GetFirstChild(), false);
        return entry;
    }

    // The definition written into a new document, as text.
    static std::string Written(sltLayoutDefinition& definition)
    {
        oxXML document;
        definition.Serialize(&document, true);
        oxString text;
        document.WriteToString(text, true, oxEXMLOutput_UTF8);
        return text.c_str();
    }

    // A file of the test's temporary folder (relative to the working folder is
    // not needed: the tests read them through documents).
    static std::string TempFile(const char* name, const std::string& text)
    {
        const std::string path = std::string(tfTestTempRoot()) + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    tfStringTableLog m_Log;
    bool m_bOwnsPropertyManager = false;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    std::unique_ptr<ctTagManager> m_pTags;
    std::unique_ptr<sltEditorClassWorld> m_pClasses;
    std::unique_ptr<sltLayoutManager> m_pLayouts;
};
