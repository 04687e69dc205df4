#include "shell/CTextView.h"

#include "Messages.h"
#include "document/CQuilloryDoc.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The viewer's text box; the margins are the scroll area's to set.
class ViewerText : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;
    void setSideMargins(int margin)
    {
        setViewportMargins(margin, 0, margin, 0);
        // The margins are part of the page, not of the window around it.
        QPalette p = palette();
        p.setColor(QPalette::Window, p.color(QPalette::Base));
        setPalette(p);
        setAutoFillBackground(true);
    }
};

// The fixed cell height of the viewer's font, whatever the editor's size.
constexpr int ViewerFontPixels = 18;

} // namespace

CTextView::CTextView(const CQuilloryDoc &doc, QWidget *owner)
    : QDialog(owner)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto *text = new ViewerText(this);
    m_content = text;
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f = text->font();
    f.setFamilies({doc.settings().Edit_FontName});
    f.setPixelSize(ViewerFontPixels);
    text->setFont(f);
    text->setSideMargins(qMax(0, doc.settings().Edit_Margin));

    const ViewerParts parts = splitViewerText(doc.viewerText());
    setWindowTitle(parts.caption);
    // The widget keeps paragraphs, not CR LF.
    QString content = parts.content;
    content.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text->setPlainText(content);

    m_close = new QPushButton(Msg::text(Msg::ViewerClose), this);
    m_close->setAutoDefault(true);
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
    resize(500, 670);
}

void CTextView::done(int result)
{
    // Esc and Enter close the window for good, like its close button.
    QDialog::done(result);
    close();
}
