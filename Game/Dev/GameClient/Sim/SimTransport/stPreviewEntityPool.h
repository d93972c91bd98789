#pragma once
// Entities made while a road is previewed: kept between previews and handed
// out again for the same prototype, so that moving the cursor makes none anew.
#include <functional>

#include "oxVector.h"

class ceEntity;
class ceEntityPrototype;

class stPreviewEntityPool
{
public:
    stPreviewEntityPool() = default;
    stPreviewEntityPool(const stPreviewEntityPool&) = delete;
    stPreviewEntityPool& operator=(const stPreviewEntityPool&) = delete;
    ~stPreviewEntityPool() { Clear(); }

    // A free pooled entity of the prototype, else a new one (created is then
    // set); null when none can be made. The entity stays disabled.
    ceEntity* Acquire(ceEntityPrototype* prototype, bool& created);
    // Every entity in use goes through reset and becomes free.
    void ReleaseAll(const std::function<void(ceEntity*)>& reset);
    // One entity goes through reset and becomes free; false when not pooled.
    bool Release(ceEntity* entity, const std::function<void(ceEntity*)>& reset);
    // Destroys every pooled entity.
    void Clear();

    bool Owns(const ceEntity* entity) const;
    u32 GetCount() const { return (u32)m_vItems.size(); }
    u32 GetInUseCount() const;

private:
    struct Item
    {
        ceEntity* m_pEntity = nullptr;
        bool m_bInUse = false;
    };
    oxVector<Item> m_vItems;
};
