/*
 * Sends keys to a program in a terminal session and collects what it prints together with the time
 * of reading. The reading methods share one pattern: turn the limit into a monotonic deadline,
 * then pump the session for the time that remains until the deadline passes or the program has
 * exited. They differ in what ends them sooner and in whether output is kept. Output taken by one
 * call is not handed out again by the next.
 */
#include "measure/program_driver.hpp"

#include "measure/monotonic_ns.hpp"

namespace zelvoria::bench {

namespace {

std::int64_t MsToNs(milliseconds ms) { return static_cast<std::int64_t>(ms.count()) * 1'000'000; }

// Rounds up, so 1,500,000 ns gives 2 ms and a remainder under a millisecond gives 1, not a zero
// timeout that could keep the loops spinning until the deadline.
milliseconds NsToMsCeil(std::int64_t ns) { return milliseconds((ns + 999'999) / 1'000'000); }

}  // namespace

std::size_t TotalBytes(const std::vector<OutputChunk>& chunks) {
    std::size_t total = 0;
    for (const OutputChunk& chunk : chunks) total += chunk.bytes.size();
    return total;
}

std::vector<OutputChunk> GroupUpdates(const std::vector<OutputChunk>& chunks, milliseconds gap) {
    std::vector<OutputChunk> updates;
    for (const OutputChunk& chunk : chunks) {
        // The gap counts from the last piece joined, as the stamp moves on with it. With a gap of
        // 5 ms, pieces at 0, 4 and 8 ms form one update stamped 8, and a piece at 13 starts the
        // next.
        if (!updates.empty() && chunk.atNs - updates.back().atNs < MsToNs(gap)) {
            updates.back().bytes += chunk.bytes;
            updates.back().atNs = chunk.atNs;
        } else {
            updates.push_back(chunk);
        }
    }
    return updates;
}

// Members are initialised in declaration order, so the clock is read before the session is
// constructed; swapping the two declarations would stamp the start too late.
ProgramDriver::ProgramDriver(const e2e::LaunchOptions& options) : startedNs_(MonotonicNs()), session_(options) {}

std::int64_t ProgramDriver::Send(std::string_view bytes) {
    // Read before the write, so a delay measured from it includes the write itself.
    const std::int64_t at = MonotonicNs();
    session_.Write(bytes);
    return at;
}

std::vector<OutputChunk> ProgramDriver::ReadUntilQuiet(milliseconds quiet, milliseconds limit) {
    std::vector<OutputChunk> chunks;
    const std::int64_t end = MonotonicNs() + MsToNs(limit);
    // Quiet is first counted from the call, so a program that prints nothing yields an empty list
    // after that time.
    std::int64_t quietUntil = MonotonicNs() + MsToNs(quiet);
    for (;;) {
        const std::int64_t now = MonotonicNs();
        if (now >= quietUntil || now >= end || session_.Exit()) break;
        std::string bytes = session_.Pump(NsToMsCeil(std::min(quietUntil, end) - now));
        if (bytes.empty()) continue;
        const std::int64_t at = MonotonicNs();
        chunks.push_back({at, std::move(bytes)});
        // Each piece restarts the quiet period but leaves the overall end alone, so continuous
        // output still stops at the limit.
        quietUntil = at + MsToNs(quiet);
    }
    return chunks;
}

std::optional<OutputChunk> ProgramDriver::FirstOutput(milliseconds limit) {
    const std::int64_t end = MonotonicNs() + MsToNs(limit);
    for (;;) {
        const std::int64_t now = MonotonicNs();
        if (now >= end || session_.Exit()) return std::nullopt;
        std::string bytes = session_.Pump(NsToMsCeil(end - now));
        if (!bytes.empty()) return OutputChunk{MonotonicNs(), std::move(bytes)};
    }
}

std::vector<OutputChunk> ProgramDriver::ReadFor(milliseconds span) {
    std::vector<OutputChunk> chunks;
    const std::int64_t end = MonotonicNs() + MsToNs(span);
    for (std::int64_t now = MonotonicNs(); now < end && !session_.Exit(); now = MonotonicNs()) {
        std::string bytes = session_.Pump(NsToMsCeil(end - now));
        if (!bytes.empty()) chunks.push_back({MonotonicNs(), std::move(bytes)});
    }
    return chunks;
}

std::size_t ProgramDriver::Idle(milliseconds span) {
    std::size_t bytes = 0;
    const std::int64_t end = MonotonicNs() + MsToNs(span);
    for (std::int64_t now = MonotonicNs(); now < end && !session_.Exit(); now = MonotonicNs()) {
        bytes += session_.Pump(NsToMsCeil(end - now)).size();
    }
    return bytes;
}

bool ProgramDriver::WaitForExit(milliseconds limit) {
    const std::int64_t end = MonotonicNs() + MsToNs(limit);
    for (std::int64_t now = MonotonicNs(); now < end && !session_.Exit(); now = MonotonicNs()) {
        // The output is dropped but has to be read: a program blocked on writing to a full
        // terminal could not reach its exit.
        session_.Pump(NsToMsCeil(end - now));
    }
    return session_.Exit().has_value();
}

}  // namespace zelvoria::bench
