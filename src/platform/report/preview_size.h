#pragma once
// The size the previews open at.
class QWidget;

namespace report {

// Sizes a preview to most of the screen and centres it: Qt's own size shows
// the page at a third of its size, too small to read.
void fit_preview_to_screen(QWidget& preview);

}  // namespace report
