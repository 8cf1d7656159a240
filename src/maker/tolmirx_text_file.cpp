#include "maker/tolmirx_text_file.h"

#include <filesystem>
#include <system_error>

#include "platform/text/codepage.h"

namespace tolmirx {

ReportFile::ReportFile(const std::string& path, std::size_t margin) : margin_(margin, ' ') {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    out_.open(path, std::ios::binary | std::ios::trunc);
}

ReportFile::~ReportFile() {
    if (out_.is_open()) out_.close();
}

void ReportFile::line(const std::string& text) {
    if (!out_) return;
    out_ << "\r\n" << margin_ << text::to_cp1250(text);
}

bool ReportFile::close() {
    if (!out_.is_open()) return false;
    out_.flush();
    const bool good = bool(out_);
    out_.close();
    return good && !out_.fail();
}

}  // namespace tolmirx
