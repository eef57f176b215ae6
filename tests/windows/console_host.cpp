// A Windows console host for the tests, run under wine: starts the program
// the way Explorer does (in a console of its own) or the way a command
// prompt does (in a console it shares), then reports what that console
// shows, as UTF-8 on the host's own standard output, so a Linux test can
// read the screen a person would see.
//
//   console_host own|shared SETTLE_MS PROGRAM [ARGUMENTS...]
//
// It prints the console's lines as they stand once the program has ended
// or has been running for SETTLE_MS milliseconds; "running" if it was still
// running then, and it then types Enter into the console; and at the end
// "ended N" with the program's exit code, or "still running" when Enter
// did not end it either.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "command_line.h"

namespace {

// The settle time must let the program print and decide: a host that
// attaches to the console before the program has counted the console's
// processes counts among them.
constexpr DWORD kEndMs = 10000;

HANDLE hostOutput = INVALID_HANDLE_VALUE;

void Report(const std::wstring& text)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &utf8[0], bytes, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(hostOutput, utf8.data(), DWORD(utf8.size()), &written, nullptr);
}

// The lines of the console the host is attached to, trailing blanks cut,
// empty lines at the end left out.
std::wstring ScreenText()
{
    HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) {
        return L"no console to read\n";
    }
    std::wstring text;
    std::wstring pending;  // empty lines, kept until a line with text follows
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        std::wstring line(std::size_t(info.dwSize.X), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen, &line[0], DWORD(line.size()), COORD{0, row}, &read);
        line.resize(read);
        line.erase(line.find_last_not_of(L' ') + 1);
        if (line.empty()) {
            pending += L"\n";
        } else {
            text += pending + line + L"\n";
            pending.clear();
        }
    }
    CloseHandle(screen);
    return text;
}

void TypeEnter()
{
    HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    INPUT_RECORD keys[2] = {};
    for (int i = 0; i < 2; ++i) {
        keys[i].EventType = KEY_EVENT;
        keys[i].Event.KeyEvent.bKeyDown = i == 0;
        keys[i].Event.KeyEvent.wRepeatCount = 1;
        keys[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
        keys[i].Event.KeyEvent.uChar.UnicodeChar = L'\r';
    }
    DWORD written = 0;
    WriteConsoleInputW(input, keys, 2, &written);
    CloseHandle(input);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    hostOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    if (argc < 4 || (std::wcscmp(argv[1], L"own") != 0 && std::wcscmp(argv[1], L"shared") != 0)) {
        Report(L"usage: console_host own|shared SETTLE_MS PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const bool own = std::wcscmp(argv[1], L"own") == 0;
    const DWORD settleMs = DWORD(std::wcstoul(argv[2], nullptr, 10));
    std::wstring commandLine = CommandLine(argc, argv, 3);  // CreateProcessW may write into it

    FreeConsole();
    if (!own) {
        AllocConsole();  // the host's console, which the program then shares
    }
    // The program's standard handles are its console's, as for a person.
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, own ? CREATE_NEW_CONSOLE : 0, nullptr,
                        nullptr, &startup, &process)) {
        Report(L"cannot start the program\n");
        return 1;
    }
    const bool endedAlone = WaitForSingleObject(process.hProcess, settleMs) == WAIT_OBJECT_0;
    if (own && !endedAlone && !AttachConsole(process.dwProcessId)) {
        Report(L"cannot attach to the program's console\n");
    }
    // Once the program has ended its own console is gone: nothing to read.
    if (!own || !endedAlone) {
        Report(ScreenText());
    }
    if (!endedAlone) {
        Report(L"running\n");
        TypeEnter();
    }
    if (WaitForSingleObject(process.hProcess, kEndMs) != WAIT_OBJECT_0) {
        Report(L"still running\n");
        TerminateProcess(process.hProcess, 1);
        return 0;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    Report(L"ended " + std::to_wstring(code) + L"\n");
    return 0;
}
