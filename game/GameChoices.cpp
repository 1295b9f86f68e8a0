/*
 * Derives the silenced flag, the localised captions and the tooltip purely from its arguments,
 * with nothing kept between calls. The tooltip is layered: caption, then account number, then
 * muted mark.
 */
#include "game/GameChoices.h"

#include "platform/TextScript.h"

bool PageSilenced(bool muted, bool muteWhileHidden, bool inTray) {
    return muted || (muteWhileHidden && inTray);
}

TSoundCaptions SoundCaptions(int channel) {
    if (ChineseScriptOfChannel(channel) == TChineseScript::Traditional)
        return {"靜音", "隱藏時靜音", "截圖", "已靜音"};
    return {"静音", "隐藏时静音", "截图", "已静音"};
}

std::string AccountCaption(std::string_view caption, int account) {
    std::string out(caption);
    if (account > 1)
        out += " [" + std::to_string(account) + "]";
    return out;
}

std::string GameTrayHint(std::string_view caption, int account, bool silenced, int channel) {
    std::string hint = AccountCaption(caption, account);
    // Account 2, silenced, on a channel that is not Traditional gives "Tarvo [2] (已静音)".
    if (silenced)
        hint += std::string(" (") + SoundCaptions(channel).MutedHint + ")";
    return hint;
}
