#pragma once
// Text over the 3D view in two font channels: 0 the debug labels ("Data/Fonte/debug.fnt"), 1
// the speech-balloon text ("Data/Fonte/balloon.fnt"). Callers queue entries during the frame;
// the overlay pass draws both channels, then empties them.
#include <boost/shared_ptr.hpp>

#include "gtTextEntryList.h"
#include "mmMatrix44.h"
#include "mmPnt.h"
#include "oxString.h"
#include "oxTypes.h"

class gtTextRenderer;
namespace ShaderDx11
{
class Shader;
}

// What the entries are projected with: the camera, its view-projection and the viewport.
struct gtTextView
{
    P3f m_CameraPosition;
    P3f m_ViewDirection;
    mmMatrix44 m_ViewProj;
    f32 m_fLeft = 0.f, m_fTop = 0.f, m_fWidth = 0.f, m_fHeight = 0.f;

    // The engine's current camera, transforms and viewport.
    static gtTextView s_FromEngine();
};

class gtTextManager
{
public:
    static constexpr u32 k_uChannelCount = 2;
    static constexpr const char* k_aszFontFiles[k_uChannelCount] = {"Data/Fonte/debug.fnt", "Data/Fonte/balloon.fnt"};

    gtTextManager();
    virtual ~gtTextManager();
    gtTextManager(const gtTextManager&) = delete;
    gtTextManager& operator=(const gtTextManager&) = delete;

    // The graphics root's singleton step: a second instance is asserted and replaces (deletes)
    // the first.
    static void s_Create();
    static void s_Destroy();
    static gtTextManager* s_GetInstance();

    // The "Text" shader, then for both channels in order: the entry list, the renderer, the
    // font of that channel read through the engine's font controller (a font that does not load
    // leaves the channel silent) and the shader handed to the renderer as its material.
    void CreateFonts();
    const boost::shared_ptr<ShaderDx11::Shader>& GetShader() const { return m_pShader; }
    // Width and height of the text in the channel's font; 0 by 0 without it.
    void GetTextSize(const oxUniString& text, u32 channel, u32& width, u32& height) const;

    gtTextEntryList* GetQueue(u32 channel) const { return channel < k_uChannelCount ? m_apQueues[channel] : nullptr; }
    gtTextRenderer* GetRenderer(u32 channel) const
    {
        return channel < k_uChannelCount ? m_apRenderers[channel] : nullptr;
    }

    // Channel 0 then 1: every entry of the list into glyphs, then the channel's render.
    void Render(const gtTextView& view);
    void Render() { Render(gtTextView::s_FromEngine()); }
    // Channel 0 then 1: the queue and the glyphs emptied.
    void Clear();

    // One entry into the renderer's glyphs, as the overlay pass does.
    static void s_Emit(gtTextRenderer& renderer, const gtTextEntry& entry, const gtTextView& view);

private:
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    gtTextEntryList* m_apQueues[k_uChannelCount] = {nullptr, nullptr};
    gtTextRenderer* m_apRenderers[k_uChannelCount] = {nullptr, nullptr};
};
