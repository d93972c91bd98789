// Log configuration: the input is a configuration file. It names, numbers, rotates and
// deletes log files where its names point, so this runs only inside a scratch folder with
// HOME and the XDG folders pointed there (tools/fuzz.sh). A line is then logged and
// flushed through whatever configuration took.
#include "oxLog.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    tfFuzzWriteFile("fuzz.cfg", data, size);
    oxLog log; // the process log while it lives
    log.LoadConfig("fuzz.cfg");
    OX_ERROR("CORE", "fuzz line");
    log.FlushFiles();
    return 0;
}
