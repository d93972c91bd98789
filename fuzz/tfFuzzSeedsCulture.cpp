// Seeds of fuzz_culture, made by the culture readers' own writers and files.
#include <memory>
#include <string>

#include "oxStreamBin.h"
#include "scuCultureValueTable.h"
#include "tfFuzzCultures.h"

namespace
{
// Makes five inputs for fuzz_culture: two XML texts, then three binary chunks that are serialized
// into a memory stream on the spot. For a chunk, a fresh stream is put in write mode, the object
// or field is written to it, and the bytes are copied out behind the kind byte. The kind byte
// never enters the stream itself, and here it equals the seed number.
std::string CultureSeedBytes(char kind, oxStreamBin& stream)
{
    // The explicit size keeps the zero bytes of binary data; as a C string the chunk would end at
    // the first one.
    return std::string(1, kind) + std::string((const char*)stream.GetBuffer(), stream.GetSize());
}
std::shared_ptr<oxStreamBin> CultureSeedWriter()
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    return out;
}
} // namespace

void tfFuzzCultureSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    tfFuzzCultures();
    seed("fuzz_culture", 0,
         std::string(1, 0) +
             "<Culture><Index>1</Index><Name>N</Name><Richness>2</Richness><StandardSalary>1500</StandardSalary>"
             "<DebugColor>1,2,3</DebugColor><Immigration><NbByTurn>4</NbByTurn><Requirement>"
             "<CityCultureSatisfaction CitizenMax=\"100\" Val=\"0.5\"/></Requirement></Immigration>"
             "<VehicleSensitivity><Car>1.5</Car></VehicleSensitivity><VehicleTimePenalty><Bus>30</Bus>"
             "</VehicleTimePenalty><AllowedStartVehicle><Pedestrian/><Metro/></AllowedStartVehicle></Culture>");
    seed("fuzz_culture", 1,
         std::string(1, 1) +
             "<Building><Tag>residential, T2</Tag><CitizenHome><MaxCitizen>8</MaxCitizen><Richness>2</Richness>"
             "</CitizenHome><JobProvider><MaxJobPerCulture><Harbour>4</Harbour><Summit>2</Summit></MaxJobPerCulture>"
             "<JobAttractivityPerCulture><Uplands>0.5</Uplands></JobAttractivityPerCulture></JobProvider>"
             "<Culture/></Building>");
    {
        // Each chunk has its own block, so no stream carries over bytes from the one before.
        scuCultureValueTableU32 table;
        table.GetValues() = {3, 0, 7, 1};
        auto out = CultureSeedWriter();
        table.Serialize(*out);
        seed("fuzz_culture", 2, CultureSeedBytes(2, *out));
    }
    {
        sczPsJobProvider jobs;
        jobs.GetMaxJobTable().GetValues() = {1, 2, 3, 4};
        jobs.GetAttractivityTable().GetValues() = {0.5f, 0.0f, 0.0f, 0.25f};
        jobs.SetMaxJob(10);
        auto out = CultureSeedWriter();
        jobs.Serialize(*out);
        seed("fuzz_culture", 3, CultureSeedBytes(3, *out));
    }
    {
        // The inner braces end the tag's lifetime before the bytes are copied, so anything it
        // still does to the stream on destruction is part of the seed.
        auto out = CultureSeedWriter();
        {
            cbSerializeTag tag(*out, 1);
            u32 culture = 2;
            out->SerializeU32(culture);
        }
        seed("fuzz_culture", 4, CultureSeedBytes(4, *out));
    }
}
