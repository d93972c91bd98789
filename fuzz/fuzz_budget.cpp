// Save chunks of the budget accounts. The first byte picks the reader: 0 a
// category, 1 a budget account with categories, 2 the city account, 3 a credit
// account, 4 one loan. The rest is the chunk. Whatever reads is written again
// and must read back to the same bytes.
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "cbSave.h"
#include "cmNameRegistry.h"
#include "mpPropertyManager.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "scBudgetAccount.h"
#include "scCityAccount.h"
#include "scCreditAccount.h"
#include "tfFuzzSupport.h"

namespace
{
const char* const kFuzzBudgetDesign = "<Budget><Money>900</Money><Categories>"
                                      "<Category>TAX<Type>INCOME</Type><SubCategory>R1</SubCategory></Category>"
                                      "<Category>COST<Type>EXPENSE</Type></Category></Categories></Budget>";
const char* const kFuzzCityDesign =
    "<Budget><Categories><Category>CITIZENTAX<Type>INCOME</Type><SubCategory>R1</SubCategory></Category>"
    "<Category>DEBT<Type>EXPENSE</Type></Category></Categories><City><InitTaxPercent><OnCitizenSalary>10"
    "</OnCitizenSalary></InitTaxPercent></City><Credit><AllowedLoan1><RepaymentNbTurn>3</RepaymentNbTurn>"
    "</AllowedLoan1></Credit></Budget>";

// The process state every input starts from: the log, the string table, the
// property manager and the design files of the two accounts (made once).
void FuzzBudgetSetUp()
{
    tfFuzzSetUp();
    static bool s_bReady = false;
    if (s_bReady)
        return;
    s_bReady = true;
    if (!mpPropertyManager::s_GetInstance())
        mpPropertyManager::Create(false);
    std::filesystem::create_directories("Data/Design/Budget");
    tfFuzzWriteFile("Data/Design/Budget/Golden.xml", kFuzzBudgetDesign, std::strlen(kFuzzBudgetDesign));
    tfFuzzWriteFile("Data/Design/Budget/City.xml", kFuzzCityDesign, std::strlen(kFuzzCityDesign));
}

std::shared_ptr<oxStreamBin> FuzzReader(const void* bytes, u32 size)
{
    auto stream = std::make_shared<oxStreamBin>();
    if (size)
        stream->CopyFromBuffer(bytes, size);
    stream->Seek(0, oxStream::E_SEEK_BEGIN);
    stream->SetSerializeMode(oxStreamIO::E_IO_READ);
    return stream;
}

// Writes with write, reads that back with read, and writes the result again: the same bytes.
template <class Write, class Read>
void FuzzRoundTrip(Write write, Read read)
{
    oxStreamBin first;
    first.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(write(first));
    auto in = FuzzReader(first.GetBuffer(), first.GetSize());
    TF_FUZZ_CHECK(read(*in));
    oxStreamBin second;
    second.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(write(second));
    TF_FUZZ_CHECK(first.GetSize() == second.GetSize());
    TF_FUZZ_CHECK(std::memcmp(first.GetBuffer(), second.GetBuffer(), first.GetSize()) == 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzBudgetSetUp();
    if (size == 0)
        return 0;
    cbSave::s_uCurrentVersion = 21;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    cmRegistrySet registries;
    auto stream = FuzzReader(data + 1, (u32)(size - 1));
    const u8 reader = data[0] % 5;
    if (reader == 0)
    {
        scBudgetCategory category(oxFixedString("TAX"));
        oxXML document;
        document.Parse("<Category>TAX<SubCategory>R1</SubCategory><SubCategory>R2</SubCategory></Category>");
        category.LoadSubCategories(*document.GetFirstChild());
        if (category.Serialize(*stream, nullptr))
            FuzzRoundTrip([&](oxStreamIO& s) { return category.Serialize(s, nullptr); },
                          [&](oxStreamIO& s) { return category.Serialize(s, nullptr); });
    }
    else if (reader == 1)
    {
        scBudgetAccount account(oxFixedString("Golden"));
        TF_FUZZ_CHECK(account.Init());
        if (account.Serialize(*stream, nullptr))
            FuzzRoundTrip([&](oxStreamIO& s) { return account.Serialize(s, nullptr); },
                          [&](oxStreamIO& s) { return account.Serialize(s, nullptr); });
    }
    else if (reader == 2)
    {
        scCityAccount city;
        TF_FUZZ_CHECK(city.Init());
        if (city.Serialize(*stream, nullptr))
        {
            city.ResetTurn();
            city.UpdateDebtLine();
            city.UpdateLines();
            city.ApplyTurnCashFlow();
            // A turn's sums can overflow the read amounts; such an account is refused by the
            // writer (and the reader), so only a written account goes round.
            oxStreamBin probe;
            probe.SetSerializeMode(oxStreamIO::E_IO_WRITE);
            if (!city.Serialize(probe, nullptr))
                return 0;
            FuzzRoundTrip([&](oxStreamIO& s) { return city.Serialize(s, nullptr); },
                          [&](oxStreamIO& s) { return city.Serialize(s, nullptr); });
        }
    }
    else if (reader == 3)
    {
        scCreditAccount credit;
        if (credit.Serialize(*stream))
            FuzzRoundTrip([&](oxStreamIO& s) { return credit.Serialize(s); },
                          [&](oxStreamIO& s) { return credit.Serialize(s); });
    }
    else
    {
        scLoan loan;
        if (loan.Serialize(*stream))
            FuzzRoundTrip([&](oxStreamIO& s) { return loan.Serialize(s); },
                          [&](oxStreamIO& s) { return loan.Serialize(s); });
    }
    return 0;
}
