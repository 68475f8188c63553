/*
 * Checks RunIsolated, which runs work in a child given a file descriptor and hands what it writes
 * to the parent's callback. RunChild stops collecting at 100000 bytes and passes a Progress that
 * can stop after a set number of calls. The tests cover whole delivery, a crash, a time-out, a
 * cancel, and a parent that wants no more. XlsReply is then checked on records fed in pieces of
 * any size.
 */
#include "import/workbook/IsolatedReader.h"

#include "import/workbook/XlsReply.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace brevol {
namespace {

struct Progress : ImportProgress
{
    // Counts calls and answers no on the stopAfter-th call. With stopAfter 3, calls 1 and 2 go on
    // and call 3 stops; the default of 2^30 never stops in these tests.
    bool keepGoing(std::uint64_t, std::uint64_t) override { return ++calls < stopAfter; }
    int calls = 0;
    int stopAfter = 1 << 30;
};

// Passed as RunIsolated's last argument; it always answers the pair 0, 0.
std::pair<std::uint64_t, std::uint64_t> Nowhere()
{
    return {0, 0};
}

IsolatedOutcome RunChild(const std::function<bool(int)>& work, std::string& received,
                         Progress& progress, int seconds = 10)
{
    IsolationLimits limits;
    limits.seconds = seconds;
    return RunIsolated(
        work,
        [&received](std::string_view bytes) {
            received.append(bytes);
            // Answering false once 100000 bytes have arrived tells RunIsolated to take no more,
            // which the last isolation test relies on.
            return received.size() < 100000;
        },
        limits, progress, Nowhere);
}

TEST(IsolatedReaderTest, TheChildsAnswerArrivesWhole)
{
    std::string received;
    Progress progress;
    const IsolatedOutcome outcome =
        RunChild([](int fd) { return WriteAll(fd, std::string(70000, 'x')); }, received, progress);
    EXPECT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(received, std::string(70000, 'x'));
}

// Whatever happens to the child, the parent only learns that it failed.
TEST(IsolatedReaderTest, ACrashATimeOutOrACancelOnlyFailTheRead)
{
    std::string received;
    Progress progress;
    IsolatedOutcome outcome = RunChild(
        [](int fd) {
            WriteAll(fd, "part");
            // Some bytes are sent before the crash; the part already received must not make the
            // run count as a success.
            std::raise(SIGSEGV);
            return true;
        },
        received, progress);
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.message.empty());

    const auto start = std::chrono::steady_clock::now();
    outcome = RunChild(
        [](int) {
            // This work never returns, so with a 1-second limit the parent must end it well within
            // 5 seconds.
            for (;;) {
                ::pause();
            }
            return true;
        },
        received, progress, 1);
    EXPECT_FALSE(outcome.ok);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    Progress cancelling;
    // The third keepGoing call answers no long before the 30-second sleep ends, and the outcome is
    // marked cancelled.
    cancelling.stopAfter = 3;
    outcome = RunChild(
        [](int) {
            ::sleep(30);
            return true;
        },
        received, cancelling);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.cancelled);

    // The parent wants no more: the child is ended, however much it has to say.
    received.clear();
    outcome = RunChild(
        [](int fd) {
            const std::string block(65536, 'y');
            // Writes 64 KiB blocks until a write fails. The callback refuses anything past 100000
            // bytes, so the run ends in failure.
            while (WriteAll(fd, block)) {
            }
            return true;
        },
        received, progress);
    EXPECT_FALSE(outcome.ok);
}

TEST(XlsReplyTest, ReadsRecordsInAnyPiecesAndRefusesFaultyOnes)
{
    std::string bytes;
    XlsReply::AddName(bytes, "Survey");
    XlsReply::AddProgress(bytes, 1, 2);
    XlsReply::AddCell(bytes, 3, 4, "5.94");
    XlsReply::AddEnd(bytes);
    // Pieces of 1 and 3 bytes split records in the middle, while 1000 bytes feeds everything at
    // once. The progress record reaches neither handler, so seen holds only the name and the cell.
    for (std::size_t piece : {1u, 3u, 1000u}) {
        std::vector<std::string> seen;
        XlsReply reply;
        reply.onName = [&seen](std::string_view name) {
            seen.emplace_back(name);
            return true;
        };
        reply.onCell = [&seen](std::uint32_t row, std::uint32_t column, std::string_view text) {
            seen.push_back(std::to_string(row) + "," + std::to_string(column) + ":" +
                           std::string(text));
            return true;
        };
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            ASSERT_TRUE(reply.feed(std::string_view(bytes).substr(at, piece)));
        }
        EXPECT_TRUE(reply.ended());
        EXPECT_EQ(seen, (std::vector<std::string>{"Survey", "3,4:5.94"}));
    }

    XlsReply unknown;
    // Each of the next three feeds is expected to be refused. A failure record, by contrast, is
    // accepted and its text is kept for failure().
    EXPECT_FALSE(unknown.feed("Z"));
    XlsReply afterEnd;
    EXPECT_FALSE(afterEnd.feed("EE"));
    XlsReply tooLong;
    EXPECT_FALSE(tooLong.feed(std::string("S\xFF\xFF\xFF\x7F", 5)));
    XlsReply failed;
    std::string failure;
    XlsReply::AddFailure(failure, "damaged");
    EXPECT_TRUE(failed.feed(failure));
    EXPECT_EQ(failed.failure(), "damaged");
}

} // namespace
} // namespace brevol
