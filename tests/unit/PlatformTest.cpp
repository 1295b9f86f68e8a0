/*
 * Checks the platform layer's building blocks: window shapes cut by a colour key, ownership
 * between components, alignment inside a parent, size limits of forms, and exceptions reaching the
 * application object. Owner and parent are separate relations: the owner frees a component, while
 * the parent determines where a control is laid out. Controls made with new in these tests are
 * therefore mostly left to their owner, a form or panel that frees them when it goes. The shape
 * tests compare exact rectangles and also recount the covered pixels independently.
 */
#include "platform/ColorKey.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

// Rectangles read as left, top, right, bottom in failure messages.
static void PrintTo(const TRect &r, std::ostream *os) {
    *os << "{" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << "}";
}

namespace {

// ---------------------------------------------------------------------------------------------
// Colour-keyed window shapes

constexpr std::uint32_t K = 0xFF0000FFu; // clBlue as a bitmap stores it
constexpr std::uint32_t O = 0xFF123456u; // any opaque colour
// Neither the key nor O, so a scan that read past the width would produce extra rectangles.
constexpr std::uint32_t P = 0xFFABCDEFu; // padding past the row's width

// Pixels covered by the rectangles, each counted once; -1 where two rectangles overlap.
std::vector<int> Coverage(const std::vector<TRect> &rects, int width, int height) {
    std::vector<int> cover(std::size_t(width) * height, 0);
    for (const TRect &r : rects)
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                // An empty result cannot equal the expected picture, so a rectangle reaching
                // outside the bitmap fails the comparison instead of writing out of bounds.
                if (x < 0 || y < 0 || x >= width || y >= height)
                    return {};
                int &c = cover[std::size_t(y) * width + x];
                // Once a pixel is -1 it stays so, however many more rectangles cover it, and -1
                // matches neither 0 nor 1 in the expected picture.
                c = c ? -1 : 1;
            }
    return cover;
}

struct ShapeCase {
    const char *name;
    // The stride is counted in pixels and may exceed the width; pixels holds stride * height
    // entries.
    int width, height, stride;
    std::vector<std::uint32_t> pixels;
    std::vector<TRect> expected; // in the order they come out
};

// Each run of non-key pixels in a row gives a rectangle, left to right, and following rows with
// the same runs make it taller. In the ring, rows 1 to 3 share the runs 0-1 and 4-5, giving two
// rectangles three rows high. Equal rows separated by a key row must not merge, as the merged
// rectangle would cover key pixels.
TEST(ColorKeyTest, OpaqueRectsCoverExactlyTheNonKeyPixelsAndMergeEqualRows) {
    const std::vector<ShapeCase> rows = {
        {"all key", 3, 2, 3, {K, K, K, K, K, K}, {}},
        {"all opaque", 3, 2, 3, {O, O, O, O, O, O}, {{0, 0, 3, 2}}},
        {"ring",
         5,
         5,
         5,
         {
             O, O, O, O, O, //
             O, K, K, K, O, //
             O, K, K, K, O, //
             O, K, K, K, O, //
             O, O, O, O, O, //
         },
         {{0, 0, 5, 1}, {0, 1, 1, 4}, {4, 1, 5, 4}, {0, 4, 5, 5}}},
        {"same runs apart by a key row",
         3,
         3,
         3,
         {
             O, K, O, //
             K, K, K, //
             O, K, O, //
         },
         {{0, 0, 1, 1}, {2, 0, 3, 1}, {0, 2, 1, 3}, {2, 2, 3, 3}}},
        {"padding past the width is not part of the picture",
         2,
         2,
         4,
         {
             K, O, P, P, //
             K, O, K, K, //
         },
         {{1, 0, 2, 2}}},
        {"alpha is ignored when comparing with the key",
         2,
         1,
         2,
         {0x000000FFu, 0x7F123456u},
         {{1, 0, 2, 1}}},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ShapeCase &row = rows[i];
        SCOPED_TRACE(row.name);
        const std::vector<TRect> rects =
            ColorKeyOpaqueRects(row.pixels.data(), row.width, row.height, row.stride, clBlue);
        EXPECT_EQ(rects, row.expected);

        // Worked out straight from the pixels, without regard to how they are grouped. Source rows
        // advance by the stride and the result by the width; the mask drops alpha before comparing
        // with blue.
        std::vector<int> want(std::size_t(row.width) * row.height);
        for (int y = 0; y < row.height; ++y)
            for (int x = 0; x < row.width; ++x)
                want[std::size_t(y) * row.width + x] =
                    (row.pixels[std::size_t(y) * row.stride + x] & 0xFFFFFF) != 0x0000FF;
        EXPECT_EQ(Coverage(rects, row.width, row.height), want);
    }
}

TEST(ColorKeyTest, KeyColourComesFromTheDesignColourNotItsByteOrder) {
    // clBlue is 0x00FF0000 as a design colour and 0x0000FF as a pixel: a red pixel must stay.
    const std::uint32_t pixels[] = {0xFFFF0000u, 0xFF0000FFu};
    EXPECT_EQ(ColorKeyOpaqueRects(pixels, 2, 1, 2, clBlue), (std::vector<TRect>{{0, 0, 1, 1}}));
    // The constructor fills with a design colour while SetPixel takes the stored pixel form, so
    // pixel 0 is the key and the green pixel 1 is what remains.
    TBitmap bmp(2, 1, clBlue);
    bmp.SetPixel(1, 0, 0xFF00FF00u);
    EXPECT_EQ(ColorKeyOpaqueRects(bmp.Data(), 2, 1, 2, clBlue), (std::vector<TRect>{{1, 0, 2, 1}}));
}

// ---------------------------------------------------------------------------------------------
// Ownership

class Tracked : public TComponent {
public:
    Tracked(TComponent *owner, std::string name, std::vector<std::string> &log)
        : TComponent(owner), FLog(log) {
        Name = std::move(name);
    }
    // Runs before the TComponent destructor, so an owner is logged ahead of the components it
    // still owns.
    ~Tracked() override { FLog.push_back(Name); }

private:
    // Refers to the test's own vector, which must outlive every Tracked object because the
    // destructor writes to it.
    std::vector<std::string> &FLog;
};

TEST(ComponentTest, OwnerFreesWhatItOwnsNewestFirstAndEachOnce) {
    std::vector<std::string> log;
    auto *root = new Tracked(nullptr, "root", log);
    auto *a = new Tracked(root, "a", log);
    new Tracked(a, "a.1", log);
    new Tracked(a, "a.2", log);
    auto *b = new Tracked(root, "b", log);
    new Tracked(root, "c", log);
    ASSERT_EQ(root->Components().size(), 3u);

    // Freed early by hand: the owner forgets it and does not free it again.
    delete b;
    EXPECT_EQ(root->Components().size(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));

    // Marks the whole tree, down to the components a owns, without freeing anything: a and its
    // second child are still read afterwards.
    root->Destroying();
    EXPECT_TRUE(a->IsDestroying());
    EXPECT_TRUE(a->Components()[1]->IsDestroying());

    log.clear();
    delete root;
    // Each logs as its own destructor starts, before the ones it owns go.
    EXPECT_EQ(log, (std::vector<std::string>{"root", "c", "a", "a.2", "a.1"}));
}

// The form owns all three controls, and the panel is just the parent of two. Deleting a control
// must remove it from its parent's list as well as its owner's, or the later deletion of the form
// would touch freed memory. The count of 2 shows that each Counted went exactly once.
TEST(ComponentTest, FormFreesControlsWhateverTheirParentsAndCreationOrder) {
    int freed = 0;
    struct Counted : TGraphicControl {
        Counted(TComponent *owner, int &n) : TGraphicControl(owner), N(n) {}
        ~Counted() override { ++N; }
        int &N;
    };
    auto *form = new TForm(nullptr);
    // A control made before the panel it sits in: the panel goes first and must let it go.
    auto *early = new Counted(form, freed);
    auto *panel = new TPanel(form);
    panel->SetParent(form);
    early->SetParent(panel);
    auto *late = new Counted(form, freed);
    late->SetParent(panel);
    ASSERT_EQ(panel->Controls().size(), 2u);

    delete late;
    EXPECT_EQ(panel->Controls(), (std::vector<TControl *>{early}));
    delete form;
    EXPECT_EQ(freed, 2);
}

// ---------------------------------------------------------------------------------------------
// Alignment

struct PlaceCase {
    const char *name;
    // Borrowed for the comparison; the control stays with its owner.
    const TControl *control;
    TRect expected;
};

// BoundsRect is relative to the parent, so controls in the caption bar are expected at top 0
// although the bar itself lies at 2 in the form.
void ExpectPlaces(const std::vector<PlaceCase> &rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PlaceCase &row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.control->BoundsRect(), row.expected);
    }
}

// Padding of 2 on each side leaves 1000 - 4 = 996 across. The bar takes 30 rows, so the page
// starts at 32 and is 620 - 4 - 30 = 586 high. Inside the bar the buttons start at 996 - 124 =
// 872, and the title gets what is left of them.
TEST(AlignTest, TopRightAndClientFillTheFormInsideItsPadding) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 1000, 620);
    form.Padding = {2, 2, 2, 2};

    // The caption bar's contents exist before the bar has its final width, so the bar's own
    // resize has to lay them out again.
    auto *bar = new TPanel(&form);
    auto *buttons = new TPanel(&form);
    buttons->SetWidth(124);
    buttons->SetParent(bar);
    buttons->SetAlign(TAlign::alRight);
    auto *title = new TImage(&form);
    title->SetParent(bar);
    title->SetAlign(TAlign::alClient);

    auto *page = new TPanel(&form);
    page->SetParent(&form);
    page->SetAlign(TAlign::alClient);
    bar->SetHeight(30);
    bar->SetParent(&form);
    bar->SetAlign(TAlign::alTop);

    ExpectPlaces({
        {"caption bar", bar, Bounds(2, 2, 996, 30)},
        {"page", page, Bounds(2, 32, 996, 586)},
        {"buttons", buttons, Bounds(872, 0, 124, 30)},
        {"title", title, Bounds(0, 0, 872, 30)},
    });

    form.SetBounds(0, 0, 1200, 700);
    ExpectPlaces({
        {"caption bar after resize", bar, Bounds(2, 2, 1196, 30)},
        {"page after resize", page, Bounds(2, 32, 1196, 666)},
        {"buttons after resize", buttons, Bounds(1072, 0, 124, 30)},
        {"title after resize", title, Bounds(0, 0, 1072, 30)},
    });

    // A hidden bar gives its room to the page.
    bar->Hide();
    ExpectPlaces({{"page with the bar hidden", page, Bounds(2, 2, 1196, 696)}});

    // A client control never gets a negative size.
    form.SetBounds(0, 0, 3, 3);
    // The padding takes 4 of the 3 pixels, which would leave -1; the size stops at 0 while the
    // position stays at the padding's corner.
    ExpectPlaces({{"page in a tiny form", page, Bounds(2, 2, 0, 0)}});
}

// Four different paddings reveal any side that is mixed up. The inner area is 300 - 1 - 3 = 296 by
// 200 - 2 - 4 = 194. The status bar takes 20 rows across the full width, then the side panel takes
// 50 columns of the remaining 174 rows, which leaves 246 by 174 for the client.
TEST(AlignTest, BottomAndLeftTakeTheirRoomBeforeTheClient) {
    TPanel host(nullptr);
    host.SetBounds(0, 0, 300, 200);
    host.Padding = {1, 2, 3, 4};
    auto *status = new TPanel(&host);
    status->SetHeight(20);
    status->SetParent(&host);
    status->SetAlign(TAlign::alBottom);
    auto *side = new TPanel(&host);
    side->SetWidth(50);
    side->SetParent(&host);
    side->SetAlign(TAlign::alLeft);
    auto *rest = new TPanel(&host);
    rest->SetParent(&host);
    rest->SetAlign(TAlign::alClient);
    ExpectPlaces({
        {"status", status, Bounds(1, 176, 296, 20)},
        {"side", side, Bounds(1, 2, 50, 174)},
        {"rest", rest, Bounds(51, 2, 246, 174)},
    });
}

// ---------------------------------------------------------------------------------------------
// Forms and the application object

struct SizeCase {
    const char *name;
    int width, height;
    TRect expected;
};

// Each dimension is clamped on its own and the position is left alone: asking for 100 by 500 gives
// 400 by 500. Negative sizes end at the minimum too.
TEST(FormTest, MinimumSizeClampsEveryResize) {
    TForm form(nullptr);
    form.SetBounds(10, 20, 300, 200);
    form.SetMinSize(400, 150);
    EXPECT_EQ(form.BoundsRect(), Bounds(10, 20, 400, 200)) << "the current size grows at once";

    const std::vector<SizeCase> rows = {
        {"too narrow", 100, 500, Bounds(10, 20, 400, 500)},
        {"too low", 900, 100, Bounds(10, 20, 900, 150)},
        {"both too small", 0, 0, Bounds(10, 20, 400, 150)},
        {"negative", -5, -5, Bounds(10, 20, 400, 150)},
        {"exactly the minimum", 400, 150, Bounds(10, 20, 400, 150)},
        {"larger", 1134, 691, Bounds(10, 20, 1134, 691)},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SizeCase &row = rows[i];
        SCOPED_TRACE(row.name);
        form.SetBounds(10, 20, row.width, row.height);
        EXPECT_EQ(form.BoundsRect(), row.expected);
    }

    // Width and height setters go through the same clamp.
    form.SetWidth(10);
    EXPECT_EQ(form.Width(), 400);
}

struct ExceptionCase {
    const char *name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*raise)();
    bool throws;
    // The exact stderr output, including the line break; empty when nothing may be shown.
    std::string shown;
};

TEST(ApplicationTest, ShowsExceptionMessagesButSwallowsAbortSilently) {
    const std::vector<ExceptionCase> rows = {
        {"Exception gets a full stop", [] { throw Exception("Cannot open the page"); }, true,
         "Cannot open the page.\n"},
        {"message already ending in a full stop", [] { throw Exception("Access denied."); }, true,
         "Access denied.\n"},
        {"any standard exception", [] { throw std::runtime_error("bad allocation"); }, true,
         "bad allocation.\n"},
        {"EAbort", [] { throw EAbort(); }, true, ""},
        {"no exception", [] {}, false, ""},
    };
    // The expected texts are read from stderr, so with a backend present the rows below would
    // prove nothing; the test stops here in that case.
    ASSERT_EQ(Backend(), nullptr) << "without a desktop the dialog text goes to stderr";
    TApplication app;
    // Constructing the object must also set the global Application pointer.
    ASSERT_EQ(Application, &app);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ExceptionCase &row = rows[i];
        SCOPED_TRACE(row.name);
        bool finished = false;
        // Capturing starts afresh for each row and ends when the text is fetched, so one row's
        // message cannot appear in the next.
        testing::internal::CaptureStderr();
        EXPECT_NO_THROW(app.SafeCall([&] {
            row.raise();
            finished = true;
        }));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.shown);
        // Tells a swallowed exception from a call that simply ran to its end: for EAbort nothing
        // is shown, yet the code after the throw must not have run.
        EXPECT_EQ(finished, !row.throws);
    }

    // The creation handler of a form: an exception skips the rest of it and is shown.
    TForm form(nullptr);
    bool rest = false;
    form.OnCreate = [&](TObject *) {
        throw Exception("Shortcut not written");
        rest = true;
    };
    testing::internal::CaptureStderr();
    // DoCreate must contain the handler's exception itself, since no SafeCall surrounds it here.
    EXPECT_NO_THROW(form.DoCreate());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Shortcut not written.\n");
    EXPECT_FALSE(rest);
}

} // namespace
