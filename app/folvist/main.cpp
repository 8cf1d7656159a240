// FOLVIST, the network-share check program.
#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dialogs/ui.h"
#include "sharecheck/share_check.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    dialogs::set_ui(&dialogs::qt_ui());
    // Qt has taken its own options out of argv; the rest are the check's arguments.
    const QStringList qt_args = QApplication::arguments();
    std::vector<std::string> args;
    for (qsizetype i = 1; i < qt_args.size(); ++i) args.push_back(qt_args[i].toStdString());
    sharecheck::APPSYS();
    const std::string answer = sharecheck::MAIN(sharecheck::arguments_from(args));
    // Other programs read the marker; the answer is printed for whoever started it.
    std::printf("%s\n", answer.c_str());
    std::fflush(stdout);  // before anything at exit may end the process
    return 0;
}
