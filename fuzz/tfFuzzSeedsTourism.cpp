// Seeds of fuzz_tourism (the tourism chunks kept as golden files) and of
// fuzz_siminfo (the shipped message catalogue).
#include <string>

#include "tfFuzzSupport.h"

// Feeds three harnesses. fuzz_tourism gets seeds 0 to 27, fuzz_tourstaff gets 0 to 15, and
// fuzz_siminfo gets a single seed.
void tfFuzzTourismSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    const struct
    {
        // Stored as a raw byte and not as a digit: 10 becomes the one byte with value 10. It must
        // match the reader that the harness picks for that value.
        char reader;
        const char* file;
    } files[] = {
        {0, "tourist_manager_legacy_v10.bin"},
        {0, "tourist_manager_legacy_v8.bin"},
        {0, "tourist_manager_legacy_v7.bin"},
        {0, "tourist_manager_legacy_v3.bin"},
        {1, "worker_info_v1.bin"},
        {3, "stoCoTouristHotel_v5.bin"},
        {3, "stoCoTouristHotel_v4.bin"},
        {3, "stoCoTouristHotel_v1.bin"},
        {4, "stoCoTourist_v3.bin"},
        {4, "stoCoTourist_v1.bin"},
        {4, "stoCoTourist_v0.bin"},
        {5, "stoPsTouristActivity_v6.bin"},
        {5, "stoPsTouristActivity_v3.bin"},
        {5, "stoPsTouristActivity_v1.bin"},
        {6, "stoCoTouristActivity_v15.bin"},
        {6, "stoCoTouristActivity_v7.bin"},
        {6, "stoCoTouristActivity_v3.bin"},
        {7, "stoTimeSlotActivity_v5.bin"},
        {9, "stoPsParkEntrance_v1.bin"},
        {10, "stoCoParkEntrance_v3.bin"},
        {10, "stoCoParkEntrance_v2.bin"},
        {10, "stoCoParkEntrance_v1.bin"},
        {11, "stoPsGemDomain_v2.bin"},
        {11, "stoPsGemDomain_v1.bin"},
        {12, "stoCoGemDomain_v1.bin"},
    };
    // The table has 25 rows, so the seeds added by hand after the loop start at 25. Reordering
    // rows renumbers the seeds.
    int n = 0;
    for (const auto& f : files)
    {
        const std::string path = std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/SimTourist/tests/data/") + f.file;
        // The reader byte is put in front of the stored file, whose own bytes are passed on
        // unchanged.
        seed("fuzz_tourism", n++, std::string(1, f.reader) + tfFuzzReadFile(path.c_str()));
    }
    // Reader 8 gets a design file as text, which lies outside the test data folder and so is not
    // in the table.
    seed("fuzz_tourism", n++,
         std::string(1, 8) + tfFuzzReadFile(TF_SOURCE_DIR "/Data/Design/Gem/Activity/GemActivity_beach_bar.class"));
    // Reader 13 takes an entity as text. This one holds a park entrance, and the next seed gives
    // the same reader a gem domain instead.
    seed("fuzz_tourism", n++,
         std::string(1, 13) + "<Entity><ParkEntrance><MaxTourist>5</MaxTourist><DomainInfo><Enabled>1</Enabled>"
                              "<ParentDomain>North</ParentDomain></DomainInfo></ParkEntrance></Entity>");
    // The values include zeros beside non-zero ones, such as 1, 0, 0 and 2 for the additional
    // workers.
    seed("fuzz_tourism", n++,
         std::string(1, 13) + "<Entity><GemDomain><Name>North</Name><Activity><UpkeepIncreasePercentage>1"
                              "</UpkeepIncreasePercentage><TouristPercentage>0</TouristPercentage><TrackPercentage>"
                              "5</TrackPercentage><AdditionnalWorkers><T1>1</T1><T2>0</T2><T3>0</T3><T4>2</T4>"
                              "</AdditionnalWorkers></Activity></GemDomain></Entity>");
    // Reader numbers here belong to fuzz_tourstaff and are separate from the table above: 3 there
    // is a hotel chunk, 3 here a job provider chunk. Readers 4, 7 and 10 are missing because they
    // take text and follow below.
    const struct
    {
        char reader;
        const char* file;
    } staff[] = {
        {0, "stoPsGemTourismJobProvider_v1.bin"}, {0, "stoGemTourismJobType_v1.bin"},
        {3, "stoCoGemTourismJobProvider_v5.bin"}, {3, "stoCoGemTourismJobProvider_v3.bin"},
        {3, "stoCoGemTourismJobProvider_v1.bin"}, {5, "stoPsGemTourismWorker_v1.bin"},
        {6, "stoCoGemTourismWorker_v1.bin"},      {8, "stoPsWorkerBarrack_v1.bin"},
        {9, "stoBarrackTypeProto_v1.bin"},        {11, "stoBarrackWorkerType_v1.bin"},
        {12, "stoCoWorkerBarrack_v3.bin"},        {12, "stoCoWorkerBarrack_v2.bin"},
        {12, "stoCoWorkerBarrack_v1.bin"},
    };
    // Numbers count per harness, so the counter starts again at 0.
    n = 0;
    for (const auto& f : staff)
    {
        const std::string path = std::string(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/SimTourist/tests/data/") + f.file;
        seed("fuzz_tourstaff", n++, std::string(1, f.reader) + tfFuzzReadFile(path.c_str()));
    }
    // Type1 sets both values while Type2 leaves out Auto, which covers a missing element.
    seed("fuzz_tourstaff", n++,
         std::string(1, 4) + "<Class><GemTourismJobProvider><Types><Type1><MaxJobs>3</MaxJobs><Auto>2</Auto></Type1>"
                             "<Type2><MaxJobs>1</MaxJobs></Type2></Types></GemTourismJobProvider></Class>");
    seed("fuzz_tourstaff", n++,
         std::string(1, 7) + tfFuzzReadFile(TF_SOURCE_DIR "/Data/Design/Gem/GemTourismWorkerT2.class"));
    seed("fuzz_tourstaff", n++,
         std::string(1, 10) + "<Class><WorkerBarrack><Types><Type1><MaxWorkers>10</MaxWorkers></Type1><Type2>"
                              "<MaxWorkers>5</MaxWorkers></Type2></Types></WorkerBarrack></Class>");
    // The catalogue is passed as it is, with no reader byte in front.
    seed("fuzz_siminfo", 0, tfFuzzReadFile(TF_SOURCE_DIR "/Data/Config/MessagesInfo.xml"));
}
