// Runs a program the way a shell would and collects what a person sees.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    std::string standardOutput;
    std::string standardError;
    int exitStatus = -1;  // -1 when the process did not exit normally
    int terminatingSignal = 0;
};

// Runs `program` with `arguments` (argv[1] onwards), standard input closed,
// and waits for it to end.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments);

// A running process whose standard output and error are collected.
struct RunningProcess {
    int pid = -1;
    int outputFd = -1;
    int errorFd = -1;
    std::string standardOutput;
    std::string standardError;
};

// False when the program cannot be started. Its standard input is
// /dev/null.
bool StartProcess(const std::string& program, const std::vector<std::string>& arguments, RunningProcess& process);

// As StartProcess, but with descriptor `input` as the process's standard
// input (-1: standard input closed). `input` stays open in the caller.
bool StartProcessOnInput(const std::string& program, const std::vector<std::string>& arguments, int input,
                         RunningProcess& process);

// Reads whatever output is available without blocking.
void CollectOutput(RunningProcess& process);

// Waits up to `timeoutMs` for the process to end; on time-out it is killed
// and the result says so (exitStatus -1, terminatingSignal set).
ProcessResult WaitForExit(RunningProcess& process, int timeoutMs);

// True while the process has not ended (it is not reaped here).
bool IsRunning(const RunningProcess& process);
