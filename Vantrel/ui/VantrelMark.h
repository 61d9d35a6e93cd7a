// The logo as a view of a fixed square size, tinted with the text colour.
#pragma once

#include "Vantrel/ui/SymbolImage.h"

#include <QWidget>

#include <optional>

namespace vantrel {

class VantrelMark final : public QWidget {
    Q_OBJECT

public:
    // `size` points wide and high; shows nothing when the drawing is missing.
    explicit VantrelMark(double size, QWidget *parent = nullptr);

    double markSize() const { return m_size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_size;
    std::optional<SymbolImage> m_logo;
};

} // namespace vantrel
