// The editor configuration ("Data/Config/Editor.cfg") as the editor display manager reads it: the
// input is the document. Every top-level node named DISPLAYPARAMS (without case) gives one
// parameter set, in order; a lookup by a set's own type and name finds that set or an earlier one
// of the same kind (the first wins); a node without a size value keeps (1, 1, 1); Stop empties
// the list.
#include <string>

#include "dbEditorDisplayManager.h"
#include "oxStringUtils.h"
#include "oxXML.h"
#include "tfFuzzProperties.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUpProperties(false);
    const std::string text((const char*)data, size);
    oxXML document;
    if (!document.Parse(text.c_str()))
        return 0;
    dbEditorDisplayManager manager;
    manager.Init();
    manager.ReadParams(&document);
    const oxVector<dbEditorDisplayParam*>& params = manager.GetParams();
    size_t index = 0;
    for (const oxXMLElement* node = document.GetFirstChild(); node; node = node->GetNextSibling())
    {
        if (!oxStringUtil::EqualsNoCase(node->GetName(), "DISPLAYPARAMS"))
            continue;
        TF_FUZZ_CHECK(index < params.size());
        const dbEditorDisplayParam* param = params[index];
        bool sized = false;
        for (const oxXMLElement* value = node->GetFirstChild(); value; value = value->GetNextSibling())
            sized = sized || oxStringUtil::EqualsNoCase(value->GetName(), "DisplaySize");
        if (!sized)
            TF_FUZZ_CHECK(param->m_DisplaySize.x == 1.0f && param->m_DisplaySize.y == 1.0f &&
                          param->m_DisplaySize.z == 1.0f);
        const dbEditorDisplayParam* found =
            manager.FindDisplayParam(param->m_strDisplayType.c_str(), param->m_strDisplayName.c_str());
        bool earlier = false;
        for (size_t i = 0; i <= index; ++i)
            earlier = earlier || params[i] == found;
        TF_FUZZ_CHECK(earlier);
        ++index;
    }
    TF_FUZZ_CHECK(index == params.size());
    manager.Stop();
    TF_FUZZ_CHECK(manager.GetParams().empty());
    manager.Exit();
    return 0;
}
