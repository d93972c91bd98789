// Writing and reading 20,000 tourist stays of 7 days with 4 activities each as
// their save chunks, against a plain writer and reader of the same fields into a
// byte vector without chunk headers.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "cbSave.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "stoStay.h"

namespace
{
// Compares saving and loading tourist stays through the game's chunk serializer with copying the
// same fields as raw bytes. The stays are generated once and kept in two equal lists, one that is
// written and one that is read into. Each iteration writes all stays to a new buffer, copies that
// buffer, and reads the copy back, on both sides. The plain side uses one set of templates for
// both directions: the callable passed in either appends a field or fills it, so written and read
// order can't drift apart.
constexpr u32 kStays = 20000;
constexpr u32 kDays = 7;
constexpr u32 kActivities = 4;

// Most fields of the stay depend on n, while its days and activities are alike in every stay. With
// 20,000 stays this makes 140,000 days and 560,000 activities.
stoStay MakeStay(u32 n)
{
    stoStay stay;
    stay.m_uArrivalTurn = n;
    stay.m_uArrivalStep = n % 4;
    stay.m_uStayDayDuration = kDays;
    stay.m_dInitialMoney = 500.0 + n;
    stay.m_dCurrentMoney = 200.0 + n;
    stay.m_uTotalStayFun = n % 100;
    stay.m_HotelPosition = P3f((f32)n, 2.0f, 3.0f);
    for (u32 d = 0; d < kDays; ++d)
    {
        stoDayHoliday day;
        day.m_uDayNumber = d + 1;
        day.m_dMoneySpent = 40.0 + d;
        day.m_dMaxMoneyToSpend = 80.0;
        day.m_fDaySatisfaction = 12.5f;
        for (u32 a = 0; a < kActivities; ++a)
        {
            stoActivity activity;
            activity.m_dMoneySpent = 10.0 + a;
            activity.m_uFunScore = a;
            activity.m_uAttractivenessScore = d;
            // Even activities take 14-18 and odd ones 8-12, so both texts are used in each day.
            activity.m_TimeSlot = stTimeSlot(a % 2 ? "8-12" : "14-18");
            day.m_vActivities.push_back(activity);
        }
        stay.m_Planning.m_vDays.push_back(day);
    }
    return stay;
}

struct Stays
{
    Stays()
    {
        // The fixed-string table is registered only if there is none yet, and before the first
        // stay is made.
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        // The save version is a static of cbSave and so applies to both the writing and the
        // reading save below.
        cbSave::s_uCurrentVersion = 21;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        for (u32 n = 0; n < kStays; ++n)
            stays.push_back(MakeStay(n));
        // The loaded stays have their lists already: neither side measures their first allocation.
        loaded = stays;
    }
    std::vector<stoStay> stays;
    std::vector<stoStay> loaded;
};

Stays& TheStays()
{
    static Stays s_Stays;
    return s_Stays;
}

// The plain form: fields appended to a byte vector, read back from a cursor.
class PlainWriter
{
public:
    explicit PlainWriter(std::vector<u8>& bytes) : m_rBytes(bytes) {}
    // Copies the object's bytes as they are, so T must be a plain value without pointers or owned
    // memory. memcpy is used because the one-byte flags can leave later fields at unaligned
    // positions.
    template <class T>
    void Put(const T& value)
    {
        const size_t at = m_rBytes.size();
        m_rBytes.resize(at + sizeof(T));
        std::memcpy(m_rBytes.data() + at, &value, sizeof(T));
    }

private:
    std::vector<u8>& m_rBytes;
};

class PlainReader
{
public:
    explicit PlainReader(const std::vector<u8>& bytes) : m_rBytes(bytes) {}
    template <class T>
    bool Get(T& value)
    {
        // A field that ends exactly at the last byte is still read. If too few bytes remain,
        // neither the value nor the cursor changes.
        if (m_uAt + sizeof(T) > m_rBytes.size())
            return false;
        std::memcpy(&value, m_rBytes.data() + m_uAt, sizeof(T));
        m_uAt += sizeof(T);
        return true;
    }

private:
    const std::vector<u8>& m_rBytes;
    size_t m_uAt = 0;
};

// Both directions of the same fields, in the chunks' order.
template <class IO>
bool PlainSlot(IO& io, stTimeSlot& slot)
{
    // The flags travel as one byte each through locals, and any non-zero byte reads back as true.
    // When writing, the lines below just store the same flags again.
    u8 closed = slot.m_bClosed, always = slot.m_bAlwaysLocked, unlocked = slot.m_bUnlocked;
    bool ok = io(slot.m_uStartTime) && io(slot.m_uEndTime) && io(closed) && io(always) && io(unlocked) &&
              io(slot.m_dUnlockCost) && io(slot.m_dUpkeepCost);
    slot.m_bClosed = closed != 0;
    slot.m_bAlwaysLocked = always != 0;
    slot.m_bUnlocked = unlocked != 0;
    return ok;
}

// The chain stops at the first field that fails, leaving the later ones as they were. The zero in
// entrance holds the place of a reference in the stream; on reading, its value is dropped.
template <class IO>
bool PlainActivity(IO& io, stoActivity& activity)
{
    stoActivitySatisfaction& g = activity.m_Satisfaction;
    u32 entrance = 0;
    return io(activity.m_dMoneySpent) && io(activity.m_uFunScore) && PlainSlot(io, activity.m_TimeSlot) &&
           io(g.m_fSecurity) && io(g.m_fMoney) && io(g.m_fGlobalActivity) && io(g.m_fFun) && io(g.m_fWC) &&
           io(g.m_fTemperatureComfort) && io(g.m_fSatiety) && io(g.m_fEnergy) && io(entrance) &&
           io(activity.m_uAttractivenessScore);
}

template <class IO>
bool PlainDays(IO& io, oxVector<stoDayHoliday>& days, bool reading)
{
    // One variable serves both directions: it holds the list's size when writing and is
    // overwritten from the stream when reading. The list is then resized to it, so the loop below
    // covers exactly the stored days.
    u32 count = (u32)days.size();
    if (!io(count))
        return false;
    // Read into fresh entries, as the chunks' counted-list step does: an older list leaves no field.
    if (reading)
    {
        days.clear();
        days.resize(count);
    }
    for (stoDayHoliday& day : days)
    {
        u32 activities = (u32)day.m_vActivities.size();
        if (!io(activities))
            return false;
        if (reading)
        {
            day.m_vActivities.clear();
            day.m_vActivities.resize(activities);
        }
        for (stoActivity& activity : day.m_vActivities)
            if (!PlainActivity(io, activity))
                return false;
        if (!io(day.m_uDayNumber) || !io(day.m_dMoneySpent) || !io(day.m_fDaySatisfaction) ||
            !io(day.m_dMaxMoneyToSpend))
            return false;
    }
    return true;
}

// hotel and entrances are written as zeros to take up room in the stream, and what is read into
// them is dropped. The days come last because their length varies.
template <class IO>
bool PlainStay(IO& io, stoStay& stay, bool reading)
{
    stoStaySatisfaction& s = stay.m_Satisfaction;
    u32 hotel = 0;
    u32 entrances = 0;
    // The stay figure is written through its assignment, as the chunk does.
    f32 figure = s.m_fStay;
    const bool ok = io(stay.m_uArrivalTurn) && io(stay.m_uArrivalStep) && io(stay.m_uStayDayDuration) &&
                    io(stay.m_dInitialMoney) && io(stay.m_dCurrentMoney) && io(stay.m_uTotalStayFun) && io(hotel) &&
                    io(figure) && io(s.m_fHotel) && io(s.m_fMoney) && io(s.m_fFun) && io(s.m_fActivities) &&
                    io(entrances) && io(stay.m_HotelPosition.x) && io(stay.m_HotelPosition.y) &&
                    io(stay.m_HotelPosition.z) && PlainDays(io, stay.m_Planning.m_vDays, reading);
    // This runs even if the read failed: the figure then holds either the value already read or
    // the old one.
    if (reading)
        s.m_fStay = figure;
    return ok;
}

void ChunkWriteRead(benchmark::State& state)
{
    Stays& stays = TheStays();
    for (auto _ : state)
    {
        auto out = std::make_shared<oxStreamBin>();
        out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        {
            // The inner block ends the writing save before the stream's buffer is copied for
            // reading.
            cbSave save(37, 0);
            save.SetStream(out);
            for (stoStay& stay : stays.stays)
                stay.Serialize(*out, &save);
        }
        auto in = std::make_shared<oxStreamBin>();
        in->CopyFromBuffer(out->GetBuffer(), out->GetSize());
        // Reading must start at the first chunk, whatever position the copy left the stream in.
        in->Seek(0, oxStream::E_SEEK_BEGIN);
        in->SetSerializeMode(oxStreamIO::E_IO_READ);
        cbSave save(37, 0);
        save.SetStream(in);
        bool ok = true;
        for (stoStay& stay : stays.loaded)
            ok = stay.Serialize(*in, &save) && ok;
        // Done once, after every stay has been read, and as part of the measured time.
        save.ResolvePointers(true);
        benchmark::DoNotOptimize(ok);
    }
}

void PlainWriteRead(benchmark::State& state)
{
    Stays& stays = TheStays();
    for (auto _ : state)
    {
        std::vector<u8> bytes;
        PlainWriter writer(bytes);
        // Always returns true, so a write never ends a chain early. The auto& parameter takes
        // named variables only, which is why placeholders such as hotel are locals and not
        // literals.
        auto put = [&writer](auto& value) {
            writer.Put(value);
            return true;
        };
        for (stoStay& stay : stays.stays)
            PlainStay(put, stay, false);
        // Matches the copy into a second stream on the chunk side, so both pay for moving the
        // buffer.
        std::vector<u8> copy(bytes);
        PlainReader reader(copy);
        auto get = [&reader](auto& value) { return reader.Get(value); };
        bool ok = true;
        for (stoStay& stay : stays.loaded)
            ok = PlainStay(get, stay, true) && ok;
        benchmark::DoNotOptimize(ok);
    }
}
} // namespace

BENCHMARK(ChunkWriteRead)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWriteRead)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The first name is divided by the second, so a higher figure means the chunks cost more.
    return tfRunBenchmarksWithRatio(argc, argv, "ChunkWriteRead", "PlainWriteRead",
                                    "the stays' chunks over the plain fields (at most 2 expected)");
}
