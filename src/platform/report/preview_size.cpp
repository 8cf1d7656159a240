/*
 * Resizes a preview to nine tenths of its screen's free area and centres it there.
 */
#include "platform/report/preview_size.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace report {

void fit_preview_to_screen(QWidget& preview) {
    const QScreen* screen = preview.screen() ? preview.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    // Multiplied before the integer division: 1920 gives 1728.
    preview.resize(room.width() * 9 / 10, room.height() * 9 / 10);
    preview.move(room.center() - preview.rect().center());
}

}  // namespace report
