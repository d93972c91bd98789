// Bone names of the further bipeds of a scene.
#include "sgBipCasting.h"

#include <atomic>
#include <mutex>

#include "oxLog.h"
#include "oxMem.h"

namespace
{
// Gives the bones of further bipeds their names, derived from a fixed table of first-biped names.
// The constructor builds the names of every allocated biped up front, and GetBoneName then only
// looks them up. The current instance sits in an atomic pointer: constructing an object puts it
// there and remembers the one before, and destroying it puts that one back, so an earlier instance
// must outlive a later one. sgGetBipCasting makes an instance on first demand.
std::atomic<sgBipCasting*> s_pCasting{nullptr};

// Each entry has to begin with the five characters "Bip01", because the constructor cuts exactly
// that many off. Lookups go by the whole name, so the order here has no effect on them.
const char* const kBones[] = {"Bip01",
                              "Bip01 Footsteps",
                              "Bip01 Pelvis",
                              "Bip01 Spine",
                              "Bip01 Spine1",
                              "Bip01 Spine2",
                              "Bip01 Spine3",
                              "Bip01 Spine4",
                              "Bip01 Neck",
                              "Bip01 Neck1",
                              "Bip01 Neck2",
                              "Bip01 Neck3",
                              "Bip01 Neck4",
                              "Bip01 Head",
                              "Bip01 Ponytail1",
                              "Bip01 Ponytail11",
                              "Bip01 Ponytail12",
                              "Bip01 Ponytail13",
                              "Bip01 Ponytail14",
                              "Bip01 Ponytail2",
                              "Bip01 Ponytail21",
                              "Bip01 Ponytail22",
                              "Bip01 Ponytail23",
                              "Bip01 Ponytail24",
                              "Bip01 L Clavicle",
                              "Bip01 L UpperArm",
                              "Bip01 L Forearm",
                              "Bip01 L Hand",
                              "Bip01 L Finger0",
                              "Bip01 L Finger01",
                              "Bip01 L Finger02",
                              "Bip01 L Finger1",
                              "Bip01 L Finger11",
                              "Bip01 L Finger12",
                              "Bip01 L Finger2",
                              "Bip01 L Finger21",
                              "Bip01 L Finger22",
                              "Bip01 L Finger3",
                              "Bip01 L Finger31",
                              "Bip01 L Finger32",
                              "Bip01 L Finger4",
                              "Bip01 L Finger41",
                              "Bip01 L Finger42",
                              "Bip01 R Clavicle",
                              "Bip01 R UpperArm",
                              "Bip01 R Forearm",
                              "Bip01 R Hand",
                              "Bip01 R Finger0",
                              "Bip01 R Finger01",
                              "Bip01 R Finger02",
                              "Bip01 R Finger1",
                              "Bip01 R Finger11",
                              "Bip01 R Finger12",
                              "Bip01 R Finger2",
                              "Bip01 R Finger21",
                              "Bip01 R Finger22",
                              "Bip01 R Finger3",
                              "Bip01 R Finger31",
                              "Bip01 R Finger32",
                              "Bip01 R Finger4",
                              "Bip01 R Finger41",
                              "Bip01 R Finger42",
                              "Bip01 L Thigh",
                              "Bip01 L Calf",
                              "Bip01 L HorseLink",
                              "Bip01 L Foot",
                              "Bip01 L Toe0",
                              "Bip01 L Toe01",
                              "Bip01 L Toe02",
                              "Bip01 L Toe1",
                              "Bip01 L Toe11",
                              "Bip01 L Toe12",
                              "Bip01 L Toe2",
                              "Bip01 L Toe21",
                              "Bip01 L Toe22",
                              "Bip01 L Toe3",
                              "Bip01 L Toe31",
                              "Bip01 L Toe32",
                              "Bip01 L Toe4",
                              "Bip01 L Toe41",
                              "Bip01 L Toe42",
                              "Bip01 R Thigh",
                              "Bip01 R Calf",
                              "Bip01 R HorseLink",
                              "Bip01 R Foot",
                              "Bip01 R Toe0",
                              "Bip01 R Toe01",
                              "Bip01 R Toe02",
                              "Bip01 R Toe1",
                              "Bip01 R Toe11",
                              "Bip01 R Toe12",
                              "Bip01 R Toe2",
                              "Bip01 R Toe21",
                              "Bip01 R Toe22",
                              "Bip01 R Toe3",
                              "Bip01 R Toe31",
                              "Bip01 R Toe32",
                              "Bip01 R Toe4",
                              "Bip01 R Toe41",
                              "Bip01 R Toe42",
                              "Bip01 Tail",
                              "Bip01 Tail1",
                              "Bip01 Tail2",
                              "Bip01 Tail3",
                              "Bip01 Tail4"};
// Adding or removing a name stops the build until this count is changed with it.
static_assert(sizeof(kBones) / sizeof(kBones[0]) == 105, "the biped bone table has 105 names");
} // namespace

sgBipCasting::sgBipCasting(u32 bipedCount)
{
    OX_ASSERT_TEXT(s_pCasting.load() == nullptr, "CORE", "ms_pThis == 0", "Only one instance allowed");
    // Swaps the pointer in one step and keeps the former instance for the destructor.
    m_pPrevious = s_pCasting.exchange(this);
    // Below this limit every biped number fits the two digits that the name format gives it.
    OX_ASSERT_TEXT(bipedCount < MAX_BIPEDS, "CORE", "_uNbBip<MAX_BIPEDS",
                   "Too much bipeds in this casting! Should have less than %d.", (s32)MAX_BIPEDS);
    for (const char* bone : kBones)
    {
        // Creates the entry even when no further biped is allocated, so a table name is then found
        // with an empty list.
        oxVector<oxString>& names = m_Map[bone];
        // The test keeps the unsigned subtraction from wrapping to a huge size for counts of 0 and
        // 1.
        names.reserve(bipedCount > 2 ? bipedCount - 2 : 0);
        // The first biped keeps its table name and gets no entry. A count of 32 gives the numbers
        // 2 to 31, which is 30 names per bone.
        for (u32 i = 2; i < bipedCount; ++i)
        {
            oxString name;
            // Skipping five characters leaves the part after "Bip01": for i = 7, "Bip01 L Hand"
            // becomes "Bip07 L Hand". The bare "Bip01" leaves nothing, and gives "Bip07".
            name.Format("Bip%02d%s", (s32)i, bone + 5);
            names.push_back(name);
        }
    }
}

sgBipCasting::~sgBipCasting()
{
    // The instance this one replaced (if any) takes the place back.
    sgBipCasting* self = this;
    // Restores the former instance only if this one is still current; if a newer one has taken
    // over, the pointer is left alone. The local copy is needed because a failed exchange writes
    // the current value into it.
    s_pCasting.compare_exchange_strong(self, m_pPrevious);
}

// Null while no instance exists; unlike sgGetBipCasting, it does not make one.
sgBipCasting* sgBipCasting::s_GetInstance() { return s_pCasting.load(); }

u32 sgBipCasting::GetTableSize() { return (u32)(sizeof(kBones) / sizeof(kBones[0])); }

oxString sgBipCasting::GetBoneName(const oxString& name, u32 index) const
{
    auto it = m_Map.find(std::string(name.c_str(), name.GetLength()));
    // Indices 0 and 1 both mean the first biped, whose names are those of the table.
    if (it == m_Map.end() || index < 2)
        return name;
    // Slot 0 belongs to biped 2, so index 7 reads slot 5, where the constructor put "Bip07". The
    // subtraction cannot wrap, as smaller indices have returned above.
    const u32 slot = index - 2;
    OX_ASSERT_TEXT(slot < it->second.size(), "CORE", "_uBip < it->second.size()",
                   "Not enough bipeds have been allocated in this casting : %d.", (s32)it->second.size());
    // The range is tested again after the report, so a biped past the allocated ones gets the name
    // it came with instead of a read beyond the list.
    return slot < it->second.size() ? it->second[slot] : name;
}

sgBipCasting& sgGetBipCasting()
{
    static std::mutex s_CreateLock;
    // Once an instance exists, calls return here without taking the lock.
    if (sgBipCasting* casting = s_pCasting.load())
        return *casting;
    std::lock_guard<std::mutex> lock(s_CreateLock);
    // Asked again under the lock, because another thread may have made the instance while this one
    // waited. The constructor stores the new object in s_pCasting itself, which is why the result
    // is read back from there and not assigned here.
    if (!s_pCasting.load())
        oxGlobals::Register(OX_NEW(20) sgBipCasting(32));
    return *s_pCasting.load();
}
