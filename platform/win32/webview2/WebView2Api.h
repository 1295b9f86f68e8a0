/*
 * Declares the COM surface through which the program drives a WebView2 browser: method tables,
 * enumerations and interface IDs, with no code of its own. Control starts at an environment, which
 * makes a controller for a parent window; the controller hands out the view, and the view hands
 * out its settings and takes the event registrations. Work that takes time returns at once and
 * reports through a handler's Invoke, whose arguments describe the event and can carry the
 * program's answer back. Later abilities are reached by asking the view for a higher-numbered
 * interface, as far as version 13 and its profile.
 */
#pragma once
// The WebView2 interfaces this program uses, declared here because the SDK's header and loader
// cannot be fetched on the build machines. Every interface lists all of its methods in the order
// of the runtime's method table after IUnknown, including the many this program never calls: a
// missing or misplaced method shifts every slot after it, and that crashes only on a machine
// with the runtime. WebView2Api.table, kept beside this file, lists the same interfaces with
// their IIDs and methods in table order, and the windows test tier checks each declared slot
// against it (tests/windows/WebView2ApiTest.cpp).
//
// Interfaces derive from each other as the runtime's do: ICoreWebView2_13 extends
// ICoreWebView2_12 and so on down to ICoreWebView2, so a later version's slots start where the
// earlier one's end. Types the program never touches are only named (incomplete), which is
// enough for the pointers the methods take.

#include <windows.h>

#include <eventtoken.h>
#include <objidl.h>
#include <oleauto.h>
#include <unknwn.h>

// Enumerations, all of them int-sized in the method tables. Only the values this program uses
// are named; the others are there for the methods' signatures.
enum COREWEBVIEW2_KEY_EVENT_KIND : int {
    // Key messages sent without Alt; a combination such as Alt+F4 arrives as the system kinds
    // below, so code that looks for Alt shortcuts has to test those too.
    COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN = 0,
    COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP = 1,
    COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN = 2,
    COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP = 3,
};

// The kind decides which answers mean something: an alert has nothing to decline, a confirm and a
// beforeunload are answered by calling Accept or not, and a prompt carries text back as well.
enum COREWEBVIEW2_SCRIPT_DIALOG_KIND : int {
    COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT = 0,
    COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM = 1,
    COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT = 2,
    COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD = 3,
};

// The kinds call for different recoveries. After the browser process exits, the views that lived
// in it are closed and must be made anew, while a lost render process leaves the view usable and a
// Reload can bring the page back. The fixed int type can also hold a kind with no name here, so a
// switch needs a default.
enum COREWEBVIEW2_PROCESS_FAILED_KIND : int {
    COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED = 0,
    COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED = 1,
    COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE = 2,
};

// Next and previous stand for entering the page by Tab and Shift+Tab, so that the focus lands at
// its first or last element.
enum COREWEBVIEW2_MOVE_FOCUS_REASON : int {
    COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC = 0,
    COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT = 1,
    COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS = 2,
};

// Flags: the cache cleaner asks for the disk cache and the cache storage, never the cookies,
// so the player's login survives a cleaning.
enum COREWEBVIEW2_BROWSING_DATA_KINDS : int {
    // One bit per kind, joined with |. Disk cache and cache storage together are 256 + 16 = 272,
    // which leaves the cookie bit, 64, unset.
    COREWEBVIEW2_BROWSING_DATA_KINDS_FILE_SYSTEMS = 1 << 0,
    COREWEBVIEW2_BROWSING_DATA_KINDS_INDEXED_DB = 1 << 1,
    COREWEBVIEW2_BROWSING_DATA_KINDS_LOCAL_STORAGE = 1 << 2,
    COREWEBVIEW2_BROWSING_DATA_KINDS_WEB_SQL = 1 << 3,
    COREWEBVIEW2_BROWSING_DATA_KINDS_CACHE_STORAGE = 1 << 4,
    // A group in one bit: it stands for the DOM stores above it, although its value, 32, is not
    // the sum of theirs, 31. Testing a mask for a single store's bit therefore does not find it
    // through the group.
    COREWEBVIEW2_BROWSING_DATA_KINDS_ALL_DOM_STORAGE = 1 << 5,
    COREWEBVIEW2_BROWSING_DATA_KINDS_COOKIES = 1 << 6,
    // Takes in the cookies as well as the DOM storage, so using this bit would sign the player out
    // even with the cookie bit unset.
    COREWEBVIEW2_BROWSING_DATA_KINDS_ALL_SITE = 1 << 7,
    COREWEBVIEW2_BROWSING_DATA_KINDS_DISK_CACHE = 1 << 8,
    COREWEBVIEW2_BROWSING_DATA_KINDS_DOWNLOAD_HISTORY = 1 << 9,
    COREWEBVIEW2_BROWSING_DATA_KINDS_GENERAL_AUTOFILL = 1 << 10,
    COREWEBVIEW2_BROWSING_DATA_KINDS_PASSWORD_AUTOSAVE = 1 << 11,
    COREWEBVIEW2_BROWSING_DATA_KINDS_BROWSING_HISTORY = 1 << 12,
    COREWEBVIEW2_BROWSING_DATA_KINDS_SETTINGS = 1 << 13,
    // Stands for the whole profile, with cookies, settings and saved passwords included.
    COREWEBVIEW2_BROWSING_DATA_KINDS_ALL_PROFILE = 1 << 14,
};

// Why a navigation failed. The program tells the player only about the network's failures.
enum COREWEBVIEW2_WEB_ERROR_STATUS : int {
    COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN = 0,
    // Values 1 to 5 are about certificates: the server was reached, but no trusted connection
    // could be made.
    COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_COMMON_NAME_IS_INCORRECT = 1,
    COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_EXPIRED = 2,
    COREWEBVIEW2_WEB_ERROR_STATUS_CLIENT_CERTIFICATE_CONTAINS_ERRORS = 3,
    COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_REVOKED = 4,
    COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_IS_INVALID = 5,
    // From here to value 13 the failure is mostly in reaching the server: the address lookup, the
    // connection or the wait for an answer. Value 8 differs, being a server that answered with
    // something that is not valid HTTP.
    COREWEBVIEW2_WEB_ERROR_STATUS_SERVER_UNREACHABLE = 6,
    COREWEBVIEW2_WEB_ERROR_STATUS_TIMEOUT = 7,
    COREWEBVIEW2_WEB_ERROR_STATUS_ERROR_HTTP_INVALID_SERVER_RESPONSE = 8,
    COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED = 9,
    COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_RESET = 10,
    COREWEBVIEW2_WEB_ERROR_STATUS_DISCONNECTED = 11,
    COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT = 12,
    COREWEBVIEW2_WEB_ERROR_STATUS_HOST_NAME_NOT_RESOLVED = 13,
    // A navigation the program itself stops through put_Cancel ends with this status, so it is no
    // sign of a broken connection.
    COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED = 14,
    COREWEBVIEW2_WEB_ERROR_STATUS_REDIRECT_FAILED = 15,
    COREWEBVIEW2_WEB_ERROR_STATUS_UNEXPECTED_ERROR = 16,
};
enum COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT : int {
    COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_PNG = 0,
};
// No values are named, yet the fixed int type makes each of these enumerations complete, so it can
// be passed by value and keeps its size in the call, unlike the structs named below, which can
// only be used through pointers.
enum COREWEBVIEW2_WEB_RESOURCE_CONTEXT : int {};
enum COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND : int {};
enum COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT : int {};
enum COREWEBVIEW2_PREFERRED_COLOR_SCHEME : int {};
enum COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON : int {};

// Interrupted is not final: get_CanResume on the download tells whether Resume may still carry it
// on. Completed is final, and is the state in which the file is whole.
enum COREWEBVIEW2_DOWNLOAD_STATE : int {
    COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS = 0,
    COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED = 1,
    COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED = 2,
};

// The key's state as the accelerator-key event reports it (the bits of the key message's
// lParam, split out).
struct COREWEBVIEW2_PHYSICAL_KEY_STATUS {
    // The runtime fills this through a pointer, so order and widths are part of the contract: six
    // 4-byte fields, 24 bytes without padding. For a key message whose lParam is 0x401E0002 the
    // repeat count is 2 (low 16 bits), the scan code 0x1E (bits 16 to 23), WasKeyDown true (bit
    // 30) and IsKeyReleased false (bit 31).
    UINT32 RepeatCount;
    UINT32 ScanCode;
    BOOL IsExtendedKey;
    BOOL IsMenuKeyDown;
    // True for the repeats of a held key; testing it keeps a shortcut from firing again and again
    // while the key stays down.
    BOOL WasKeyDown;
    BOOL IsKeyReleased;
};

// Interfaces only passed through the methods below.
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler;
// A name alone is enough for a pointer parameter. Calling a method through it, or passing it where
// an IUnknown is expected, does not compile until the interface is defined with its full method
// list.
struct ICoreWebView2BasicAuthenticationRequestedEventHandler;
struct ICoreWebView2CallDevToolsProtocolMethodCompletedHandler;
struct ICoreWebView2CapturePreviewCompletedHandler;
struct ICoreWebView2ClientCertificateRequestedEventHandler;
struct ICoreWebView2ContainsFullScreenElementChangedEventHandler;
struct ICoreWebView2ContentLoadingEventHandler;
struct ICoreWebView2ContextMenuRequestedEventHandler;
struct ICoreWebView2CookieManager;
struct ICoreWebView2DOMContentLoadedEventHandler;
struct ICoreWebView2DevToolsProtocolEventReceiver;
struct ICoreWebView2ExecuteScriptCompletedHandler;
struct ICoreWebView2FocusChangedEventHandler;
struct ICoreWebView2FrameCreatedEventHandler;
struct ICoreWebView2HistoryChangedEventHandler;
struct ICoreWebView2IsDefaultDownloadDialogOpenChangedEventHandler;
struct ICoreWebView2IsDocumentPlayingAudioChangedEventHandler;
struct ICoreWebView2IsMutedChangedEventHandler;
struct ICoreWebView2MoveFocusRequestedEventHandler;
struct ICoreWebView2NewBrowserVersionAvailableEventHandler;
struct ICoreWebView2PermissionRequestedEventHandler;
struct ICoreWebView2PrintSettings;
struct ICoreWebView2PrintToPdfCompletedHandler;
struct ICoreWebView2SourceChangedEventHandler;
struct ICoreWebView2StatusBarTextChangedEventHandler;
struct ICoreWebView2TrySuspendCompletedHandler;
struct ICoreWebView2WebResourceRequestedEventHandler;
struct ICoreWebView2WebResourceResponse;
struct ICoreWebView2WebResourceResponseReceivedEventHandler;
struct ICoreWebView2ZoomFactorChangedEventHandler;

// These names come first because the definitions refer to each other in circles: the view's event
// registrations take handlers, and those handlers' Invoke takes the view back as its sender.
struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2WindowFeatures;
struct ICoreWebView2DownloadStartingEventHandler;
struct ICoreWebView2DownloadOperation;
struct ICoreWebView2BytesReceivedChangedEventHandler;
struct ICoreWebView2StateChangedEventHandler;
// Stays a bare name to the end of the header, unlike the two download handlers before it: its
// registration slots must exist, but a handler for it cannot be built until its Invoke is
// declared.
struct ICoreWebView2EstimatedEndTimeChangedEventHandler;
struct ICoreWebView2WebMessageReceivedEventHandler;
struct ICoreWebView2DocumentTitleChangedEventHandler;
struct ICoreWebView2WindowCloseRequestedEventHandler;
struct ICoreWebView2Environment;
struct ICoreWebView2NavigationStartingEventHandler;
struct ICoreWebView2NavigationCompletedEventHandler;
struct ICoreWebView2NewWindowRequestedEventHandler;
struct ICoreWebView2ScriptDialogOpeningEventHandler;
struct ICoreWebView2ProcessFailedEventHandler;
struct ICoreWebView2AcceleratorKeyPressedEventHandler;
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler;
struct ICoreWebView2HttpRequestHeaders;
struct ICoreWebView2ClearBrowsingDataCompletedHandler;

// Strings handed out by the runtime (LPWSTR out-parameters) are the caller's to free with
// CoTaskMemFree; strings handed in (LPCWSTR) stay the caller's.

struct ICoreWebView2Deferral : IUnknown {
    // Ends the postponed event; the runtime then acts on what the arguments hold. Answers such as
    // Accept, put_ResultText or put_NewWindow must therefore be given before this call. An event
    // whose deferral is not completed stays open, and a page blocked in a script dialog goes on
    // waiting.
    virtual HRESULT STDMETHODCALLTYPE Complete() = 0;
};

// Walks headers with a current position: check get_HasCurrentHeader, read with GetCurrentHeader,
// advance with MoveNext. With two headers, MoveNext answers true once and then false, and the
// reading stops there.
struct ICoreWebView2HttpHeadersCollectionIterator : IUnknown {
    // Name and value are separate allocations, each to be freed.
    virtual HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR *name, LPWSTR *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL *hasCurrent) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveNext(BOOL *hasNext) = 0;
};

struct ICoreWebView2HttpRequestHeaders : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR *value) = 0;
    // For a name that can occur more than once, where a single string would not keep the values
    // apart.
    virtual HRESULT STDMETHODCALLTYPE
    GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator **iterator) = 0;
    virtual HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL *contains) = 0;
    // Adds the header or updates the one already there, so repeating the call does not pile up
    // copies.
    virtual HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR name, LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    GetIterator(ICoreWebView2HttpHeadersCollectionIterator **iterator) = 0;
};

// Made from scratch by CreateWebResourceRequest of ICoreWebView2Environment2 and sent by
// NavigateWithWebResourceRequest of the view's version 2.
struct ICoreWebView2WebResourceRequest : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR *uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Method(LPWSTR *method) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR method) = 0;
    // A request without a body, such as a plain GET, has no stream to give, so the pointer has to
    // be tested before use.
    virtual HRESULT STDMETHODCALLTYPE get_Content(IStream **content) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Content(IStream *content) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders **headers) = 0;
};

// Fetched from a view by get_Settings. A change generally applies from the next navigation on, so
// settings belong before the first Navigate; made later, they leave the page already showing as it
// was.
struct ICoreWebView2Settings : IUnknown {
    // The flags are BOOL, 4 bytes wide, and a pointer to a C++ bool will not convert.
    virtual HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL *enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL *enabled) = 0;
    // Governs both directions: with it off, the view's PostWebMessage calls fail and no
    // WebMessageReceived event comes.
    virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled(BOOL *enabled) = 0;
    // ScriptDialogOpening is raised only while this is FALSE. Left at TRUE, the runtime shows its
    // own boxes and a handler registered for that event is not called.
    virtual HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL *enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL *enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL *enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL *allowed) = 0;
    // Decides whether pages can reach objects offered with AddHostObjectToScript.
    virtual HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL allowed) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL *enabled) = 0;
    // Turns the user's zooming by Ctrl+wheel and keys on or off; the program's own put_ZoomFactor
    // on the controller works either way.
    virtual HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL *enabled) = 0;
    // With the error page off, a failed navigation leaves a blank view, so NavigationCompleted
    // becomes the place to tell the user anything.
    virtual HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL enabled) = 0;
};

// Event arguments. Each lives only for its event's Invoke unless the handler AddRefs it (a
// deferral keeps the event open past the Invoke).

struct ICoreWebView2NavigationStartingEventArgs : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR *uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL *isUserInitiated) = 0;
    // A redirect raises the starting event again, with this set and the same navigation ID, so one
    // navigation may be seen several times before it completes.
    virtual HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL *isRedirected) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    get_RequestHeaders(ICoreWebView2HttpRequestHeaders **requestHeaders) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL *cancel) = 0;
    // There is no GetDeferral in this interface, so the decision has to be made before Invoke
    // returns. A cancelled navigation still ends in a NavigationCompleted event, without success.
    virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
    // The key that joins this event to the matching NavigationCompleted; when one navigation
    // overtakes another, a late completion with an older ID can be told from the current one.
    virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64 *navigationId) = 0;
};

struct ICoreWebView2NavigationCompletedEventArgs : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL *isSuccess) = 0;
    // Worth reading once get_IsSuccess has answered false; after a success it names no failure.
    virtual HRESULT STDMETHODCALLTYPE
    get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS *webErrorStatus) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64 *navigationId) = 0;
};

struct ICoreWebView2NewWindowRequestedEventArgs : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR *uri) = 0;
    // Gives the page's window.open the view it gets as its new window, so the script keeps a
    // working reference to it. That view must not have been navigated yet, and has to come from
    // the same environment as the opener.
    virtual HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2 *newWindow) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2 **newWindow) = 0;
    // TRUE keeps the runtime from opening a window of its own; set without put_NewWindow, it lets
    // the program refuse the request or send the address elsewhere. In this interface both puts
    // stand before their gets, the reverse of the property pairs elsewhere in the header, so
    // tidying the order would swap slots.
    virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL *handled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL *isUserInitiated) = 0;
    // Making a controller finishes only in a later callback, so a program that wants to supply its
    // own view takes a deferral here, returns, and completes it once put_NewWindow is done.
    virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral **deferral) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    get_WindowFeatures(ICoreWebView2WindowFeatures **windowFeatures) = 0;
};

struct ICoreWebView2ScriptDialogOpeningEventArgs : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR *uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND *kind) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Message(LPWSTR *message) = 0;
    // Means OK, or leaving the page for a beforeunload. There is no call for Cancel: an event
    // finished without Accept counts as declined.
    virtual HRESULT STDMETHODCALLTYPE Accept() = 0;
    // Has something to say for a prompt, the kind that comes with a proposed answer.
    virtual HRESULT STDMETHODCALLTYPE get_DefaultText(LPWSTR *defaultText) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ResultText(LPWSTR *resultText) = 0;
    // Reaches the script only together with Accept; without it a prompt returns null to the page,
    // whatever text was set.
    virtual HRESULT STDMETHODCALLTYPE put_ResultText(LPCWSTR resultText) = 0;
    // Lets the box be shown after Invoke has returned. The page's script stays stopped until
    // Complete, just as it does during a modal box.
    virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral **deferral) = 0;
};

struct ICoreWebView2ProcessFailedEventArgs : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE
    get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND *processFailedKind) = 0;
};

struct ICoreWebView2AcceleratorKeyPressedEventArgs : IUnknown {
    // The event comes for keys that can be shortcuts, such as combinations with Ctrl or Alt and
    // the function keys; ordinary typing goes to the page without passing here.
    virtual HRESULT STDMETHODCALLTYPE
    get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND *keyEventKind) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT *virtualKey) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT *lParam) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS *physicalKeyStatus) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL *handled) = 0;
    // TRUE keeps the key from the page. It has to be set before Invoke returns, as these arguments
    // offer no deferral.
    virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
};

struct ICoreWebView2WebMessageReceivedEventArgs : IUnknown {
    // The address of the document that posted the message, for deciding by origin whether to act
    // on it.
    virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR *source) = 0;
    // Copes with strings and objects alike: postMessage("ok") gives "ok" with its quotes, and
    // postMessage({a:1}) gives {"a":1}.
    virtual HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR *webMessageAsJson) = 0;
    // Fails when the page posted something other than a string, so after postMessage({a:1}) the
    // result must not be used; for postMessage("ok") it gives the bare word without quotes.
    virtual HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR *webMessageAsString) = 0;
};

// What window.open asked for. Left, top, width and height mean something only when
// HasPosition or HasSize says the page gave them.
struct ICoreWebView2WindowFeatures : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_HasPosition(BOOL *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HasSize(BOOL *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Left(UINT32 *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Top(UINT32 *value) = 0;
    // Height comes before width, against the usual order. Both take a UINT32 pointer, so swapping
    // the two declarations would compile and quietly exchange a popup's sides.
    virtual HRESULT STDMETHODCALLTYPE get_Height(UINT32 *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Width(UINT32 *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShouldDisplayMenuBar(BOOL *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShouldDisplayStatus(BOOL *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShouldDisplayToolbar(BOOL *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShouldDisplayScrollBars(BOOL *value) = 0;
};

// A download the page starts: the program may cancel it, or choose its file and take over its
// progress (Handled hides the runtime's own download window).
struct ICoreWebView2DownloadStartingEventArgs : IUnknown {
    // The operation may be kept after the event ends: the pointer comes with its own reference,
    // and progress and state are followed by registering on it.
    virtual HRESULT STDMETHODCALLTYPE
    get_DownloadOperation(ICoreWebView2DownloadOperation **downloadOperation) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL *cancel) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR *resultFilePath) = 0;
    // Takes the full path, file name included; get_ResultFilePath gives the runtime's proposal
    // first, from which a suggested name can be taken.
    virtual HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR resultFilePath) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL *handled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
    // Needed when the user is asked for a file name: the event stays open until Complete, and the
    // chosen path is put in before that.
    virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral **deferral) = 0;
};

struct ICoreWebView2DownloadOperation : IUnknown {
    // The add writes a token that the matching remove needs back; a token means nothing to another
    // event's remove.
    virtual HRESULT STDMETHODCALLTYPE
    add_BytesReceivedChanged(ICoreWebView2BytesReceivedChangedEventHandler *eventHandler,
                             EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_BytesReceivedChanged(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    add_EstimatedEndTimeChanged(ICoreWebView2EstimatedEndTimeChangedEventHandler *eventHandler,
                                EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_EstimatedEndTimeChanged(EventRegistrationToken token) = 0;
    // Tells of the end of a download as well as of interruptions; Invoke is given no state, so the
    // handler asks get_State on the sender.
    virtual HRESULT STDMETHODCALLTYPE add_StateChanged(
        ICoreWebView2StateChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_StateChanged(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR *uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContentDisposition(LPWSTR *contentDisposition) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MimeType(LPWSTR *mimeType) = 0;
    // The answer is -1 when the size is unknown, and a percentage must check for that first. With
    // 1200 in total and 300 received it is 300 * 100 / 1200 = 25.
    virtual HRESULT STDMETHODCALLTYPE get_TotalBytesToReceive(INT64 *totalBytesToReceive) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BytesReceived(INT64 *bytesReceived) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_EstimatedEndTime(LPWSTR *estimatedEndTime) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR *resultFilePath) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE *downloadState) = 0;
    // Explains an interrupted state. The enumeration has no named values here, so comparing
    // against a particular reason means adding its name first.
    virtual HRESULT STDMETHODCALLTYPE
    get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON *interruptReason) = 0;
    // Cancelling, like pausing, shows up as the interrupted state; the interrupt reason tells both
    // from a connection that broke.
    virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
    virtual HRESULT STDMETHODCALLTYPE Pause() = 0;
    virtual HRESULT STDMETHODCALLTYPE Resume() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CanResume(BOOL *canResume) = 0;
};

// Handlers: implemented by this program, called by the runtime on the thread that made the
// environment.

struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : IUnknown {
    // On failure the pointer is null and errorCode says why. On success it is borrowed for the
    // call, so keeping the environment takes a reference. TComHandler reads its parameter list
    // from &I::Invoke, so a handler interface declares exactly one Invoke and no other method: an
    // overload would make that expression ambiguous, and a further pure method would leave the
    // template's class abstract.
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode,
                                             ICoreWebView2Environment *createdEnvironment) = 0;
};

// Comes some time after CreateCoreWebView2Controller has returned, possibly when the object that
// asked is already gone. A controller that is to live on must be referenced here, and is later
// shut down with Close.
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode,
                                             ICoreWebView2Controller *createdController) = 0;
};

// Serves two registrations, add_NavigationStarting for the page itself and
// add_FrameNavigationStarting for its frames. The arguments do not say which one it was, so each
// registration needs a handler that knows its own role.
struct ICoreWebView2NavigationStartingEventHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender,
                                             ICoreWebView2NavigationStartingEventArgs *args) = 0;
};

// Called for failures as well as successes, so code that waits for a page to finish gets its
// answer either way.
struct ICoreWebView2NavigationCompletedEventHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender,
                                             ICoreWebView2NavigationCompletedEventArgs *args) = 0;
};

// If the handler leaves the arguments as they are, the runtime opens a window of its own for the
// page.
struct ICoreWebView2NewWindowRequestedEventHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender,
                                             ICoreWebView2NewWindowRequestedEventArgs *args) = 0;
};

struct ICoreWebView2ScriptDialogOpeningEventHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender,
                                             ICoreWebView2ScriptDialogOpeningEventArgs *args) = 0;
};

struct ICoreWebView2ProcessFailedEventHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender,
                                             ICoreWebView2ProcessFailedEventArgs *args) = 0;
};

// The controller's zoom changed (the runtime's own Ctrl+wheel, or the program).
struct ICoreWebView2ZoomFactorChangedEventHandler : IUnknown {
    // The sender is the controller, not the view, since the zoom belongs to it; get_ZoomFactor
    // there gives the new value.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Controller *sender, IUnknown *args) = 0;
};

// The runtime waits for Invoke before it lets the key go on, so a handler that takes long holds up
// the browser's input.
struct ICoreWebView2AcceleratorKeyPressedEventHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Controller *sender,
                                             ICoreWebView2AcceleratorKeyPressedEventArgs *args) = 0;
};

// Caused by window.chrome.webview.postMessage in the page; the ordinary window.postMessage between
// pages does not come here.
struct ICoreWebView2WebMessageReceivedEventHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender,
                                             ICoreWebView2WebMessageReceivedEventArgs *args) = 0;
};

// The title and close events carry no arguments of their own worth reading (args is IUnknown).
struct ICoreWebView2DocumentTitleChangedEventHandler : IUnknown {
    // The new title is read from the sender with get_DocumentTitle, and the string it gives has to
    // be freed.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, IUnknown *args) = 0;
};

// A page's element entering or leaving full screen; the state is read from the sender.
struct ICoreWebView2ContainsFullScreenElementChangedEventHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, IUnknown *args) = 0;
};

// A page's window.close only asks: the program's window stays open unless the handler closes it.
struct ICoreWebView2WindowCloseRequestedEventHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender, IUnknown *args) = 0;
};

// Registered through version 4 of the view, so a runtime without that interface gives no such
// event.
struct ICoreWebView2DownloadStartingEventHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2 *sender,
                                             ICoreWebView2DownloadStartingEventArgs *args) = 0;
};

// A download's progress and state changes carry no arguments of their own (args is IUnknown).
struct ICoreWebView2BytesReceivedChangedEventHandler : IUnknown {
    // Can come many times for one download as bytes arrive; get_BytesReceived on the sender gives
    // the running total, not the last portion.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2DownloadOperation *sender,
                                             IUnknown *args) = 0;
};

struct ICoreWebView2StateChangedEventHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2DownloadOperation *sender,
                                             IUnknown *args) = 0;
};

struct ICoreWebView2ExecuteScriptCompletedHandler : IUnknown {
    // The result is JSON: a script ending in the string abc yields it with quotes, and one with no
    // value yields null as text. The string is borrowed for the call and must be copied to be
    // kept, not freed.
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, LPCWSTR resultObjectAsJson) = 0;
};

struct ICoreWebView2CapturePreviewCompletedHandler : IUnknown {
    // The picture is no argument: on success it has been written to the stream given to
    // CapturePreview, which therefore has to be still at hand.
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode) = 0;
};

struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : IUnknown {
    // The id is what RemoveScriptToExecuteOnDocumentCreated asks for; it must be copied if the
    // script is to be removed later, as the string is the runtime's.
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, LPCWSTR id) = 0;
};

struct ICoreWebView2ClearBrowsingDataCompletedHandler : IUnknown {
    // Says when the clearing is over and whether it worked. A caller that waits for it has to keep
    // its thread's messages running, because the call arrives through them.
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode) = 0;
};

// The environment: one per user-data folder, made by the loader (WebView2Loader.h).

struct ICoreWebView2EnvironmentOptions : IUnknown {
    // Read by the runtime when an environment is made. If the program supplies the object, strings
    // travel the other way, so its getters have to allocate with CoTaskMemAlloc for the runtime to
    // free.
    virtual HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Language(LPWSTR *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL *allow) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) = 0;
};

struct ICoreWebView2Environment : IUnknown {
    // Success here means that the work has begun; the controller itself, or the reason there is
    // none, comes to the handler. The parent window has to outlast that wait.
    virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parentWindow, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler *handler) = 0;
    // Meant for answering a WebResourceRequested event from the program; making the response sends
    // nothing by itself.
    virtual HRESULT STDMETHODCALLTYPE
    CreateWebResourceResponse(IStream *content, int statusCode, LPCWSTR reasonPhrase,
                              LPCWSTR headers, ICoreWebView2WebResourceResponse **response) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR *versionInfo) = 0;
    // Raised when a newer runtime becomes available while this one runs; the open environment
    // stays on its version until it is released and made again.
    virtual HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(
        ICoreWebView2NewBrowserVersionAvailableEventHandler *eventHandler,
        EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_NewBrowserVersionAvailable(EventRegistrationToken token) = 0;
};

// A request made by the program (method, headers and body), for the hand-off that replays a
// page's request in the game window.
struct ICoreWebView2Environment2 : ICoreWebView2Environment {
    // Makes the request without sending it. The headers are one string with a line per header,
    // separated by carriage return and line feed, and the body comes as a stream. It takes slot 8,
    // right after the five methods of the first version in slots 3 to 7.
    virtual HRESULT STDMETHODCALLTYPE
    CreateWebResourceRequest(LPCWSTR uri, LPCWSTR method, IStream *postData, LPCWSTR headers,
                             ICoreWebView2WebResourceRequest **request) = 0;
};

// The controller: the view's window, bounds, focus and keys.
struct ICoreWebView2Controller : IUnknown {
    // Slots 0 to 2 belong to IUnknown, so this is slot 3 of the controller, and get_CoreWebView2,
    // the last, is slot 25. A virtual destructor or another added virtual would shift what follows
    // it.
    virtual HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL *isVisible) = 0;
    // Hiding or minimising the parent does not set this by itself; switching it off then lets the
    // browser do less work, and it must be on again before the view is to be seen.
    virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL isVisible) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Bounds(RECT *bounds) = 0;
    // The rectangle is passed by value and holds edges in the parent's client area, not a size: a
    // view 100 wide starting at 10 has left 10 and right 110. The view does not follow its
    // parent's size, so a resize needs a new call.
    virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ZoomFactor(double *zoomFactor) = 0;
    // 1.0 is 100 percent. A handler for the zoom event that writes the zoom back must take care
    // not to keep answering itself.
    virtual HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoomFactor) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler *eventHandler,
                          EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken token) = 0;
    // Sets both in one step, so the page is not laid out once with the new size and the old zoom.
    virtual HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoomFactor) = 0;
    // Giving the parent window the Win32 focus does not put it in the page; this call passes it
    // on.
    virtual HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) = 0;
    // Comes when tabbing runs past the last or first element of the page, so the program can move
    // on to its own controls.
    virtual HRESULT STDMETHODCALLTYPE
    add_MoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler *eventHandler,
                           EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_GotFocus(
        ICoreWebView2FocusChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_GotFocus(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_LostFocus(
        ICoreWebView2FocusChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_LostFocus(EventRegistrationToken token) = 0;
    // Keys typed in the page go to the browser's windows and not through the parent's window
    // procedure; this event is how the program's shortcuts can work while the page has the focus.
    virtual HRESULT STDMETHODCALLTYPE
    add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler *eventHandler,
                              EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_AcceleratorKeyPressed(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND *parentWindow) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parentWindow) = 0;
    // For the parent's move messages: popups and dialogs that the runtime places on the screen
    // depend on where the window is.
    virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;
    // Shuts the view down at once, whatever references remain. The controller and its view are of
    // no use afterwards, so anything still to be read from them has to be read first.
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
    // The way from the controller to the page; the pointer carries its own reference, to be
    // released by the caller.
    virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2 **coreWebView2) = 0;
};

// The view.
struct ICoreWebView2 : IUnknown {
    // The first version's 58 methods take slots 3 to 60, after IUnknown's three. QueryInterface on
    // the same object gives the later versions.
    virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings **settings) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR *uri) = 0;
    // Success here says only that the navigation was accepted; the outcome comes with
    // NavigationCompleted. The address needs its scheme, and one without it is refused.
    virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;
    // Loads the text as a page with no web address of its own, so relative links in it have
    // nothing to resolve against.
    virtual HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR htmlContent) = 0;
    // The pattern of the event pairs: add takes the handler and writes a token, remove takes that
    // token by value. Registering before the first Navigate is what makes the first page's events
    // arrive.
    virtual HRESULT STDMETHODCALLTYPE
    add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler *eventHandler,
                           EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(
        ICoreWebView2ContentLoadingEventHandler *eventHandler, EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) = 0;
    // Tells of a changed address, including one where only the fragment differs and no new
    // document is loaded.
    virtual HRESULT STDMETHODCALLTYPE add_SourceChanged(
        ICoreWebView2SourceChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_HistoryChanged(
        ICoreWebView2HistoryChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler *eventHandler,
                            EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    add_FrameNavigationStarting(ICoreWebView2NavigationStartingEventHandler *eventHandler,
                                EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_FrameNavigationStarting(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    add_FrameNavigationCompleted(ICoreWebView2NavigationCompletedEventHandler *eventHandler,
                                 EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_FrameNavigationCompleted(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler *eventHandler,
                            EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler *eventHandler,
                            EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_ProcessFailed(
        ICoreWebView2ProcessFailedEventHandler *eventHandler, EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) = 0;
    // Runs the script ahead of the page's own in documents created from then on, not in the one
    // now loaded. The registration itself completes later, so navigating before the handler is
    // called may miss the first page.
    virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
        LPCWSTR javaScript,
        ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler *handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) = 0;
    // Runs in the top page as it is now; the next navigation discards what the script set up. The
    // handler may be null when the result does not matter.
    virtual HRESULT STDMETHODCALLTYPE
    ExecuteScript(LPCWSTR javaScript, ICoreWebView2ExecuteScriptCompletedHandler *handler) = 0;
    // Returns before the picture exists. The stream is filled by the time the handler is called
    // with success, so reading it earlier gives nothing dependable.
    virtual HRESULT STDMETHODCALLTYPE
    CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT imageFormat, IStream *imageStream,
                   ICoreWebView2CapturePreviewCompletedHandler *handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reload() = 0;
    // The argument must already be JSON: a bare word is refused, while the string version below
    // takes the same word as it is.
    virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR webMessageAsJson) = 0;
    virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR webMessageAsString) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(
        ICoreWebView2WebMessageReceivedEventHandler *handler, EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) = 0;
    // The parameters and the handler's result are both JSON text, in the form the DevTools
    // protocol defines for the method.
    virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(
        LPCWSTR methodName, LPCWSTR parametersAsJson,
        ICoreWebView2CallDevToolsProtocolMethodCompletedHandler *handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32 *value) = 0;
    // Good for enabling a back button; HistoryChanged says when to ask again.
    virtual HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL *canGoBack) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL *canGoForward) = 0;
    virtual HRESULT STDMETHODCALLTYPE GoBack() = 0;
    virtual HRESULT STDMETHODCALLTYPE GoForward() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(
        LPCWSTR eventName, ICoreWebView2DevToolsProtocolEventReceiver **receiver) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
    virtual HRESULT STDMETHODCALLTYPE
    add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler *eventHandler,
                           EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler *eventHandler,
                             EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR *title) = 0;
    // Offers a COM object to the page's scripts under the given name, wrapped in a VARIANT.
    virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, VARIANT *object) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() = 0;
    // The runtime gives the element the view's area; filling the screen is left to the program,
    // which has to enlarge its window and the view's bounds when this comes.
    virtual HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(
        ICoreWebView2ContainsFullScreenElementChangedEventHandler *eventHandler,
        EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_ContainsFullScreenElementChanged(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    get_ContainsFullScreenElement(BOOL *containsFullScreenElement) = 0;
    // Stays silent until AddWebResourceRequestedFilter has named the addresses it is for.
    virtual HRESULT STDMETHODCALLTYPE
    add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler *eventHandler,
                             EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(
        LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) = 0;
    // Takes the same pair of address pattern and context that was added; a different pair matches
    // no filter.
    virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(
        LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) = 0;
    // Fills slot 59, and its remove slot 60, the end of the first version's table. One method too
    // few above would move the later versions' slots as well as those that follow it here.
    virtual HRESULT STDMETHODCALLTYPE
    add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler *eventHandler,
                             EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken token) = 0;
};

// The later versions of the view, each extending the one before. The program needs
// NavigateWithWebResourceRequest (version 2) and the profile (version 13); the versions in
// between are declared whole only so that version 13's slot lands where the runtime has it.
struct ICoreWebView2_2 : ICoreWebView2 {
    // Version 2 starts at slot 61, straight after the first version's last.
    virtual HRESULT STDMETHODCALLTYPE add_WebResourceResponseReceived(
        ICoreWebView2WebResourceResponseReceivedEventHandler *eventHandler,
        EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_WebResourceResponseReceived(EventRegistrationToken token) = 0;
    // Slot 63. Carries a method, a body and headers, where Navigate is given nothing but an
    // address. The request object comes from the environment's version 2.
    virtual HRESULT STDMETHODCALLTYPE
    NavigateWithWebResourceRequest(ICoreWebView2WebResourceRequest *request) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_DOMContentLoaded(
        ICoreWebView2DOMContentLoadedEventHandler *eventHandler, EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CookieManager(ICoreWebView2CookieManager **manager) = 0;
    // Leads back from a view to the environment that made it, so code that has only the view can
    // still create requests or further controllers.
    virtual HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment **environment) = 0;
};

// Five methods in slots 68 to 72. This and the other later interfaces must be asked for through
// QueryInterface, which a runtime that lacks them refuses; a plain cast would call through slots
// that are not there.
struct ICoreWebView2_3 : ICoreWebView2_2 {
    // Works on a view that is not visible, so put_IsVisible(FALSE) on the controller has to come
    // first.
    virtual HRESULT STDMETHODCALLTYPE
    TrySuspend(ICoreWebView2TrySuspendCompletedHandler *handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE Resume() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSuspended(BOOL *isSuspended) = 0;
    // Pages can then load the folder's files under the host name as if from a web server, which
    // gives them a proper origin that file addresses lack.
    virtual HRESULT STDMETHODCALLTYPE
    SetVirtualHostNameToFolderMapping(LPCWSTR hostName, LPCWSTR folderPath,
                                      COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND accessKind) = 0;
    virtual HRESULT STDMETHODCALLTYPE ClearVirtualHostNameToFolderMapping(LPCWSTR hostName) = 0;
};

// Slots 73 to 76, with add_DownloadStarting at 75.
struct ICoreWebView2_4 : ICoreWebView2_3 {
    virtual HRESULT STDMETHODCALLTYPE add_FrameCreated(
        ICoreWebView2FrameCreatedEventHandler *eventHandler, EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_FrameCreated(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_DownloadStarting(
        ICoreWebView2DownloadStartingEventHandler *eventHandler, EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_DownloadStarting(EventRegistrationToken token) = 0;
};

// Slots 77 and 78. The handler type is a bare name, so the event can be listed but not yet
// handled.
struct ICoreWebView2_5 : ICoreWebView2_4 {
    virtual HRESULT STDMETHODCALLTYPE add_ClientCertificateRequested(
        ICoreWebView2ClientCertificateRequestedEventHandler *eventHandler,
        EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_ClientCertificateRequested(EventRegistrationToken token) = 0;
};

// One slot, 79. Small as it is, leaving it out would put each later method one place too early.
struct ICoreWebView2_6 : ICoreWebView2_5 {
    virtual HRESULT STDMETHODCALLTYPE OpenTaskManagerWindow() = 0;
};

struct ICoreWebView2_7 : ICoreWebView2_6 {
    // Slot 80. Null settings mean the default ones, and the result comes to the handler after the
    // file is written.
    virtual HRESULT STDMETHODCALLTYPE
    PrintToPdf(LPCWSTR resultFilePath, ICoreWebView2PrintSettings *printSettings,
               ICoreWebView2PrintToPdfCompletedHandler *handler) = 0;
};

// Seven slots, 81 to 87: an event and a property for muting, which the program may also write, and
// an event and a property for playing sound, which it can only read.
struct ICoreWebView2_8 : ICoreWebView2_7 {
    virtual HRESULT STDMETHODCALLTYPE add_IsMutedChanged(
        ICoreWebView2IsMutedChangedEventHandler *eventHandler, EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_IsMutedChanged(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsMuted(BOOL *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsMuted(BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_IsDocumentPlayingAudioChanged(
        ICoreWebView2IsDocumentPlayingAudioChangedEventHandler *eventHandler,
        EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_IsDocumentPlayingAudioChanged(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsDocumentPlayingAudio(BOOL *value) = 0;
};

// Nine slots, 88 to 96. The margin travels as a POINT, by pointer when read and by value when
// written; a wrong parameter type would leave the slot numbers right and still break the call.
struct ICoreWebView2_9 : ICoreWebView2_8 {
    virtual HRESULT STDMETHODCALLTYPE add_IsDefaultDownloadDialogOpenChanged(
        ICoreWebView2IsDefaultDownloadDialogOpenChangedEventHandler *handler,
        EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_IsDefaultDownloadDialogOpenChanged(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsDefaultDownloadDialogOpen(BOOL *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenDefaultDownloadDialog() = 0;
    virtual HRESULT STDMETHODCALLTYPE CloseDefaultDownloadDialog() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadDialogCornerAlignment(
        COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadDialogCornerAlignment(
        COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadDialogMargin(POINT *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadDialogMargin(POINT value) = 0;
};

// Slots 97 and 98, declared for their place in the table like the rest of the versions around
// them.
struct ICoreWebView2_10 : ICoreWebView2_9 {
    virtual HRESULT STDMETHODCALLTYPE add_BasicAuthenticationRequested(
        ICoreWebView2BasicAuthenticationRequestedEventHandler *eventHandler,
        EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    remove_BasicAuthenticationRequested(EventRegistrationToken token) = 0;
};

// Slots 99 to 101. The session ID picks the DevTools target the method is meant for; otherwise the
// call works like the one in the first version.
struct ICoreWebView2_11 : ICoreWebView2_10 {
    virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethodForSession(
        LPCWSTR sessionId, LPCWSTR methodName, LPCWSTR parametersAsJson,
        ICoreWebView2CallDevToolsProtocolMethodCompletedHandler *handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    add_ContextMenuRequested(ICoreWebView2ContextMenuRequestedEventHandler *eventHandler,
                             EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ContextMenuRequested(EventRegistrationToken token) = 0;
};

// Slots 102 to 104, the last ones ahead of the profile.
struct ICoreWebView2_12 : ICoreWebView2_11 {
    virtual HRESULT STDMETHODCALLTYPE
    add_StatusBarTextChanged(ICoreWebView2StatusBarTextChangedEventHandler *eventHandler,
                             EventRegistrationToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_StatusBarTextChanged(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_StatusBarText(LPWSTR *value) = 0;
};

// Named ahead of its definition, since version 13 needs just a pointer to it.
struct ICoreWebView2Profile;

// Adds slot 105. IUnknown's 3 slots, the first version's 58 and the 44 of versions 2 to 12 make
// 105, numbered 0 to 104, and get_Profile comes next.
struct ICoreWebView2_13 : ICoreWebView2_12 {
    // Returns the first version of the profile; that object has to be asked for
    // ICoreWebView2Profile2 before data can be cleared.
    virtual HRESULT STDMETHODCALLTYPE get_Profile(ICoreWebView2Profile **value) = 0;
};

// The profile holds the user-data folder's stores; version 2 clears them by kind, which lets
// the cache cleaner drop cached data and keep the cookies.
struct ICoreWebView2Profile : IUnknown {
    // The profile's own methods take slots 3 to 9, and the clearing calls of version 2 follow at
    // 10 to 12.
    virtual HRESULT STDMETHODCALLTYPE get_ProfileName(LPWSTR *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ProfilePath(LPWSTR *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadFolderPath(LPWSTR *value) = 0;
    // Belongs to the profile and not to one view, so a change reaches the other views that share
    // the profile.
    virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadFolderPath(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    get_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME value) = 0;
};

struct ICoreWebView2Profile2 : ICoreWebView2Profile {
    // Returns before the clearing need be done; the handler tells when it is. The mask is a union
    // of the flags above, and one of the group flags for a whole site or profile would take the
    // cookies along with the cache.
    virtual HRESULT STDMETHODCALLTYPE
    ClearBrowsingData(COREWEBVIEW2_BROWSING_DATA_KINDS dataKinds,
                      ICoreWebView2ClearBrowsingDataCompletedHandler *handler) = 0;
    // The two times are seconds since the start of 1970, so a time in milliseconds has to be
    // divided by 1000 first: 1500 ms is 1.5.
    virtual HRESULT STDMETHODCALLTYPE ClearBrowsingDataInTimeRange(
        COREWEBVIEW2_BROWSING_DATA_KINDS dataKinds, double startTime, double endTime,
        ICoreWebView2ClearBrowsingDataCompletedHandler *handler) = 0;
    // Takes no mask and spares nothing, cookies included, so the player would have to log in
    // again. Keeping the login needs the masked call.
    virtual HRESULT STDMETHODCALLTYPE
    ClearBrowsingDataAll(ICoreWebView2ClearBrowsingDataCompletedHandler *handler) = 0;
};

// Interface IDs, so that __uuidof, IID_PPV_ARGS and ComPtr::As work with these declarations.
// clang-format off
__CRT_UUID_DECL(ICoreWebView2Deferral, 0xc10e7f7b, 0xb585, 0x46f0, 0xa6, 0x23, 0x8b, 0xef, 0xbf, 0x3e, 0x4e, 0xe0)
__CRT_UUID_DECL(ICoreWebView2HttpHeadersCollectionIterator, 0x0702fc30, 0xf43b, 0x47bb, 0xab, 0x52, 0xa4, 0x2c, 0xb5, 0x52, 0xad, 0x9f)
__CRT_UUID_DECL(ICoreWebView2HttpRequestHeaders, 0xe86cac0e, 0x5523, 0x465c, 0xb5, 0x36, 0x8f, 0xb9, 0xfc, 0x8c, 0x8c, 0x60)
__CRT_UUID_DECL(ICoreWebView2WebResourceRequest, 0x97055cd4, 0x512c, 0x4264, 0x8b, 0x5f, 0xe3, 0xf4, 0x46, 0xce, 0xa6, 0xa5)
__CRT_UUID_DECL(ICoreWebView2Settings, 0xe562e4f0, 0xd7fa, 0x43ac, 0x8d, 0x71, 0xc0, 0x51, 0x50, 0x49, 0x9f, 0x00)
__CRT_UUID_DECL(ICoreWebView2NavigationStartingEventArgs, 0x5b495469, 0xe119, 0x438a, 0x9b, 0x18, 0x76, 0x04, 0xf2, 0x5f, 0x2e, 0x49)
__CRT_UUID_DECL(ICoreWebView2NavigationCompletedEventArgs, 0x30d68b7d, 0x20d9, 0x4752, 0xa9, 0xca, 0xec, 0x84, 0x48, 0xfb, 0xb5, 0xc1)
__CRT_UUID_DECL(ICoreWebView2NewWindowRequestedEventArgs, 0x34acb11c, 0xfc37, 0x4418, 0x91, 0x32, 0xf9, 0xc2, 0x1d, 0x1e, 0xaf, 0xb9)
__CRT_UUID_DECL(ICoreWebView2ScriptDialogOpeningEventArgs, 0x7390bb70, 0xabe0, 0x4843, 0x95, 0x29, 0xf1, 0x43, 0xb3, 0x1b, 0x03, 0xd6)
__CRT_UUID_DECL(ICoreWebView2ProcessFailedEventArgs, 0x8155a9a4, 0x1474, 0x4a86, 0x8c, 0xae, 0x15, 0x1b, 0x0f, 0xa6, 0xb8, 0xca)
__CRT_UUID_DECL(ICoreWebView2AcceleratorKeyPressedEventArgs, 0x9f760f8a, 0xfb79, 0x42be, 0x99, 0x90, 0x7b, 0x56, 0x90, 0x0f, 0xa9, 0xc7)
__CRT_UUID_DECL(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, 0x4e8a3389, 0xc9d8, 0x4bd2, 0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d)
__CRT_UUID_DECL(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, 0x6c4819f3, 0xc9b7, 0x4260, 0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c)
__CRT_UUID_DECL(ICoreWebView2NavigationStartingEventHandler, 0x9adbe429, 0xf36d, 0x432b, 0x9d, 0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3)
__CRT_UUID_DECL(ICoreWebView2NavigationCompletedEventHandler, 0xd33a35bf, 0x1c49, 0x4f98, 0x93, 0xab, 0x00, 0x6e, 0x05, 0x33, 0xfe, 0x1c)
__CRT_UUID_DECL(ICoreWebView2NewWindowRequestedEventHandler, 0xd4c185fe, 0xc81c, 0x4989, 0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51)
__CRT_UUID_DECL(ICoreWebView2ScriptDialogOpeningEventHandler, 0xef381bf9, 0xafa8, 0x4e37, 0x91, 0xc4, 0x8a, 0xc4, 0x85, 0x24, 0xbd, 0xfb)
__CRT_UUID_DECL(ICoreWebView2ProcessFailedEventHandler, 0x79e0aea4, 0x990b, 0x42d9, 0xaa, 0x1d, 0x0f, 0xcc, 0x2e, 0x5b, 0xc7, 0xf1)
__CRT_UUID_DECL(ICoreWebView2AcceleratorKeyPressedEventHandler, 0xb29c7e28, 0xfa79, 0x41a8, 0x8e, 0x44, 0x65, 0x81, 0x1c, 0x76, 0xdc, 0xb2)
__CRT_UUID_DECL(ICoreWebView2WebMessageReceivedEventArgs, 0x0f99a40c, 0xe962, 0x4207, 0x9e, 0x92, 0xe3, 0xd5, 0x42, 0xef, 0xf8, 0x49)
__CRT_UUID_DECL(ICoreWebView2WindowFeatures, 0x5eaf559f, 0xb46e, 0x4397, 0x88, 0x60, 0xe4, 0x22, 0xf2, 0x87, 0xff, 0x1e)
__CRT_UUID_DECL(ICoreWebView2WebMessageReceivedEventHandler, 0x57213f19, 0x00e6, 0x49fa, 0x8e, 0x07, 0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2)
__CRT_UUID_DECL(ICoreWebView2DocumentTitleChangedEventHandler, 0xf5f2b923, 0x953e, 0x4042, 0x9f, 0x95, 0xf3, 0xa1, 0x18, 0xe1, 0xaf, 0xd4)
__CRT_UUID_DECL(ICoreWebView2ZoomFactorChangedEventHandler, 0xb52d71d6, 0xc4df, 0x4543, 0xa9, 0x0c, 0x64, 0xa3, 0xe6, 0x0f, 0x38, 0xcb)
__CRT_UUID_DECL(ICoreWebView2ContainsFullScreenElementChangedEventHandler, 0xe45d98b1, 0xafef, 0x45be, 0x8b, 0xaf, 0x6c, 0x77, 0x28, 0x86, 0x7f, 0x73)
__CRT_UUID_DECL(ICoreWebView2WindowCloseRequestedEventHandler, 0x5c19e9e0, 0x092f, 0x486b, 0xaf, 0xfa, 0xca, 0x82, 0x31, 0x91, 0x30, 0x39)
__CRT_UUID_DECL(ICoreWebView2DownloadStartingEventArgs, 0xe99bbe21, 0x43e9, 0x4544, 0xa7, 0x32, 0x28, 0x27, 0x64, 0xea, 0xfa, 0x60)
__CRT_UUID_DECL(ICoreWebView2DownloadOperation, 0x3d6b6cf2, 0xafe1, 0x44c7, 0xa9, 0x95, 0xc6, 0x51, 0x17, 0x71, 0x43, 0x36)
__CRT_UUID_DECL(ICoreWebView2DownloadStartingEventHandler, 0xefedc989, 0xc396, 0x41ca, 0x83, 0xf7, 0x07, 0xf8, 0x45, 0xa5, 0x57, 0x24)
__CRT_UUID_DECL(ICoreWebView2BytesReceivedChangedEventHandler, 0x828e8ab6, 0xd94c, 0x4264, 0x9c, 0xef, 0x52, 0x17, 0x17, 0x0d, 0x62, 0x51)
__CRT_UUID_DECL(ICoreWebView2StateChangedEventHandler, 0x81336594, 0x7ede, 0x4ba9, 0xbf, 0x71, 0xac, 0xf0, 0xa9, 0x5b, 0x58, 0xdd)
__CRT_UUID_DECL(ICoreWebView2CapturePreviewCompletedHandler, 0x697e05e9, 0x3d8f, 0x45fa, 0x96, 0xf4, 0x8f, 0xfe, 0x1e, 0xde, 0xda, 0xf5)
__CRT_UUID_DECL(ICoreWebView2ExecuteScriptCompletedHandler, 0x49511172, 0xcc67, 0x4bca, 0x99, 0x23, 0x13, 0x71, 0x12, 0xf4, 0xc4, 0xcc)
__CRT_UUID_DECL(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, 0xb99369f3, 0x9b11, 0x47b5, 0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17)
__CRT_UUID_DECL(ICoreWebView2ClearBrowsingDataCompletedHandler, 0xe9710a06, 0x1d1d, 0x49b2, 0x82, 0x34, 0x22, 0x6f, 0x35, 0x84, 0x6a, 0xe5)
__CRT_UUID_DECL(ICoreWebView2EnvironmentOptions, 0x2fde08a8, 0x1e9a, 0x4766, 0x8c, 0x05, 0x95, 0xa9, 0xce, 0xb9, 0xd1, 0xc5)
__CRT_UUID_DECL(ICoreWebView2Environment, 0xb96d755e, 0x0319, 0x4e92, 0xa2, 0x96, 0x23, 0x43, 0x6f, 0x46, 0xa1, 0xfc)
__CRT_UUID_DECL(ICoreWebView2Environment2, 0x41f3632b, 0x5ef4, 0x404f, 0xad, 0x82, 0x2d, 0x60, 0x6c, 0x5a, 0x9a, 0x21)
__CRT_UUID_DECL(ICoreWebView2Controller, 0x4d00c0d1, 0x9434, 0x4eb6, 0x80, 0x78, 0x86, 0x97, 0xa5, 0x60, 0x33, 0x4f)
__CRT_UUID_DECL(ICoreWebView2, 0x76eceacb, 0x0462, 0x4d94, 0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e)
__CRT_UUID_DECL(ICoreWebView2_2, 0x9e8f0cf8, 0xe670, 0x4b5e, 0xb2, 0xbc, 0x73, 0xe0, 0x61, 0xe3, 0x18, 0x4c)
__CRT_UUID_DECL(ICoreWebView2_3, 0xa0d6df20, 0x3b92, 0x416d, 0xaa, 0x0c, 0x43, 0x7a, 0x9c, 0x72, 0x78, 0x57)
__CRT_UUID_DECL(ICoreWebView2_4, 0x20d02d59, 0x6df2, 0x42dc, 0xbd, 0x06, 0xf9, 0x8a, 0x69, 0x4b, 0x13, 0x02)
__CRT_UUID_DECL(ICoreWebView2_5, 0xbedb11b8, 0xd63c, 0x11eb, 0xb8, 0xbc, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03)
__CRT_UUID_DECL(ICoreWebView2_6, 0x499aadac, 0xd92c, 0x4589, 0x8a, 0x75, 0x11, 0x1b, 0xfc, 0x16, 0x77, 0x95)
__CRT_UUID_DECL(ICoreWebView2_7, 0x79c24d83, 0x09a3, 0x45ae, 0x94, 0x18, 0x48, 0x7f, 0x32, 0xa5, 0x87, 0x40)
__CRT_UUID_DECL(ICoreWebView2_8, 0xe9632730, 0x6e1e, 0x43ab, 0xb7, 0xb8, 0x7b, 0x2c, 0x9e, 0x62, 0xe0, 0x94)
__CRT_UUID_DECL(ICoreWebView2_9, 0x4d7b2eab, 0x9fdc, 0x468d, 0xb9, 0x98, 0xa9, 0x26, 0x0b, 0x5e, 0xd6, 0x51)
__CRT_UUID_DECL(ICoreWebView2_10, 0xb1690564, 0x6f5a, 0x4983, 0x8e, 0x48, 0x31, 0xd1, 0x14, 0x3f, 0xec, 0xdb)
__CRT_UUID_DECL(ICoreWebView2_11, 0x0be78e56, 0xc193, 0x4051, 0xb9, 0x43, 0x23, 0xb4, 0x60, 0xc0, 0x8b, 0xdb)
__CRT_UUID_DECL(ICoreWebView2_12, 0x35d69927, 0xbcfa, 0x4566, 0x93, 0x49, 0x6b, 0x3e, 0x0d, 0x15, 0x4c, 0xac)
__CRT_UUID_DECL(ICoreWebView2_13, 0xf75f09a8, 0x667e, 0x4983, 0x88, 0xd6, 0xc8, 0x77, 0x3f, 0x31, 0x5e, 0x84)
__CRT_UUID_DECL(ICoreWebView2Profile, 0x79110ad3, 0xcd5d, 0x4373, 0x8b, 0xc3, 0xc6, 0x06, 0x58, 0xf1, 0x7a, 0x5f)
__CRT_UUID_DECL(ICoreWebView2Profile2, 0xfa740d4b, 0x5eae, 0x4344, 0xa8, 0xad, 0x74, 0xbe, 0x31, 0x92, 0x53, 0x97)
// clang-format on
