/*
 * Words the dialogs and notices a page can cause and places the windows it opens. The text
 * functions take the script as a parameter and choose between paired literals through Pick; they
 * do not read gScript, which only stores the program's choice. Nothing here shows a dialog or
 * touches a file.
 */
#include "platform/web/PageDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Plain shared state without a lock, so it is to be set before other threads read it.
TChineseScript gScript = TChineseScript::Simplified;

// The two scripts' words side by side, so a change to one is seen next to the other.
const char *Pick(TChineseScript s, const char *simplified, const char *traditional) {
    return s == TChineseScript::Traditional ? traditional : simplified;
}

// A page without a host (a local or generated page) is named as "this page".
std::string Site(TChineseScript s, const std::string &host) {
    return host.empty() ? Pick(s, "此网页", "此網頁") : host;
}

} // namespace

void SetProgramTextScript(TChineseScript script) {
    gScript = script;
}

TChineseScript ProgramTextScript() {
    return gScript;
}

TScriptDialogText ScriptDialogText(TScriptDialogKind kind, TChineseScript s,
                                   const std::string &host, const std::string &message) {
    TScriptDialogText t;
    const std::string site = Site(s, host);
    // The wording common to the kinds comes first; the cases below overwrite what differs.
    t.StopMore = Pick(s, "禁止此网页再显示对话框", "禁止此網頁再顯示對話方塊");
    t.Accept = Pick(s, "确定", "確定");
    t.Cancel = Pick(s, "取消", "取消");
    t.Text = site + Pick(s, " 显示：\n\n", " 顯示：\n\n") + message;
    switch (kind) {
    case TScriptDialogKind::Alert:
        t.Title = Pick(s, "网页消息", "網頁訊息");
        t.Cancel.clear();
        break;
    case TScriptDialogKind::Confirm:
        t.Title = Pick(s, "网页确认", "網頁確認");
        break;
    case TScriptDialogKind::Prompt:
        t.Title = Pick(s, "网页输入", "網頁輸入");
        break;
    case TScriptDialogKind::BeforeUnload:
        // The page's own text is not shown here, as browsers no longer show it: a page could
        // otherwise word the question to keep the player from leaving.
        t.Title = Pick(s, "离开此页", "離開此頁");
        t.Text = site + Pick(s, " 询问是否离开此页。\n\n您输入的内容可能不会被保存。",
                             " 詢問是否離開此頁。\n\n您輸入的內容可能不會被儲存。");
        t.Accept = Pick(s, "离开", "離開");
        t.Cancel = Pick(s, "留下", "留下");
        break;
    }
    return t;
}

// 1,600,000 bytes are divided twice, to about 1.526, and shown as "1.5 MB". Division stops at the
// last unit, so larger sizes stay in TB.
std::string ByteSizeText(std::uint64_t bytes) {
    static const char *const units[] = {"B", "KB", "MB", "GB", "TB"};
    if (bytes < 1024)
        return std::to_string(bytes) + " B";
    double v = double(bytes);
    int unit = 0;
    while (v >= 1024 && unit < 4) {
        v /= 1024;
        ++unit;
    }
    char buf[32];
    // One decimal where it says something; "2 MB" rather than "2.0 MB".
    const double tenths = std::round(v * 10) / 10;
    // True when the rounded value has no fraction: 2,097,152 bytes give exactly 2 and print "2
    // MB".
    if (tenths == double(static_cast<std::uint64_t>(tenths)))
        std::snprintf(buf, sizeof buf, "%.0f %s", tenths, units[unit]);
    else
        std::snprintf(buf, sizeof buf, "%.1f %s", tenths, units[unit]);
    return buf;
}

// Tests whether a size is there, not its value: a known size of 0 reads "0 B", while a missing one
// reads as unknown.
TDownloadText DownloadQuestion(TChineseScript s, const std::string &fileName,
                               std::optional<std::uint64_t> size, const std::string &host) {
    TDownloadText t;
    t.Title = Pick(s, "下载文件", "下載檔案");
    t.Text =
        std::string(Pick(s, "是否保存此文件？\n\n文件名：", "是否儲存此檔案？\n\n檔案名稱：")) +
        fileName + "\n" + Pick(s, "大小：", "大小：") +
        (size ? ByteSizeText(*size) : std::string(Pick(s, "未知", "未知"))) + "\n" +
        Pick(s, "来自：", "來自：") + Site(s, host);
    t.Accept = Pick(s, "保存", "儲存");
    t.Cancel = Pick(s, "取消", "取消");
    return t;
}

std::string DownloadProgressText(TChineseScript s, const std::string &fileName,
                                 std::uint64_t received, std::optional<std::uint64_t> size) {
    std::string text = Pick(s, "正在下载 ", "正在下載 ") + fileName + "：";
    if (size)
        return text + ByteSizeText(received) + " / " + ByteSizeText(*size);
    return text + Pick(s, "已接收 ", "已接收 ") + ByteSizeText(received);
}

TDownloadText DownloadFinishedNotice(TChineseScript s, const std::string &fileName,
                                     const std::string &folder) {
    return {Pick(s, "下载完成", "下載完成"),
            fileName + Pick(s, " 已保存到\n", " 已儲存到\n") + folder,
            Pick(s, "打开文件夹", "開啟資料夾"), Pick(s, "关闭", "關閉")};
}

TDownloadText DownloadFailedNotice(TChineseScript s, const std::string &fileName) {
    // The empty third text leaves Accept without words, as there is no folder to open.
    return {Pick(s, "下载失败", "下載失敗"),
            fileName + Pick(s, " 下载失败，未保存任何文件。", " 下載失敗，未儲存任何檔案。"), "",
            Pick(s, "关闭", "關閉")};
}

TRect PopupBounds(const TPopupRequest &r, const TRect &wa) {
    constexpr int kMinWidth = 200, kMinHeight = 150;
    // The least size is applied before the room, so the work area wins when the two conflict: a
    // width of 100 becomes 200, but only 150 in a work area 150 wide. Room counts as at least 1,
    // which keeps the size positive.
    auto fit = [](int asked, int least, int room) {
        return std::min(std::max(asked, least), std::max(room, 1));
    };
    const int w = fit(r.Width.value_or(kPopupWidth), kMinWidth, wa.Width());
    const int h = fit(r.Height.value_or(kPopupHeight), kMinHeight, wa.Height());
    // In a work area of 1920 x 1040 at 0, 0 a window with no wishes goes to 448, 160.
    int left = r.Left.value_or(wa.Left + (wa.Width() - w) / 2);
    int top = r.Top.value_or(wa.Top + (wa.Height() - h) / 2);
    // A left of 1800 for a width of 1024 there is pulled back to 896. The inner max keeps the
    // upper bound from falling below the lower, for which std::clamp is undefined.
    left = std::clamp(left, wa.Left, std::max(wa.Left, wa.Right - w));
    top = std::clamp(top, wa.Top, std::max(wa.Top, wa.Bottom - h));
    return {left, top, left + w, top + h};
}
