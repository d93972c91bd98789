#pragma once
// The cursor of landscape edition: the brush of the landscape editor follows the mouse, the
// left button paints with positive strength and the right with negative, both buttons
// together make one stroke, and each finished stroke that changed the ground becomes one
// LandscapeEdition view command, which takes the stroke's edit record from this cursor.
// Nothing happens while no landscape (and so no editor) is loaded.
#include "ledEditRecord.h"
#include "v3Cursor.h"

class ledManager;

class v3CursorLandscape : public v3Cursor
{
public:
    v3CursorLandscape();
    ~v3CursorLandscape() override;

    bool Init() override;
    bool Exit() override;
    bool Ignite() override;
    bool Stop() override;
    void Update(const cglTimeDesc& time) override;
    void Activate(bool active) override;
    bool OnCursorArrow(const camEvent& event) override; // false: the cursor camera moves
    void OnCursorSuppr(const camEvent& event) override;
    // The brush follows the four mouse values; with a button down it paints once per input
    // update (the event's value as strength, negated for the right button).
    void OnMouseMove(const camEvent& event) override;
    void OnMouseDownLeft(const camEvent& event) override;
    void OnMouseUpLeft(const camEvent& event) override;
    void OnMouseDownRight(const camEvent& event) override;
    bool OnMouseUpRight(const camEvent& event) override;

    // The record of the last finished stroke that changed the ground (empty: none).
    ledEditRecordPtr GetLastEdit() const { return m_pLastEdit; }
    bool IsLeftDown() const { return m_bLeftDown; }
    bool IsRightDown() const { return m_bRightDown; }

    // The input update last painted at is one value for every landscape cursor; it starts
    // again at the next counter seen.
    static void s_ForgetUpdateCounter() { ms_bCounterSeen = false; }

protected:
    // The editor of the loaded landscape, found through the view's display (null: none).
    virtual ledManager* FindBrush() const;
    // The finished stroke's record from the editor (empty when it changed nothing).
    virtual ledEditRecordPtr TakeEdit(ledManager& brush);
    // The editor's brush applied at the cursor with that strength.
    virtual void Paint(ledManager& brush, f32 strength);

private:
    // A stroke starts only when exactly one button is down.
    void BeginStroke(ledManager& brush);
    // Once neither button is down: the stroke's record taken; one command when there is one.
    void EndStroke(ledManager& brush);

    bool m_bLeftDown = false;
    bool m_bRightDown = false;
    ledEditRecordPtr m_pLastEdit;

    static bool ms_bCounterSeen;
    static u32 ms_uLastCounter;
};
