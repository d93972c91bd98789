/*
 * Checks the saved form of a small company's books at three levels: the prototype section, a
 * single cash flow period and the whole company. The newest version of each is written by the
 * class's own Serialize, while older versions are put together field by field here, and both are
 * held against golden files. Each golden file is then read into an object prefilled or built apart
 * from the one written, which shows what a chunk restores and what it leaves alone. A last test
 * feeds in damaged company chunks and checks the answer, the log and the untouched state.
 */
#include <gtest/gtest.h>

#include "stoBooksWorld.h"

namespace
{
// A period with each field a different value from base.
stoCashFlowPeriod BooksPeriod(f32 base)
{
    stoCashFlowPeriod period;
    f32 value = base;
    // The order of this list fixes the bytes of the golden files: with base 1, the global upkeeps
    // get 1, the hotel sales 7 and the gross balance 11. The gross balance is just the next
    // number, not a sum of the others.
    for (f32* field :
         {&period.m_fGlobalUpkeeps, &period.m_fTimeSlotUpkeeps, &period.m_fHotelSalaries, &period.m_fActivitySalaries,
          &period.m_fBarrackSalaries, &period.m_fMiscSalaries, &period.m_fHotelSales, &period.m_fActivitySales,
          &period.m_fBarrackSales, &period.m_fMiscSales, &period.m_fGrossBalance})
    {
        *field = value;
        value += 1.0f;
    }
    return period;
}

// A period chunk of an older version, its fields in stream order.
void WritePeriodChunk(oxStreamIO& out, u16 version, const stoCashFlowPeriod& p)
{
    cbSerializeTag tag(out, version);
    // The barrack and misc fields joined in version 2, so here the hotel sales follow the activity
    // salaries directly, unlike in BooksPeriod.
    f32 v1[] = {p.m_fGlobalUpkeeps,    p.m_fTimeSlotUpkeeps, p.m_fHotelSalaries,
                p.m_fActivitySalaries, p.m_fHotelSales,      p.m_fActivitySales};
    f32 v2[] = {p.m_fBarrackSalaries, p.m_fMiscSalaries, p.m_fBarrackSales, p.m_fMiscSales};
    f32 v3 = p.m_fGrossBalance;
    for (f32& value : v1)
        out.SerializeF32(value);
    // Versions only append: 1 holds six values, 2 holds ten and 3 all eleven. The company tests
    // pass 3 for their nested periods.
    if (version >= 2)
        for (f32& value : v2)
            out.SerializeF32(value);
    if (version >= 3)
        out.SerializeF32(v3);
}

// Compares exactly, since values must pass through a stream unchanged. A field added to the period
// has to be added here too, or its loss goes unnoticed.
bool SamePeriod(const stoCashFlowPeriod& a, const stoCashFlowPeriod& b)
{
    return a.m_fGlobalUpkeeps == b.m_fGlobalUpkeeps && a.m_fTimeSlotUpkeeps == b.m_fTimeSlotUpkeeps &&
           a.m_fHotelSalaries == b.m_fHotelSalaries && a.m_fActivitySalaries == b.m_fActivitySalaries &&
           a.m_fBarrackSalaries == b.m_fBarrackSalaries && a.m_fMiscSalaries == b.m_fMiscSalaries &&
           a.m_fHotelSales == b.m_fHotelSales && a.m_fActivitySales == b.m_fActivitySales &&
           a.m_fBarrackSales == b.m_fBarrackSales && a.m_fMiscSales == b.m_fMiscSales &&
           a.m_fGrossBalance == b.m_fGrossBalance;
}

class SmallCompanyChunks : public stoBooksWorld
{
protected:
    stoCoGemTourismSmallCompany* NewBooks()
    {
        return Of<stoCoGemTourismSmallCompany>(NewEntity({"STOCOGEMTOURISMSMALLCOMPANY"}, {Upkeep(0.0f)}));
    }
    // A company whose every figure is known.
    stoCoGemTourismSmallCompany* FilledBooks()
    {
        auto* books = NewBooks();
        books->SetAccrued(7.0f, 0.25f, 11.0f, 0.75f);
        books->EditCurrentPeriod() = BooksPeriod(1.0f);
        // The reset has to stand between the two fills. It moves the first into the previous
        // period and adds it to the total; without it the second fill would simply overwrite the
        // first.
        books->ResetCashFlow(); // previous 1.., total 1.., own previous 0
        books->EditCurrentPeriod() = BooksPeriod(20.0f);
        return books;
    }
};

TEST_F(SmallCompanyChunks, SectionVersion1)
{
    stoPsGemTourismSmallCompany section;
    section.m_fUpkeepCostPerMonth = 123.5f;
    const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave&) { section.Serialize(out); });
    ExpectGolden("stoPsGemTourismSmallCompany_v1.bin", bytes);
    stoPsGemTourismSmallCompany read;
    // Reads the stored file rather than the bytes just written, so the reader is tied to the data
    // on disk.
    EXPECT_TRUE(ReadBack(Golden("stoPsGemTourismSmallCompany_v1.bin"),
                         [&](oxStreamIO& in, cbSave&) { return read.Serialize(in); }));
    EXPECT_EQ(123.5f, read.m_fUpkeepCostPerMonth);
}

// Version 3 round-trips every field; versions 2 and 1 leave the later fields as
// they were.
TEST_F(SmallCompanyChunks, PeriodVersions)
{
    const stoCashFlowPeriod written = BooksPeriod(1.5f);
    const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave&) {
        // Serialize serves both reading and writing and so needs a period it may change; the const
        // original stays as the reference.
        stoCashFlowPeriod copy = written;
        copy.Serialize(out);
    });
    ExpectGolden("stoCashFlowPeriod_v3.bin", bytes);
    const struct
    {
        u16 version;
        const char* file;
    } rows[] = {{3, "stoCashFlowPeriod_v3.bin"}, {2, "stoCashFlowPeriod_v2.bin"}, {1, "stoCashFlowPeriod_v1.bin"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.file);
        if (row.version < 3)
            ExpectGolden(row.file,
                         Written([&](oxStreamIO& out, cbSave&) { WritePeriodChunk(out, row.version, written); }));
        // Prefilled with 90 to 100, so a field the chunk lacks is told apart from a written one
        // and from zero. After version 1 the barrack salaries are still 94 and the gross balance
        // 100, while the hotel sales read 7.5.
        stoCashFlowPeriod read = BooksPeriod(90.0f);
        ASSERT_TRUE(ReadBack(Golden(row.file), [&](oxStreamIO& in, cbSave&) { return read.Serialize(in); }));
        stoCashFlowPeriod expected = written;
        const stoCashFlowPeriod kept = BooksPeriod(90.0f);
        // The two conditions add up: version 1 takes both branches, version 2 only this one.
        if (row.version < 3)
            expected.m_fGrossBalance = kept.m_fGrossBalance;
        if (row.version < 2)
        {
            expected.m_fBarrackSalaries = kept.m_fBarrackSalaries;
            expected.m_fMiscSalaries = kept.m_fMiscSalaries;
            expected.m_fBarrackSales = kept.m_fBarrackSales;
            expected.m_fMiscSales = kept.m_fMiscSales;
        }
        EXPECT_TRUE(SamePeriod(expected, read));
    }
}

// Version 5 round-trips; versions 4 to 1 restore only what they hold.
TEST_F(SmallCompanyChunks, CompanyVersions)
{
    auto* books = FilledBooks();
    const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave& save) { books->Serialize(out, &save); });
    ExpectGolden("stoCoGemTourismSmallCompany_v5.bin", bytes);
    const stoCashFlowPeriod own = books->GetOwnCurrentPeriod(), ownPrevious = books->GetOwnPreviousPeriod();
    const stoCashFlowPeriod last = books->GetLastCashFlow(), current = books->GetCurrentPeriod();
    const stoCashFlowPeriod previous = books->GetPreviousPeriod(), total = books->GetTotalPeriod();
    for (u16 version = 5; version >= 1; --version)
    {
        const std::string file = "stoCoGemTourismSmallCompany_v" + std::to_string(version) + ".bin";
        SCOPED_TRACE(file);
        if (version < 5)
            ExpectGolden(file.c_str(), Written([&](oxStreamIO& out, cbSave&) {
                             // Each later version puts its new data ahead of the older, so the
                             // blocks run from newest to oldest and the three periods of version 1
                             // come last. The nested periods keep their own version, 3, whatever
                             // the company's is.
                             cbSerializeTag tag(out, version);
                             f32 upkeep = 7.0f, upkeepCarry = 0.25f;
                             if (version >= 4)
                             {
                                 out.SerializeF32(upkeep);
                                 out.SerializeF32(upkeepCarry);
                             }
                             if (version >= 3)
                             {
                                 WritePeriodChunk(out, 3, own);
                                 WritePeriodChunk(out, 3, ownPrevious);
                             }
                             if (version >= 2)
                                 WritePeriodChunk(out, 3, last);
                             for (const stoCashFlowPeriod* p : {&current, &previous, &total})
                                 WritePeriodChunk(out, 3, *p);
                         }));
        auto* read = NewBooks();
        // Differs from the written 7, 0.25, 11 and 0.75, so an amount the chunk lacks shows as
        // kept. Version 4 restores the upkeep pair but leaves the salaries at 2 and 0.5.
        read->SetAccrued(1.0f, 0.5f, 2.0f, 0.5f);
        ASSERT_TRUE(
            ReadBack(Golden(file.c_str()), [&](oxStreamIO& in, cbSave& save) { return read->Serialize(in, &save); }));
        EXPECT_TRUE(SamePeriod(current, read->GetCurrentPeriod()));
        EXPECT_TRUE(SamePeriod(previous, read->GetPreviousPeriod()));
        EXPECT_TRUE(SamePeriod(total, read->GetTotalPeriod()));
        // Unlike the accrued amounts, a period the chunk lacks is expected to be a default one.
        EXPECT_TRUE(SamePeriod(version >= 2 ? last : stoCashFlowPeriod(), read->GetLastCashFlow()));
        EXPECT_TRUE(SamePeriod(version >= 3 ? own : stoCashFlowPeriod(), read->GetOwnCurrentPeriod()));
        EXPECT_EQ(version >= 4 ? 7.0f : 1.0f, read->GetAccruedUpkeep());
        EXPECT_EQ(version >= 4 ? 0.25f : 0.5f, read->GetUpkeepCarry());
        EXPECT_EQ(version >= 5 ? 11.0f : 2.0f, read->GetAccruedSalaries());
        EXPECT_EQ(version >= 5 ? 0.75f : 0.5f, read->GetSalaryCarry());
        if (version == 5)
        {
            // Writing the company again also covers what has no check above, such as its own
            // previous period.
            EXPECT_EQ(bytes, Written([&](oxStreamIO& out, cbSave& save) { read->Serialize(out, &save); }));
        }
    }
}

// Damaged chunks are logged and change nothing; a carry outside [0, 1) reads as 0.
TEST_F(SmallCompanyChunks, DamagedChunks)
{
    auto* books = FilledBooks();
    const std::vector<u8> good = Written([&](oxStreamIO& out, cbSave& save) { books->Serialize(out, &save); });
    // Twenty bytes are five f32 values, less than one period, so all the earlier data is intact
    // and must still not be applied.
    std::vector<u8> cut(good.begin(), good.end() - 20);
    std::vector<u8> newer = good;
    newer[0] = 6; // the chunk's version, its first byte
    const std::vector<u8> wideCarry = Written([&](oxStreamIO& out, cbSave&) {
        cbSerializeTag tag(out, 5);
        // Amounts of 3 and 2, each followed by its carry: 4.5 lies above the range and -0.5 below
        // it.
        f32 values[] = {3.0f, 4.5f, 2.0f, -0.5f};
        for (f32& value : values)
            out.SerializeF32(value);
        for (int i = 0; i < 6; ++i)
            WritePeriodChunk(out, 3, BooksPeriod(1.0f));
    });
    struct Row
    {
        const char* name;
        const std::vector<u8>* bytes;
        bool ok;
        // The expected carries: 0.5 is the value set before the read, so it means untouched, and 0
        // means replaced.
        f32 salaryCarry;
        f32 upkeepCarry;
    };
    const Row rows[] = {
        {"cut short", &cut, false, 0.5f, 0.5f},
        {"newer", &newer, false, 0.5f, 0.5f},
        {"carries out of range", &wideCarry, true, 0.0f, 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_pLog->Clear();
        auto* read = NewBooks();
        read->SetAccrued(1.0f, 0.5f, 2.0f, 0.5f);
        // ReadBack is not used because it also demands that every byte is consumed; here the
        // answer of Serialize alone counts.
        auto in = ReaderOfBytes(*row.bytes);
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        EXPECT_EQ(row.ok, read->Serialize(*in, &save));
        // Holds for the accepted row too: a carry out of range is logged although the read
        // succeeds.
        EXPECT_LE(1u, m_pLog->Count(oxLogType_ERROR));
        EXPECT_EQ(row.salaryCarry, read->GetSalaryCarry());
        EXPECT_EQ(row.upkeepCarry, read->GetUpkeepCarry());
        if (!row.ok)
        {
            EXPECT_EQ(1.0f, read->GetAccruedUpkeep());
            EXPECT_TRUE(SamePeriod(stoCashFlowPeriod(), read->GetCurrentPeriod()));
        }
    }
}
} // namespace
