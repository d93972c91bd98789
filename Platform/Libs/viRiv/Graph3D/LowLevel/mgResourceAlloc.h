#pragma once
// Bytes of GPU resources counted under category names ("Texture", "VertexBuffer"...).
// Each counted resource keeps a record that adds its bytes when set and takes them
// back when released.
#include "oxFixedString.h"
#include "oxFixedStringMap.h"
#include "oxTypes.h"

class mgStatsPrinter;

struct mgResourceAllocStats
{
    s32 m_AllocatedMemory = 0;
};

class mgResourceAllocManager
{
public:
    mgResourceAllocManager();
    ~mgResourceAllocManager();
    mgResourceAllocManager(const mgResourceAllocManager&) = delete;
    mgResourceAllocManager& operator=(const mgResourceAllocManager&) = delete;

    static mgResourceAllocManager* s_GetInstance() { return ms_pInstance; }

    void Increment(const oxFixedString& category, s32 bytes);
    // Going below zero asserts "Trying to decrement non allocated stats"; the value stays.
    void Decrement(const oxFixedString& category, s32 bytes);
    // One line per category in name order, in whole mebibytes (rounded down), each flushed.
    void Print(mgStatsPrinter& printer) const;
    const oxFixedStringMap<mgResourceAllocStats>& GetCategories() const { return m_Categories; }

private:
    oxFixedStringMap<mgResourceAllocStats> m_Categories;
    static mgResourceAllocManager* ms_pInstance;
};

class mgResourceAllocRecord
{
public:
    mgResourceAllocRecord() = default;
    ~mgResourceAllocRecord() { Release(); }
    mgResourceAllocRecord(const mgResourceAllocRecord&) = delete;
    mgResourceAllocRecord& operator=(const mgResourceAllocRecord&) = delete;

    // Adds the bytes under the category; a record set again is released first by its owner.
    void Set(const oxFixedString& category, s32 bytes);
    // Takes the held bytes back (nothing when none are held).
    void Release();
    const oxFixedString& GetCategory() const { return m_Category; }
    s32 GetBytes() const { return m_iBytes; }

private:
    oxFixedString m_Category;
    s32 m_iBytes = 0;
};
