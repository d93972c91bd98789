// The city history's chunk byte for byte: the current layout written and read
// back, the older step layouts read, and damaged chunks refused.
#include <gtest/gtest.h>

#include <functional>

#include "scCityHistoryTestSupport.h"
#include "scHistoCity.h"
#include "scHistoryManager.h"

namespace
{
// Builds history chunks, either through the live classes or by hand, and checks what loading makes
// of them. FillStep supplies the values, List writes a counted list, and WriteOldHistory combines
// both to lay out a step as version 0, 1 or 2 stored it. The tests then load such bytes into a
// fresh city, or a history manager, and check the result, the loaded members and the logged
// errors. Member order and the scopes of the cbSerializeTag objects define the layout, so moving a
// line or a brace changes the bytes.
class CityHistoryGolden : public sbSimTest
{
protected:
    // A step with one or two entries in every list, each value its own.
    static void FillStep(scHistoStep& step)
    {
        step.Resource.resize(1);
        step.Resource[0].ResourceName = "wood";
        step.Resource[0].QtyProduced = 12;
        // The fractions set in this function, such as 3.5, -2.25 and 12.5, are exact in binary, so
        // the tests can compare them after a load without a tolerance.
        step.Resource[0].UnitaryPrice = 3.5;
        step.Resource[0].HealthState = 2;
        step.Contract.resize(1);
        step.Money.Cash = 1500.0;
        step.Money.AvgCashFlowThisTurn = -2.25;
        step.Money.ResourceTotalQtyOffer = 9;
        step.TouristAll.NbTourist = 6;
        step.TouristAll.Satisfaction.Stay = 40.0f;
        step.TouristRichness.resize(2);
        step.TouristRichness[1].HotelSlotCount = 4;
        step.CitizenAll.NbCitizen = 30;
        step.CitizenAll.Satisfaction.SetLayer("Noise", 12.5f);
        step.CitizenRichness.resize(2);
        step.CitizenRichness[0].NbCitizen = 12;
        step.CitizenRichness[1].TotalIncomeTax = 8.75;
        step.FirmsType.resize(2);
        step.FirmsType[0].m_uNbFirm = 3;
        step.FirmsType[1].m_uNbZAC = 2;
        step.FirmsAll.m_uNbZAC = 5;
        step.FirmsAll.m_dSales = 125.5;
    }
    // Writes a u32 count, then the items in order. The list is taken by value because the items
    // are serialized through non-const references, while the callers hand over temporaries as well
    // as named vectors.
    template <class T>
    static void List(oxStreamIO& s, std::vector<T> items)
    {
        u32 count = (u32)items.size();
        s.SerializeU32(count);
        for (T& item : items)
            item.Serialize(s);
    }
    // A history chunk holding a step of version v; the excess members hold 999.
    static void WriteOldHistory(oxStreamIO& s, u16 v)
    {
        scHistoStep step;
        FillStep(step);
        cbSerializeTag history(s, 1);
        {
            // This tag lives in its own block so that the step chunk closes before the globals and
            // the turn count, which belong to the enclosing history chunk.
            cbSerializeTag chunk(s, v);
            List(s, std::vector<scHistoResourceData>(step.Resource.begin(), step.Resource.end()));
            List(s, std::vector<scHistoContract>(1));
            step.Money.Serialize(s);
            if (v == 0)
            {
                // Version 0 alone has this nested chunk between the money and the tourists. A
                // reader that does not pass over it takes TouristAll from the wrong place, and the
                // check for 6 tourists fails.
                cbSerializeTag unread(s, 3);
                u32 junk = 0x5A5A5A5Au;
                s.SerializeU32(junk);
            }
            step.TouristAll.Serialize(s);
            if (v == 0)
            {
                // The excess list has one entry and the real one two, so a reader that keeps the
                // wrong list fails on the size before any value is compared.
                std::vector<scHistoTourist> excess(1);
                excess[0].NbTourist = 999;
                List(s, excess);
            }
            List(s, std::vector<scHistoTourist>(step.TouristRichness.begin(), step.TouristRichness.end()));
            step.CitizenAll.Serialize(s);
            if (v <= 1)
            {
                // Versions 0 and 1 carry this list ahead of the real one. Its three entries
                // against the real two again give a mix-up away by size.
                std::vector<scHistoCitizen> excess(3);
                excess[0].NbCitizen = 999;
                List(s, excess);
            }
            List(s, std::vector<scHistoCitizen>(step.CitizenRichness.begin(), step.CitizenRichness.end()));
            if (v >= 1)
            {
                List(s, std::vector<scHistoFirm>(step.FirmsType.begin(), step.FirmsType.end()));
                if (v <= 2)
                {
                    // Versions 1 and 2 store one more firm record before FirmsAll. Taking it for
                    // the total would give 999 instead of 5.
                    scHistoFirm excess;
                    excess.m_uNbZAC = 999;
                    excess.Serialize(s);
                }
                step.FirmsAll.Serialize(s);
            }
        }
        scHistoGlobals globals;
        globals.CurrentTurn = 4;
        globals.Serialize(s);
        // The history ends with its count of past turns; zero means that no turn records follow.
        u32 turns = 0;
        s.SerializeU32(turns);
    }
};
} // namespace

TEST_F(CityHistoryGolden, TheHistoryChunkRoundTripsByteForByte)
{
    tfRecordingLog log;
    scHistoCity city;
    city.Init();
    FillStep(*city.GetCurrentStep());
    city.GetGlobals().CurrentTurn = 4;
    city.GetGlobals().CurrentStep = 2;
    // One past turn with one step of its own makes the chunk cover the nested steps as well as the
    // current one.
    city.GetTurns().resize(1);
    city.GetTurns()[0].TurnNumber = 3;
    city.GetTurns()[0].Step.resize(1);
    city.GetTurns()[0].Step[0].Money.Cash = 77.0;
    auto out = NewWriter();
    ASSERT_TRUE(city.Serialize(*out));
    tfExpectGolden(scGoldenPath("city_history_v1.bin"), BytesOf(*out));

    scHistoCity loaded;
    loaded.Init();
    // Loading starts from the stored golden file, not from the bytes just written, so the reader
    // is held to the fixed layout independently of the writer.
    auto in = scReadGolden("city_history_v1.bin");
    ASSERT_TRUE(loaded.Serialize(*in));
    EXPECT_EQ(in->GetSize(), in->Tell());
    const scHistoStep& step = *loaded.GetCurrentStep();
    EXPECT_STREQ("wood", step.Resource[0].ResourceName.c_str());
    EXPECT_EQ(12.5f, *step.CitizenAll.Satisfaction.FindLayer("Noise"));
    EXPECT_EQ(2u, step.FirmsType[1].m_uNbZAC);
    EXPECT_EQ(2u, loaded.GetGlobals().CurrentStep);
    ASSERT_EQ(1u, loaded.GetTurns().size());
    EXPECT_EQ(3u, loaded.GetTurns()[0].TurnNumber);
    EXPECT_EQ(77.0, loaded.GetTurns()[0].Step[0].Money.Cash);
    auto again = NewWriter();
    ASSERT_TRUE(loaded.Serialize(*again));
    // Writing the loaded city again also covers the members that the checks above do not name: a
    // value lost in loading would change these bytes.
    EXPECT_EQ(BytesOf(*out), BytesOf(*again));
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
}

TEST_F(CityHistoryGolden, OlderStepsDropTheirExcessAndVersionZeroKeepsTheFirms)
{
    const struct
    {
        u16 version;
        const char* file;
        u32 firmsAll;
        size_t firmTypes;
    } cases[] = {
        {2, "city_history_step_v2.bin", 5, 2},
        {1, "city_history_step_v1.bin", 5, 2},
        {0, "city_history_step_v0.bin", 77, 1},
    };
    for (const auto& c : cases)
    {
        tfRecordingLog log;
        scReadOldGolden(
            c.file, [&](oxStreamIO& s) { WriteOldHistory(s, c.version); },
            [&](oxStreamIO& s) {
                scHistoCity city;
                city.Init();
                // These presets show whether loading touched the firms. Version 0 stores none, so
                // 77 and the single type must survive; versions 1 and 2 must replace them with 5
                // and 2.
                city.GetCurrentStep()->FirmsAll.m_uNbZAC = 77;
                city.GetCurrentStep()->FirmsType.resize(1);
                EXPECT_TRUE(city.Serialize(s));
                const scHistoStep& step = *city.GetCurrentStep();
                EXPECT_EQ(c.firmsAll, step.FirmsAll.m_uNbZAC);
                EXPECT_EQ(c.firmTypes, step.FirmsType.size());
                // A failed ASSERT here leaves just the lambda, so the log checks after the call
                // still run. It also guards the indexing on the next line.
                ASSERT_EQ(2u, step.CitizenRichness.size());
                EXPECT_EQ(12u, step.CitizenRichness[0].NbCitizen);
                ASSERT_EQ(2u, step.TouristRichness.size());
                EXPECT_EQ(4u, step.TouristRichness[1].HotelSlotCount);
                EXPECT_EQ(6u, step.TouristAll.NbTourist);
                EXPECT_EQ(1500.0, step.Money.Cash);
                EXPECT_EQ(4u, city.GetGlobals().CurrentTurn);
            });
        EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
        if (const tfRecordingLog::Record* error = log.Last(oxLogType_ERROR))
            ADD_FAILURE() << error->m_sModule << ": " << error->m_sText;
    }
}

TEST_F(CityHistoryGolden, DamagedHistoriesAnswerFalse)
{
    const struct
    {
        const char* name;
        std::function<void(oxStreamIO&)> write;
    } cases[] = {
        {"a list count past the chunk",
         [](oxStreamIO& s) {
             cbSerializeTag history(s, 1);
             cbSerializeTag step(s, 3);
             // The step chunk closes right after this count of 536,870,912, with no entry behind
             // it, so loading must fail instead of trusting the number.
             u32 count = 0x20000000u;
             s.SerializeU32(count);
         }},
        {"a turn count past the chunk",
         [](oxStreamIO& s) {
             cbSerializeTag history(s, 1);
             // A complete step and globals come first, so loading gets as far as the turn count
             // before it meets the damage.
             scHistoStep step;
             step.Serialize(s);
             scHistoGlobals globals;
             globals.Serialize(s);
             u32 turns = 0x08000000u;
             s.SerializeU32(turns);
         }},
        {"a newer history",
         [](oxStreamIO& s) {
             cbSerializeTag history(s, 9);
             u32 word = 1;
             s.SerializeU32(word);
         }},
        {"a cut stream",
         [](oxStreamIO& s) {
             // The history chunk closes after the step, where the globals and the turn count would
             // follow.
             cbSerializeTag history(s, 1);
             scHistoStep step;
             step.Serialize(s);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        tfRecordingLog log;
        auto out = NewWriter();
        c.write(*out);
        // The marker sits directly behind the closed history chunk. Reading it back after the
        // refusal proves that the stream was left at the chunk's end, ready for whatever follows.
        u32 marker = 0xFACEu;
        out->SerializeU32(marker);
        auto in = ReaderOf(*out);
        scHistoCity city;
        city.Init();
        // Starting with one turn lets the last check accept a list that was kept or emptied, but
        // not one that grew from the damaged count.
        city.GetTurns().resize(1);
        EXPECT_FALSE(city.Serialize(*in));
        u32 after = 0;
        in->SerializeU32(after);
        // The name is wrapped in a std::string to compare text, not pointers. The cut stream is
        // held just to the false result and the bound on the turns.
        if (std::string(c.name) != "a cut stream")
        {
            EXPECT_EQ(marker, after);
            EXPECT_LE(1u, log.Count(oxLogType_ERROR));
        }
        EXPECT_LE(city.GetTurns().size(), 1u);
    }
}

TEST_F(CityHistoryGolden, TheHistoryManagerPassesAFailureOn)
{
    cbSave save(E_SAVE_VERSION, 0);
    scHistoryManager history;
    ASSERT_TRUE(history.Init());
    auto out = NewWriter();
    {
        // The three tags nest as manager, city and step, and the end of the block closes them
        // before the bytes are read. The oversized list count thus lies two levels below the
        // manager, whose SceneSerialize must still return false.
        cbSerializeTag chunk(*out, 2);
        cbSerializeTag city(*out, 1);
        cbSerializeTag step(*out, 3);
        u32 count = 0x20000000u;
        out->SerializeU32(count);
    }
    auto in = ReaderOf(*out);
    tfRecordingLog log;
    EXPECT_FALSE(history.SceneSerialize(*in, save));
    EXPECT_LE(1u, log.Count(oxLogType_ERROR));
    history.Exit();
}
