// The command line that starts a program with the arguments a Windows
// helper of the tests was given, each quoted so that the program's C
// runtime reads them back unchanged.
#pragma once

#include <string>

// Quotes one argument the way the C runtime and CommandLineToArgvW read it.
inline std::wstring Quoted(const std::wstring& argument)
{
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

// argv[first] onwards, the program first.
inline std::wstring CommandLine(int argc, wchar_t** argv, int first)
{
    std::wstring line = Quoted(argv[first]);
    for (int i = first + 1; i < argc; ++i) {
        line += L" " + Quoted(argv[i]);
    }
    return line;
}
