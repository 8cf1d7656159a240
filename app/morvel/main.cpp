// MORVEL, the main program.
#include <QApplication>

#include <string>
#include <vector>

#include "platform/dialogs/ui.h"
#include "startup/main_routine.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    dialogs::set_ui(&dialogs::qt_ui());
    // Qt has taken its own options out of argv; the rest are the start arguments.
    const QStringList qt_args = QApplication::arguments();
    std::vector<std::string> args;
    for (qsizetype i = 1; i < qt_args.size(); ++i) args.push_back(qt_args[i].toStdString());
    return startup::run_program(args);
}
