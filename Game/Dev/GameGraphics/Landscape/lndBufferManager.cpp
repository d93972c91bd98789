/*
 * Owns the vertex and index pools as a pair: they are created, cleared and deleted together, and
 * stored in one fixed order that reading must follow.
 */
#include "lndBufferManager.h"

#include "lndIndexBufferManager.h"
#include "lndVertexBufferManager.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"

lndBufferManager::lndBufferManager()
    : m_pVertexManager(OX_NEW(2) lndVertexBufferManager())
    , m_pIndexManager(OX_NEW(2) lndIndexBufferManager())
{}

lndBufferManager::~lndBufferManager() { Exit(); }

void lndBufferManager::Clear()
{
    if (m_pVertexManager)
        m_pVertexManager->Clear();
    if (m_pIndexManager)
        m_pIndexManager->Clear();
}

void lndBufferManager::Exit()
{
    OX_DELETE(m_pVertexManager);
    // Nulling the pointers keeps a second Exit, such as the destructor's after an explicit one,
    // from deleting a pool twice, and is what Clear and Serialize test.
    m_pVertexManager = nullptr;
    OX_DELETE(m_pIndexManager);
    m_pIndexManager = nullptr;
}

bool lndBufferManager::Serialize(oxStreamIO& stream)
{
    if (!m_pVertexManager || !m_pIndexManager)
    {
        OX_ERROR("LANDSCAPE", "lndBufferManager::Serialize: the buffer managers are gone");
        return false;
    }
    if (stream.IsLoading())
        Clear();
    return m_pVertexManager->Serialize(stream) && m_pIndexManager->Serialize(stream);
}
