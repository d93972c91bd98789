// The tourism manager's readers. The first byte picks one: 0 the manager's chunk
// of saves older than the tourism sets (nine references registered first, read
// from the input as a save does, then the relink pass), 1 a worker record, 2 a
// tourist profile request, 3 a hotel's chunk (two tourists registered first), 4 a
// tourist's chunk, 5 an activity section's chunk, 6 an activity's chunk, 7 an
// activity slot's chunk, 8 a design file whose root's first child is read as a
// TOURISTACTIVITY section with its dynamic parameters, 9 a park entrance section's
// chunk, 10 a park entrance's chunk (two tourists and a domain registered first),
// 11 a gem domain section's chunk, 12 a gem domain's chunk (a tourist, an activity
// and a park entrance registered first), 13 a design file whose root's first child
// is read as a PARKENTRANCE section and as a GEMDOMAIN section. The records that
// read are written again, and what they write reads back to the same bytes.
#include "cbSave.h"
#include "cePrototypeSection.h"
#include "cmNameRegistry.h"
#include "oxXML.h"
#include "ceComponent.h"
#include "ceSaveTag.h"
#include "cmNotificationIds.h"
#include "stoCoGemDomain.h"
#include "stoCoParkEntrance.h"
#include "stoCoTourist.h"
#include "stoCoTouristActivity.h"
#include "stoCoTouristHotel.h"
#include "stoPsGemDomain.h"
#include "stoPsParkEntrance.h"
#include "stoPsTouristActivity.h"
#include "stoTouristManager.h"
#include "stoTouristProfileRequest.h"
#include "stoWorkerInfo.h"
#include "tfFuzzSupport.h"

namespace
{
// Takes an old save through the loading steps in order: registration, the chunk, pointer
// resolution, the post-load notification and a reset. No result is checked, so this case looks for
// crashes and memory errors alone.
void LegacyChunk(const u8* data, size_t size)
{
    stoTouristManager manager;
    manager.Ignite(cmIgniteContext());
    // Objects of no tourism kind: whatever the references name is dropped.
    ceComponent registered[9];
    auto in = tfFuzzReadStream(data, size);
    // Version 17 stands for the older save here, while the other chunks in these readers use 21.
    cbSave load(17, 0);
    load.SetStream(in);
    // Registration takes its references from the stream, so the stream is set first and the
    // manager's chunk starts where the nine references end.
    for (ceComponent& component : registered)
        load.RegisterObject(&component, ceSaveTag::E_COMPONENT);
    manager.SceneSerialize(*in, load);
    // The relink pass started by the notification works on resolved references, so this has to
    // come before it.
    load.ResolvePointers(true);
    manager.OnNotify(E_NOTIFY_POST_LOAD, 0, &load);
    manager.Reset(0);
}

// The hotel's chunk as a save gives it, then written and read again.
std::vector<u8> HotelBytes(stoCoTouristHotel& hotel, stoCoTourist (&tourists)[2])
{
    // The tourists are registered on the stream before the hotel is written, in the order
    // ReadHotel registers them, so these bytes can be handed straight back to ReadHotel.
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(21, 0);
    save.SetStream(out);
    for (stoCoTourist& tourist : tourists)
        save.RegisterObject(&tourist);
    TF_FUZZ_CHECK(hotel.Serialize(*out, &save));
    return std::vector<u8>(out->GetBuffer(), out->GetBuffer() + out->GetSize());
}

bool ReadHotel(const u8* data, size_t size, stoCoTouristHotel& hotel, stoCoTourist (&tourists)[2])
{
    auto in = tfFuzzReadStream(data, size);
    cbSave load(21, 0);
    load.SetStream(in);
    for (stoCoTourist& tourist : tourists)
        load.RegisterObject(&tourist, 0, stoCoTourist::E_COMPONENT_TYPE);
    // The result is kept while the pointers are resolved, which happens even after a failed read.
    // The caller learns only whether the hotel's own chunk was read.
    const bool read = hotel.Serialize(*in, &load);
    load.ResolvePointers(true);
    return read;
}

void HotelChunk(const u8* data, size_t size)
{
    stoCoTourist tourists[2];
    stoCoTouristHotel hotel;
    if (!ReadHotel(data, size, hotel, tourists))
        return;
    // A tourist reference takes at least four bytes, so a count the input could not hold is an
    // error: 40 bytes allow at most 10 entries. The cast keeps the product from wrapping in 32
    // bits.
    TF_FUZZ_CHECK((u64)hotel.GetNbTourists() * 4 <= size);
    for (const stoCoTourist* tourist : hotel.GetTourists())
        TF_FUZZ_CHECK(!tourist || tourist == &tourists[0] || tourist == &tourists[1]);
    // Entries that did not resolve are written as null references and read back so.
    const std::vector<u8> first = HotelBytes(hotel, tourists);
    stoCoTouristHotel again;
    // The same two tourists are registered again, so equal references in both hotels name equal
    // objects and the bytes can be compared.
    TF_FUZZ_CHECK(ReadHotel(first.data(), first.size(), again, tourists));
    TF_FUZZ_CHECK(HotelBytes(again, tourists) == first);
}

// Unlike the hotel, a tourist is written with no other object registered.
std::vector<u8> TouristBytes(stoCoTourist& tourist)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(21, 0);
    save.SetStream(out);
    TF_FUZZ_CHECK(tourist.Serialize(*out, &save));
    return std::vector<u8>(out->GetBuffer(), out->GetBuffer() + out->GetSize());
}

bool ReadTourist(const u8* data, size_t size, stoCoTourist& tourist)
{
    auto in = tfFuzzReadStream(data, size);
    cbSave load(21, 0);
    load.SetStream(in);
    const bool read = tourist.Serialize(*in, &load);
    // With nothing registered, no reference in the chunk has an object to resolve to.
    load.ResolvePointers(true);
    return read;
}

void TouristChunk(const u8* data, size_t size)
{
    stoCoTourist tourist;
    if (!ReadTourist(data, size, tourist))
        return;
    // These hold for any chunk that reads, whatever values the input carried: the richness stays
    // within 1 to 4 and no leaving cause survives loading.
    TF_FUZZ_CHECK(tourist.GetRichnessId() >= 1 && tourist.GetRichnessId() <= 4);
    TF_FUZZ_CHECK(tourist.GetLeavingCause() == stoETouristLeavingCause_Unknown);
    const std::vector<u8> first = TouristBytes(tourist);
    stoCoTourist again;
    TF_FUZZ_CHECK(ReadTourist(first.data(), first.size(), again));
    TF_FUZZ_CHECK(TouristBytes(again) == first);
}

// No save is passed, so the activity is written without any registered objects.
std::vector<u8> ActivityBytes(stoCoTouristActivity& activity)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(activity.Serialize(*out, nullptr));
    return std::vector<u8>(out->GetBuffer(), out->GetBuffer() + out->GetSize());
}

void ActivityChunk(const u8* data, size_t size)
{
    stoCoTouristActivity activity;
    auto in = tfFuzzReadStream(data, size);
    if (!activity.Serialize(*in, nullptr))
        return;
    // Each time slot takes at least six bytes of input: 20 bytes allow at most three slots, since
    // 3 * 6 = 18.
    TF_FUZZ_CHECK((u64)activity.GetTimeSlots().size() * 6 <= size);
    // Without a save there is nothing to resolve a domain from, so the parent stays null.
    TF_FUZZ_CHECK(activity.GetParentDomain() == nullptr);
    const std::vector<u8> first = ActivityBytes(activity);
    stoCoTouristActivity again;
    auto back = tfFuzzReadStream(first.data(), first.size());
    TF_FUZZ_CHECK(again.Serialize(*back, nullptr));
    TF_FUZZ_CHECK(ActivityBytes(again) == first);
}

// Rules that hold for a section however it was filled, from a chunk or from a design file. The
// gauge list has an exact size, while the attractiveness list may be longer than its minimum.
void CheckActivitySection(stoPsTouristActivity& section)
{
    TF_FUZZ_CHECK(section.GetGauges().size() == stoPsTouristActivity::E_GAUGE_COUNT);
    TF_FUZZ_CHECK(section.GetAttractivenessVector().size() >= stoPsTouristActivity::E_ATTRACTIVENESS_COUNT);
    TF_FUZZ_CHECK(section.GetMainAttractiveness() < stoPsTouristActivity::E_MAIN_CANDIDATES);
    oxVector<f32> gauges(6, 1.0f);
    section.ApplyGauges(gauges, 1.0f);
    // Written as a negation so that a NaN gauge passes: only a value that compares below zero
    // fails.
    for (f32 gauge : gauges)
        TF_FUZZ_CHECK(!(gauge < 0.0f));
    tfFuzzRewritesTheSame(section);
}

void ActivityDesign(const u8* data, size_t size)
{
    const std::string text((const char*)data, size);
    oxXML document;
    if (!document.Parse(text.c_str()))
        return;
    document.SetFileName("fuzz.class");
    oxXMLElement* root = cePrototypeSectionPool::s_RootOf(&document);
    // The element may be null, when the document has no root or the root has no child. Create must
    // still succeed and leave a section that keeps the rules below.
    oxXMLElement* element = root ? root->GetFirstChild() : nullptr;
    stoPsTouristActivity section;
    TF_FUZZ_CHECK(section.Create(&document, element));
    for (const stTimeSlot& slot : section.GetTimeSlots())
        TF_FUZZ_CHECK(slot.m_uStartTime <= 24 && slot.m_uEndTime <= 24);
    // The second test is true only for a NaN minimum, which cannot be ordered. A minimum of 5 with
    // a maximum of 3 fails both tests.
    TF_FUZZ_CHECK(section.GetCustomerMinPrice() <= section.GetCustomerMaxPrice() ||
                  section.GetCustomerMinPrice() != section.GetCustomerMinPrice());
    CheckActivitySection(section);
    stoPsDynamicActivityParameters parameters;
    TF_FUZZ_CHECK(parameters.Create(&document, element));
    // Here the same bytes are read as a binary chunk instead of XML, so this runs only on inputs
    // that also parse as a document.
    tfFuzzSectionRoundTrip<stoPsDynamicActivityParameters>(*tfFuzzReadStream(data, size));
}
// Three objects a member chunk may refer to, registered with their kinds.
template <class Record>
struct MemberChunkTargets
{
    // The objects are not owned and must outlive both the reading and the writing. Entry i of the
    // kinds belongs to entry i of the objects.
    ceComponent* m_apObjects[3];
    u32 m_auKinds[3];
};

// Registers the three targets before reading the record, since the references in the chunk can
// only resolve to registered objects. Resolution also runs after a failed read, but the result is
// that of the record alone.
template <class Record>
bool ReadMembers(const u8* data, size_t size, Record& record, const MemberChunkTargets<Record>& targets)
{
    auto in = tfFuzzReadStream(data, size);
    cbSave load(21, 0);
    load.SetStream(in);
    for (u32 i = 0; i < 3; ++i)
        load.RegisterObject(targets.m_apObjects[i], 0, targets.m_auKinds[i]);
    const bool read = record.Serialize(*in, &load);
    load.ResolvePointers(true);
    return read;
}

template <class Record>
std::vector<u8> MemberBytes(Record& record, const MemberChunkTargets<Record>& targets)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(21, 0);
    save.SetStream(out);
    // Same order as in ReadMembers, so that each reference comes back to the same object. Kinds
    // are given only when loading.
    for (ceComponent* object : targets.m_apObjects)
        save.RegisterObject(object);
    TF_FUZZ_CHECK(record.Serialize(*out, &save));
    return std::vector<u8>(out->GetBuffer(), out->GetBuffer() + out->GetSize());
}

// Reads the chunk, checks it, then writes it, reads that back and writes the same bytes.
template <class Record, class Check>
void MemberChunk(const u8* data, size_t size, const MemberChunkTargets<Record>& targets, Check check)
{
    Record record;
    if (!ReadMembers(data, size, record, targets))
        return;
    // The check runs before the first writing and may change the record, so the bytes compared
    // describe its state after the check. The second record is not checked separately: it has to
    // write the same bytes.
    check(record);
    const std::vector<u8> first = MemberBytes(record, targets);
    Record again;
    TF_FUZZ_CHECK(ReadMembers(first.data(), first.size(), again, targets));
    TF_FUZZ_CHECK(MemberBytes(again, targets) == first);
}

// The two tourists share one kind and the domain has another, so an entrance can be tested for
// references that land on an object of the wrong kind.
void EntranceChunk(const u8* data, size_t size)
{
    stoCoTourist a, b;
    stoCoGemDomain domain;
    const MemberChunkTargets<stoCoParkEntrance> targets = {{&a, &b, &domain},
                                                           {(u32)stoCoTourist::E_COMPONENT_TYPE,
                                                            (u32)stoCoTourist::E_COMPONENT_TYPE,
                                                            (u32)stoCoGemDomain::E_COMPONENT_TYPE}};
    MemberChunk(data, size, targets, [&](stoCoParkEntrance& entrance) {
        // Four bytes at least for each listed tourist, as for the hotel.
        TF_FUZZ_CHECK((u64)entrance.GetTouristCount() * 4 <= size);
        for (const stoCoTourist* tourist : entrance.GetTourists())
            TF_FUZZ_CHECK(!tourist || tourist == &a || tourist == &b);
        TF_FUZZ_CHECK(!entrance.GetParentDomain() || entrance.GetParentDomain() == &domain);
    });
}

void DomainChunk(const u8* data, size_t size)
{
    stoCoTourist tourist;
    stoCoTouristActivity activity;
    stoCoParkEntrance entrance;
    // One object of each kind a domain lists, so each list has exactly one valid target besides
    // null.
    const MemberChunkTargets<stoCoGemDomain> targets = {{&tourist, &activity, &entrance},
                                                        {(u32)stoCoTourist::E_COMPONENT_TYPE,
                                                         (u32)stoCoTouristActivity::E_COMPONENT_TYPE,
                                                         (u32)stoCoParkEntrance::E_COMPONENT_TYPE}};
    MemberChunk(data, size, targets, [&](stoCoGemDomain& domain) {
        // The three lists share one chunk, so their entries are counted together: two tourists,
        // one activity and one entrance need at least 16 bytes.
        TF_FUZZ_CHECK(
            (u64)(domain.GetTourists().size() + domain.GetActivities().size() + domain.GetParkEntrances().size()) * 4 <=
            size);
        for (const stoCoTourist* each : domain.GetTourists())
            TF_FUZZ_CHECK(!each || each == &tourist);
        for (const stoCoTouristActivity* each : domain.GetActivities())
            TF_FUZZ_CHECK(!each || each == &activity);
        for (const stoCoParkEntrance* each : domain.GetParkEntrances())
            TF_FUZZ_CHECK(!each || each == &entrance);
        // The walk over the entrances ends whatever the lists hold.
        stoCoTourist visitor;
        const stTimeSlot slot;
        domain.OnTouristEnter(&visitor, &slot);
        // An empty list has no valid index, so the cursor is tested only when there are entrances.
        TF_FUZZ_CHECK(domain.GetParkEntrances().empty() ||
                      domain.GetParkEntranceCursor() < domain.GetParkEntrances().size());
    });
}

// Reads one element as two kinds of section in turn. The results of Create are ignored because the
// element need not suit either kind; what matters is that each section, however little it took,
// still rewrites to the same bytes.
void DomainDesign(const u8* data, size_t size)
{
    const std::string text((const char*)data, size);
    oxXML document;
    if (!document.Parse(text.c_str()))
        return;
    document.SetFileName("fuzz.class");
    oxXMLElement* root = cePrototypeSectionPool::s_RootOf(&document);
    oxXMLElement* element = root ? root->GetFirstChild() : nullptr;
    stoPsParkEntrance entrance;
    // The properties come from the root itself, while Create reads its first child.
    if (root)
        entrance.ReadProperties(root);
    entrance.Create(&document, element);
    tfFuzzRewritesTheSame(entrance);
    stoPsGemDomain domain;
    domain.Create(&document, element);
    // A domain either has no dynamic parameters or has defined ones; an object left undefined is
    // an error.
    TF_FUZZ_CHECK(!domain.GetDynamicParameters() || domain.GetDynamicParameters()->IsDefined());
    tfFuzzRewritesTheSame(domain);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    cbSave::s_uCurrentVersion = 21;
    if (size == 0)
        return 0;
    // Used by the cases that read a single record. The other cases get the raw bytes and make
    // their own stream, since they also need the size or the text.
    auto in = tfFuzzReadStream(data + 1, size - 1);
    // Declared before the section pool, so it is destroyed after it.
    cmRegistrySet registries;
    ceTypedPrototypeSectionPool<stoPsTouristActivity> sections;
    // The pool gets its name, element name and type id before Init, and is set up for every
    // non-empty input, whichever reader is picked.
    sections.SetName("TOURISTACTIVITY");
    sections.SetElementName("TouristActivity");
    sections.SetTypeId(stoPsTouristActivity::E_SECTION_TYPE);
    sections.Init();
    // The remainder gives 0 to 13, and 13 falls to the default: a first byte of 14 picks case 0
    // and 27 picks the default.
    switch (data[0] % 14)
    {
    case 0:
        LegacyChunk(data + 1, size - 1);
        break;
    case 1:
        tfFuzzSectionRoundTrip<stoWorkerInfo>(*in);
        break;
    case 2:
        tfFuzzSectionRoundTrip<stoTouristProfileRequest>(*in);
        break;
    case 3:
        HotelChunk(data + 1, size - 1);
        break;
    case 4:
        TouristChunk(data + 1, size - 1);
        break;
    case 5:
    {
        stoPsTouristActivity section;
        // A chunk that does not read is simply dropped; the section's rules are tested only after
        // a full read.
        if (section.Serialize(*in))
            CheckActivitySection(section);
        break;
    }
    case 6:
        ActivityChunk(data + 1, size - 1);
        break;
    case 7:
        tfFuzzSectionRoundTrip<stoTimeSlotActivity>(*in);
        break;
    case 8:
        ActivityDesign(data + 1, size - 1);
        break;
    case 9:
        tfFuzzSectionRoundTrip<stoPsParkEntrance>(*in);
        break;
    case 10:
        EntranceChunk(data + 1, size - 1);
        break;
    case 11:
        tfFuzzSectionRoundTrip<stoPsGemDomain>(*in);
        break;
    case 12:
        DomainChunk(data + 1, size - 1);
        break;
    default:
        DomainDesign(data + 1, size - 1);
        break;
    }
    // Every case leaves the switch with a break so that Exit is reached. A return inside a case
    // would skip it.
    sections.Exit();
    return 0;
}
