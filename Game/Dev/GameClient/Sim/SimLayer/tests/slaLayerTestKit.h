#pragma once
// What the layer tests share: parsed Layer elements, writers and readers of chunks,
// the golden files of the layer folder.
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "cbSave.h"
#include "oxXML.h"

class slaLayerTest : public sbSimTest
{
protected:
    // The first element of <Layers>body</Layers>.
    const oxXMLElement* Element(const std::string& body)
    {
        m_pDocument = std::make_unique<oxXML>();
        EXPECT_TRUE(m_pDocument->Parse(("<Layers>" + body + "</Layers>").c_str())) << body;
        const oxXMLElement* root = m_pDocument->GetFirstChild();
        return root ? root->GetFirstChild() : nullptr;
    }
    const oxXML* Document() const { return m_pDocument.get(); }
    static std::string Golden(const char* file) { return tfGoldenPath("SimLayer", file); }
    static std::vector<u8> ReadGoldenBytes(const char* file)
    {
        std::vector<u8> bytes;
        EXPECT_TRUE(tfReadGolden(Golden(file), bytes)) << file;
        return bytes;
    }

    std::unique_ptr<oxXML> m_pDocument;
};
