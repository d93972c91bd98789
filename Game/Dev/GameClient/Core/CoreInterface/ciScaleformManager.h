#pragma once
// Binds the interface-movie kit to the game: memory and files through the core,
// texts through the localisation tables and LocVar, the movies cached by path
// and name, advanced and drawn every frame, and the input they take.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxFixedString.h"
#include "oxString.h"

struct cbSettingTable;

class GFxLoader;
class GFxMovieDef;
class GFxMovieView;
class GFxRenderConfig;
class GFxParseControl;
class GFxRendererD3D11;
class GFxDrawSink;
class ciAllocator;
struct ciMouseClickText;
class ciCommandHandler;
class ciTranslator;
class cglTimeDesc;

class ciScaleformManager : public cmBaseManager, public cmManagerInstance<ciScaleformManager>
{
public:
    static constexpr const char* s_szInstanceName = "ciScaleformManager";
    static constexpr const char* s_szInstanceModule = "SCALEFORMMANAGER";
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();
    // Name under which a recorded interface click is posted (command type 36).
    static constexpr const char* s_szClickCommandName = "UIMOUSECLICK";

    ciScaleformManager();
    ~ciScaleformManager() override;

    // Allocator, renderer, engine signals; the loader and its states unless
    // "Interface/Activate" is 0.
    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    // Drops every movie and every cached definition.
    bool Stop() override;

    virtual void Advance(const cglTimeDesc& timeDesc);
    virtual void RenderIfVisible(const cglTimeDesc* timeDesc);
    // The movies' commands go to the command sink; nothing is done with them without one.
    virtual void OnFSCommand(GFxMovieView* movie, const char* command, const char* args);
    typedef std::function<void(GFxMovieView* movie, const char* command, const char* args)> CommandSink;
    void SetCommandSink(const CommandSink& sink) { m_fnCommandSink = sink; }
    virtual void Render();
    // What the movies' shapes are drawn with (not owned; null: they are only counted). Kept
    // over a new Init.
    void SetDrawSink(GFxDrawSink* sink);
    GFxDrawSink* GetDrawSink() const { return m_pDrawSink; }

    // The movie of the path (definition cached by path), hidden; null on failure.
    GFxMovieView* CreateMovie(const oxString& path);
    void UpdateMovieParam(GFxMovieView* movie, f32 width, f32 height);
    void UpdateVideoMode();
    void SetViewportAll(s32 bufferWidth, s32 bufferHeight, s32 left, s32 top, s32 width, s32 height);

    void ShowInterface() { m_bVisible = true; }
    void HideInterface() { m_bVisible = false; }
    bool IsVisible() const { return m_bVisible; }
    void SetActive(bool active) { m_bActive = active; }
    bool IsActive() const { return m_bActive; }

    // Input; true when the interface takes it.
    bool OnMouseMove(s32 x, s32 y);
    bool OnMouseWheel(s32 delta, s32 x, s32 y);
    // Button 0 left, 1 right, 2 middle. Left presses and releases are recorded
    // as commands while everything is recorded and no replay runs.
    bool OnMouseButton(bool down, s32 button, s32 x, s32 y);
    // kind: 2 key down, other values key up or character.
    bool OnKey(u32 kind, u32 virtualKey, u32 character, u32 wideCharacter, u32 modifiers);
    bool HasFocus() const;
    // A recorded left click carried out: during a replay it reaches the movies as
    // the left button at its position; otherwise nothing happens. Always true.
    bool ExecuteRecordedClick(const ciMouseClickText& click);

    GFxLoader* GetLoader() const { return m_pLoader; }
    GFxMovieView* FindMovie(const char* name) const;
    // The movies by upper-case file title, in key order.
    const std::map<std::string, GFxMovieView*>& GetMovies() const { return m_mMovies; }
    // Their names in the order they were made (a movie made again moves to the end): the
    // order they are drawn in, each over the ones before, and the reverse of the order a
    // press is offered in.
    const std::vector<std::string>& GetDrawOrder() const { return m_vDrawOrder; }
    // The movie's name, empty for a movie of another manager.
    std::string GetMovieName(GFxMovieView* movie) const;
    u32 GetMovieCount() const { return (u32)m_mMovies.size(); }
    u32 GetMovieDefCount() const { return (u32)m_mMovieDefs.size(); }
    ciTranslator* GetTranslator() const { return m_pTranslator; }

    // Shows a message to the player through the message-box entry of cglLinks;
    // with that entry empty it is logged as an error.
    static void s_ShowMessageBox(const char* text);

private:
    void SendEvent(const void* event);

    std::map<std::string, GFxMovieView*> m_mMovies;
    std::vector<std::string> m_vDrawOrder;
    oxFixedString m_sLabel;
    std::map<std::string, GFxMovieDef*> m_mMovieDefs;
    std::map<std::string, std::pair<s32, s32>> m_mMovieCounters;
    std::map<GFxMovieView*, std::string> m_mMovieNames;
    GFxLoader* m_pLoader = nullptr;
    GFxRenderConfig* m_pRenderConfig = nullptr;
    GFxParseControl* m_pParseControl = nullptr;
    ciTranslator* m_pTranslator = nullptr;
    GFxRendererD3D11* m_pRenderer = nullptr;
    ciCommandHandler* m_pCommandHandler = nullptr;
    bool m_bVisible = true;
    bool m_bActive = true;
    ciAllocator* m_pAllocator = nullptr;
    CommandSink m_fnCommandSink;
    GFxDrawSink* m_pDrawSink = nullptr;
};
