// The one button of a window that carries its main action, filled with the accent colour.
#pragma once

#include <QPushButton>

namespace vantrel {

// Filled with the palette's highlight while enabled; a disabled one looks like any disabled
// button. It is the window's default button (Return presses it).
class InfoProminentButton final : public QPushButton {
    Q_OBJECT

public:
    explicit InfoProminentButton(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    bool m_applying = false;
};

} // namespace vantrel
