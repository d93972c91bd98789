/*
 * Keeps the display objects of one collection in a linked list and answers whether a pointer is
 * one of them. Objects from told pool blocks have a mark in m_vHeld, one entry for each 16 bytes
 * of pool, while those kept apart are only counted. Destroy and RemoveApart take an object off the
 * list before stepping it down and freeing it.
 */
#include "doObjectCollection.h"

#include <algorithm>

#include "doObject.h"
#include "doSceneRoots.h"
#include "dsSceneManager.h"

namespace
{
constexpr s32 k_SceneRoots = sbESceneType_COUNT;
}

bool doObjectCollection::Init()
{
    const bool result = clSimpleton::Init();
    if (!result)
        return result;
    m_bListOpen = true;
    m_oCtNodes.clear();
    m_oCtNodes.reserve(k_SceneRoots);
    // The position in m_oCtNodes is the scene index, which GetSceneNode relies on.
    for (s32 i = 0; i < k_SceneRoots; ++i)
        m_oCtNodes.push_back(doSceneRoots::s_GetSceneNode(i));
    return result;
}

bool doObjectCollection::Destroy()
{
    m_oCtNodes.clear();
    if (m_bListOpen)
    {
        // The head is read afresh on each pass, so the loop ends only because Unchain takes the
        // object off the list before it is freed.
        while (doObject* object = m_pFirst)
        {
            const u32 element = ElementOf(object);
            if (element != k_NoElement && m_vHeld[element])
            {
                m_vHeld[element] = 0;
                --m_uHeldCount;
            }
            else if (m_uApartCount > 0)
                --m_uApartCount;
            Unchain(object);
            Unlink(object);
            doObject::s_StepDown(*object);
            FreeObject(object);
        }
        m_bListOpen = false;
    }
    return clSimpleton::Destroy();
}

doObject* doObjectCollection::Create(doObjectDesc&) { return nullptr; }

void doObjectCollection::OnNotify(s32, s32, void*) {}

void doObjectCollection::Update(const cglTimeDesc&) {}

bool doObjectCollection::Reset(s32) { return true; }

sgNodePtr doObjectCollection::GetSceneNode(s32 index) const
{
    return index >= 0 && (u32)index < m_oCtNodes.size() ? m_oCtNodes[index] : sgNodePtr();
}

bool doObjectCollection::Holds(const doObject* object) const
{
    const u32 element = ElementOf(object);
    return element != k_NoElement && m_vHeld[element] != 0;
}

u32 doObjectCollection::GetObjectCount() const { return m_bListOpen ? m_uHeldCount + m_uApartCount : 0u; }

oxVector<doObject*> doObjectCollection::GetObjects() const
{
    oxVector<doObject*> out;
    if (!m_bListOpen)
        return out;
    out.reserve(m_uHeldCount + m_uApartCount);
    for (doObject* object = m_pFirst; object; object = object->m_pNextInCollection)
        out.push_back(object);
    return out;
}

// Sets no mark in m_vHeld, so such an object must go back through RemoveApart, which lowers the
// matching count.
void doObjectCollection::AppendApart(doObject* object)
{
    if (!object)
        return;
    Append(object);
    ++m_uApartCount;
}

void doObjectCollection::RemoveApart(doObject* object)
{
    if (!object || !m_bListOpen)
        return;
    Unchain(object);
    if (m_uApartCount > 0)
        --m_uApartCount;
    Unlink(object);
    doObject::s_StepDown(*object);
    FreeObject(object);
}

void doObjectCollection::AddPoolBlock(const void* first, u32 elements, u32 elementSize, u32 objectOffset)
{
    // Widened before multiplying so that large pools do not overflow. For example, 100 elements of
    // 48 bytes are 4800 bytes, or 300 granules.
    const u64 bytes = (u64)elements * elementSize;
    const u64 granules = bytes >> k_GranuleShift;
    // A size off the pool's 16-byte steps, or numbers past 32 bits, is not told: its objects are
    // then never found held, so never read.
    if (!first || granules == 0 || (elementSize & ((1u << k_GranuleShift) - 1)) != 0 ||
        m_vHeld.size() + granules >= k_NoElement)
        return;
    // One offset serves all blocks, so each block of a collection must be told with the same
    // objectOffset.
    m_uObjectOffset = objectOffset;
    const uintptr_t begin = (uintptr_t)first;
    // The first granule is the size of m_vHeld before it grows below; resizing first would point
    // the block past its own marks.
    const Block block{begin, begin + (uintptr_t)bytes, (u32)m_vHeld.size()};
    // Inserted in address order, which the binary search in FindElement needs.
    m_vBlocks.insert(std::upper_bound(m_vBlocks.begin(), m_vBlocks.end(), begin,
                                      [](uintptr_t a, const Block& b) { return a < b.m_uBegin; }),
                     block);
    m_vHeld.resize(m_vHeld.size() + granules, 0);
    // The new block's objects are the next ones made.
    RememberBlock(block);
}

// Blocks, marks and the remembered block go together, since the granule numbers of one mean
// nothing without the others.
void doObjectCollection::ForgetPoolBlocks()
{
    m_vBlocks.clear();
    m_vHeld.clear();
    m_oLastBlock = LastBlock{0, 0, 0};
    m_uHeldCount = 0;
}

u32 doObjectCollection::FindElement(const void* object) const
{
    const uintptr_t address = (uintptr_t)object;
    if (!object || address < m_uObjectOffset)
        return k_NoElement;
    const uintptr_t start = address - m_uObjectOffset;
    // The last block that begins at or before the element's start; the blocks never overlap.
    auto it = std::upper_bound(m_vBlocks.begin(), m_vBlocks.end(), start,
                               [](uintptr_t a, const Block& b) { return a < b.m_uBegin; });
    if (it == m_vBlocks.begin())
        return k_NoElement;
    --it;
    if (start >= it->m_uEnd)
        return k_NoElement;
    RememberBlock(*it);
    // With a block at 0x1000 whose first granule is 300 and an object offset of 16, an object at
    // 0x1070 starts at 0x1060: offset 96, granule 6, element 306. A start of 0x1064 is off the
    // 16-byte steps and gives k_NoElement.
    const uintptr_t offset = start - it->m_uBegin;
    return (offset & ((1u << k_GranuleShift) - 1)) == 0 ? it->m_uFirstGranule + (u32)(offset >> k_GranuleShift)
                                                        : k_NoElement;
}

s32 doObjectCollection::s_GetCurrentSceneIndex()
{
    const dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    // Without a scene manager the game scene is the answer.
    return scenes ? (s32)scenes->GetCurrentScene() : (s32)sbESceneType_GAME;
}
