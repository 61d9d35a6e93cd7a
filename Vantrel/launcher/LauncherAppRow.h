// One application in the launcher list: a row button (icon, name, window count, chevron) and a favorite star.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace vantrel {

class SymbolButton;

class LauncherAppRow final : public QWidget {
    Q_OBJECT

public:
    // What the row shows; texts already localized. The name is another program's text.
    struct Content {
        std::int32_t processID = 0;
        QString name;
        QImage icon;
        QString detail; // the window count, or that the windows could not be read
        bool selected = false;
        bool favorite = false;
        bool canFavorite = false; // the application has a favorite identity
        QString starHelp;
        QString starLabel;
        bool operator==(const Content &) const = default;
    };

    explicit LauncherAppRow(QWidget *parent = nullptr);

    // Clicks on the row and on its star.
    std::function<void(std::int32_t processID)> activate;
    std::function<void(std::int32_t processID)> toggleFavorite;

    void setContent(const Content &content);
    const Content &content() const { return m_content; }

    // The row button's height for the current font (all rows are alike).
    int rowHeight() const;

    QWidget &rowButton() const { return *m_button; }
    SymbolButton &starButton() const { return *m_star; }

private:
    Content m_content;
    QWidget *m_button;
    SymbolButton *m_star;
};

} // namespace vantrel
