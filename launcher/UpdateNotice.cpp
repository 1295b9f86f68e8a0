#include "launcher/UpdateNotice.h"

#include "UpdateChannel.h"

#include <optional>

namespace {
std::optional<TUpdateSettings> &DevelopmentSettings() {
    static std::optional<TUpdateSettings> settings;
    return settings;
}

std::string Pick(TChineseScript script, const char *simplified, const char *traditional) {
    return script == TChineseScript::Traditional ? traditional : simplified;
}
} // namespace

TUpdateSettings ChannelUpdateSettings() {
    if (DevelopmentSettings())
        return *DevelopmentSettings();
    TUpdateSettings s;
    s.DescriptionUrl = kUpdateDescriptionUrl;
    s.PublicKey = kUpdatePublicKey;
    return s;
}

void SetUpdateSettingsForDevelopment(const TUpdateSettings &settings) {
    DevelopmentSettings() = settings;
}

std::string UpdateNoticeText(TChineseScript script, const std::string &version, bool asks) {
    if (asks)
        return Pick(script, "新版本 ", "新版本 ") + version +
               Pick(script, " 已准备好，是否现在更新？", " 已準備好，是否現在更新？");
    return Pick(script, "发现新版本 ", "發現新版本 ") + version +
           Pick(script, "，请通过系统的软件更新安装。", "，請透過系統的軟體更新安裝。");
}

std::string UpdateAcceptText(TChineseScript) {
    return "更新";
}

std::string UpdateLaterText(TChineseScript script) {
    return Pick(script, "以后再说", "以後再說");
}
