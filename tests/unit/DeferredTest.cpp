#include "FakeBackend.h"

#include "platform/Deferred.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A desktop whose windows are drawn only when the test says so.
class PaintLaterBackend : public FakeBackend {
public:
    void AfterFirstPaint(TWinControl *, std::function<void()> work) override {
        Waiting.push_back(std::move(work));
    }
    void Paint() {
        for (auto &work : std::exchange(Waiting, {}))
            work();
    }
    std::vector<std::function<void()>> Waiting;
};

} // namespace

TEST(Deferred, WorkAfterTheFirstPaintRunsOnlyWhileItsFormLives) {
    PaintLaterBackend backend;
    BackendScope scope(&backend);
    int ran = 0;

    auto *kept = new TForm(nullptr);
    RunAfterFirstPaint(*kept, [&] { ++ran; });
    auto *closed = new TForm(nullptr);
    // The work touches its form, as a form's own deferred work does.
    RunAfterFirstPaint(*closed, [&, closed] { ran += closed->Components().empty() ? 10 : 20; });
    auto *tearing = new TForm(nullptr);
    RunAfterFirstPaint(*tearing, [&] { ran += 100; });
    ASSERT_EQ(backend.Waiting.size(), 3u);
    EXPECT_EQ(ran, 0);

    delete closed;
    tearing->Destroying();
    backend.Paint();
    EXPECT_EQ(ran, 1);

    delete tearing;
    delete kept;
}
