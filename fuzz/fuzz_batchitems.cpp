// The texts of the update items: the first byte picks one of the five item
// records, the rest is the text it reads. What was read is written and read
// again, and must give the same record and the same text again.
#include <string>

#include "tfFuzzSupport.h"
#include "upcBatchItems.h"

namespace
{
bool ItemsSame(const upcItemPlayerConnection& a, const upcItemPlayerConnection& b)
{
    return a.m_strPlayerName == b.m_strPlayerName;
}
bool ItemsSame(const upcItemCityCreate& a, const upcItemCityCreate& b)
{
    return a.m_uCityId == b.m_uCityId && a.m_uSlotId == b.m_uSlotId && a.m_strPlayerName == b.m_strPlayerName &&
           a.m_strCityName == b.m_strCityName && a.m_strLevel == b.m_strLevel;
}
bool ItemsSame(const upcItemCityDelete& a, const upcItemCityDelete& b) { return a.m_uCityId == b.m_uCityId; }
bool ItemsSame(const upcItemTradingContract& a, const upcItemTradingContract& b)
{
    return a.m_uSrcCityId == b.m_uSrcCityId && a.m_uDstCityId == b.m_uDstCityId && a.m_uVolume == b.m_uVolume &&
           a.m_uMode == b.m_uMode;
}
bool ItemsSame(const upcItemCityPopulation& a, const upcItemCityPopulation& b)
{
    return a.m_uCityId == b.m_uCityId && a.m_uCityPopulation == b.m_uCityPopulation;
}

template <class T>
void ItemsCheck(const std::string& text)
{
    T item;
    item.DeserializeFromBuffer(text);
    std::string written;
    item.SerializeToBuffer(written);
    T back;
    back.DeserializeFromBuffer(written);
    TF_FUZZ_CHECK(ItemsSame(item, back));
    std::string again;
    back.SerializeToBuffer(again);
    TF_FUZZ_CHECK(again == written);
}

using ItemsReader = void (*)(const std::string&);
const ItemsReader kItemReaders[] = {&ItemsCheck<upcItemPlayerConnection>, &ItemsCheck<upcItemCityCreate>,
                                    &ItemsCheck<upcItemCityDelete>, &ItemsCheck<upcItemTradingContract>,
                                    &ItemsCheck<upcItemCityPopulation>};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    kItemReaders[data[0] % (sizeof(kItemReaders) / sizeof(kItemReaders[0]))](text);
    return 0;
}
