/*
 * Fills two tables indexed by culture, job counts and attractivities, from a prototype file or a
 * saved chunk, and derives the total number of jobs and the main culture from them. Create has a
 * fixed order: grow the tables, read them, sum the jobs, then choose the main culture. Serialize
 * stores the derived values too, but on loading the current layout it checks the total against the
 * table again. The getters log an index outside their table and return 0, so callers get a usable
 * number either way.
 */
#include "sczPsJobProvider.h"

#include <type_traits>

#include "cbSave.h"
#include "mpIterator.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "scuConfigCulture.h"
#include "scuCultureManager.h"

namespace
{
const oxVector<scuConfigCulture*>& sczCultureList()
{
    // The caller receives a reference, so the empty list used without a culture manager has to
    // outlive the call.
    static const oxVector<scuConfigCulture*> s_none;
    scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    return cultures ? cultures->GetConfigCultures() : s_none;
}

// One child per culture, named after it, holding its value (0 without a number). An
// unknown name stops the read and fails it.
template <class T>
bool sczReadPerCulture(oxXMLElement* root, const char* path, oxVector<T>& values)
{
    oxXMLElement* table = root ? root->FindPath(path) : nullptr;
    if (!table)
        return false;
    for (oxXMLElement* child = table->GetFirstChild(); child; child = child->GetNextSibling())
    {
        const s32 culture = scuConfigCulture::FindCultureIndex(child->GetName(), sczCultureList());
        // Values read before the unknown name stay in the table, and the children after it are not
        // read.
        if (culture < 0)
            return false;
        T value = T(0);
        if constexpr (std::is_same_v<T, f32>)
            scuConfigCulture::s_ReadFirstF32(child->GetData(), value);
        else
        {
            s32 count = 0;
            scuConfigCulture::s_ReadFirstS32(child->GetData(), count);
            value = (T)count;
        }
        // A known culture beyond the end of the table is dropped without failing the read, which
        // is why Create grows the tables first.
        if ((u32)culture < values.size())
            values[culture] = value;
    }
    return true;
}
} // namespace

sczPsJobProvider::sczPsJobProvider() { BindPool("JOBPROVIDER"); }

sczPsJobProvider::~sczPsJobProvider() = default;

bool sczPsJobProvider::Create(oxXML* document, oxXMLElement* element)
{
    cePrototypeSection::Create(document, element);
    oxXMLElement* root = cePrototypeSectionPool::s_RootOf(document);
    const char* file = document ? document->GetFileName().c_str() : "";
    // A table built before the cultures loaded has no room for them.
    const u32 cultures = (u32)sczCultureList().size();
    m_oMaxJobValues.Grow(cultures);
    m_oAttractivity.Grow(cultures);
    // A failure here is logged but does not reach the return value, which depends on the
    // attractivities alone.
    if (!ReadMaxJobTable(root))
        OX_ERROR("SIM", "sczPsJobProvider::Create : invalid section JobProvider/MaxJobPerCulture in file <%s>", file);
    const u32 sum = SumMaxJob();
    if (sum == 0)
        OX_ERROR("SIM", "sczPsJobProvider::Create : invalid MaxJobPerCulture values (all 0) in file <%s>", file);
    SetMaxJob(sum);
    const bool attractivity = ReadAttractivityTable(root);
    if (!attractivity)
        OX_ERROR("SIM",
                 "sczPsJobProvider::Create : Unknown culture name JobProvider/JobAttractivityPerCulture in file <%s>",
                 file);
    // Compares both tables, so it has to follow both reads. It also runs after a failed
    // attractivity read, with the values the table then holds.
    ChooseMainCulture();
    return attractivity;
}

bool sczPsJobProvider::ReadMaxJobTable(oxXMLElement* root)
{
    return sczReadPerCulture(root, "JobProvider/MaxJobPerCulture", m_oMaxJobValues.GetValues());
}

bool sczPsJobProvider::ReadAttractivityTable(oxXMLElement* root)
{
    return sczReadPerCulture(root, "JobProvider/JobAttractivityPerCulture", m_oAttractivity.GetValues());
}

u32 sczPsJobProvider::SumMaxJob() const
{
    u32 sum = 0;
    for (u32 value : m_oMaxJobValues.GetValues())
        sum += value;
    return sum;
}

void sczPsJobProvider::SetMaxJob(u32 maxJob)
{
    if (maxJob == 0)
        OX_ERROR("SIM", "sczPsJobProvider::SetMaxJob : invalid maxjob : 0");
    m_uMaxJob = maxJob;
}

u32 sczPsJobProvider::GetMaxJobByCulture(u32 culture) const
{
    const oxVector<u32>& values = m_oMaxJobValues.GetValues();
    if (culture < values.size())
        return values[culture];
    OX_ERROR("SIM", "sczPsJobProvider::GetMaxJobByCulture : invalid _iCultureId <%d> or m_oMaxJobValues size <%d>",
             (s32)culture, (s32)values.size());
    return 0;
}

u32 sczPsJobProvider::GetMaxJobByRichness(u32 richness) const
{
    const oxVector<u32>& values = m_oMaxJobValues.GetValues();
    // Richness ids start at 1 and table entries at 0, so richness 3 reads entry 2. Richness 0
    // wraps to the largest u32, is refused by the test below and appears in the log as culture -1.
    const u32 culture = richness - 1;
    if (richness != 0 && culture < values.size())
        return values[culture];
    OX_ERROR("SIM",
             "sczPsJobProvider::GetMaxJobByRichness : invalid _iRichnessId <%d> (CultureId <%d>) or m_oMaxJobValues "
             "size <%d>",
             (s32)richness, (s32)culture, (s32)values.size());
    return 0;
}

f32 sczPsJobProvider::GetJobAttractivityByCulture(u32 culture) const
{
    const oxVector<f32>& values = m_oAttractivity.GetValues();
    if (culture < values.size())
        return values[culture];
    OX_ERROR("SIM",
             "sczPsJobProvider::GetJobAttractivityByCulture : invalid _iCultureId <%d> or m_oMaxJobValues size <%d>",
             (s32)culture, (s32)values.size());
    return 0.0f;
}

void sczPsJobProvider::ChooseMainCulture()
{
    m_uMainCultureIndex = 0;
    // Starting at 0 with a strict comparison passes over zero and negative values and keeps the
    // first of equals: 0, 2, 5, 5 gives index 2.
    f32 best = 0.0f;
    const oxVector<f32>& attractivity = m_oAttractivity.GetValues();
    for (u32 i = 0; i < (u32)attractivity.size(); ++i)
        if (attractivity[i] > best)
        {
            best = attractivity[i];
            m_uMainCultureIndex = i;
        }
    // Index 0 means either that nothing was positive or that culture 0 came first, and the job
    // counts decide in both cases. Attractivities 5, 2 with job counts 1, 4 end at index 1; if all
    // job counts are 0 too, the index stays 0.
    if (m_uMainCultureIndex != 0)
        return;
    u32 most = 0;
    const oxVector<u32>& jobs = m_oMaxJobValues.GetValues();
    for (u32 i = 0; i < (u32)jobs.size(); ++i)
        if (jobs[i] > most)
        {
            most = jobs[i];
            m_uMainCultureIndex = i;
        }
}

void sczPsJobProvider::CheckMaxJobSize() const
{
    // Reports only and changes nothing. With too short a table, GetMaxJobByRichness returns 0 for
    // the highest richness ids. Without a culture manager the required count is 0 and the check
    // passes.
    scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    const u32 richnessCount = cultures ? cultures->GetNbRichness() : 0;
    if (m_oMaxJobValues.GetSize() < richnessCount)
        OX_ERROR("SIM", "sczPsJobProvider::Serialize : invalid m_oMaxJobValues");
}

bool sczPsJobProvider::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    const bool loading = stream.IsLoading();
    if (loading && !tag.IsValid())
    {
        OX_ERROR("SIM", "sczPsJobProvider::Serialize : unreadable chunk");
        return false;
    }
    if (tag.GetVersion() == 0)
    {
        mpIterator iterator;
        GetIterator(iterator);
        // An invalid iterator has nothing to read or write and counts as success. This branch
        // returns before the total is compared with the table.
        const bool result = !iterator.IsValid() || iterator.SerializeAll(stream, loading ? 0 : 3);
        CheckMaxJobSize();
        return result;
    }
    // The two numbers go through locals, so a failing chunk leaves both members as they were; the
    // tables are read in place and may already have changed. The cached salary is not part of this
    // layout.
    u32 maxJob = m_uMaxJob;
    u32 mainCulture = m_uMainCultureIndex;
    if (stream.SerializeU32(maxJob) != 1 || stream.SerializeU32(mainCulture) != 1 ||
        !m_oMaxJobValues.Serialize(stream) || !m_oAttractivity.Serialize(stream))
    {
        OX_ERROR("SIM", "sczPsJobProvider::Serialize : unreadable chunk");
        return false;
    }
    m_uMainCultureIndex = mainCulture;
    m_uMaxJob = maxJob;
    CheckMaxJobSize();
    if (loading)
    {
        // After a load the table outranks the stored total: a stored 10 with entries 4 and 3
        // becomes 7.
        const u32 sum = SumMaxJob();
        if (sum != m_uMaxJob)
            SetMaxJob(sum);
    }
    return true;
}
