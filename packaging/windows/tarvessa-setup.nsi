; The Windows installer of one channel's launcher, built by Debian's makensis from the
; cross-built program (cmake/TarvessaInstaller.cmake passes the defines below):
;   VERSION      the launcher's version, e.g. 1.1.5.05
;   VI_VERSION   the same as four plain numbers for the version resource, e.g. 1.1.5.5
;   CHANNEL      the channel the program serves
;   PROGRAM_FILE the program to install (tarvessa-launcher.exe)
;   ICON_FILE    the program's icon
;   PUBLISHER    the publisher shown in the system's list of programs
;   OUTFILE      the installer to write
;
; It installs for the current user without administrator rights, into the user's own
; programs folder, unless it runs elevated: then it installs for every user of the machine.
; /CurrentUser and /AllUsers choose the mode from the command line, /S installs silently,
; /Run starts the program after a silent installation, /D=folder (last on the line) picks the
; folder. The uninstaller takes /S and
; /RemovePlayerData, which also deletes this channel's player data (cookies and the web
; engine's profile); without it, the player's data stays.

Unicode true
; A 64-bit installer: the program is 64-bit, and its registry and folders are the 64-bit ones.
Target amd64-unicode
SetCompressor /SOLID lzma
; Administrator rights are asked for by the player (run as administrator), never by us.
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define PROGRAM "tarvessa-launcher.exe"
!define UNINSTALLER "uninstall.exe"
; The program writes a menu entry and a desktop shortcut of this name for itself at every
; start (named after its file). The installer's menu entry carries the same name, so that
; the program rewrites it in place instead of adding a second one.
!define LINK "tarvessa-launcher.lnk"
!define PACKAGE_VERSION "${VERSION}+ch${CHANNEL}"
; One installation per channel: each operator's build lives in a folder and under an
; uninstall key of its own, so two channels can sit side by side.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvessa-ch${CHANNEL}"
!define FOLDER "Tarvessa\ch${CHANNEL}"
; Where the program keeps this channel's player data, below the player's local application
; data: the web engine's profile with its cookies and storage.
!define DATA_FOLDER "Tarvessa\ch${CHANNEL}"
!define BROWSER_EMULATION_KEY "Software\Microsoft\Internet Explorer\Main\FeatureControl\FEATURE_BROWSER_EMULATION"
; The WebView2 runtime's registration with EdgeUpdate; `pv` is its installed version.
!define WEBVIEW2_KEY "Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"

; The texts follow the game window's: Traditional Chinese above channel 900, Simplified
; Chinese for every other channel.
!if ${CHANNEL} > 900
  !define LANGUAGE TradChinese
  !define T_PRODUCT "Tarvessa 啟動器"
  !define T_CHANNEL "渠道"
  !define T_NO_WEBVIEW2 "這台電腦沒有安裝 Microsoft Edge WebView2 執行階段。$\r$\n$\r$\n啟動器照常安裝，並改用系統內建的網頁控制項顯示遊戲頁面。安裝 WebView2 執行階段後，啟動器會自動改用它。"
  !define T_NEEDS_ADMIN "為所有使用者安裝，需要以系統管理員身分執行安裝程式。"
  !define T_NEEDS_ADMIN_UN "此程式是為所有使用者安裝的，需要以系統管理員身分執行解除安裝程式。"
  !define T_RUNNING "Tarvessa 啟動器正在執行。請先關閉它，再按「重試」。"
  !define T_SECTION_PROGRAM "Tarvessa 啟動器"
  !define T_SECTION_DATA "刪除玩家資料"
  !define T_SECTION_DATA_DESC "Cookie、登入狀態與瀏覽器資料。不勾選時保留，重新安裝後仍可保持登入。"
!else
  !define LANGUAGE SimpChinese
  !define T_PRODUCT "Tarvessa 启动器"
  !define T_CHANNEL "渠道"
  !define T_NO_WEBVIEW2 "这台电脑没有安装 Microsoft Edge WebView2 运行时。$\r$\n$\r$\n启动器照常安装，并改用系统自带的网页控件显示游戏页面。安装 WebView2 运行时后，启动器会自动改用它。"
  !define T_NEEDS_ADMIN "为所有用户安装，需要以管理员身份运行安装程序。"
  !define T_NEEDS_ADMIN_UN "此程序是为所有用户安装的，需要以管理员身份运行卸载程序。"
  !define T_RUNNING "Tarvessa 启动器正在运行。请先关闭它，再点“重试”。"
  !define T_SECTION_PROGRAM "Tarvessa 启动器"
  !define T_SECTION_DATA "删除玩家数据"
  !define T_SECTION_DATA_DESC "Cookie、登录状态和浏览器资料。不勾选时保留，重新安装后仍可保持登录。"
!endif
!define DISPLAY_NAME "${T_PRODUCT} (${T_CHANNEL} ${CHANNEL})"

Name "${DISPLAY_NAME}"
OutFile "${OUTFILE}"
BrandingText "${T_PRODUCT} ${PACKAGE_VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VI_VERSION}"
VIFileVersion "${VI_VERSION}"

!define MUI_ICON "${ICON_FILE}"
!define MUI_UNICON "${ICON_FILE}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE ${LANGUAGE}

VIAddVersionKey /LANG=0 "ProductName" "${T_PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${PACKAGE_VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${PACKAGE_VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${DISPLAY_NAME} setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "Comments" "tarvessa-launcher ${PACKAGE_VERSION}, channel ${CHANNEL}"

; 1 when installing (or uninstalling) for every user of the machine.
Var AllUsers

; --- Installer ----------------------------------------------------------------------------

; The first installed WebView2 runtime version the registry names ("" when there is none).
; A removed runtime leaves "0.0.0.0" or an empty `pv` behind, which counts as none.
!macro FindWebView2 Result
  Push $0
  StrCpy $0 ""
  ReadRegStr $0 HKLM "SOFTWARE\WOW6432Node\${WEBVIEW2_KEY}" "pv"
  ${If} $0 == "0.0.0.0"
    StrCpy $0 ""
  ${EndIf}
  ${If} $0 == ""
    ReadRegStr $0 HKLM "SOFTWARE\${WEBVIEW2_KEY}" "pv"
    ${If} $0 == "0.0.0.0"
      StrCpy $0 ""
    ${EndIf}
  ${EndIf}
  ${If} $0 == ""
    ReadRegStr $0 HKCU "Software\${WEBVIEW2_KEY}" "pv"
    ${If} $0 == "0.0.0.0"
      StrCpy $0 ""
    ${EndIf}
  ${EndIf}
  Exch $0
  Pop ${Result}
!macroend


Function .onInit
  ; A folder given with /D= is in $INSTDIR already (the script sets no default of its own).
  StrCpy $R4 $INSTDIR
  ${GetParameters} $R0
  UserInfo::GetAccountType
  Pop $R1
  ClearErrors
  ${GetOptions} $R0 "/CurrentUser" $R2
  ${IfNot} ${Errors}
    StrCpy $AllUsers 0
  ${Else}
    ClearErrors
    ${GetOptions} $R0 "/AllUsers" $R2
    ${IfNot} ${Errors}
      ${If} $R1 != "Admin"
        MessageBox MB_OK|MB_ICONSTOP "${T_NEEDS_ADMIN}" /SD IDOK
        SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
        Quit
      ${EndIf}
      StrCpy $AllUsers 1
    ${ElseIf} $R1 == "Admin"
      StrCpy $AllUsers 1
    ${Else}
      StrCpy $AllUsers 0
    ${EndIf}
  ${EndIf}

  ${If} $AllUsers = 1
    SetShellVarContext all
    StrCpy $INSTDIR "$PROGRAMFILES64\${FOLDER}"
  ${Else}
    SetShellVarContext current
    GetKnownFolderPath $R3 {5CD7AEE2-2219-4A67-B85D-6C9CE15660CB} ; FOLDERID_UserProgramFiles
    ${If} $R3 == ""
      StrCpy $R3 "$LOCALAPPDATA\Programs"
    ${EndIf}
    StrCpy $INSTDIR "$R3\${FOLDER}"
  ${EndIf}
  ; An update goes where the channel is installed already; /D= on the command line wins.
  ReadRegStr $R3 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R4 != ""
    StrCpy $INSTDIR $R4
  ${ElseIf} $R3 != ""
    StrCpy $INSTDIR $R3
  ${EndIf}
FunctionEnd

Section "-Program"
  ; Without the runtime the program shows its pages in the system's WebBrowser control; the
  ; player is told once, and nothing is fetched.
  !insertmacro FindWebView2 $0
  ${If} $0 == ""
    DetailPrint "WebView2: -"
    MessageBox MB_OK|MB_ICONINFORMATION "${T_NO_WEBVIEW2}" /SD IDOK
  ${Else}
    DetailPrint "WebView2: $0"
  ${EndIf}

  SetOutPath "$INSTDIR"
  ; The program replaced whole or not at all: a new file beside it, then moved over it in one
  ; step, so that an installation that cannot finish leaves the old version working. An update
  ; the program started itself comes while that program is ending; its file is free soon.
  Call WaitForProgramToEnd
  File "/oname=${PROGRAM}.new" "${PROGRAM_FILE}"
  System::Call 'kernel32::MoveFileExW(w "$INSTDIR\${PROGRAM}.new", w "$INSTDIR\${PROGRAM}", i 1) i .r0'
  ${If} $0 = 0
    Delete "$INSTDIR\${PROGRAM}.new"
    DetailPrint "The program is still running; nothing was replaced."
    SetErrorLevel 32 ; ERROR_SHARING_VIOLATION
    Abort
  ${EndIf}
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortcut "$SMPROGRAMS\${LINK}" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0 \
                 SW_SHOWNORMAL "" "Tarvessa"

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${DISPLAY_NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${PACKAGE_VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM},0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $1
SectionEnd

; Up to half a minute until the installed program's file can be written (it is not running).
Function WaitForProgramToEnd
  Push $0
  Push $1
  StrCpy $1 0
  ${Do}
    ${IfNot} ${FileExists} "$INSTDIR\${PROGRAM}"
      ${Break}
    ${EndIf}
    ClearErrors
    FileOpen $0 "$INSTDIR\${PROGRAM}" a
    ${IfNot} ${Errors}
      FileClose $0
      ${Break}
    ${EndIf}
    IntOp $1 $1 + 1
    ${If} $1 >= 60
      ${Break}
    ${EndIf}
    Sleep 500
  ${Loop}
  Pop $1
  Pop $0
FunctionEnd

; /Run: a silent installation starts the program when it is done, as the program's own update
; asks (the finish page's box does it otherwise).
Function .onInstSuccess
  ${If} ${Silent}
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/Run" $1
    ${IfNot} ${Errors}
      Call StartProgram
    ${EndIf}
  ${EndIf}
FunctionEnd

; Started from the last page. An installer that runs elevated would give the game its
; administrator rights and profile; the shell starts it as the signed-in player instead.
Function StartProgram
  SetOutPath "$INSTDIR"
  ${If} $AllUsers = 1
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\${PROGRAM}"'
  ${Else}
    Exec '"$INSTDIR\${PROGRAM}"'
  ${EndIf}
FunctionEnd

; --- Uninstaller --------------------------------------------------------------------------

; Deletes a shortcut only when it starts this installation's program: the program writes
; its shortcuts under a name shared by every channel, and another channel's program may
; have taken one over since.
Function un.DeleteLinkToProgram
  Exch $0 ; the shortcut file
  Push $1
  Push $2
  Push $3
  Push $9
  StrCpy $3 ""
  ${If} ${FileExists} "$0"
    ; CLSID_ShellLink, IID_IShellLinkW; IID_IPersistFile. Methods by their place in the
    ; interfaces: IPersistFile::Load is 5, IShellLinkW::GetPath is 3, Release is 2.
    System::Call "ole32::CoCreateInstance(g '{00021401-0000-0000-C000-000000000046}', p 0, \
                  i 1, g '{000214F9-0000-0000-C000-000000000046}', *p .r1) i .r9"
    ${If} $9 = 0
      System::Call "$1->0(g '{0000010b-0000-0000-C000-000000000046}', *p .r2) i .r9"
      ${If} $9 = 0
        System::Call "$2->5(w r0, i 0) i .r9"
        ${If} $9 = 0
          System::Call "$1->3(w .r3, i ${NSIS_MAX_STRLEN}, p 0, i 0) i .r9"
        ${EndIf}
        System::Call "$2->2()"
      ${EndIf}
      System::Call "$1->2()"
    ${EndIf}
    ; StrCmp ignores letter case, as Windows' paths do.
    ${If} $3 == "$INSTDIR\${PROGRAM}"
      Delete "$0"
    ${EndIf}
  ${EndIf}
  Pop $9
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

Section "!un.${T_SECTION_PROGRAM}" SecProgram
  SectionIn RO
  ; A running program cannot be opened for writing; nothing is removed until it is closed.
  ${Do}
    ClearErrors
    ${If} ${FileExists} "$INSTDIR\${PROGRAM}"
      FileOpen $0 "$INSTDIR\${PROGRAM}" a
      ${IfNot} ${Errors}
        FileClose $0
      ${EndIf}
    ${EndIf}
    ${IfNot} ${Errors}
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${T_RUNNING}" /SD IDCANCEL IDRETRY retry
    Abort
    retry:
  ${Loop}
  Delete "$INSTDIR\${PROGRAM}"

  ; The installer's menu entry, and the shortcuts the program wrote for the player who
  ; uninstalls, while they still start this installation's program.
  Push "$SMPROGRAMS\${LINK}"
  Call un.DeleteLinkToProgram
  ${If} $AllUsers = 1
    SetShellVarContext current
  ${EndIf}
  Push "$SMPROGRAMS\${LINK}"
  Call un.DeleteLinkToProgram
  Push "$DESKTOP\${LINK}"
  Call un.DeleteLinkToProgram
  ${If} $AllUsers = 1
    SetShellVarContext all
  ${EndIf}

  ; The program sets the system control's rendering mode for its file name at every start,
  ; for the player who runs it. Other channels' programs share the name and set it again
  ; when they start, so removing it takes nothing from them.
  DeleteRegValue HKCU "${BROWSER_EMULATION_KEY}" "${PROGRAM}"

  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only folders left empty go: the player may have chosen a folder with other files in it.
  RMDir "$INSTDIR"
  ${GetParent} "$INSTDIR" $0
  ${GetFileName} "$0" $1
  ${If} $1 == "Tarvessa"
    RMDir "$0"
  ${EndIf}
SectionEnd

Section /o "un.${T_SECTION_DATA}" SecPlayerData
  ; The player's own folders, also when the program was installed for every user.
  SetShellVarContext current
  RMDir /r "$LOCALAPPDATA\${DATA_FOLDER}"
  RMDir "$LOCALAPPDATA\Tarvessa"
  ${If} $AllUsers = 1
    SetShellVarContext all
  ${EndIf}
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecPlayerData} "${T_SECTION_DATA_DESC}"
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END

Function un.onInit
  ; Installed for every user when the machine's uninstall key names this folder.
  StrCpy $AllUsers 0
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $0 == $INSTDIR
    StrCpy $AllUsers 1
  ${EndIf}
  ${If} $AllUsers = 1
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      MessageBox MB_OK|MB_ICONSTOP "${T_NEEDS_ADMIN_UN}" /SD IDOK
      SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
      Quit
    ${EndIf}
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}

  ; /S ticks no box: operators ask for the player data's removal by name.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/RemovePlayerData" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SecPlayerData} ${SF_SELECTED}
  ${EndIf}
FunctionEnd
