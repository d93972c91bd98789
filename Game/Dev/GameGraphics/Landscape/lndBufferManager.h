#pragma once
// The two pools of terrain buffers the landscape manager owns: the vertex streams and the index
// lists. Cleared when a landscape is reset or reloaded, stored and read as two records.
class lndIndexBufferManager;
class lndVertexBufferManager;
class oxStreamIO;

class lndBufferManager
{
public:
    lndBufferManager(); // both managers
    ~lndBufferManager();
    lndBufferManager(const lndBufferManager&) = delete;
    lndBufferManager& operator=(const lndBufferManager&) = delete;

    // Null after Exit.
    lndVertexBufferManager* GetVertexBufferManager() const { return m_pVertexManager; }
    lndIndexBufferManager* GetIndexBufferManager() const { return m_pIndexManager; }

    // Empties both pools and zeroes the byte counters.
    void Clear();
    // Deletes both managers.
    void Exit();
    // The vertex manager's record, then the index manager's; a read clears first. False (with
    // an Error) after Exit.
    bool Serialize(oxStreamIO& stream);

private:
    lndVertexBufferManager* m_pVertexManager;
    lndIndexBufferManager* m_pIndexManager;
};
