// The bank of imported scenes.
#include "siGraphBank.h"

#include <atomic>
#include <mutex>

#include "oxFile.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
// Set by the first bank's constructor and reset by its destructor; it does not own the bank.
std::atomic<siGraphBank*> ms_pInstance{nullptr};
}

siGraphBank::siGraphBank()
{
    siGraphBank* expected = nullptr;
    // The exchange succeeds only while the pointer is null, so a second bank cannot displace the
    // first.
    const bool first = ms_pInstance.compare_exchange_strong(expected, this);
    OX_ASSERT_TEXT(first, "CORE", "ms_pInstance == 0", "a second siGraphBank is made; the first stays in use");
}

siGraphBank::~siGraphBank()
{
    Clear();
    siGraphBank* self = this;
    // A failed exchange stores the current pointer in self: another bank's address for a second
    // bank, null when the instance's own entry has vanished.
    const bool wasInstance = ms_pInstance.compare_exchange_strong(self, nullptr);
    // Only the instance itself finding the pointer gone is reported.
    OX_ASSERT_TEXT(wasInstance || self != nullptr, "CORE", "ms_pInstance", "the siGraphBank instance is already gone");
}

siGraphBank& siGraphBank::s_GetInstance()
{
    static std::mutex s_CreateLock;
    if (siGraphBank* bank = ms_pInstance.load())
        return *bank;
    std::lock_guard<std::mutex> lock(s_CreateLock);
    // Checked again under the lock, since another thread may have made the bank between the first
    // check and the lock.
    if (!ms_pInstance.load())
        oxGlobals::Register(OX_NEW(0) siGraphBank());
    return *ms_pInstance.load();
}

// The lock is held through the file read, so two threads asking for one path cannot both load it.
siGraphPtr siGraphBank::Open(const oxString& path)
{
    oxCriticalSectionScope guard(m_Lock);
    oxString key = path;
    key.MakeLower();
    const auto it = m_Graphs.find(key.c_str());
    if (it != m_Graphs.end())
        return it->second;
    siGraphPtr graph(OX_NEW(0) siGraph(), [](siGraph* p) { OX_DELETE(p); });
    oxFile file;
    if (!file.Open(path, oxString("rb")))
    {
        OX_ERROR("CORE", "failed to open file <%s>", path.c_str());
        return graph;
    }
    file.SetSerializeMode(oxStreamIO::E_IO_READ);
    if (graph->Serialize(file, true))
        m_Graphs[key.c_str()] = graph;
    else
        OX_ERROR("CORE", "siGraphBank: <%s> is not a readable scene-import file", path.c_str());
    file.Close();
    return graph;
}

void siGraphBank::Clear()
{
    oxCriticalSectionScope guard(m_Lock);
    // Drops the bank's references only; graphs still held by callers live on.
    m_Graphs.clear();
}

u32 siGraphBank::GetCount()
{
    oxCriticalSectionScope guard(m_Lock);
    return (u32)m_Graphs.size();
}
