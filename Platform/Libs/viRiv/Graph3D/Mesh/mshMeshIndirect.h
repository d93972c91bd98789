#pragma once
// What users of a mesh hold: the indirection is handed out at once and receives its mesh when
// the load finishes. Reads and writes of the mesh pointer take the indirection's lock.
#include <mutex>

#include <boost/shared_ptr.hpp>

#include "mshMesh.h"
#include "oxString.h"

class mshMeshIndirect
{
public:
    mshMeshPtr GetMesh() const
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_pMesh;
    }
    void SetMesh(const mshMeshPtr& mesh)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_pMesh = mesh;
    }
    // The bank key of the entry; empty for private indirections. A copy is kept, so the name
    // stays valid after the bank has dropped the entry.
    oxString GetName() const
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Name;
    }
    void SetName(const oxString& name)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Name = name;
    }

private:
    mshMeshPtr m_pMesh;
    oxString m_Name;
    mutable std::mutex m_Lock;
};
typedef boost::shared_ptr<mshMeshIndirect> mshMeshIndirectPtr;

// Told, on a loading worker, that an indirection has received its mesh.
class mshMeshLoadListener
{
public:
    virtual void OnMeshLoaded(const mshMeshIndirectPtr& indirection) = 0;
    virtual ~mshMeshLoadListener() = default;
};
typedef boost::shared_ptr<mshMeshLoadListener> mshMeshLoadListenerPtr;
