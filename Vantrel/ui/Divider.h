// A thin horizontal line between the parts of the launcher list or of a window.
#pragma once

#include <QWidget>

namespace vantrel {

// One pixel high, the full width offered, in the text colour made faint for the surface it is on.
class Divider final : public QWidget {
    Q_OBJECT

public:
    enum class Surface {
        list,   // the launcher list: a tenth of the text colour over its translucent background
        window, // a window: 0.18 of the text colour, visible on both light and dark windows
    };

    explicit Divider(Surface surface, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Surface m_surface;
};

} // namespace vantrel
