#include "tests/support/fed_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

bool StartProcessOnInput(const std::string& program, const std::vector<std::string>& arguments, int input,
                         RunningProcess& process)
{
    int output[2];
    int error[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        return false;
    }
    if (pipe2(error, O_CLOEXEC) != 0) {
        close(output[0]);
        close(output[1]);
        return false;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) {
        posix_spawn_file_actions_adddup2(&actions, input, 0);
    } else {
        posix_spawn_file_actions_addclose(&actions, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, error[1], 2);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    close(error[1]);
    if (failed != 0) {
        close(output[0]);
        close(error[0]);
        return false;
    }
    fcntl(output[0], F_SETFL, O_NONBLOCK);
    fcntl(error[0], F_SETFL, O_NONBLOCK);
    process.pid = pid;
    process.outputFd = output[0];
    process.errorFd = error[0];
    return true;
}

void WriteInPieces(int fd, const std::string& bytes, std::size_t piece)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t length = bytes.size() - done < piece ? bytes.size() - done : piece;
        const ssize_t written = write(fd, bytes.data() + done, length);
        if (written <= 0) {
            break;
        }
        done += std::size_t(written);
    }
    close(fd);
}

std::string OutputOnceItReads(RunningProcess& process, const std::string& expected, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        CollectOutput(process);
        const std::string& got = process.standardOutput;
        const bool settled = got.size() >= expected.size() || got != expected.substr(0, got.size());
        if (settled || !IsRunning(process) || std::chrono::steady_clock::now() > deadline) {
            CollectOutput(process);
            return process.standardOutput;
        }
        pollfd ready = {process.outputFd, POLLIN, 0};
        poll(&ready, 1, 10);
    }
}
