// The display chooser's content on one display: header, title, instructions, the displays, the error and the footer.
#include "Vantrel/launcher/panels/DisplayChooserView.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/launcher/model/DisplayChooser.h"
#include "Vantrel/launcher/panels/DisplayChooserRow.h"
#include "Vantrel/ui/LauncherScrollStyle.h"
#include "Vantrel/ui/SymbolButton.h"
#include "Vantrel/ui/SymbolView.h"
#include "Vantrel/ui/TextStyle.h"
#include "Vantrel/ui/VantrelMark.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantrel {

namespace {

constexpr int logoSize = 28;
constexpr double cornerRadius = 18;
const QSize closeFrame(24, 24);
constexpr int closeSymbol = 15;

// Plain text is forced because a QLabel otherwise guesses the format, and a string that looks like
// markup would be rendered as such. The label has no parent yet; the layout it is added to gives
// it one.
QLabel *plainLabel(const QString &objectName, const QFont &font, Tone tone, bool wraps)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(wraps);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, TextStyle::colour(tone, palette));
    label->setPalette(palette);
    return label;
}

} // namespace

// The child widgets are created without a parent and pass to this view, or to the error line, when
// the layouts take them in. The rows are built once from the model's displays at this moment;
// afterwards the view follows only the highlight and the error.
DisplayChooserView::DisplayChooserView(DisplayChooser &model, std::uint32_t localDisplayID, QWidget *parent)
    : QWidget(parent),
      m_model(&model),
      m_localDisplayID(localDisplayID),
      m_close(new SymbolButton(QStringLiteral("xmark"), closeFrame, closeSymbol, Tone::secondary)),
      m_name(plainLabel(QStringLiteral("chooser.name"), TextStyle::font(TextRole::headline, font()), Tone::primary,
                        false)),
      m_title(plainLabel(QStringLiteral("chooser.title"),
                         TextStyle::withWeight(TextStyle::font(TextRole::title, font()), QFont::DemiBold),
                         Tone::primary, true)),
      m_instructions(plainLabel(QStringLiteral("chooser.instructions"), TextStyle::font(TextRole::callout, font()),
                                Tone::secondary, true)),
      m_list(new QScrollArea),
      m_errorLine(new QWidget),
      m_errorLabel(plainLabel(QStringLiteral("chooser.errorText"), TextStyle::font(TextRole::caption, font()),
                              Tone::orange, true)),
      m_footer(plainLabel(QStringLiteral("chooser.footer"), TextStyle::font(TextRole::caption, font()), Tone::secondary,
                          true))
{
    setObjectName(QStringLiteral("chooser.view"));
    m_close->setObjectName(QStringLiteral("chooser.closeButton"));
    m_list->setObjectName(QStringLiteral("chooser.list"));
    m_errorLine->setObjectName(QStringLiteral("chooser.error"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new VantrelMark(logoSize), 0, Qt::AlignVCenter);
    // The product's name stands alone, as it is everywhere.
    m_name->setText(QStringLiteral("Vantrel"));
    header->addWidget(m_name, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(m_close, 0, Qt::AlignVCenter);
    layout->addLayout(header);
    layout->addWidget(m_title);
    layout->addWidget(m_instructions);

    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("chooser.rows"));
    rows->setAutoFillBackground(false);
    auto *rowLayout = new QVBoxLayout(rows);
    rowLayout->setContentsMargins(2, 2, 2, 2);
    rowLayout->setSpacing(6);
    const auto &displays = model.displays();
    // The loop index serves as the row's number, as its place in m_rows and as the index handed to
    // the model. showIndex() relies on all three being the same, so rows must stay in the order of
    // displays().
    for (std::size_t i = 0; i < displays.size(); ++i) {
        auto *row = new DisplayChooserRow(int(i), displays[i].name, displays[i].id == localDisplayID);
        rowLayout->addWidget(row);
        m_rows.push_back(row);
        // The index is captured by value, since the loop variable is gone by the time of a click.
        // With the view as context, the connection ends when the view is destroyed.
        connect(row, &QAbstractButton::clicked, this, [this, index = int(i)] {
            // The model may release itself (and this view) from confirm(); touch nothing after.
            if (QPointer<DisplayChooser> model = m_model) {
                // The highlight has to move first: confirm() takes no argument, so the clicked row
                // is passed on only through the index. The pointer used here is a local copy, not
                // the view's member.
                model->setIndex(index);
                model->confirm();
            }
        });
    }
    // The stretch takes up spare height below the last row, so a short list stays at the top
    // instead of spreading out.
    rowLayout->addStretch(1);
    m_list->setWidget(rows);
    // The container follows the viewport's width, which the rows need to wrap their names and work
    // out their height. Since names wrap, no horizontal scroll bar is needed.
    m_list->setWidgetResizable(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    LauncherScrollStyle::apply(*m_list);
    // The list alone has a stretch factor, so it absorbs the spare height while the header, texts
    // and footer keep theirs.
    layout->addWidget(m_list, 1);

    auto *errorLayout = new QHBoxLayout(m_errorLine);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->setSpacing(6);
    // The symbol is as tall as one line of the error text and aligned to the top, so it stays
    // beside the first line when the text wraps.
    errorLayout->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle"),
                                          QFontMetrics(m_errorLabel->font()).height(), Tone::orange),
                           0, Qt::AlignTop);
    errorLayout->addWidget(m_errorLabel, 1);
    layout->addWidget(m_errorLine);
    layout->addWidget(m_footer);

    connect(m_close, &QAbstractButton::clicked, &model, &DisplayChooser::cancel);
    connect(&model, &DisplayChooser::indexChanged, this, &DisplayChooserView::showIndex);
    connect(&model, &DisplayChooser::errorChanged, this, &DisplayChooserView::showError);
    // The signals report only later changes, so the index and error the model already has are
    // shown by hand. refreshLanguage() then fills in the title, instructions and footer, which are
    // empty until now.
    showIndex(model.index());
    showError();
    refreshLanguage();
}

// Leaves out the error text, which comes from the model through showError(), and the product name,
// which is not translated.
void DisplayChooserView::refreshLanguage()
{
    m_close->setHelp(L10n::tr(QStringLiteral("Cancel")));
    m_close->setAccessibleName(L10n::tr(QStringLiteral("Cancel")));
    m_title->setText(L10n::tr(QStringLiteral("Choose a display for the app list")));
    m_instructions->setText(L10n::tr(QStringLiteral("Press a number, or use ↑↓ and Return. The app list and pointer "
                                                    "will appear on that display. Your choice is saved.")));
    m_footer->setText(L10n::tr(QStringLiteral("Esc cancels without moving the pointer.")));
    for (DisplayChooserRow *row : m_rows)
        row->refreshLanguage();
}

// Visits every row, so the old highlight is cleared in the same pass that sets the new one. An
// index outside the list, such as 3 with three rows, leaves no row selected and does not scroll.
void DisplayChooserView::showIndex(int index)
{
    for (DisplayChooserRow *row : m_rows)
        row->setSelected(row->row() == index);
    // The lower bound is tested before the conversion to size_t, where -1 would become a huge
    // index. The zero margins scroll just far enough to reveal the row, and not at all if it is
    // already in view.
    if (index >= 0 && index < int(m_rows.size()))
        m_list->ensureWidgetVisible(m_rows[std::size_t(index)], 0, 0);
}

// Reads the error from the model rather than from a signal argument, so the constructor can call
// it too. If the model is already gone, this counts as no error.
void DisplayChooserView::showError()
{
    const std::optional<QString> error = m_model ? m_model->error() : std::nullopt;
    m_errorLabel->setText(error.value_or(QString()));
    // Visibility depends on whether an error is present, not on its text. Hiding the whole line
    // removes the symbol as well, and the layout gives its height back to the list.
    m_errorLine->setVisible(error.has_value());
}

// Fills only the rounded shape; the corners outside the radius are left unpainted.
void DisplayChooserView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, palette().color(QPalette::Window));
}

} // namespace vantrel
