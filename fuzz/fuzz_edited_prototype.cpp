// The building editor's design file as the edited prototype component reads it: the input is the
// file "Data/Design/Fuzz/Edited.class" of an entity pattern BUILDING. A load that succeeds lists
// one layout file per child of the root's "Layouts" whose name holds "LayoutFile", in document
// order; saving it again and loading the saved file gives the same list. Nothing is written
// outside the file.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "ceEntityManager.h"
#include "ebCoEditedPrototype.h"
#include "oxXML.h"
#include "tfFuzzProperties.h"
#include "tfFuzzSupport.h"

namespace
{
const char k_szPath[] = "Data/Design/Fuzz/Edited.class";

struct tfEditedWorld
{
    tfEditedWorld()
    {
        m_pPool = m_World.AddPool<ebCoEditedPrototype>("EBCOEDITEDPROTOTYPE", ebCoEditedPrototype::E_COMPONENT_TYPE);
        m_pPattern = m_World.AddPattern("BUILDING", {});
        std::filesystem::create_directories("Data/Design/Fuzz");
    }
    ceTestWorld m_World;
    ceComponentPool* m_pPool = nullptr;
    ceEntityPattern* m_pPattern = nullptr;
};

// What the component must list: the "LayoutFile" children of "Layouts", in order.
std::vector<std::string> ExpectedLayoutFiles(const std::string& text)
{
    std::vector<std::string> files;
    oxXML document;
    const oxXMLElement* root = document.Parse(text.c_str()) ? document.GetFirstChild() : nullptr;
    const oxXMLElement* layouts = root ? root->FindPath("Layouts") : nullptr;
    for (const oxXMLElement* child = layouts ? layouts->GetFirstChild() : nullptr; child;
         child = child->GetNextSibling())
        if (std::strstr(child->GetName(), "LayoutFile"))
            files.push_back(child->GetData());
    return files;
}

std::vector<std::string> Listed(const ebCoEditedPrototype& component)
{
    std::vector<std::string> files;
    for (const oxString& path : component.GetLayoutFiles())
        files.push_back(path.c_str() ? path.c_str() : "");
    return files;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUpProperties(false);
    static tfEditedWorld* world = new tfEditedWorld();
    const std::string text((const char*)data, size);
    if (text.find('\0') != std::string::npos)
        return 0; // a design file is text
    if (FILE* file = std::fopen(k_szPath, "wb"))
    {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    else
        return 0;
    auto entities = std::make_unique<ceEntityManager>();
    entities->AddPrototypeSectionPool(world->m_World.GetEntitySectionPool());
    entities->AddEntityPattern(world->m_pPattern);
    ceComponent* created = world->m_pPool->CreateComponent(nullptr, nullptr);
    ebCoEditedPrototype* component = static_cast<ebCoEditedPrototype*>(created);
    if (component->SerializeFile(oxString(k_szPath), false))
    {
        TF_FUZZ_CHECK(component->GetEditedPrototype() != nullptr);
        const std::vector<std::string> listed = Listed(*component);
        TF_FUZZ_CHECK(listed == ExpectedLayoutFiles(text));
        if (component->SerializeFile(oxString(k_szPath), true))
        {
            // A fresh entity manager (the old one gone first: one instance at a time) reads
            // the saved file again.
            entities->Stop();
            entities.reset();
            entities = std::make_unique<ceEntityManager>();
            entities->AddPrototypeSectionPool(world->m_World.GetEntitySectionPool());
            entities->AddEntityPattern(world->m_pPattern);
            TF_FUZZ_CHECK(component->SerializeFile(oxString(k_szPath), false));
            TF_FUZZ_CHECK(Listed(*component) == listed);
        }
    }
    else
        TF_FUZZ_CHECK(component->GetLayoutFiles().empty());
    world->m_pPool->DestroyComponent(created);
    entities->Stop();
    return 0;
}
