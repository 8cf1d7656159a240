#pragma once
// Widget tests open a date field's calendar pop-up as the user does, by a
// click on the field's calendar button, and read what it shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialogs/qt_ui.h"

namespace testsupport {

// The title the pop-up of the date field (by id, in the window) shows above its
// month; empty when it shows none. The pop-up is closed again by Esc.
inline std::string calendar_title(QWidget* window, const std::string& id) {
    auto* field = window->findChild<QLineEdit*>(QString::fromStdString(id));
    if (!field) {
        ADD_FAILURE() << "no date field \"" << id << "\"";
        return {};
    }
    QToolButton* button = nullptr;
    for (QToolButton* b : field->findChildren<QToolButton*>()) {
        if (b->defaultAction() && b->defaultAction()->objectName() == QStringLiteral("calendar")) button = b;
    }
    if (!button) {
        ADD_FAILURE() << "the date field \"" << id << "\" has no calendar button";
        return {};
    }
    QTest::mouseClick(button, Qt::LeftButton);
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) {
        ADD_FAILURE() << "the calendar of \"" << id << "\" did not open";
        return {};
    }
    const auto* title = popup->findChild<QLabel*>(QStringLiteral("calendar_title"));
    const std::string shown = title && title->isVisible() ? title->text().toStdString() : std::string();
    QTest::keyClick(popup, Qt::Key_Escape);
    if (QApplication::activePopupWidget() == popup) ADD_FAILURE() << "Esc left the calendar of \"" << id << "\" open";
    return shown;
}

// A window check for a script: on the Qt Ui the calendar of each date field
// (id) shows its title; a Ui without widgets has no calendar to open.
inline std::function<void(dialogs::Window&)> calendar_titles(std::vector<std::pair<std::string, std::string>> titles) {
    return [titles = std::move(titles)](dialogs::Window& w) {
        auto* qt = dynamic_cast<dialogs::QtWindow*>(&w);
        if (!qt) return;
        for (const auto& [id, title] : titles) EXPECT_EQ(calendar_title(qt, id), title) << id;
    };
}

}  // namespace testsupport
