// A full-width band under the list with a text the user may select: the error line or the return summary.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace vantrel {

class SymbolView;

class LauncherBanner final : public QWidget {
    Q_OBJECT

public:
    enum class Kind {
        error,   // a warning symbol, on orange at 0.1
        summary, // text alone, on the accent colour at 0.08
    };

    explicit LauncherBanner(Kind kind, QWidget *parent = nullptr);

    // Shown as plain text, exactly as given; the banner hides itself for none.
    void setText(const std::optional<QString> &text);
    QString text() const;
    Kind kind() const { return m_kind; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    QLabel *m_label;
};

} // namespace vantrel
