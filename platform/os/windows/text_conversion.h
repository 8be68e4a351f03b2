#pragma once
// UTF-8, the program's own encoding of paths, to and from UTF-16, the Windows API's.
#include <string>

std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);
// A Windows path in the program's own form: UTF-8, with '/' between folders.
std::string Utf8PathFromWide(const std::wstring& wide);
