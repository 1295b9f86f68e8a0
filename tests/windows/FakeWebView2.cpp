// The stand-in runtime's COM objects. Each object is laid out as a COM object is: its first
// word points at a method table. The table has as many slots as our declaration of the
// interface, every slot answering E_NOTIMPL until the fake sets it; a slot's place comes from
// the declaration itself (the slot of a pointer to the virtual member), so the fake calls
// into the program exactly where the program's declarations say the runtime would.

#include "tests/windows/FakeWebView2.h"

#include "platform/win32/Win32Text.h"
#include "platform/win32/webview2/WebView2Api.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <type_traits>
#include <utility>

namespace {

// Gives the index of a virtual method in its interface's table by reading the raw bytes of the
// member pointer. It holds for the layout assumed here, where such a pointer stores the method's
// byte offset in the table plus one, and the argument must be a virtual member. With 8-byte
// pointers, the third method sits at offset 16 and is stored as 17, so (17 - 1) / 8 gives slot 2.
template <typename TMember> std::ptrdiff_t SlotOf(TMember member) {
    struct {
        std::uintptr_t pointer;
        std::ptrdiff_t adjustment;
    } parts;
    // A compiler that keeps member pointers in another size stops the build here, before memcpy
    // could read the wrong bytes.
    static_assert(sizeof member == sizeof parts);
    std::memcpy(&parts, &member, sizeof parts);
    return std::ptrdiff_t((parts.pointer - 1) / sizeof(void *));
}

// Exists only to be measured and is never instantiated. End is declared after everything in I, so
// it takes the first slot past I's own and its index equals the number of slots in I. An interface
// adding one method to IUnknown has slots 0 to 3, and End lands on 4.
template <typename I> struct TTableEnd : I { virtual void End() = 0; };

// Fills slots of every signature although it takes no parameters. That works where the caller
// cleans up the arguments, as in the 64-bit Windows calling convention. Out parameters stay
// untouched, so a caller has to look at the HRESULT first.
HRESULT STDMETHODCALLTYPE NotImplemented() {
    return E_NOTIMPL;
}

// Makes the string an out parameter hands over. It comes from CoTaskMemAlloc because COM lets the
// receiver free such strings with CoTaskMemFree, so a pointer into one of our own strings would
// not do. The extra element is the terminator: "ab" takes 3 wide characters, and an empty text
// still yields a valid string rather than null.
LPWSTR Dup(const std::string &text) {
    const std::wstring wide = Widen(text);
    auto *out = static_cast<LPWSTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(wchar_t)));
    std::memcpy(out, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    return out;
}

// Incoming strings may be null, for instance when a request has no headers. Null is recorded as an
// empty string, so a test cannot tell the two apart in a log.
std::string Text(LPCWSTR text) {
    return text ? Narrow(text) : std::string();
}

// The common part of every fake: the table pointer first, then the table and the interfaces
// the object answers to.
struct TFake {
    // Callers reach this object through a pointer to this word, so no member may come before it.
    // Neither TFake nor a struct derived from it may gain a virtual function, because the compiler
    // would then put its own table pointer in front.
    void **Table = nullptr;
    // Table points into this vector's buffer. After Make the vector must not grow, and a fake must
    // not be copied, since the copy's Table would still point at the slots of the source.
    std::vector<void *> Slots;
    std::vector<IID> Iids;
    // Set by the view and the environment, which call back into the runtime. It stays null in the
    // other fakes and owns nothing.
    TFakeWebView2::TImpl *Runtime = nullptr;

    template <class I> void Make(std::initializer_list<IID> more = {}) {
        Slots.assign(std::size_t(SlotOf(&TTableEnd<I>::End)),
                     reinterpret_cast<void *>(&NotImplemented));
        Table = Slots.data();
        // These are the ids QueryInterface accepts. An interface left out here is refused with
        // E_NOINTERFACE even if its slots exist in the table.
        Iids = {__uuidof(IUnknown), __uuidof(I)};
        Iids.insert(Iids.end(), more);
        using TQuery = HRESULT(STDMETHODCALLTYPE *)(void *, REFIID, void **);
        using TCount = ULONG(STDMETHODCALLTYPE *)(void *);
        // Slots 0, 1 and 2 are QueryInterface, AddRef and Release, the order IUnknown fixes for
        // every COM interface. They are written by number since they are the same for each I.
        Slots[0] = reinterpret_cast<void *>(
            static_cast<TQuery>([](void *self, REFIID iid, void **out) -> HRESULT {
                // The interface pointer the program holds is the address of the TFake itself, so
                // it converts straight back. For the same reason a successful query hands out self
                // again, whichever accepted id was asked for.
                auto *me = static_cast<TFake *>(self);
                for (const IID &i : me->Iids)
                    if (IsEqualIID(i, iid)) {
                        *out = self;
                        return S_OK;
                    }
                *out = nullptr;
                return E_NOINTERFACE;
            }));
        // The runtime owns these objects; counting is not needed to keep them.
        Slots[1] = reinterpret_cast<void *>(static_cast<TCount>([](void *) -> ULONG { return 2; }));
        // Neither count ever reaches zero and nothing is destroyed here. The lifetime of a fake
        // comes from its C++ owner, either the object it is embedded in or a list in TImpl.
        Slots[2] = reinterpret_cast<void *>(static_cast<TCount>([](void *) -> ULONG { return 1; }));
    }

    // Puts f in the slot of the given method. The argument types are deduced from the member
    // pointer alone; type_identity_t keeps f out of the deduction, which lets a captureless lambda
    // convert to the function pointer and makes a wrong signature fail to compile. The leading
    // void pointer of f stands where the method's this would be.
    template <class C, class... A>
    void On(HRESULT (STDMETHODCALLTYPE C::*member)(A...),
            std::type_identity_t<HRESULT(STDMETHODCALLTYPE *)(void *, A...)> f) {
        // The index is counted in the table of C, the class that declares the method. It fits this
        // object's table only if the interface given to Make is C or extends it.
        Slots[std::size_t(SlotOf(member))] = reinterpret_cast<void *>(f);
    }

    template <class I> I *As() { return reinterpret_cast<I *>(this); }
};

// Turns the first argument of a slot function back into the concrete fake. The cast is unchecked,
// so Self must be the very type whose constructor installed the function. It goes through TFake
// because that is the address handed out as the interface.
template <class Self> Self &Me(void *self) {
    return *static_cast<Self *>(static_cast<TFake *>(self));
}

// Stored handlers, one list per event.
template <class H> struct THandlers {
    std::vector<H *> List;
    // The list holds a reference of its own to each handler until it is destroyed. Tokens are
    // positions counted from 1, so the first handler gets 1 and the second 2. A null token pointer
    // is accepted, and the handler is then stored without reporting a position.
    HRESULT Add(H *handler, EventRegistrationToken *token) {
        handler->AddRef();
        List.push_back(handler);
        if (token)
            token->value = std::int64_t(List.size());
        return S_OK;
    }
    // A handler may add handlers while it runs; the event goes to those there when it fired.
    std::vector<H *> Copy() const { return List; }
    ~THandlers() {
        for (H *h : List)
            h->Release();
    }
};

// Holds the size a page asked for in its new window, filled in by NewWindowRequested. A position
// is reported as not given, with left and top at 0.
struct TFakeFeatures : TFake {
    bool HasSize = false;
    int Width = 0, Height = 0;
    TFakeFeatures() {
        Make<ICoreWebView2WindowFeatures>();
        On(&ICoreWebView2WindowFeatures::get_HasSize, [](void *s, BOOL *v) -> HRESULT {
            *v = Me<TFakeFeatures>(s).HasSize;
            return S_OK;
        });
        On(&ICoreWebView2WindowFeatures::get_HasPosition, [](void *, BOOL *v) -> HRESULT {
            *v = FALSE;
            return S_OK;
        });
        On(&ICoreWebView2WindowFeatures::get_Width, [](void *s, UINT32 *v) -> HRESULT {
            *v = UINT32(Me<TFakeFeatures>(s).Width);
            return S_OK;
        });
        On(&ICoreWebView2WindowFeatures::get_Height, [](void *s, UINT32 *v) -> HRESULT {
            *v = UINT32(Me<TFakeFeatures>(s).Height);
            return S_OK;
        });
        On(&ICoreWebView2WindowFeatures::get_Left, [](void *, UINT32 *v) -> HRESULT {
            *v = 0;
            return S_OK;
        });
        On(&ICoreWebView2WindowFeatures::get_Top, [](void *, UINT32 *v) -> HRESULT {
            *v = 0;
            return S_OK;
        });
    }
};

// Completing it resumes nothing; it only leaves a mark, which NewWindowRequested passes to the
// test as DeferralDone.
struct TFakeDeferral : TFake {
    bool Done = false;
    TFakeDeferral() {
        Make<ICoreWebView2Deferral>();
        On(&ICoreWebView2Deferral::Complete, [](void *s) -> HRESULT {
            Me<TFakeDeferral>(s).Done = true;
            return S_OK;
        });
    }
};

// Walks a list of name and value pairs that NavigationStarting fills. At is the index of the
// current pair, and an At equal to the size means the walk is over, which is also where an empty
// list starts.
struct TFakeIterator : TFake {
    std::vector<std::pair<std::string, std::string>> Headers;
    std::size_t At = 0;
    TFakeIterator() {
        Make<ICoreWebView2HttpHeadersCollectionIterator>();
        using I = ICoreWebView2HttpHeadersCollectionIterator;
        On(&I::get_HasCurrentHeader, [](void *s, BOOL *v) -> HRESULT {
            auto &me = Me<TFakeIterator>(s);
            *v = me.At < me.Headers.size();
            return S_OK;
        });
        On(&I::GetCurrentHeader, [](void *s, LPWSTR *name, LPWSTR *value) -> HRESULT {
            auto &me = Me<TFakeIterator>(s);
            // Past the last pair the call fails and writes neither string, so the caller has
            // nothing to free.
            if (me.At >= me.Headers.size())
                return E_FAIL;
            *name = Dup(me.Headers[me.At].first);
            *value = Dup(me.Headers[me.At].second);
            return S_OK;
        });
        On(&I::MoveNext, [](void *s, BOOL *v) -> HRESULT {
            auto &me = Me<TFakeIterator>(s);
            // Steps first and then reports whether a pair is there. With two headers, the first
            // call moves At from 0 to 1 and answers true, and the second moves it to 2 and answers
            // false.
            ++me.At;
            *v = me.At < me.Headers.size();
            return S_OK;
        });
    }
};

// Owns its one iterator and hands out that same object on each GetIterator, so the walk goes on
// from where it was left instead of starting over.
struct TFakeHeaders : TFake {
    TFakeIterator Iterator;
    TFakeHeaders() {
        Make<ICoreWebView2HttpRequestHeaders>();
        On(&ICoreWebView2HttpRequestHeaders::GetIterator,
           [](void *s, ICoreWebView2HttpHeadersCollectionIterator **out) -> HRESULT {
               *out = Me<TFakeHeaders>(s).Iterator.As<ICoreWebView2HttpHeadersCollectionIterator>();
               return S_OK;
           });
    }
};

// What the program sees of a navigation about to start. Everything but Cancel is set by the test's
// call before the handlers run; Cancel travels the other way, and NavigationStarting returns it
// afterwards. The navigation is reported as started by the user in every case.
struct TFakeStartingArgs : TFake {
    std::string Uri;
    bool Redirected = false;
    UINT64 Id = 0;
    bool Cancel = false;
    TFakeHeaders Headers;
    TFakeStartingArgs() {
        Make<ICoreWebView2NavigationStartingEventArgs>();
        using I = ICoreWebView2NavigationStartingEventArgs;
        On(&I::get_Uri, [](void *s, LPWSTR *v) -> HRESULT {
            *v = Dup(Me<TFakeStartingArgs>(s).Uri);
            return S_OK;
        });
        On(&I::get_IsRedirected, [](void *s, BOOL *v) -> HRESULT {
            *v = Me<TFakeStartingArgs>(s).Redirected;
            return S_OK;
        });
        On(&I::get_IsUserInitiated, [](void *, BOOL *v) -> HRESULT {
            *v = TRUE;
            return S_OK;
        });
        On(&I::get_RequestHeaders, [](void *s, ICoreWebView2HttpRequestHeaders **v) -> HRESULT {
            *v = Me<TFakeStartingArgs>(s).Headers.As<ICoreWebView2HttpRequestHeaders>();
            return S_OK;
        });
        On(&I::get_NavigationId, [](void *s, UINT64 *v) -> HRESULT {
            *v = Me<TFakeStartingArgs>(s).Id;
            return S_OK;
        });
        On(&I::put_Cancel, [](void *s, BOOL v) -> HRESULT {
            Me<TFakeStartingArgs>(s).Cancel = v;
            return S_OK;
        });
        On(&I::get_Cancel, [](void *s, BOOL *v) -> HRESULT {
            *v = Me<TFakeStartingArgs>(s).Cancel;
            return S_OK;
        });
    }
};

// Id is what lets the program match this end with the start that carried the same number; the fake
// itself does not check that they pair up. Status is a plain number cast to the runtime's error
// enumeration.
struct TFakeCompletedArgs : TFake {
    bool Success = true;
    int Status = 0;
    UINT64 Id = 0;
    TFakeCompletedArgs() {
        Make<ICoreWebView2NavigationCompletedEventArgs>();
        using I = ICoreWebView2NavigationCompletedEventArgs;
        On(&I::get_IsSuccess, [](void *s, BOOL *v) -> HRESULT {
            *v = Me<TFakeCompletedArgs>(s).Success;
            return S_OK;
        });
        On(&I::get_WebErrorStatus, [](void *s, COREWEBVIEW2_WEB_ERROR_STATUS *v) -> HRESULT {
            *v = COREWEBVIEW2_WEB_ERROR_STATUS(Me<TFakeCompletedArgs>(s).Status);
            return S_OK;
        });
        On(&I::get_NavigationId, [](void *s, UINT64 *v) -> HRESULT {
            *v = Me<TFakeCompletedArgs>(s).Id;
            return S_OK;
        });
    }
};

struct TFakeProcessArgs : TFake {
    int Kind = 0;
    TFakeProcessArgs() {
        Make<ICoreWebView2ProcessFailedEventArgs>();
        On(&ICoreWebView2ProcessFailedEventArgs::get_ProcessFailedKind,
           [](void *s, COREWEBVIEW2_PROCESS_FAILED_KIND *v) -> HRESULT {
               *v = COREWEBVIEW2_PROCESS_FAILED_KIND(Me<TFakeProcessArgs>(s).Kind);
               return S_OK;
           });
    }
};

// Carries one key event. Kind is cast unchecked to the runtime's enumeration, while Key and LParam
// pass through as given. Handled starts false and is what AcceleratorKey returns.
struct TFakeKeyArgs : TFake {
    int Kind = 0;
    UINT Key = 0;
    INT LParam = 0;
    bool Handled = false;
    TFakeKeyArgs() {
        Make<ICoreWebView2AcceleratorKeyPressedEventArgs>();
        using I = ICoreWebView2AcceleratorKeyPressedEventArgs;
        On(&I::get_KeyEventKind, [](void *s, COREWEBVIEW2_KEY_EVENT_KIND *v) -> HRESULT {
            *v = COREWEBVIEW2_KEY_EVENT_KIND(Me<TFakeKeyArgs>(s).Kind);
            return S_OK;
        });
        On(&I::get_VirtualKey, [](void *s, UINT *v) -> HRESULT {
            *v = Me<TFakeKeyArgs>(s).Key;
            return S_OK;
        });
        On(&I::get_KeyEventLParam, [](void *s, INT *v) -> HRESULT {
            *v = Me<TFakeKeyArgs>(s).LParam;
            return S_OK;
        });
        On(&I::put_Handled, [](void *s, BOOL v) -> HRESULT {
            Me<TFakeKeyArgs>(s).Handled = v;
            return S_OK;
        });
    }
};

// Source is the address of the page that sent the message. WebMessage fills it, by default from
// the view, so a test can also post from an address other than the one shown.
struct TFakeMessageArgs : TFake {
    std::string Message;
    std::string Source;
    TFakeMessageArgs() {
        Make<ICoreWebView2WebMessageReceivedEventArgs>();
        On(&ICoreWebView2WebMessageReceivedEventArgs::get_Source,
           [](void *s, LPWSTR *v) -> HRESULT {
               *v = Dup(Me<TFakeMessageArgs>(s).Source);
               return S_OK;
           });
        On(&ICoreWebView2WebMessageReceivedEventArgs::TryGetWebMessageAsString,
           [](void *s, LPWSTR *v) -> HRESULT {
               *v = Dup(Me<TFakeMessageArgs>(s).Message);
               return S_OK;
           });
    }
};

// Carries the request out to the program and its answer back. Features and Deferral are embedded,
// so pointers to them stay valid as long as these arguments, which TImpl keeps to the end.
struct TFakeNewWindowArgs : TFake {
    std::string Uri;
    // Kept without a reference and used only to compare addresses with the views when the event is
    // over.
    ICoreWebView2 *NewWindow = nullptr;
    bool Handled = false;
    bool UserInitiated = true;
    TFakeFeatures Features;
    TFakeDeferral Deferral;
    TFakeNewWindowArgs() {
        Make<ICoreWebView2NewWindowRequestedEventArgs>();
        using I = ICoreWebView2NewWindowRequestedEventArgs;
        On(&I::get_Uri, [](void *s, LPWSTR *v) -> HRESULT {
            *v = Dup(Me<TFakeNewWindowArgs>(s).Uri);
            return S_OK;
        });
        On(&I::put_NewWindow, [](void *s, ICoreWebView2 *v) -> HRESULT {
            Me<TFakeNewWindowArgs>(s).NewWindow = v;
            return S_OK;
        });
        On(&I::get_IsUserInitiated, [](void *s, BOOL *v) -> HRESULT {
            *v = Me<TFakeNewWindowArgs>(s).UserInitiated;
            return S_OK;
        });
        On(&I::put_Handled, [](void *s, BOOL v) -> HRESULT {
            Me<TFakeNewWindowArgs>(s).Handled = v;
            return S_OK;
        });
        On(&I::GetDeferral, [](void *s, ICoreWebView2Deferral **v) -> HRESULT {
            *v = Me<TFakeNewWindowArgs>(s).Deferral.As<ICoreWebView2Deferral>();
            return S_OK;
        });
        On(&I::get_WindowFeatures, [](void *s, ICoreWebView2WindowFeatures **v) -> HRESULT {
            *v = Me<TFakeNewWindowArgs>(s).Features.As<ICoreWebView2WindowFeatures>();
            return S_OK;
        });
    }
};

// The test sets the kind and the texts; the program answers through Accept and put_ResultText.
// Without those calls Accepted stays false and Result stays empty, which is how a dismissed dialog
// looks to the test.
struct TFakeDialogArgs : TFake {
    int Kind = 0;
    std::string Uri, Message, DefaultText, Result;
    bool Accepted = false;
    TFakeDialogArgs() {
        Make<ICoreWebView2ScriptDialogOpeningEventArgs>();
        using I = ICoreWebView2ScriptDialogOpeningEventArgs;
        On(&I::get_Kind, [](void *s, COREWEBVIEW2_SCRIPT_DIALOG_KIND *v) -> HRESULT {
            *v = COREWEBVIEW2_SCRIPT_DIALOG_KIND(Me<TFakeDialogArgs>(s).Kind);
            return S_OK;
        });
        On(&I::get_Uri, [](void *s, LPWSTR *v) -> HRESULT {
            *v = Dup(Me<TFakeDialogArgs>(s).Uri);
            return S_OK;
        });
        On(&I::get_Message, [](void *s, LPWSTR *v) -> HRESULT {
            *v = Dup(Me<TFakeDialogArgs>(s).Message);
            return S_OK;
        });
        On(&I::get_DefaultText, [](void *s, LPWSTR *v) -> HRESULT {
            *v = Dup(Me<TFakeDialogArgs>(s).DefaultText);
            return S_OK;
        });
        On(&I::put_ResultText, [](void *s, LPCWSTR v) -> HRESULT {
            Me<TFakeDialogArgs>(s).Result = Text(v);
            return S_OK;
        });
        On(&I::Accept, [](void *s) -> HRESULT {
            Me<TFakeDialogArgs>(s).Accepted = true;
            return S_OK;
        });
    }
};

// A download whose progress is driven by the test. DownloadProgress and DownloadState change the
// numbers and then fire the two handler lists. Total is -1 until a test sets it.
struct TFakeOperation : TFake {
    std::string Uri;
    long long Total = -1, Received = 0;
    int State = 0;
    bool Cancelled = false;
    std::string Path; // where the runtime writes it, as its host answered
    THandlers<ICoreWebView2BytesReceivedChangedEventHandler> Bytes;
    THandlers<ICoreWebView2StateChangedEventHandler> States;
    TFakeOperation() {
        Make<ICoreWebView2DownloadOperation>();
        using I = ICoreWebView2DownloadOperation;
        On(&I::get_Uri, [](void *s, LPWSTR *v) -> HRESULT {
            *v = Dup(Me<TFakeOperation>(s).Uri);
            return S_OK;
        });
        On(&I::get_TotalBytesToReceive, [](void *s, INT64 *v) -> HRESULT {
            *v = Me<TFakeOperation>(s).Total;
            return S_OK;
        });
        On(&I::get_BytesReceived, [](void *s, INT64 *v) -> HRESULT {
            *v = Me<TFakeOperation>(s).Received;
            return S_OK;
        });
        On(&I::get_State, [](void *s, COREWEBVIEW2_DOWNLOAD_STATE *v) -> HRESULT {
            *v = COREWEBVIEW2_DOWNLOAD_STATE(Me<TFakeOperation>(s).State);
            return S_OK;
        });
        // Leaves a mark for DownloadCancelled and no more. State does not change and no event
        // fires until the test calls DownloadState itself.
        On(&I::Cancel, [](void *s) -> HRESULT {
            Me<TFakeOperation>(s).Cancelled = true;
            return S_OK;
        });
        On(&I::add_BytesReceivedChanged,
           [](void *s, ICoreWebView2BytesReceivedChangedEventHandler *h, EventRegistrationToken *t)
               -> HRESULT { return Me<TFakeOperation>(s).Bytes.Add(h, t); });
        On(&I::add_StateChanged,
           [](void *s, ICoreWebView2StateChangedEventHandler *h, EventRegistrationToken *t)
               -> HRESULT { return Me<TFakeOperation>(s).States.Add(h, t); });
    }
};

// Path starts as the suggested file, and the program may replace it through put_ResultFilePath.
// The operation is embedded, so the program's pointer to it, and LastDownload too, live as long as
// these arguments.
struct TFakeDownloadArgs : TFake {
    TFakeOperation Operation;
    std::string Path;
    bool Cancel = false, Handled = false;
    TFakeDownloadArgs() {
        Make<ICoreWebView2DownloadStartingEventArgs>();
        using I = ICoreWebView2DownloadStartingEventArgs;
        On(&I::get_DownloadOperation, [](void *s, ICoreWebView2DownloadOperation **v) -> HRESULT {
            *v = Me<TFakeDownloadArgs>(s).Operation.As<ICoreWebView2DownloadOperation>();
            return S_OK;
        });
        On(&I::get_ResultFilePath, [](void *s, LPWSTR *v) -> HRESULT {
            *v = Dup(Me<TFakeDownloadArgs>(s).Path);
            return S_OK;
        });
        On(&I::put_ResultFilePath, [](void *s, LPCWSTR v) -> HRESULT {
            Me<TFakeDownloadArgs>(s).Path = Text(v);
            return S_OK;
        });
        On(&I::put_Cancel, [](void *s, BOOL v) -> HRESULT {
            Me<TFakeDownloadArgs>(s).Cancel = v;
            return S_OK;
        });
        On(&I::put_Handled, [](void *s, BOOL v) -> HRESULT {
            Me<TFakeDownloadArgs>(s).Handled = v;
            return S_OK;
        });
    }
};

// None of its own methods is set, so asking the request for its address or body answers E_NOTIMPL.
// The environment fills Request directly, and the view reads it back the same way.
struct TFakeRequestObject : TFake {
    TFakeRequest Request;
    TFakeRequestObject() { Make<ICoreWebView2WebResourceRequest>(); }
};

struct TFakeSettings : TFake {
    // Points at the log of the owning view. The view's constructor sets it before the settings can
    // be handed out, and the slots below use it without a check.
    TFakeViewLog *Log = nullptr;
    TFakeSettings() {
        Make<ICoreWebView2Settings>();
        using I = ICoreWebView2Settings;
        On(&I::put_AreDefaultContextMenusEnabled, [](void *s, BOOL v) -> HRESULT {
            Me<TFakeSettings>(s).Log->ContextMenus = v;
            return S_OK;
        });
        On(&I::put_AreDevToolsEnabled, [](void *s, BOOL v) -> HRESULT {
            Me<TFakeSettings>(s).Log->DevTools = v;
            return S_OK;
        });
        // Accepted so that the program's setup succeeds, but not written to the log.
        On(&I::put_IsStatusBarEnabled, [](void *, BOOL) -> HRESULT { return S_OK; });
        On(&I::put_AreDefaultScriptDialogsEnabled, [](void *s, BOOL v) -> HRESULT {
            Me<TFakeSettings>(s).Log->DefaultDialogs = v;
            return S_OK;
        });
    }
};

// One profile serves all views of the runtime, so its counts cover every view together. It is
// built on the second version of the interface and also answers to the first, which is the type
// get_Profile returns.
struct TFakeProfile : TFake {
    int Calls = 0;
    int Kinds = 0;
    HRESULT Result = S_OK;
    TFakeProfile() {
        Make<ICoreWebView2Profile2>({__uuidof(ICoreWebView2Profile)});
        On(&ICoreWebView2Profile2::ClearBrowsingData,
           [](void *s, COREWEBVIEW2_BROWSING_DATA_KINDS kinds,
              ICoreWebView2ClearBrowsingDataCompletedHandler *handler) -> HRESULT {
               auto &me = Me<TFakeProfile>(s);
               ++me.Calls;
               me.Kinds = kinds;
               // The outcome reaches the program through the handler, before this call returns.
               // The call itself succeeds even when Result is a failure, so SetClearResult
               // exercises the handler's error path and not that of the caller.
               if (handler)
                   handler->Invoke(me.Result);
               return S_OK;
           });
    }
};

struct TFakeView;

} // namespace

struct TFakeWebView2::TImpl {
    // Read each time the program starts the runtime, when a start is answered and when a
    // controller is asked for, so one mode covers all three steps.
    TStart Mode = TStart::Answers;
    bool Hold = false;
    int StartCount = 0;
    // Start handlers waiting for Answer. Each entry owns one reference, released by Answer or by
    // the destructor.
    std::vector<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler *> Held;
    // Made as a shared_ptr of the derived environment, so it is destroyed as that type although
    // TFake has no virtual destructor.
    std::shared_ptr<TFake> Environment;
    TFakeProfile Profile;
    // Views are added and never taken out, so an index stays good for the whole test. Each is held
    // by pointer, so references to a view survive the growth of the vector.
    std::vector<std::unique_ptr<TFakeView>> Views;
    // Requests and event arguments, alive to the end (the program may hold them). The fakes
    // have no virtual destructor (a table pointer must be their first word), so each is kept
    // with its own deleter.
    std::vector<std::shared_ptr<void>> Kept;
    // Null until the first DownloadStarting, then the operation of the latest one. It points into
    // arguments held by Kept and owns nothing.
    TFakeOperation *LastDownload = nullptr;

    // The constructor and destructor are only declared here, because TFakeView is still incomplete
    // and destroying Views needs its full definition.
    TImpl();
    ~TImpl();
    HRESULT MakeController(HWND parent,
                           ICoreWebView2CreateCoreWebView2ControllerCompletedHandler *h);
    void AnswerStart(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler *h);
    // The at call makes an index with no view throw std::out_of_range, so a test that runs ahead
    // of the program fails there.
    TFakeView &View(int index) { return *Views.at(std::size_t(index)); }
};

namespace {

// Stands for the controller embedded in each view and keeps its state in that view's log. The
// constructor is defined after TFakeView, whose members its functions use.
struct TFakeController : TFake {
    TFakeView *View = nullptr;
    TFakeController();
};

// One browser view. Calls from the program end up in Log or in the handler lists; the test then
// reads the log and fires the lists through TFakeWebView2.
struct TFakeView : TFake {
    TFakeViewLog Log;
    int Index = 0;
    std::string Source, Title;
    TFakeSettings Settings;
    TFakeController Controller;
    // Events of the top document and of frames go to separate lists, as the program subscribes to
    // them separately. The top argument of the firing methods picks one.
    THandlers<ICoreWebView2NavigationStartingEventHandler> Starting, FrameStarting;
    THandlers<ICoreWebView2NavigationCompletedEventHandler> Completed, FrameCompleted;
    THandlers<ICoreWebView2DocumentTitleChangedEventHandler> Titles;
    THandlers<ICoreWebView2ProcessFailedEventHandler> Failures;
    THandlers<ICoreWebView2WebMessageReceivedEventHandler> Messages;
    THandlers<ICoreWebView2NewWindowRequestedEventHandler> NewWindows;
    THandlers<ICoreWebView2WindowCloseRequestedEventHandler> Closes;
    THandlers<ICoreWebView2AcceleratorKeyPressedEventHandler> Keys;
    THandlers<ICoreWebView2ScriptDialogOpeningEventHandler> Dialogs;
    THandlers<ICoreWebView2DownloadStartingEventHandler> Downloads;
    THandlers<ICoreWebView2ContainsFullScreenElementChangedEventHandler> FullScreens;
    THandlers<ICoreWebView2ZoomFactorChangedEventHandler> Zooms;
    bool FullScreen = false;

    TFakeView(TFakeWebView2::TImpl *runtime, int index) : Index(index) {
        // The embedded settings and controller are built before this body runs, so their links to
        // this view are made here, before anyone can be given a pointer to them.
        Runtime = runtime;
        Settings.Log = &Log;
        Controller.View = this;
        // The newest interface gives the longest table. Since each later version extends the
        // earlier ones, a query for any listed id can return the same pointer.
        Make<ICoreWebView2_13>({__uuidof(ICoreWebView2), __uuidof(ICoreWebView2_2),
                                __uuidof(ICoreWebView2_4), __uuidof(ICoreWebView2_8)});
        using V = ICoreWebView2;
        On(&V::get_Settings, [](void *s, ICoreWebView2Settings **v) -> HRESULT {
            *v = Me<TFakeView>(s).Settings.As<ICoreWebView2Settings>();
            return S_OK;
        });
        On(&V::get_Source, [](void *s, LPWSTR *v) -> HRESULT {
            *v = Dup(Me<TFakeView>(s).Source);
            return S_OK;
        });
        On(&V::get_DocumentTitle, [](void *s, LPWSTR *v) -> HRESULT {
            *v = Dup(Me<TFakeView>(s).Title);
            return S_OK;
        });
        // Only notes the address: Source does not change and no navigation event follows. The test
        // decides when the navigation starts and ends, and with what result.
        On(&V::Navigate, [](void *s, LPCWSTR uri) -> HRESULT {
            Me<TFakeView>(s).Log.Navigated.push_back(Text(uri));
            return S_OK;
        });
        On(&V::NavigateToString, [](void *s, LPCWSTR html) -> HRESULT {
            Me<TFakeView>(s).Log.Strings.push_back(Text(html));
            return S_OK;
        });
        On(&V::Stop, [](void *s) -> HRESULT {
            ++Me<TFakeView>(s).Log.Stops;
            return S_OK;
        });
        On(&V::Reload, [](void *s) -> HRESULT {
            ++Me<TFakeView>(s).Log.Reloads;
            return S_OK;
        });
        On(&V::ExecuteScript,
           [](void *s, LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler *h) -> HRESULT {
               Me<TFakeView>(s).Log.Scripts.push_back(Text(script));
               // Nothing runs the script. The handler gets the JSON text null as its result, and
               // gets it before ExecuteScript returns, so the program must cope with an answer
               // inside its own call.
               if (h)
                   h->Invoke(S_OK, L"null");
               return S_OK;
           });
        // The script is noted and the completion handler is ignored, so code waiting for that
        // handler would wait forever.
        On(&V::AddScriptToExecuteOnDocumentCreated,
           [](void *s, LPCWSTR script,
              ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler *) -> HRESULT {
               Me<TFakeView>(s).Log.DocumentScripts.push_back(Text(script));
               return S_OK;
           });
        On(&V::add_NavigationStarting,
           [](void *s, ICoreWebView2NavigationStartingEventHandler *h, EventRegistrationToken *t)
               -> HRESULT { return Me<TFakeView>(s).Starting.Add(h, t); });
        On(&V::add_FrameNavigationStarting,
           [](void *s, ICoreWebView2NavigationStartingEventHandler *h, EventRegistrationToken *t)
               -> HRESULT { return Me<TFakeView>(s).FrameStarting.Add(h, t); });
        On(&V::add_NavigationCompleted,
           [](void *s, ICoreWebView2NavigationCompletedEventHandler *h, EventRegistrationToken *t)
               -> HRESULT { return Me<TFakeView>(s).Completed.Add(h, t); });
        On(&V::add_FrameNavigationCompleted,
           [](void *s, ICoreWebView2NavigationCompletedEventHandler *h, EventRegistrationToken *t)
               -> HRESULT { return Me<TFakeView>(s).FrameCompleted.Add(h, t); });
        On(&V::add_DocumentTitleChanged,
           [](void *s, ICoreWebView2DocumentTitleChangedEventHandler *h,
              EventRegistrationToken *t) -> HRESULT { return Me<TFakeView>(s).Titles.Add(h, t); });
        On(&V::add_ProcessFailed,
           [](void *s, ICoreWebView2ProcessFailedEventHandler *h, EventRegistrationToken *t)
               -> HRESULT { return Me<TFakeView>(s).Failures.Add(h, t); });
        On(&V::add_WebMessageReceived,
           [](void *s, ICoreWebView2WebMessageReceivedEventHandler *h, EventRegistrationToken *t)
               -> HRESULT { return Me<TFakeView>(s).Messages.Add(h, t); });
        On(&V::add_NewWindowRequested,
           [](void *s, ICoreWebView2NewWindowRequestedEventHandler *h, EventRegistrationToken *t)
               -> HRESULT { return Me<TFakeView>(s).NewWindows.Add(h, t); });
        On(&V::add_WindowCloseRequested,
           [](void *s, ICoreWebView2WindowCloseRequestedEventHandler *h,
              EventRegistrationToken *t) -> HRESULT { return Me<TFakeView>(s).Closes.Add(h, t); });
        On(&V::add_ContainsFullScreenElementChanged,
           [](void *s, ICoreWebView2ContainsFullScreenElementChangedEventHandler *h,
              EventRegistrationToken *t) -> HRESULT {
               return Me<TFakeView>(s).FullScreens.Add(h, t);
           });
        On(&V::get_ContainsFullScreenElement, [](void *s, BOOL *v) -> HRESULT {
            *v = Me<TFakeView>(s).FullScreen;
            return S_OK;
        });
        On(&V::add_ScriptDialogOpening,
           [](void *s, ICoreWebView2ScriptDialogOpeningEventHandler *h,
              EventRegistrationToken *t) -> HRESULT { return Me<TFakeView>(s).Dialogs.Add(h, t); });
        On(&ICoreWebView2_4::add_DownloadStarting,
           [](void *s, ICoreWebView2DownloadStartingEventHandler *h, EventRegistrationToken *t)
               -> HRESULT { return Me<TFakeView>(s).Downloads.Add(h, t); });
        On(&ICoreWebView2_2::NavigateWithWebResourceRequest,
           [](void *s, ICoreWebView2WebResourceRequest *r) -> HRESULT {
               // Reverses the cast made by As. It is valid only for requests from this fake's own
               // CreateWebResourceRequest. The log takes a copy, so the entry does not depend on
               // the request object.
               auto *request = static_cast<TFakeRequestObject *>(reinterpret_cast<TFake *>(r));
               Me<TFakeView>(s).Log.Requests.push_back(request->Request);
               return S_OK;
           });
        On(&ICoreWebView2_2::get_Environment, [](void *s, ICoreWebView2Environment **v) -> HRESULT {
            *v = Me<TFakeView>(s).Runtime->Environment->As<ICoreWebView2Environment>();
            return S_OK;
        });
        On(&V::CapturePreview,
           [](void *s, COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT format, IStream *stream,
              ICoreWebView2CapturePreviewCompletedHandler *h) -> HRESULT {
               // Only PNG is served, and both the stream and the handler are required. A refused
               // call does not invoke the handler.
               if (format != COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_PNG || !stream || !h)
                   return E_INVALIDARG;
               // The bytes come from the log, where a test can put them beforehand. They are
               // written at the stream's current position, which is left after the last byte when
               // the handler runs.
               const std::string png = Me<TFakeView>(s).Log.Preview;
               stream->Write(png.data(), ULONG(png.size()), nullptr);
               h->Invoke(S_OK);
               return S_OK;
           });
        On(&ICoreWebView2_8::put_IsMuted, [](void *s, BOOL muted) -> HRESULT {
            Me<TFakeView>(s).Log.Muted = muted != FALSE;
            return S_OK;
        });
        On(&ICoreWebView2_8::get_IsMuted, [](void *s, BOOL *muted) -> HRESULT {
            *muted = Me<TFakeView>(s).Log.Muted ? TRUE : FALSE;
            return S_OK;
        });
        On(&ICoreWebView2_13::get_Profile, [](void *s, ICoreWebView2Profile **v) -> HRESULT {
            *v = Me<TFakeView>(s).Runtime->Profile.As<ICoreWebView2Profile>();
            return S_OK;
        });
    }
};

TFakeController::TFakeController() {
    Make<ICoreWebView2Controller>();
    using C = ICoreWebView2Controller;
    On(&C::get_CoreWebView2, [](void *s, ICoreWebView2 **v) -> HRESULT {
        *v = Me<TFakeController>(s).View->As<ICoreWebView2>();
        return S_OK;
    });
    On(&C::put_Bounds, [](void *s, RECT r) -> HRESULT {
        // The edges are stored as left, top, right and bottom, not as a width and height. A
        // rectangle from (10, 20) to (110, 70) is logged as 10, 20, 110, 70, which is 100 wide and
        // 50 high.
        int *b = Me<TFakeController>(s).View->Log.Bounds;
        b[0] = r.left;
        b[1] = r.top;
        b[2] = r.right;
        b[3] = r.bottom;
        return S_OK;
    });
    On(&C::put_IsVisible, [](void *s, BOOL v) -> HRESULT {
        Me<TFakeController>(s).View->Log.Visible = v;
        return S_OK;
    });
    // Only marks the view as closed. It stays in Views, so its log can still be read and later
    // indexes do not shift.
    On(&C::Close, [](void *s) -> HRESULT {
        Me<TFakeController>(s).View->Log.Closed = true;
        return S_OK;
    });
    On(&C::MoveFocus, [](void *, COREWEBVIEW2_MOVE_FOCUS_REASON) -> HRESULT { return S_OK; });
    On(&C::get_ZoomFactor, [](void *s, double *v) -> HRESULT {
        *v = Me<TFakeController>(s).View->Log.Zoom;
        return S_OK;
    });
    On(&C::put_ZoomFactor, [](void *s, double v) -> HRESULT {
        TFakeView &view = *Me<TFakeController>(s).View;
        ++view.Log.ZoomsPut;
        // Every call is counted, but the event fires only when the factor differs. Going from 1.0
        // to 1.25 fires once; putting 1.25 again raises ZoomsPut and stays silent. The new value
        // is stored before the handlers run, so they read it back correctly, and one that puts the
        // same factor does not start a loop.
        const bool changed = view.Log.Zoom != v;
        view.Log.Zoom = v;
        if (changed)
            for (auto *h : view.Zooms.Copy())
                h->Invoke(view.Controller.As<ICoreWebView2Controller>(), nullptr);
        return S_OK;
    });
    On(&C::add_ZoomFactorChanged,
       [](void *s, ICoreWebView2ZoomFactorChangedEventHandler *h, EventRegistrationToken *t)
           -> HRESULT { return Me<TFakeController>(s).View->Zooms.Add(h, t); });
    On(&C::add_AcceleratorKeyPressed,
       [](void *s, ICoreWebView2AcceleratorKeyPressedEventHandler *h, EventRegistrationToken *t)
           -> HRESULT { return Me<TFakeController>(s).View->Keys.Add(h, t); });
}

// The first object the program receives from a start. It makes controllers through the runtime,
// which owns the views, and builds requests that the runtime keeps.
struct TFakeEnvironment : TFake {
    explicit TFakeEnvironment(TFakeWebView2::TImpl *runtime) {
        Runtime = runtime;
        Make<ICoreWebView2Environment2>({__uuidof(ICoreWebView2Environment)});
        On(&ICoreWebView2Environment::CreateCoreWebView2Controller,
           [](void *s, HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler *h)
               -> HRESULT { return static_cast<TFake *>(s)->Runtime->MakeController(parent, h); });
        On(&ICoreWebView2Environment2::CreateWebResourceRequest,
           [](void *s, LPCWSTR uri, LPCWSTR method, IStream *body, LPCWSTR headers,
              ICoreWebView2WebResourceRequest **out) -> HRESULT {
               auto request = std::make_shared<TFakeRequestObject>();
               request->Request.Uri = Text(uri);
               request->Request.Method = Text(method);
               request->Request.Headers = Text(headers);
               if (body) {
                   char buffer[256];
                   ULONG read = 0;
                   // Reads until a read fails or brings no bytes. The count has to be checked as
                   // well, since a stream may report its end with a success code. If each read
                   // fills the buffer, a body of 600 bytes arrives as 256, 256 and 88, and the
                   // next read of 0 ends the loop.
                   while (SUCCEEDED(body->Read(buffer, sizeof buffer, &read)) && read > 0)
                       request->Request.Body.append(buffer, read);
               }
               *out = request->As<ICoreWebView2WebResourceRequest>();
               // The program gets a bare pointer, so this list is what keeps the request alive.
               // The pointer was taken before the move, which leaves the local shared_ptr empty.
               static_cast<TFake *>(s)->Runtime->Kept.push_back(std::move(request));
               return S_OK;
           });
    }
};

// Keeps the args of one event alive to the end of the test: the program may hold them.
template <class T> T &Keep(TFakeWebView2::TImpl &runtime) {
    // As a shared_ptr to void the object still remembers how to destroy a T. The returned
    // reference stays valid when Kept grows, because the vector holds only pointers to the
    // objects.
    auto object = std::make_shared<T>();
    runtime.Kept.push_back(object);
    return *object;
}

} // namespace

// The environment receives this while the later members are not built yet, so its constructor may
// store the pointer but must not use it.
TFakeWebView2::TImpl::TImpl() : Environment(std::make_shared<TFakeEnvironment>(this)) {}

TFakeWebView2::TImpl::~TImpl() {
    // Handlers still held when the test ends are released without being called.
    for (auto *h : Held)
        h->Release();
}

HRESULT
TFakeWebView2::TImpl::MakeController(HWND parent,
                                     ICoreWebView2CreateCoreWebView2ControllerCompletedHandler *h) {
    // Here the request is accepted and the failure arrives through the handler, with no
    // controller. No view is added, so Views does not count the attempt.
    if (Mode == TStart::NoControllers) {
        h->Invoke(E_FAIL, nullptr);
        return S_OK;
    }
    // The index is the size before the push, so the first view is 0. The view is in the list with
    // its parent set before the handler runs, because the handler may use the controller, or ask
    // for another one, at once.
    Views.push_back(std::make_unique<TFakeView>(this, int(Views.size())));
    TFakeView &view = *Views.back();
    view.Log.Parent = parent;
    h->Invoke(S_OK, view.Controller.As<ICoreWebView2Controller>());
    return S_OK;
}

void TFakeWebView2::TImpl::AnswerStart(
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler *h) {
    // The mode is looked up when the answer is given, so a held start follows the mode in force at
    // Answer. FailsLater reports failure through the handler after the start itself returned
    // success.
    if (Mode == TStart::FailsLater)
        h->Invoke(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), nullptr);
    else
        h->Invoke(S_OK, Environment->As<ICoreWebView2Environment>());
}

TFakeWebView2::TFakeWebView2() : FImpl(std::make_unique<TImpl>()) {}
TFakeWebView2::~TFakeWebView2() = default;

// Returns the function a session calls in place of the real loader. It captures a bare pointer to
// the runtime's state, so it must not be called after this fake is gone. The mode is shared as
// well: a later Starter call changes it for functions returned earlier.
TWebView2Session::TStart TFakeWebView2::Starter(TStart mode) {
    FImpl->Mode = mode;
    return [impl = FImpl.get()](void *handler) -> long {
        // Counted before the mode is looked at, so refused starts show up in Starts too.
        ++impl->StartCount;
        // A refusal is the return value alone, and the handler is never invoked. FailsLater is the
        // opposite: success now and the error through the handler.
        if (impl->Mode == TStart::Refuses)
            return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
        auto *h =
            static_cast<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler *>(handler);
        // A held handler needs its own reference because it is called after this function has
        // returned. Without holding, the answer comes inside the call, before the program sees the
        // return value.
        if (impl->Hold) {
            h->AddRef();
            impl->Held.push_back(h);
            return S_OK;
        }
        impl->AnswerStart(h);
        return S_OK;
    };
}

// Affects starts made from now on. Switching it off does not answer those already held; Answer
// does that.
void TFakeWebView2::HoldAnswers(bool hold) {
    FImpl->Hold = hold;
}

void TFakeWebView2::Answer() {
    // The list is emptied before any handler runs. A handler that starts the runtime again while
    // Hold is set adds to the fresh list, which leaves this loop undisturbed and waits for the
    // next Answer.
    auto held = std::exchange(FImpl->Held, {});
    for (auto *h : held) {
        FImpl->AnswerStart(h);
        h->Release();
    }
}

int TFakeWebView2::Starts() const {
    return FImpl->StartCount;
}

int TFakeWebView2::Views() const {
    return int(FImpl->Views.size());
}

// The log is returned by reference, so tests can also write to it, for example to set the preview
// bytes or forget earlier entries.
TFakeViewLog &TFakeWebView2::Log(int view) {
    return FImpl->View(view).Log;
}

// Changes what get_Source answers without firing anything. SetTitle does the same for the title,
// while TitleChanged also tells the handlers.
void TFakeWebView2::SetSource(int view, const std::string &url) {
    FImpl->View(view).Source = url;
}

void TFakeWebView2::SetTitle(int view, const std::string &title) {
    FImpl->View(view).Title = title;
}

bool TFakeWebView2::NavigationStarting(int index, unsigned long long id, const std::string &uri,
                                       const std::string &headers, bool top, bool redirected) {
    TFakeView &view = FImpl->View(index);
    auto &args = Keep<TFakeStartingArgs>(*FImpl);
    args.Uri = uri;
    args.Id = id;
    args.Redirected = redirected;
    std::string rest = headers;
    // Cuts the block at each line break and splits a line at its first colon, so a value may
    // contain colons. In "Accept: a\r\nX: b" the break is at 9 and the colon at 6, which gives the
    // name "Accept" and the value "a" from index 8. A line without a colon is skipped, and an
    // empty block gives no headers.
    while (!rest.empty()) {
        const auto end = rest.find("\r\n");
        const std::string line = rest.substr(0, end);
        rest = end == std::string::npos ? std::string() : rest.substr(end + 2);
        const auto colon = line.find(':');
        if (colon != std::string::npos)
            args.Headers.Iterator.Headers.emplace_back(
                line.substr(0, colon), line.substr(line.find_first_not_of(' ', colon + 1)));
    }
    for (auto *h : (top ? view.Starting : view.FrameStarting).Copy())
        h->Invoke(view.As<ICoreWebView2>(), args.As<ICoreWebView2NavigationStartingEventArgs>());
    // True if a handler called put_Cancel with a nonzero value; when several set it, the last one
    // counts. Nothing else happens to a cancelled navigation, so the test has to fire any
    // completion itself.
    return args.Cancel;
}

void TFakeWebView2::NavigationCompleted(int index, unsigned long long id, bool success, int status,
                                        bool top, const std::string &source) {
    TFakeView &view = FImpl->View(index);
    // The new address is in place before the handlers run, since they may ask the view for it. An
    // empty source means that the address stays as it was.
    if (!source.empty())
        view.Source = source;
    auto &args = Keep<TFakeCompletedArgs>(*FImpl);
    args.Id = id;
    args.Success = success;
    args.Status = status;
    for (auto *h : (top ? view.Completed : view.FrameCompleted).Copy())
        h->Invoke(view.As<ICoreWebView2>(), args.As<ICoreWebView2NavigationCompletedEventArgs>());
}

void TFakeWebView2::TitleChanged(int index, const std::string &title) {
    TFakeView &view = FImpl->View(index);
    // The event carries no arguments, so handlers have to ask the view for its title. That is why
    // it is stored first.
    view.Title = title;
    for (auto *h : view.Titles.Copy())
        h->Invoke(view.As<ICoreWebView2>(), nullptr);
}

void TFakeWebView2::ProcessFailed(int index, int kind) {
    TFakeView &view = FImpl->View(index);
    auto &args = Keep<TFakeProcessArgs>(*FImpl);
    args.Kind = kind;
    for (auto *h : view.Failures.Copy())
        h->Invoke(view.As<ICoreWebView2>(), args.As<ICoreWebView2ProcessFailedEventArgs>());
}

void TFakeWebView2::WebMessage(int index, const std::string &text, const std::string &source) {
    TFakeView &view = FImpl->View(index);
    auto &args = Keep<TFakeMessageArgs>(*FImpl);
    args.Message = text;
    // An empty source stands for the page shown at this moment, so the address should be set on
    // the view beforehand.
    args.Source = source.empty() ? view.Source : source;
    for (auto *h : view.Messages.Copy())
        h->Invoke(view.As<ICoreWebView2>(), args.As<ICoreWebView2WebMessageReceivedEventArgs>());
}

void TFakeWebView2::FullScreenElement(int index, bool contains) {
    TFakeView &view = FImpl->View(index);
    view.FullScreen = contains;
    for (auto *h : view.FullScreens.Copy())
        h->Invoke(view.As<ICoreWebView2>(), nullptr);
}

// Plays a zoom made by the runtime rather than by the program. Unlike put_ZoomFactor it leaves
// ZoomsPut alone and fires even when the factor is unchanged, so a test can check that the program
// does not answer with a put of its own.
void TFakeWebView2::RuntimeZoom(int index, double factor) {
    TFakeView &view = FImpl->View(index);
    view.Log.Zoom = factor;
    for (auto *h : view.Zooms.Copy())
        h->Invoke(view.Controller.As<ICoreWebView2Controller>(), nullptr);
}

// Key events are sent by the controller, not by the view, so that is the sender passed here. The
// result tells whether the program took the key for itself.
bool TFakeWebView2::AcceleratorKey(int index, int kind, unsigned virtualKey, int lParam) {
    TFakeView &view = FImpl->View(index);
    auto &args = Keep<TFakeKeyArgs>(*FImpl);
    args.Kind = kind;
    args.Key = virtualKey;
    args.LParam = lParam;
    for (auto *h : view.Keys.Copy())
        h->Invoke(view.Controller.As<ICoreWebView2Controller>(),
                  args.As<ICoreWebView2AcceleratorKeyPressedEventArgs>());
    return args.Handled;
}

TFakeNewWindow TFakeWebView2::NewWindowRequested(int index, const std::string &uri, bool hasSize,
                                                 int width, int height, bool userInitiated) {
    TFakeView &view = FImpl->View(index);
    auto &args = Keep<TFakeNewWindowArgs>(*FImpl);
    args.Uri = uri;
    args.UserInitiated = userInitiated;
    args.Features.HasSize = hasSize;
    args.Features.Width = width;
    args.Features.Height = height;
    for (auto *h : view.NewWindows.Copy())
        h->Invoke(view.As<ICoreWebView2>(), args.As<ICoreWebView2NewWindowRequestedEventArgs>());
    // The answer is read as soon as the handlers return. Controllers are made inside the call, so
    // a window opened by the handler is already among the views, but anything the program finishes
    // later is not in this result.
    TFakeNewWindow result;
    result.Handled = args.Handled;
    result.DeferralDone = args.Deferral.Done;
    // Finds the view the program supplied by comparing addresses. If it supplied none, the view,
    // title and size keep the defaults of TFakeNewWindow.
    for (const auto &v : FImpl->Views)
        if (args.NewWindow == v->As<ICoreWebView2>()) {
            result.View = v->Index;
            // The size and title come from the real window that was passed as the controller's
            // parent, so they show what the program did with the requested features. The buffer
            // holds 255 characters, and a longer title is cut.
            HWND window = static_cast<HWND>(v->Log.Parent);
            wchar_t title[256] = {};
            GetWindowTextW(window, title, 256);
            result.Title = Narrow(title);
            RECT client{};
            GetClientRect(window, &client);
            result.Width = client.right - client.left;
            result.Height = client.bottom - client.top;
        }
    return result;
}

void TFakeWebView2::WindowCloseRequested(int index) {
    TFakeView &view = FImpl->View(index);
    for (auto *h : view.Closes.Copy())
        h->Invoke(view.As<ICoreWebView2>(), nullptr);
}

int TFakeWebView2::ClearCalls() const {
    return FImpl->Profile.Calls;
}

int TFakeWebView2::ClearedKinds() const {
    return FImpl->Profile.Kinds;
}

// Stays in force for every later clear until it is set again.
void TFakeWebView2::SetClearResult(long result) {
    FImpl->Profile.Result = result;
}

TFakeWebView2::TDialogResult TFakeWebView2::ScriptDialogOpening(int index, int kind,
                                                                const std::string &uri,
                                                                const std::string &message,
                                                                const std::string &defaultText) {
    TFakeView &view = FImpl->View(index);
    auto &args = Keep<TFakeDialogArgs>(*FImpl);
    args.Kind = kind;
    args.Uri = uri;
    args.Message = message;
    args.DefaultText = defaultText;
    for (auto *h : view.Dialogs.Copy())
        h->Invoke(view.As<ICoreWebView2>(), args.As<ICoreWebView2ScriptDialogOpeningEventArgs>());
    // Both values are what the handlers left behind. The text is returned even if the dialog was
    // not accepted, so a test should look at the first value too.
    return {args.Accepted, args.Result};
}

TFakeWebView2::TDownloadResult TFakeWebView2::DownloadStarting(int index, const std::string &uri,
                                                               const std::string &suggestedPath,
                                                               long long total) {
    TFakeView &view = FImpl->View(index);
    auto &args = Keep<TFakeDownloadArgs>(*FImpl);
    args.Operation.Uri = uri;
    args.Operation.Total = total;
    args.Path = suggestedPath;
    // Set before the handlers run and replaced by each new download. Progress, state and
    // cancellation calls then concern the latest one, whichever view it began in.
    FImpl->LastDownload = &args.Operation;
    for (auto *h : view.Downloads.Copy())
        h->Invoke(view.As<ICoreWebView2>(), args.As<ICoreWebView2DownloadStartingEventArgs>());
    // Takes the path the program settled on. For a cancelled download it is empty, which keeps
    // DownloadState from writing a file.
    args.Operation.Path = args.Cancel ? std::string() : args.Path;
    return {args.Cancel, args.Handled, args.Path};
}

// Needs an earlier DownloadStarting. The count is a running total, not an increment, and it also
// sets the size of the file written on completion, so report progress before completing.
void TFakeWebView2::DownloadProgress(long long received) {
    TFakeOperation &o = *FImpl->LastDownload;
    o.Received = received;
    for (auto *h : o.Bytes.Copy())
        h->Invoke(o.As<ICoreWebView2DownloadOperation>(), nullptr);
}

void TFakeWebView2::DownloadState(int state) {
    TFakeOperation &o = *FImpl->LastDownload;
    o.State = state;
    // A completed download is in its file, as the runtime leaves it.
    if (state == 2 && !o.Path.empty()) {
        // Going through u8string makes the path read as UTF-8. A plain char string would be taken
        // in the system's code page, and names with other letters would end up elsewhere.
        const std::u8string path(o.Path.begin(), o.Path.end());
        // Writes one x per received byte, so a total of 5 leaves a file holding "xxxxx" and a
        // count of 0 or less leaves an empty one. The temporary stream closes at the end of the
        // statement, so the file is complete before the handlers hear of the new state.
        std::ofstream(std::filesystem::path(path), std::ios::binary)
            << std::string(std::size_t(o.Received > 0 ? o.Received : 0), 'x');
    }
    for (auto *h : o.States.Copy())
        h->Invoke(o.As<ICoreWebView2DownloadOperation>(), nullptr);
}

bool TFakeWebView2::DownloadCancelled() const {
    // Answers false while no download has begun, so it may be called at any time.
    return FImpl->LastDownload && FImpl->LastDownload->Cancelled;
}
