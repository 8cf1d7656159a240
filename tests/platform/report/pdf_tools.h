#pragma once
// Reading a PDF back with poppler's tools, started from an argument vector.
#include <optional>
#include <string>
#include <vector>

namespace reporttest {

// The standard output of the program (found on PATH) run with the arguments;
// nullopt when it cannot be started or does not exit with 0.
std::optional<std::string> run_capture(const std::vector<std::string>& argv);

// pdftotext -layout of the file, pages split at the form feeds it writes,
// each page as its lines (trailing blanks, blank lines at the ends of a page
// and the indentation all lines of the page share removed). With a pitch (points per character of the report's type)
// pdftotext counts the blanks between words by it (-fixed) instead of
// guessing them, so that runs of blanks come back as written. nullopt when
// pdftotext fails.
std::optional<std::vector<std::vector<std::string>>> pdf_pages(const std::string& pdf, double pitch = 0);

// A field of pdfinfo ("Pages", "Page size"); empty when missing.
std::optional<std::string> pdf_info(const std::string& pdf, const std::string& field);

}  // namespace reporttest
