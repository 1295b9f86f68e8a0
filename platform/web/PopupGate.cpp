/*
 * Lets a page open one window for each recent player press, which opening uses up.
 */
#include "platform/web/PopupGate.h"

void TPopupGate::PlayerInput(unsigned now) {
    FPress = now;
}

bool TPopupGate::MayOpen(bool fromPlayerGesture, unsigned now) {
    if (!fromPlayerGesture || !FPress || now - *FPress > kPressCountsMs)
        return false;
    FPress.reset();
    return true;
}
