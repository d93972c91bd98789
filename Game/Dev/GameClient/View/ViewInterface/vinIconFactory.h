#pragma once
// What builds, textures and releases the billboards of icon entries: an icon atlas with its
// renderer. The planet icon table asks it for every icon it makes.
#include "diIconManager.h"
#include "mmPnt.h"
#include "oxTypes.h"

// One icon: its billboard record and its id in the table that holds it. It also keeps where
// it stands, how large and whether it is shown, which the billboard alone only holds while
// its batch had room for it.
class vinIconEntry : public diIconShape
{
public:
    void SetVisible(bool visible) override
    {
        m_bShown = visible;
        diIconShape::SetVisible(visible);
    }

    s32 GetId() const { return m_iId; }
    void SetId(s32 id) { m_iId = id; }
    const P3f& GetPosition() const { return m_Position; }
    void SetPosition(const P3f& position) { m_Position = position; }
    f32 GetSize() const { return m_fSize; }
    void SetSize(f32 size) { m_fSize = size; }
    bool IsShown() const { return m_bShown; }

private:
    s32 m_iId = -1;
    P3f m_Position{0.0f, 0.0f, 0.0f};
    f32 m_fSize = 0.0f;
    bool m_bShown = false;
};

class vinIconFactory
{
public:
    virtual ~vinIconFactory() = default;
    // The name's rectangle in the atlas; (0, 0, 1, 1) for a name it lacks or without an atlas.
    virtual dgTexRect GetIconRect(const char* name) const = 0;
    // The size new icons take.
    virtual f32 GetIconSize() const = 0;
    // Prepares the entry, shows it and gives it its billboard at the position with the icon
    // size and the name's rectangle.
    virtual void BuildIcon(vinIconEntry& entry, const char* name, const P3f& position) = 0;
    // The entry's billboard leaves its batch.
    virtual void ReleaseIcon(vinIconEntry& entry) = 0;
};

// The factory over an icon renderer and its atlas (both the caller's).
class vinIconRendererFactory : public vinIconFactory
{
public:
    explicit vinIconRendererFactory(diIconRenderer& renderer) : m_rRenderer(renderer) {}

    dgTexRect GetIconRect(const char* name) const override { return m_rRenderer.GetIconRect(name); }
    f32 GetIconSize() const override { return m_rRenderer.GetSize(); }
    void BuildIcon(vinIconEntry& entry, const char* name, const P3f& position) override;
    void ReleaseIcon(vinIconEntry& entry) override { entry.SetBatch(nullptr); }

    diIconRenderer& GetRenderer() const { return m_rRenderer; }

private:
    diIconRenderer& m_rRenderer;
};
