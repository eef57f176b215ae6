// A named pipe that serves one file, for the tests, run under wine: creates
// the pipe NAME, starts PROGRAM with its arguments on the helper's own
// standard streams, writes the file's bytes to the first client that opens
// the pipe, and ends with the program's exit code.
//
//   pipe_server NAME FILE PROGRAM [ARGUMENTS...]
//
// NAME is a pipe's full name (\\.\pipe\...), so the program can be given it
// as one of its arguments. It prints "no pipe", "no file" or "cannot start
// the program" and ends with 2 when it cannot do its part, and "still
// running" (ending the program) when the program has not ended in a minute.
#include <windows.h>

#include <cstdio>
#include <string>

#include "command_line.h"

namespace {

constexpr DWORD kProgramMs = 60000;
constexpr DWORD kPipeBufferBytes = 65536;

HANDLE pipe = INVALID_HANDLE_VALUE;
std::string bytes;

void Say(const char* text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

bool ReadWholeFile(const wchar_t* path)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) {
        bytes.append(chunk, read);
    }
    CloseHandle(file);
    return true;
}

// Waits for the program to open the pipe, then writes every byte, however
// slowly the program reads them. A program that stops reading ends the
// writes with an error, which is its own business.
DWORD WINAPI Serve(void*)
{
    if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) {
        return 1;
    }
    std::size_t sent = 0;
    DWORD written = 0;
    while (sent < bytes.size() && WriteFile(pipe, bytes.data() + sent, DWORD(bytes.size() - sent), &written, nullptr)) {
        sent += written;
    }
    FlushFileBuffers(pipe);
    DisconnectNamedPipe(pipe);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4) {
        Say("usage: pipe_server NAME FILE PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    pipe = CreateNamedPipeW(argv[1], PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, kPipeBufferBytes,
                            kPipeBufferBytes, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
        Say("no pipe\n");
        return 2;
    }
    if (!ReadWholeFile(argv[2])) {
        Say("no file\n");
        return 2;
    }
    if (CreateThread(nullptr, 0, Serve, nullptr, 0, nullptr) == nullptr) {
        Say("no pipe\n");
        return 2;
    }

    std::wstring commandLine = CommandLine(argc, argv, 3);  // CreateProcessW may write into it
    // The program writes to the helper's own standard streams.
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    for (HANDLE standard : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
        SetHandleInformation(standard, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        Say("cannot start the program\n");
        return 2;
    }
    if (WaitForSingleObject(process.hProcess, kProgramMs) != WAIT_OBJECT_0) {
        Say("still running\n");
        TerminateProcess(process.hProcess, 1);
        return 2;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    return int(code);
}
