// The icon panel's background: a solid rounded square from the palette with a thin edge.
#pragma once

#include <QWidget>

namespace vantrel {

class LauncherIconBackdrop final : public QWidget {
    Q_OBJECT

public:
    explicit LauncherIconBackdrop(QWidget *parent = nullptr);

    // The widget fills the backdrop and follows its size.
    void setContent(QWidget *content);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *m_content = nullptr;
};

} // namespace vantrel
