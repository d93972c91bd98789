#pragma once
// Small entry point to the localisation tables: loads files and returns texts
// as UTF-16 bytes (little-endian, no terminator).
#include "oxString.h"
#include "oxVector.h"

class lcDataHandlerL;

class oxLocInterface
{
public:
    oxLocInterface();
    virtual ~oxLocInterface();
    oxLocInterface(const oxLocInterface&) = delete;
    oxLocInterface& operator=(const oxLocInterface&) = delete;

    // From disk when the file is there, else from the packs.
    bool LoadFile(const oxString& path);
    bool LoadFileFromHardDisk(const oxString& path);
    // The text of id; for an unknown id, id itself and false.
    bool GetText(const char* id, oxVector<u8>& bytes) const;

    lcDataHandlerL* GetDataHandler() const { return m_pDataHandlerL; }

private:
    lcDataHandlerL* m_pDataHandlerL;
};
