// Tool tips that show other programs' text (display and application names) exactly as written.
#pragma once

#include <QString>

class QEvent;
class QHelpEvent;
class QWidget;

namespace vantrel {

// The text as a tool tip that Qt shows literally: markup in it is escaped and never interpreted.
QString plainToolTip(const QString &text);

// Answers a tool tip request on `widget`: the whole `text` as a plain tool tip while the widget
// shows it cut, else no tool tip (the request goes on unanswered).
void showWhenCut(QHelpEvent &event, QWidget &widget, bool cut, const QString &text);

// For a row or card that may cut its text and shows hover feedback: answers a tool tip request as
// showWhenCut does and repaints when the pointer enters or leaves. True when the event was a tool
// tip request (answered); otherwise the widget's own handling goes on.
bool handleCutTextAndHover(QEvent &event, QWidget &widget, bool cut, const QString &text);

} // namespace vantrel
