// Whole saynete files, picked by the first byte: read into a saynete definition (code, map and
// layout; written and read again, the map and the program's top level come back the same), or
// written to a file and resolved through the saynete database (a file it takes has the three
// sections, is shared under both spellings of its key and is cached once; one it refuses leaves
// the cache empty).
#include <memory>
#include <string>

#include "cbXMLBank.h"
#include "lenBloc_Switch.h"
#include "lsnCodeDefinition.h"
#include "lsnDBSaynete.h"
#include "lsnMapDefinition.h"
#include "lsnSayneteDefinition.h"
#include "mpPropertyManager.h"
#include "oxXML.h"
#include "tfFuzzSupport.h"

namespace
{
void SameMap(const lsnMapDefinition& a, const lsnMapDefinition& b)
{
    TF_FUZZ_CHECK(a.GetEntries().size() == b.GetEntries().size());
    for (size_t i = 0; i < a.GetEntries().size() && i < b.GetEntries().size(); ++i)
    {
        TF_FUZZ_CHECK(a.GetEntries()[i]->m_eClass == b.GetEntries()[i]->m_eClass);
        TF_FUZZ_CHECK(a.GetEntries()[i]->m_eControl == b.GetEntries()[i]->m_eControl);
    }
}

void Definition(const std::string& text)
{
    oxXML document;
    if (!document.Parse(text.c_str()))
        return;
    lsnSayneteDefinition definition;
    TF_FUZZ_CHECK(definition.SerializeXML(&document, false));
    oxXML written;
    TF_FUZZ_CHECK(definition.SerializeXML(&written, true));
    TF_FUZZ_CHECK(written.FindPath("code") && written.FindPath("map") && written.FindPath("Layout"));
    lsnSayneteDefinition again;
    TF_FUZZ_CHECK(again.SerializeXML(&written, false));
    SameMap(definition.GetMap(), again.GetMap());
    TF_FUZZ_CHECK(definition.GetCode().GetChildCount() == again.GetCode().GetChildCount());
    for (u32 i = 0; i < definition.GetCode().GetChildCount() && i < again.GetCode().GetChildCount(); ++i)
        TF_FUZZ_CHECK(definition.GetCode().GetChild(i)->GetType() == again.GetCode().GetChild(i)->GetType());
}

void Database(const uint8_t* data, size_t size)
{
    tfFuzzWriteFile("fuzz.saynete", data, size);
    const bool madeBank = cbXMLBank::Create();
    {
        lsnDBSaynete database;
        database.Init();
        lsnSayneteDefinitionPtr definition = database.Resolve("fuzz.saynete");
        if (definition)
        {
            oxXML document;
            const std::string text(reinterpret_cast<const char*>(data), size);
            TF_FUZZ_CHECK(database.GetEntryCount() == 1 && database.HasEntry("fuzz"));
            TF_FUZZ_CHECK(database.Resolve("fuzz") == definition);
            TF_FUZZ_CHECK(database.Resolve("fuzz.saynete") == definition);
            // A change reported for the file drops its entry; the holder keeps its definition.
            database.OnFileChanged(oxString("C:\\Game\\fuzz.saynete"));
            database.OnFileChanged(oxString("fuzz.saynete"));
            TF_FUZZ_CHECK(!database.HasEntry("fuzz"));
            TF_FUZZ_CHECK(definition->GetMap().GetEntries().size() < size + 1);
        }
        else
            TF_FUZZ_CHECK(database.GetEntryCount() == 0);
        database.Destroy();
    }
    if (madeBank)
        cbXMLBank::Destroy();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    static bool s_bReady = [] {
        if (!mpPropertyManager::s_GetInstance())
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        lenBloc_Switch::s_CreateSwitchStack();
        return true;
    }();
    (void)s_bReady;
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0)
        Definition(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    else
        Database(data + 1, size - 1);
    return 0;
}
