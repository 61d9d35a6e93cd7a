// A thin horizontal line between the parts of the launcher list.
#pragma once

#include <QWidget>

namespace vantrel {

class LauncherDivider final : public QWidget {
    Q_OBJECT

public:
    explicit LauncherDivider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vantrel
