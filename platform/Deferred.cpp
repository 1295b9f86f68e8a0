#include "platform/Deferred.h"

#include "platform/Backend.h"
#include "platform/Forms.h"

void RunAfterFirstPaint(TWinControl &control, std::function<void()> work) {
    if (IBackend *b = Backend()) {
        b->AfterFirstPaint(&control, std::move(work));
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
