/*
 * Drives both ends of a running program: WriteAll pushes its input in pieces, and
 * OutputOnceItReads gathers its output into the RunningProcess until that can be judged.
 */
#include "tests/support/fed_process.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>

void WriteAll(int fd, const std::string& bytes, std::size_t piece)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Comparing what is left, not done + piece, keeps a piece of SIZE_MAX from overflowing.
        const std::size_t length = bytes.size() - done < piece ? bytes.size() - done : piece;
        const ssize_t written = write(fd, bytes.data() + done, length);
        if (written <= 0) {
            break;
        }
        done += std::size_t(written);
    }
}

std::string OutputOnceItReads(RunningProcess& process, const std::string& expected, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        CollectOutput(process);
        const std::string& got = process.standardOutput;
        const bool settled = got.size() >= expected.size() || got != expected.substr(0, got.size());
        if (settled || !IsRunning(process) || std::chrono::steady_clock::now() > deadline) {
            // Collects once more for output that arrived after the last read, such as a program's
            // final words.
            CollectOutput(process);
            return process.standardOutput;
        }
        pollfd ready = {process.outputFd, POLLIN, 0};
        poll(&ready, 1, 10);
    }
}
