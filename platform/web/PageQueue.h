#pragma once
// Whether a browser is still busy with a page asked for right behind the blank page a view
// starts on. The engine counts a page asked for as loading, but forgets it once a load asked
// for before it starts; a browser control stays busy until that page has loaded. The blank
// page always loads, and the page behind it starts right after it ends.

class TPageQueue {
public:
    // The view's blank page was asked for and has not ended.
    void BlankUnderWay() { FBlank = true; }
    // A page is asked for; it queues only behind the blank page.
    void Asked() {
        if (FBlank)
            FQueued = true;
    }
    // A load of the view starts or ends. The blank page's end leaves the queued page to start;
    // any later start or end means the queued page is the engine's own business now.
    void Started() {
        if (!FBlank)
            FQueued = false;
    }
    void Ended() {
        if (FBlank)
            FBlank = false;
        else
            FQueued = false;
    }
    // The queued page was refused and will never start.
    void Refused() { FQueued = false; }
    // Loading stopped, or the page's process ended: nothing is on its way any more.
    void Clear() { FBlank = FQueued = false; }

    bool Waiting() const { return FQueued; }

private:
    bool FBlank = false;
    bool FQueued = false;
};
