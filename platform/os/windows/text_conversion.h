#pragma once
// UTF-8, the program's own encoding of paths, to and from UTF-16, the Windows API's.
#include <string>

std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);
// A Windows path in the program's own form: UTF-8, with '/' between folders.
std::string Utf8PathFromWide(const std::wstring& wide);
// A path in the form every call into the Windows API takes: UTF-16, '\\' between
// folders (some calls refuse '/' for some users: ReplaceFileW under Wine gave "access
// denied" to every user but root), and, when it is too long for the API's old limit,
// made absolute under the long-path prefix. Empty for bytes that are no UTF-8.
std::wstring WindowsPath(const std::string& utf8);
// `path` made absolute, "." and ".." resolved; as it was when the system cannot.
std::wstring FullWindowsPath(const std::wstring& path);
