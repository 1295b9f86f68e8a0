#pragma once
// The launcher's side of the update check: the channel's settings as the build fixed them,
// and what the player is told when a newer version of the channel is out. Refusals are never
// shown here; the check tells them to the log.

#include "platform/TextScript.h"
#include "platform/update/UpdateCheck.h"

#include <string>

// The build's settings (TARVESSA_UPDATE_URL, TARVESSA_UPDATE_KEY), unless the development
// host has replaced them.
TUpdateSettings ChannelUpdateSettings();
// Development host only: settings of a test's own server, key and CA for this start.
void SetUpdateSettingsForDevelopment(const TUpdateSettings &settings);

// The notice's text. Where the program installs the update itself it asks; where the
// system's package manager does (Linux), it says where the update comes from.
std::string UpdateNoticeText(TChineseScript script, const std::string &version, bool asks);
// The notice's two buttons where it asks: "更新" and "以后再说".
std::string UpdateAcceptText(TChineseScript script);
std::string UpdateLaterText(TChineseScript script);
