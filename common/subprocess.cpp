/*
 * Starts a child process with its output and error on two pipes, gathers what it writes and
 * reports how it ended. The RunningProcess carries the state between calls: the pid, the read ends
 * of the pipes and the text so far. After a successful start, CollectOutput and IsRunning may be
 * called repeatedly; WaitForExit comes last, because it reaps the child and closes the pipes.
 */
#include "common/subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace {

// Reads until the pipe is empty or at its end. At the end it closes the descriptor and sets the
// caller's copy to -1, which later calls and the loops in WaitForExit take as finished. `fd` must
// be non-blocking, or the last read would hang.
void ReadAvailable(int& fd, std::string& into)
{
    char buffer[4096];
    while (fd >= 0) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer, size_t(got));
        } else if (got == 0) {
            close(fd);
            fd = -1;
        } else {
            return;  // nothing more for now
        }
    }
}

}  // namespace

namespace {

// Kept apart from -1, which asks for a closed standard input.
constexpr int kNullInput = -2;  // standard input from /dev/null

bool Spawn(const std::string& program, const std::vector<std::string>& arguments, int input, RunningProcess& process)
{
    // Close-on-exec, so no later child holds another's pipes; the copies
    // made onto its standard output and error stay open.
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
    // The pointers borrow the callers' strings, which must stay unchanged until posix_spawn
    // returns. The program path doubles as argv[0], and the null ends the list.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    // posix_spawn rather than fork: a caller that holds a GL context and a
    // large heap (the benchmark) is not copied, so starting costs the same
    // from any caller.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input == kNullInput) {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    } else if (input >= 0) {
        posix_spawn_file_actions_adddup2(&actions, input, 0);
    } else {
        posix_spawn_file_actions_addclose(&actions, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, error[1], 2);
    pid_t pid = -1;
    // The path is used as given, without a search through PATH. A failure comes back as a non-zero
    // error number.
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends: while it held them, the pipes would never reach end of
    // file, even after the child ended.
    close(output[1]);
    close(error[1]);
    if (failed != 0) {
        close(output[0]);
        close(error[0]);
        return false;
    }
    // Only the read ends stop blocking; the child's own writes still wait when a pipe is full.
    fcntl(output[0], F_SETFL, O_NONBLOCK);
    fcntl(error[0], F_SETFL, O_NONBLOCK);
    process.pid = pid;
    process.outputFd = output[0];
    process.errorFd = error[0];
    return true;
}

}  // namespace

bool StartProcess(const std::string& program, const std::vector<std::string>& arguments, RunningProcess& process)
{
    return Spawn(program, arguments, kNullInput, process);
}

bool StartProcessOnInput(const std::string& program, const std::vector<std::string>& arguments, int input,
                         RunningProcess& process)
{
    // Folds every negative value into -1, so a caller's -2 is not mistaken for kNullInput.
    return Spawn(program, arguments, input < 0 ? -1 : input, process);
}

void CollectOutput(RunningProcess& process)
{
    ReadAvailable(process.outputFd, process.standardOutput);
    ReadAvailable(process.errorFd, process.standardError);
}

bool IsRunning(const RunningProcess& process)
{
    siginfo_t info = {};
    // WNOWAIT leaves the exit status for WaitForExit to fetch. With WNOHANG, a child still running
    // gives success and si_pid 0; a failing call, as for a child already reaped, counts as not
    // running.
    if (waitid(P_PID, id_t(process.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        return false;
    }
    return info.si_pid == 0;
}

ProcessResult WaitForExit(RunningProcess& process, int timeoutMs)
{
    ProcessResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    bool ended = false;
    while (!ended) {
        // Emptying the pipes on each turn keeps a child with much output from blocking on a full
        // pipe and never ending.
        CollectOutput(process);
        const pid_t done = waitpid(process.pid, &status, WNOHANG);
        if (done == process.pid) {
            ended = true;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(process.pid, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait only collects the status, from which
            // the signal is reported below.
            waitpid(process.pid, &status, 0);
            ended = true;
            break;
        }
        // Sleeps at most 10 ms before the child is checked again; poll skips descriptors that are
        // -1.
        pollfd fds[2] = {{process.outputFd, POLLIN, 0}, {process.errorFd, POLLIN, 0}};
        poll(fds, 2, 10);
    }
    // Drain what the process wrote before it ended.
    while (process.outputFd >= 0 || process.errorFd >= 0) {
        pollfd fds[2] = {{process.outputFd, POLLIN, 0}, {process.errorFd, POLLIN, 0}};
        // A descendant that inherited the pipes can hold them open after the child has ended, so a
        // second without any event ends the drain.
        if (poll(fds, 2, 1000) <= 0) {
            break;
        }
        CollectOutput(process);
    }
    if (process.outputFd >= 0)
        close(process.outputFd);
    if (process.errorFd >= 0)
        close(process.errorFd);
    process.outputFd = process.errorFd = -1;
    result.standardOutput = process.standardOutput;
    result.standardError = process.standardError;
    // Just one of the two fields is set; the other keeps its default.
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.terminatingSignal = WTERMSIG(status);
    }
    return result;
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    RunningProcess process;
    // A program that could not be started gives exit status -1 with signal 0, while one killed on
    // time-out has its signal set.
    if (!StartProcess(program, arguments, process)) {
        return ProcessResult();
    }
    return WaitForExit(process, 30000);
}
