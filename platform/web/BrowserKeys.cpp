#include "platform/web/BrowserKeys.h"

namespace {

// The system's virtual-key codes of the keys below.
constexpr unsigned kBack = 0x08, kLeft = 0x25, kRight = 0x27, kF5 = 0x74;
constexpr unsigned kBrowserBack = 0xA6, kBrowserForward = 0xA7, kBrowserRefresh = 0xA8;

} // namespace

bool IsEngineCommandKey(const TEngineKey &k) {
    switch (k.VirtualKey) {
    case kBrowserBack:
    case kBrowserForward:
    case kBrowserRefresh:
    case kF5:
        return true;
    // Backspace goes back outside a text field; inside one it deletes before any command.
    case kBack:
        return !k.Ctrl && !k.Alt;
    case kLeft:
    case kRight:
        return k.Alt;
    case 'N': // a new window of the engine's own
    case 'R': // reload
        return k.Ctrl && !k.Alt;
    default:
        return false;
    }
}
