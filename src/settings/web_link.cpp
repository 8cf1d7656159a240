#include "settings/web_link.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "docs/base/settings_keys.h"
#include "platform/text/text.h"

namespace settings {
namespace {

std::function<bool(const std::string&)> g_opener;

bool desktop_open(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid()) return false;
    return QDesktopServices::openUrl(url);
}

}  // namespace

std::string web_address() { return text::trim(docs::read_text(docs::keys::web_adresa)); }

bool is_web_address(const std::string& address) {
    std::size_t host = 0;
    std::string head = address.substr(0, 8);
    for (char& c : head) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    if (head.rfind("http://", 0) == 0) host = 7;
    else if (head.rfind("https://", 0) == 0) host = 8;
    else return false;
    if (address.size() <= host || address[host] == '/') return false;
    for (unsigned char c : address) {
        if (c <= ' ' || c == 0x7f) return false;
    }
    return true;
}

bool open_web_address(const std::string& address) {
    if (!is_web_address(address)) return false;
    return g_opener ? g_opener(address) : desktop_open(address);
}

void set_web_opener(std::function<bool(const std::string&)> opener) { g_opener = std::move(opener); }

void WEBLINK() { open_web_address(web_address()); }

}  // namespace settings
