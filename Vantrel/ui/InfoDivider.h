// A thin horizontal line between the parts of an information window.
#pragma once

#include <QWidget>

namespace vantrel {

// One pixel high, the full width offered, in the text colour, faint.
class InfoDivider final : public QWidget {
    Q_OBJECT

public:
    explicit InfoDivider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vantrel
