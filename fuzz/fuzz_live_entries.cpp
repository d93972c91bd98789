// The live layer's readers, picked by the first byte: layout entry elements read as actor,
// scene and beacon entries (what reads is written and read back to the same values and remap
// list), the vehicle brand list (every brand kept, the marketing filter always one brand or
// none), a whole actor prototype file with its attachments (a prototype that resolves is of a
// class with a creator and of its own family, a pawn's own walk key stays empty, it holds the attachments the file lists, gives fresh copies that leave the
// map alone, and answers queries and name lists), motion file titles, one a line, filed by the animation database
// (every key it makes is one the title gives, every list holds its files, the names count them),
// and the attachment entries of an actor file (every kept entry names a prototype; registered
// with the two blank slots and written, they read back as the same entries).
#include <cctype>
#include <memory>
#include <set>
#include <string>

#include "cbXMLBank.h"
#include "lsnDBAnimation.h"
#include "lsnDBPrototype.h"
#include "lsnLayoutEntryActor.h"
#include "lsnLayoutEntrySaynete.h"
#include "lsnPrototype.h"
#include "mktVehicleManager.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxVector.h"
#include "oxXML.h"
#include "tfFuzzSupport.h"

namespace
{
template <class Entry>
std::unique_ptr<Entry> ReadBack(Entry& entry)
{
    oxXML document;
    oxXMLElement* element = document.AddChild("LayoutEntry");
    entry.Serialize(element, true);
    auto again = std::make_unique<Entry>();
    again->Serialize(element, false);
    return again;
}

void Entries(const std::string& text)
{
    oxXML document;
    if (!document.Parse(text.c_str()))
        return;
    for (u32 i = 0; i < document.GetChildCount(); ++i)
    {
        oxXMLElement* element = document.GetChild(i);
        lsnLayoutEntryActor actor;
        actor.Serialize(element, false);
        TF_FUZZ_CHECK(actor.GetType() == sltELayoutEntryType_ACTOR);
        std::unique_ptr<lsnLayoutEntryActor> actorBack = ReadBack(actor);
        TF_FUZZ_CHECK(actorBack->GetPrototype() == actor.GetPrototype());
        TF_FUZZ_CHECK(actorBack->IsDefaultVisible() == actor.IsDefaultVisible());
        TF_FUZZ_CHECK(actorBack->IsAlwaysVisible() == actor.IsAlwaysVisible());
        TF_FUZZ_CHECK(actorBack->GetID() == actor.GetID());

        lsnLayoutEntrySaynete scene;
        scene.Serialize(element, false);
        TF_FUZZ_CHECK(scene.GetType() == sltELayoutEntryType_SAYNETE);
        std::unique_ptr<lsnLayoutEntrySaynete> sceneBack = ReadBack(scene);
        TF_FUZZ_CHECK(sceneBack->GetPrototype() == scene.GetPrototype());
        TF_FUZZ_CHECK(sceneBack->IsAlwaysVisible() == scene.IsAlwaysVisible());
        const auto& before = scene.GetReMap().GetEntries();
        const auto& after = sceneBack->GetReMap().GetEntries();
        TF_FUZZ_CHECK(before.size() == after.size());
        for (size_t j = 0; j < before.size() && j < after.size(); ++j)
        {
            TF_FUZZ_CHECK(before[j]->m_sId == after[j]->m_sId);
            TF_FUZZ_CHECK(before[j]->m_sReference == after[j]->m_sReference);
        }

        lsnLayoutEntryBeacon beacon;
        beacon.Serialize(element, false);
        TF_FUZZ_CHECK(beacon.GetType() == sltELayoutEntryType_BEACON);
    }
}

void Brands(const std::string& text)
{
    mktVehicleManager vehicles(nullptr);
    const u32 count = vehicles.LoadBrands(text.c_str(), (u32)text.size(), "fuzz.xml");
    TF_FUZZ_CHECK(count == vehicles.GetBrands().size());
    for (f32 draw : {0.0f, 0.5f, 1.0f})
    {
        oxString query("/type==car");
        vehicles.AddMarketingFilter(query, draw);
        const std::string result(query.c_str());
        TF_FUZZ_CHECK(result.rfind("/type==car;/mkt==", 0) == 0);
    }
}

void Prototype(const uint8_t* data, size_t size)
{
    tfFuzzWriteFile("fuzz.actor", data, size);
    const bool madeBank = cbXMLBank::Create();
    lsnDBPrototype database(5u);
    database.Init();
    lsnPrototypePtr prototype = database.Resolve("fuzz.actor");
    if (prototype)
    {
        // Of a class with a creator, and of its own family.
        const lsnEActorClass actorClass = prototype->GetClass();
        TF_FUZZ_CHECK(actorClass == lsnEActorClass_STATIC || actorClass == lsnEActorClass_WAYPOINT ||
                      actorClass == lsnEActorClass_PAWN || actorClass == lsnEActorClass_VEHICLE ||
                      actorClass == lsnEActorClass_PEDESTRIAN || actorClass == lsnEActorClass_AVATAR ||
                      actorClass == lsnEActorClass_PARTICLEEMITTER || actorClass == lsnEActorClass_SOUNDEMITTER);
        TF_FUZZ_CHECK(prototype->IsKindOf(actorClass));
        // The pawn's own walk animation is never read from a file: the static part keeps the key.
        if (const auto* pawn = dynamic_cast<const lsnPrototype_Pawn*>(prototype.get()))
            TF_FUZZ_CHECK(pawn->m_strWalkAnimation.IsEmpty());
        TF_FUZZ_CHECK(database.Resolve("FUZZ.actor") == prototype);
        // The attachments are those the document lists; only a prototype with some has a
        // property set, and it is registered without blank slots.
        oxXML document;
        const std::string text(reinterpret_cast<const char*>(data), size);
        if (document.Parse(text.c_str()))
        {
            lsnPrototype_Static listed;
            listed.ReadAttachments(document);
            TF_FUZZ_CHECK(listed.GetCount() == prototype->GetCount());
        }
        TF_FUZZ_CHECK((prototype->GetPropertySet() != nullptr) == (prototype->GetCount() > 0));
        // A fresh copy is new, has the two blank slots and leaves the map alone.
        lsnPrototypePtr fresh;
        TF_FUZZ_CHECK(database.Resolve("fuzz.actor", &fresh, lsnEActorClass_UNDEFINED) == prototype);
        TF_FUZZ_CHECK(fresh && fresh != prototype && fresh->GetCount() == prototype->GetCount() + 2);
        // The copy reads the same typed keys.
        if (const auto* stat = dynamic_cast<const lsnPrototype_Static*>(prototype.get()))
        {
            const auto* copy = dynamic_cast<const lsnPrototype_Static*>(fresh.get());
            TF_FUZZ_CHECK(copy && copy->m_strDefaultAnimation == stat->m_strDefaultAnimation &&
                          copy->m_strMoveAnimation == stat->m_strMoveAnimation &&
                          copy->m_strPrefix == stat->m_strPrefix);
        }
        TF_FUZZ_CHECK(database.GetCount() == 1);
        database.SetLoaded(true);
        std::string type;
        const bool hasType = prototype->GetCastingValue("casting/type", type);
        if (hasType && type.find_first_of(",;") == std::string::npos)
            TF_FUZZ_CHECK(database.Query(("/type==" + type).c_str(), lsnEActorClass_UNDEFINED).size() == 1);
        if (!hasType)
        {
            TF_FUZZ_CHECK(database.Query("/type==none", lsnEActorClass_UNDEFINED).size() == 1);
            oxVString names;
            TF_FUZZ_CHECK(database.QueryNames(names, "/type==none", lsnEActorClass_UNDEFINED) == 1);
            TF_FUZZ_CHECK(names.size() == 1 && std::string(names[0].c_str()) == "fuzz");
        }
    }
    else
        TF_FUZZ_CHECK(database.GetCount() == 0);
    database.Destroy();
    if (madeBank)
        cbXMLBank::Destroy();
}
void Titles(const std::string& text)
{
    // No character folder: the shortcuts stay empty whatever was filed.
    lsnDBAnimation database("fuzz_no_motions", "fuzz_no_characters");
    database.Init();
    std::set<std::string> made;
    size_t filed = 0;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = "data/gfx/animation/" + text.substr(start, end - start) + ".motion";
        start = end + 1;
        std::string path;
        lsnDBAnimation::MotionTitle title;
        const bool split = database.AddMotionFile(line, path, title);
        TF_FUZZ_CHECK(path.find('\\') == std::string::npos);
        if (!split)
            continue;
        TF_FUZZ_CHECK(title.m_sKind.find('_') == std::string::npos && title.m_sType.find('_') == std::string::npos);
        TF_FUZZ_CHECK(title.m_sName.empty() || !isdigit((unsigned char)title.m_sName.back()));
        const std::string key = title.m_sKind + "_" + title.m_sType + "_" + title.m_sName;
        if (title.m_sName.empty())
            continue;
        if (title.m_uVariant != 0)
        {
            made.insert(key);
            ++filed;
        }
        if (!title.m_sTag.empty())
        {
            made.insert(key + "[" + title.m_sTag + "]");
            ++filed;
        }
    }
    size_t listed = 0;
    for (const auto& entry : *database.GetMotions())
    {
        TF_FUZZ_CHECK(!entry.second.empty());
        TF_FUZZ_CHECK(made.count(entry.first) == 1);
        listed += entry.second.size();
    }
    TF_FUZZ_CHECK(listed == filed && made.size() == database.GetMotions()->size());
    TF_FUZZ_CHECK(database.BuildAnimationNames());
    u32 counted = 0;
    for (const auto& entry : *database.GetAnimations())
        counted += entry.second;
    TF_FUZZ_CHECK(counted >= database.GetMotions()->size());
    TF_FUZZ_CHECK(database.BuildShortcuts() == !database.GetMotions()->empty());
    TF_FUZZ_CHECK(database.GetShortcuts()->empty());
    database.Destroy();
}

void Attachments(const std::string& text)
{
    oxXML document;
    if (!document.Parse(text.c_str()))
        return;
    lsnPrototype_Static prototype;
    prototype.ReadAttachments(document);
    const u32 count = prototype.GetCount();
    for (u32 i = 0; i < count; ++i)
    {
        TF_FUZZ_CHECK(prototype.GetAttachment(i)->m_bValid);
        TF_FUZZ_CHECK(!prototype.GetAttachment(i)->m_sPrototypeDefinition.IsEmpty());
    }
    const lsnPrototypeAttachements kept(prototype);
    mpPropertyTree set;
    prototype.RegisterAttachments(&set, true);
    TF_FUZZ_CHECK(prototype.GetCount() == count + 2);
    oxXML written;
    oxXMLElement* root = written.AddChild("file");
    mpIterator iterator;
    set.GetIterator(iterator);
    iterator.SerializeXML(root, 2);
    lsnPrototype_Static reread;
    reread.ReadAttachments(*root);
    TF_FUZZ_CHECK(reread.GetCount() == count);
    for (u32 i = 0; i < count && i < reread.GetCount(); ++i)
    {
        TF_FUZZ_CHECK(reread.GetAttachment(i)->m_sPrototypeDefinition == kept.GetAttachment(i)->m_sPrototypeDefinition);
        TF_FUZZ_CHECK(reread.GetAttachment(i)->m_sBone == kept.GetAttachment(i)->m_sBone);
        TF_FUZZ_CHECK(reread.GetAttachment(i)->m_bAuto == kept.GetAttachment(i)->m_bAuto);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    static bool s_bReady = [] {
        if (!mpPropertyManager::s_GetInstance())
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        return true;
    }();
    (void)s_bReady;
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5)
    {
    case 0:
        Entries(text);
        break;
    case 1:
        Brands(text);
        break;
    case 2:
        Prototype(data + 1, size - 1);
        break;
    case 3:
        Titles(text);
        break;
    default:
        Attachments(text);
        break;
    }
    return 0;
}
