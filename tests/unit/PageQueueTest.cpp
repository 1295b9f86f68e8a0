/*
 * Replays a string of page events on a TPageQueue and notes after every event whether it is
 * waiting, so a row fixes the whole course and not just its end.
 */
#include "platform/web/PageQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// b: blank page under way, a: asked, s: a load started, e: a load ended, r: refused, c: cleared.
struct Row {
    const char *name;
    std::string events;
    std::string waiting; // after each event: 1 busy with a queued page, 0 not
};

// In "basese" the first s and e belong to the blank page, so the answer stays 1 through both; the
// second s is the queued page's own start and turns it to 0.
const std::vector<Row> kRows = {
    {"the start page behind the blank page, until it starts", "basese", "011100"},
    {"a page asked for after the blank page ended does not queue", "bsea", "0000"},
    {"without a blank page nothing queues", "asase", "00000"},
    {"a refused page never starts", "basr", "0110"},
    {"stopping drops the queued page and the blank page", "bacsese", "0100000"},
    {"two pages behind the blank page wait for the later one's start", "baases", "011110"},
};

} // namespace

TEST(PageQueueTest, BusyWithAPageAskedForBehindTheBlankPageUntilItStarts) {
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.name);
        TPageQueue q;
        std::string seen;
        for (char event : row.events) {
            switch (event) {
            case 'b':
                q.BlankUnderWay();
                break;
            case 'a':
                q.Asked();
                break;
            case 's':
                q.Started();
                break;
            case 'e':
                q.Ended();
                break;
            case 'r':
                q.Refused();
                break;
            case 'c':
                q.Clear();
                break;
            }
            // Adds one digit per event, so a row's waiting must be as long as its events.
            seen += q.Waiting() ? '1' : '0';
        }
        EXPECT_EQ(seen, row.waiting);
    }
}
