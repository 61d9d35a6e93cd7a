// The display chooser's model: the displays to choose from, the highlighted row and an error text.
#pragma once

#include "platform/Displays.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel {

// Shared by the chooser panels of every display. Main thread only. The display list is a
// snapshot taken at construction; the highlight starts on the first row at every opening.
class DisplayChooser final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(std::optional<QString> error READ error WRITE setError NOTIFY errorChanged)

public:
    struct Display {
        std::uint32_t id = 0; // the display number, 0 when the system gave none
        QString name;         // another program's data as far as the view is concerned: plain text

        friend bool operator==(const Display &, const Display &) = default;
    };

    explicit DisplayChooser(const std::vector<Screen> &screens, QObject *parent = nullptr);

    const std::vector<Display> &displays() const { return m_displays; }
    int index() const { return m_index; }
    const std::optional<QString> &error() const { return m_error; }
    void setError(std::optional<QString> error);

    // Moves the highlight by `delta` rows, wrapping around at both ends.
    void step(int delta);
    // Highlights the row (ignored when out of range) without choosing it.
    void setIndex(int index);
    // Chooses the highlighted display.
    void confirm();
    // Closes the chooser without a choice.
    void cancel();
    // A digit key: "1" the first display ... "9" the ninth, "0" the tenth; others are ignored.
    void chooseNumber(int number);
    // The row's number as the chooser shows it: "1" ... "9", "0" for the tenth, then "11" on.
    static QString rowNumber(int row);

signals:
    void indexChanged(int index);
    void errorChanged();
    // A receiver of either may release the model (deleteLater).
    void selected(std::uint32_t displayID);
    void cancelled();

private:
    std::vector<Display> m_displays;
    int m_index = 0;
    std::optional<QString> m_error;
};

} // namespace vantrel
