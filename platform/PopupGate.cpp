/*
 * Grants one opening per player press while that press is at most kPressCountsMs old;
 * MayOpenUnseen instead spaces its own grants further apart than that.
 */
#include "platform/PopupGate.h"

void TPopupGate::PlayerInput(unsigned now) {
    FPress = now;
}

bool TPopupGate::MayOpen(bool fromPlayerGesture, unsigned now) {
    if (!fromPlayerGesture || !FPress || now - *FPress > kPressCountsMs)
        return false;
    FPress.reset();
    return true;
}

bool TPopupGate::MayOpenUnseen(bool fromPlayerGesture, unsigned now) {
    if (!fromPlayerGesture || (FLastOpen && now - *FLastOpen <= kPressCountsMs))
        return false;
    FLastOpen = now;
    return true;
}
