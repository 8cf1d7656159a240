#pragma once
// The product's web page: its address is an installation setting, and only an
// http or https address is ever opened, through the desktop's URL handler
// (never through a shell).
#include <functional>
#include <string>

namespace settings {

// The address from the program folder's settings, trimmed.
std::string web_address();

// True for "http://" or "https://" (any letter case) followed by a host, with
// no blanks or control characters anywhere.
bool is_web_address(const std::string& address);

// Opens the address when it is a web address; false otherwise or when the
// desktop could not open it.
bool open_web_address(const std::string& address);

// Replaces the desktop's URL handler (tests); an empty function restores it.
void set_web_opener(std::function<bool(const std::string&)> opener);

// Opens the product's web page.
void WEBLINK();

}  // namespace settings
