#include "platform/Deferred.h"

#include "platform/Backend.h"
#include "platform/Forms.h"

void RunAfterFirstPaint(TWinControl &control, std::function<void()> work) {
    if (IBackend *b = Backend()) {
        // The work belongs to the control's form, which may be freed (or be on its way out)
        // before the window is drawn or the loop catches up: then it is dropped unrun.
        b->AfterFirstPaint(&control, [life = control.Lifetime(), &control, work = std::move(work)] {
            if (!life.expired() && !control.IsDestroying())
                work();
        });
        return;
    }
    if (Application)
        Application->SafeCall(work);
    else
        work();
}

void RunAfter(unsigned milliseconds, std::function<void()> work) {
    if (IBackend *b = Backend())
        b->RunAfter(milliseconds, [work = std::move(work)] {
            if (Application)
                Application->SafeCall(work);
            else
                work();
        });
}
