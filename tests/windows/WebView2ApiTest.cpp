// Our WebView2 declarations against the table kept beside them: every interface's IID, every
// method's slot in the method table, and where each table ends. A method declared out of
// order, left out or added shifts slots here instead of crashing on a machine with the
// runtime. The checks are generated from platform/win32/webview2/WebView2Api.table.

#include "platform/win32/webview2/WebView2Api.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace {

// The method-table slot of a virtual member function. Under the Itanium C++ ABI that GCC uses
// on Windows too, a pointer to a virtual member holds 1 + the slot's byte offset in the table,
// and a COM interface's table is the class's table (single inheritance, no destructor).
template <typename TMember> std::ptrdiff_t SlotOf(TMember member) {
    static_assert(std::is_member_function_pointer_v<TMember>);
    struct {
        std::uintptr_t pointer;
        std::ptrdiff_t adjustment;
    } parts;
    static_assert(sizeof member == sizeof parts);
    std::memcpy(&parts, &member, sizeof parts);
    if ((parts.pointer & 1) == 0 || parts.adjustment != 0)
        return -1; // not a virtual member of the interface's own table
    return std::ptrdiff_t((parts.pointer - 1) / sizeof(void *));
}

// One more method after everything an interface declares: its slot is the interface's count.
template <typename TInterface> struct TTableEnd : TInterface { virtual void End() = 0; };

struct TSlotRow {
    const char *interfaceName;
    const char *method;
    std::ptrdiff_t declared;
    std::ptrdiff_t listed;
};

struct TInterfaceRow {
    const char *interfaceName;
    IID declared;
    const wchar_t *listed;
    std::ptrdiff_t declaredEnd;
    std::ptrdiff_t listedEnd;
};

const TSlotRow SlotRows[] = {
#define WEBVIEW2_INTERFACE(I, IIDTEXT, END)
#define WEBVIEW2_SLOT(I, M, N) {#I, #M, SlotOf(&I::M), N},
#include "WebView2ApiSlots.inc"
#undef WEBVIEW2_INTERFACE
#undef WEBVIEW2_SLOT
};

const TInterfaceRow InterfaceRows[] = {
#define WEBVIEW2_INTERFACE(I, IIDTEXT, END)                                                        \
    {#I, __uuidof(I), L"{" IIDTEXT "}", SlotOf(&TTableEnd<I>::End), END},
#define WEBVIEW2_SLOT(I, M, N)
#include "WebView2ApiSlots.inc"
#undef WEBVIEW2_INTERFACE
#undef WEBVIEW2_SLOT
};

std::string Text(const IID &iid) {
    wchar_t text[40] = {};
    StringFromGUID2(iid, text, 40);
    return std::string(text, text + wcslen(text));
}

TEST(WebView2ApiTest, EveryMethodSitsInTheSlotTheTableGivesIt) {
    ASSERT_GT(std::size(SlotRows), 200u); // the generated table was read
    for (const auto &row : SlotRows)
        EXPECT_EQ(row.declared, row.listed) << row.interfaceName << "::" << row.method;
}

TEST(WebView2ApiTest, EveryInterfaceHasTheTablesIidAndEndsWhereItsTableEnds) {
    ASSERT_GT(std::size(InterfaceRows), 30u);
    for (const auto &row : InterfaceRows) {
        IID listed{};
        ASSERT_EQ(IIDFromString(row.listed, &listed), S_OK) << row.interfaceName;
        EXPECT_TRUE(IsEqualIID(row.declared, listed))
            << row.interfaceName << ": declared " << Text(row.declared) << ", listed "
            << Text(listed);
        // An extra method after the listed ones would shift nothing above, only this.
        EXPECT_EQ(row.declaredEnd, row.listedEnd) << row.interfaceName;
    }
}

// The probe itself: known slots of a system interface whose layout mingw-w64 declares.
TEST(WebView2ApiTest, TheSlotProbeReadsAKnownSystemInterface) {
    EXPECT_EQ(SlotOf(static_cast<HRESULT (STDMETHODCALLTYPE IUnknown::*)(REFIID, void **)>(
                  &IUnknown::QueryInterface)),
              0);
    EXPECT_EQ(SlotOf(&IUnknown::Release), 2);
    EXPECT_EQ(SlotOf(&ISequentialStream::Read), 3);
    EXPECT_EQ(SlotOf(&IStream::Seek), 5);
    EXPECT_EQ(SlotOf(&IStream::Stat), 12);
    EXPECT_EQ(SlotOf(&TTableEnd<IStream>::End), 14);
}

} // namespace
