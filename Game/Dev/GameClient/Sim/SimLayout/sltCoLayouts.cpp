#include "sltCoLayouts.h"

#include "ctTagManager.h"

sltCoLayouts::sltCoLayouts() { BindPool("SLTCOLAYOUTS"); }

sltCoLayouts::~sltCoLayouts() = default;

bool sltCoLayouts::OnDestroy()
{
    DropLayouts();
    return true;
}

namespace
{
// Two tags of one choice: siblings, or one under the other.
bool AreRelated(const ctTag* a, const ctTag* b)
{
    if (!a || !b)
        return false;
    return (a->GetParent() && a->GetParent() == b->GetParent()) || ctTag::IsDescendantOf(a, b) ||
           ctTag::IsDescendantOf(b, a);
}
} // namespace

void sltCoLayouts::SetTags(const ctTagContainer& tags, bool update, bool merge)
{
    if (!merge)
        m_oTagFilter.SetTags(tags.GetTags());
    else
    {
        oxVector<ctTag*> filter = m_oTagFilter.GetTags();
        for (ctTag* tag : tags.GetTags())
        {
            if (!tag)
                continue;
            bool placed = false;
            for (ctTag*& held : filter)
                if (held == tag || AreRelated(held, tag))
                {
                    held = tag;
                    placed = true;
                    break;
                }
            if (!placed)
                filter.push_back(tag);
        }
        m_oTagFilter.SetTags(filter);
    }
    if (update)
        Update(true);
}

void sltCoLayouts::Update(bool) { ++m_uUpdateCount; }

void sltCoLayouts::ResetDefinition()
{
    DropLayouts();
    ++m_uResetCount;
}
