#pragma once
// The frame of the layout-choice tests: a tag tree of three families, layout
// definitions tagged by name, and entries and bindings kept by the test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "ctTagManager.h"
#include "oxXML.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutEntrySubLayout.h"

class sltLayoutChoiceWorld : public sbSimTest
{
protected:
    // Families: Zone 2^31, Style 2^30, Misc 2^29.
    static constexpr u32 kZone = 0x80000000u;
    static constexpr u32 kStyle = 0x40000000u;
    static constexpr u32 kMisc = 0x20000000u;

    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
        oxXML document;
        ASSERT_TRUE(document.Parse("<Tags><Zone><Res><ResLow><ResLowA/></ResLow><ResHigh/></Res><Com/></Zone>"
                                   "<Style><Old/><New/></Style><Misc><X/></Misc></Tags>"));
        u32 family = kZone;
        for (oxXMLElement* root = document.GetFirstChild()->GetFirstChild(); root;
             root = root->GetNextSibling(), family >>= 1)
            m_pTags->DeclareTag(root->GetName())->Load(*root, nullptr, family);
    }
    void TearDown() override
    {
        m_vpBindings.clear();
        m_vpEntries.clear();
        m_vpDefinitions.clear();
        m_pTags->Stop();
        m_pTags.reset();
        sbSimTest::TearDown();
    }

    ctTag* Tag(const char* name) const
    {
        ctTag* tag = m_pTags->GetTag(name);
        EXPECT_NE(nullptr, tag) << name;
        return tag;
    }
    oxVector<ctTag*> Tags(const std::vector<const char*>& names) const
    {
        oxVector<ctTag*> tags;
        for (const char* name : names)
            tags.push_back(Tag(name));
        return tags;
    }
    // A definition whose own tags are the names (";"-joined).
    sltLayoutDefinition* Definition(const char* tags,
                                    sltELayoutDefinitionFilterType filter = sltELayoutDefinitionFilterType_MAXIMUM)
    {
        m_vpDefinitions.push_back(std::make_unique<sltLayoutDefinition>());
        m_vpDefinitions.back()->SetTagText(tags);
        m_vpDefinitions.back()->SetFilterType(filter);
        return m_vpDefinitions.back().get();
    }
    // An entry of that kind with the tags in the given order.
    sltLayoutEntry* Entry(sltELayoutEntryType type, const std::vector<const char*>& tags = {})
    {
        m_vpEntries.push_back(std::make_unique<sltLayoutEntry>(type));
        m_vpEntries.back()->GetTags().SetTags(Tags(tags));
        return m_vpEntries.back().get();
    }
    // A sub-layout entry whose included definition has that FilterType.
    sltLayoutEntry* SubLayout(sltELayoutDefinitionFilterType filter, const std::vector<const char*>& tags = {})
    {
        auto entry = std::make_unique<sltLayoutEntrySubLayout>();
        entry->SetIncludedDefinition(Definition("", filter));
        entry->GetTags().SetTags(Tags(tags));
        m_vpEntries.push_back(std::move(entry));
        return m_vpEntries.back().get();
    }
    // A binding of the entry below parent (null: top level), appended to out.
    sltLayoutEntryBinding* Bind(oxVector<sltLayoutEntryBinding*>& out, sltLayoutEntry* entry,
                                sltLayoutEntryBinding* parent = nullptr)
    {
        auto binding = std::make_unique<sltLayoutEntryBindingLink>();
        binding->Bind(nullptr, entry);
        binding->SetLinkedBinding(parent);
        out.push_back(binding.get());
        m_vpBindings.push_back(std::move(binding));
        return out.back();
    }

    std::unique_ptr<ctTagManager> m_pTags;
    std::vector<std::unique_ptr<sltLayoutDefinition>> m_vpDefinitions;
    std::vector<std::unique_ptr<sltLayoutEntry>> m_vpEntries;
    std::vector<std::unique_ptr<sltLayoutEntryBinding>> m_vpBindings;
};
