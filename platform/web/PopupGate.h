#pragma once
// Which of a page's new windows may open. Engine-neutral, and free of the platform's types, so
// that an engine's own files can use it beside the system's headers.

#include <optional>

// At most one for each click or key press of the player's in the view, and none that the
// engine does not say came from one, as browsers have it. A press counts for a moment only, the
// time a page's handler takes to ask; an unused one is never saved up for later, so no one click
// can open many windows however long the player has clicked about before.
class TPopupGate {
public:
    static constexpr unsigned kPressCountsMs = 1000;
    // The player pressed a mouse button or a key in the view.
    void PlayerInput(unsigned now);
    // A window is asked for; true lets it open and uses up the press it came from.
    bool MayOpen(bool fromPlayerGesture, unsigned now);

private:
    std::optional<unsigned> FPress; // the latest press not yet used
};
