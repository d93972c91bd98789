// The culture readers. The first byte picks one: 0 a culture file, 1 a building
// prototype file (its CITIZENHOME, JOBPROVIDER and CULTURE sections), 2 a stored value
// table, 3 a stored JOBPROVIDER section, 4 a stored culture component. What reads is
// written again and reads back to the same bytes.
#include <memory>
#include <string>
#include <vector>

#include "oxStreamBin.h"
#include "scuConfigCulture.h"
#include "scuCultureValueTable.h"
#include "tfFuzzCultures.h"

namespace
{
// Builds a stream over a copy of the bytes, rewound and switched to reading, so Serialize starts
// at the first byte.
std::shared_ptr<oxStreamBin> CultureReader(const u8* data, size_t size)
{
    auto stream = std::make_shared<oxStreamBin>();
    // A one-byte input leaves nothing after its selector, so size can be zero here and the stream
    // then stays empty.
    if (size)
        stream->CopyFromBuffer(data, (u32)size);
    stream->Seek(0, oxStream::E_SEEK_BEGIN);
    stream->SetSerializeMode(oxStreamIO::E_IO_READ);
    return stream;
}

// Returns a copy of the written bytes, which outlives the local stream. The culture component's
// Serialize takes a second argument, null here; if constexpr drops the branch whose call would not
// fit Object.
template <class Object>
std::vector<u8> CultureWrite(Object& object)
{
    auto stream = std::make_shared<oxStreamBin>();
    stream->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    if constexpr (std::is_same_v<Object, scuCoCulture>)
        object.Serialize(*stream, nullptr);
    else
        object.Serialize(*stream);
    return std::vector<u8>(stream->GetBuffer(), stream->GetBuffer() + stream->GetSize());
}

template <class Object>
bool CultureRead(Object& object, const u8* data, size_t size)
{
    auto in = CultureReader(data, size);
    if constexpr (std::is_same_v<Object, scuCoCulture>)
        return object.Serialize(*in, nullptr);
    else
        return object.Serialize(*in);
}

// Reads, and when that works writes, reads the written bytes and writes them again.
template <class Object>
void CultureRoundTrip(const u8* data, size_t size)
{
    // The comparison is between the two writes, never with the input, so input bytes that are read
    // but written differently are no failure. The second object starts fresh, so a value the write
    // left out cannot linger from the first read and hide the loss.
    Object first;
    if (!CultureRead(first, data, size))
        return;
    const std::vector<u8> written = CultureWrite(first);
    Object again;
    TF_FUZZ_CHECK(CultureRead(again, written.data(), written.size()));
    TF_FUZZ_CHECK(CultureWrite(again) == written);
}

void CultureFile(tfFuzzCultureWorld&, const std::string& text)
{
    oxXML document;
    // Parse gets no length, so it depends on the terminator that the std::string copy adds to the
    // raw input.
    if (!document.Parse(text.c_str()) || !document.GetFirstChild())
        return;
    scuConfigCulture config;
    config.ReadXML(document.GetFirstChild(), "fuzz.xml");
    TF_FUZZ_CHECK(config.m_vSensitivityByVehicle.size() == 8);
    // Also exercises the copy constructor, comparing the requirement points.
    scuConfigCulture copy(config);
    TF_FUZZ_CHECK(copy.m_vRequirementPoints == config.m_vRequirementPoints);
}

void PrototypeFile(tfFuzzCultureWorld& world, const std::string& text)
{
    oxXML document;
    if (!document.Parse(text.c_str()))
        return;
    document.SetFileName("fuzz.class");
    // The sections are declared after the document and so are destroyed before it.
    std::unique_ptr<cePrototypeSection> home(world.homes.CreateSection(&document, nullptr));
    std::unique_ptr<cePrototypeSection> jobs(world.jobs.CreateSection(&document, nullptr));
    std::unique_ptr<cePrototypeSection> culture(world.sections.CreateSection(&document, nullptr));
    const sczPsJobProvider& provider = static_cast<const sczPsJobProvider&>(*jobs);
    TF_FUZZ_CHECK(provider.GetMaxJobValues().size() >= 4);
    TF_FUZZ_CHECK(provider.GetMainCultureIndex() < provider.GetMaxJobValues().size() ||
                  provider.GetMainCultureIndex() == 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzCultureWorld& world = tfFuzzCultures();
    if (size == 0)
        return 0;
    // The remainder lets every byte value pick a reader: 7 gives 2, the value tables, and 255
    // gives 0, the culture file.
    const u8 kind = data[0] % 5;
    ++data;
    --size;
    switch (kind)
    {
    case 0:
        CultureFile(world, std::string((const char*)data, size));
        break;
    case 1:
        PrototypeFile(world, std::string((const char*)data, size));
        break;
    case 2:
        // Both element types read the same bytes, each with its own pair of objects.
        CultureRoundTrip<scuCultureValueTableU32>(data, size);
        CultureRoundTrip<scuCultureValueTableF32>(data, size);
        break;
    case 3:
        CultureRoundTrip<sczPsJobProvider>(data, size);
        break;
    default:
        CultureRoundTrip<scuCoCulture>(data, size);
        break;
    }
    return 0;
}
