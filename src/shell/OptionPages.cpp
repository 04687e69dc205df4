/*
 * Builds the option pages: folders and encoding, the font and colours of the tree or the editor,
 * the page format, and the behaviour switches with the heading marks. Each page is filled from a
 * QuillorySettings by loadValues. It marks itself modified only on edits the user makes, since the
 * signals it listens to are not sent by programmatic setText. It writes its values back in
 * applyValues. CPageFormat also offers problem(), a text for values that cannot be applied.
 * Colours pass through a byte packing, and heading marks through HeadingEscape, on the way in and
 * out.
 */
#include "shell/OptionPages.h"

#include "Messages.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "settings/HeadingEscape.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString t(const char16_t *text)
{
    return Msg::text(text);
}

// Settings keep colours as 0x00BBGGRR.
QColor colourOf(qint32 bgr)
{
    // Example: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF; the top byte is ignored.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

qint32 settingOf(const QColor &colour)
{
    // The inverse of colourOf, with alpha dropped. QColor(0x12, 0x34, 0x56) becomes 0x00563412.
    return qint32(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

QToolButton *browseButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(t(Msg::DirBrowse));
    return button;
}

} // namespace

// --- フォルダ設定 --------------------------------------------------------------

CPageDir::CPageDir(FileChooser *chooser, Prompter *prompter, QWidget *parent)
    : OptionPageWidget(parent)
    , m_chooser(chooser)
    , m_prompter(prompter)
{
    auto *layout = new QVBoxLayout(this);
    // Each call adds a label line, then a row with a stretching box and a browse button. The box
    // marks the page only on typing, because textEdited is not sent when loadValues uses setText.
    const auto pathRow = [&](const char16_t *label, QLineEdit *&box, QToolButton *&button) {
        layout->addWidget(new QLabel(t(label), this));
        auto *row = new QHBoxLayout;
        box = new QLineEdit(this);
        button = browseButton(this);
        row->addWidget(box, 1);
        row->addWidget(button);
        layout->addLayout(row);
        connect(box, &QLineEdit::textEdited, this, &CPageDir::markModified);
    };
    pathRow(Msg::DirUserFolder, m_user, m_userBrowse);
    // The user folder changes only through browseFolder, which marks the page itself because its
    // setText sends no textEdited.
    m_user->setReadOnly(true);
    pathRow(Msg::DirEditor, m_editor, m_editorBrowse);
    pathRow(Msg::DirApplication, m_app, m_appBrowse);

    layout->addWidget(new QLabel(t(Msg::DirEncoding), this));
    m_encoding = new QComboBox(this);
    // The item order is the stored order: item i stands for EditEncode i + 1, which loadValues and
    // applyValues both rely on.
    m_encoding->addItems({t(Msg::DirEncodingShiftJis), t(Msg::DirEncodingUtf8), t(Msg::DirEncodingUtf16)});
    auto *encodingRow = new QHBoxLayout;
    encodingRow->addWidget(m_encoding);
    encodingRow->addStretch();
    layout->addLayout(encodingRow);
    layout->addStretch();
    // activated comes only from a user's choice, so setCurrentIndex in loadValues does not mark
    // the page.
    connect(m_encoding, &QComboBox::activated, this, &CPageDir::markModified);

    connect(m_userBrowse, &QToolButton::clicked, this, &CPageDir::browseFolder);
    connect(m_editorBrowse, &QToolButton::clicked, this,
            [this] { browseProgram(m_editor, t(Msg::ChooseEditorTitle)); });
    connect(m_appBrowse, &QToolButton::clicked, this,
            [this] { browseProgram(m_app, t(Msg::ChooseApplicationTitle)); });
}

void CPageDir::loadValues(const QuillorySettings &settings)
{
    m_user->setText(settings.User_Path);
    m_editor->setText(settings.Editor_File);
    m_app->setText(settings.Appli_File);
    // Kept so that applyValues can write an unlisted value back unchanged.
    m_loadedEncoding = settings.EditEncode;
    // Example: EditEncode 2 selects item 1. A value of 0 or 4 falls outside the three items and
    // leaves nothing selected (-1).
    const int index = settings.EditEncode - 1;
    m_encoding->setCurrentIndex(index >= 0 && index < m_encoding->count() ? index : -1);
}

void CPageDir::applyValues(QuillorySettings &settings) const
{
    settings.User_Path = m_user->text();
    settings.Editor_File = m_editor->text();
    settings.Appli_File = m_app->text();
    // An encoding outside the list stays as it was until one is chosen.
    settings.EditEncode = m_encoding->currentIndex() >= 0 ? m_encoding->currentIndex() + 1 : m_loadedEncoding;
}

void CPageDir::browseFolder()
{
    // With no chooser, a value-initialised FileChoice goes through the same accepted test as a
    // real one.
    const FileChoice choice = m_chooser
        ? m_chooser->chooseFolder({t(Msg::ChooseUserFolderTitle), m_user->text()})
        : FileChoice{};
    // Unlike browseProgram, a folder choice that is not accepted is reported to the writer when a
    // prompter exists.
    if (!choice.accepted) {
        if (m_prompter)
            m_prompter->showMessage(t(Msg::NoFolderChosen));
        return;
    }
    m_user->setText(choice.path);
    markModified();
}

void CPageDir::browseProgram(QLineEdit *box, const QString &title)
{
    const FileChoice choice = m_chooser ? m_chooser->chooseExecutable({title, box->text()}) : FileChoice{};
    // A cancelled program choice leaves the box and the modified state as they were.
    if (!choice.accepted)
        return;
    box->setText(choice.path);
    markModified();
}

// --- ツリー / エディタ ---------------------------------------------------------

CPageFont::CPageFont(Pane pane, QWidget *parent)
    : OptionPageWidget(parent)
    , m_pane(pane)
{
    auto *grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel(t(Msg::FontName), this), row, 0);
    m_font = new QComboBox(this);
    // Families that can show Japanese, in the database's sorted order.
    m_font->addItems(QFontDatabase::families(QFontDatabase::Japanese));
    // Keeps the combo wide enough for 16 characters, whichever family is selected.
    m_font->setMinimumContentsLength(16);
    grid->addWidget(m_font, row++, 1, 1, 2);

    grid->addWidget(new QLabel(t(Msg::FontSize), this), row, 0);
    m_size = new QSpinBox(this);
    m_size->setRange(MinSize, MaxSize);
    grid->addWidget(m_size, row++, 1);

    // Only the editor page has a margin. On the tree page m_margin stays null, which is why
    // loadValues tests it and applyValues reads it only in the editor branch.
    if (m_pane == Pane::Editor) {
        grid->addWidget(new QLabel(t(Msg::EditMargin), this), row, 0);
        m_margin = new QSpinBox(this);
        m_margin->setRange(0, MaxMargin);
        grid->addWidget(m_margin, row++, 1);
        connect(m_margin, &QSpinBox::valueChanged, this, &CPageFont::markModified);
    }

    grid->addWidget(new QLabel(t(Msg::DisplayColours), this), row, 0);
    m_textButton = new QPushButton(t(Msg::TextColourButton), this);
    m_backButton = new QPushButton(t(Msg::BackColourButton), this);
    grid->addWidget(m_textButton, row, 1);
    grid->addWidget(m_backButton, row++, 2);

    grid->addWidget(new QLabel(t(Msg::SampleLabel), this), row, 0);
    m_sample = new QLineEdit(t(Msg::SampleText), this);
    m_sample->setReadOnly(true);
    m_sample->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(m_sample, row++, 1, 1, 2);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row, 1);

    // m_fontName changes only when the user picks an item. A stored family that matched no item is
    // therefore kept through an apply.
    connect(m_font, &QComboBox::activated, this, [this](int index) {
        m_fontName = m_font->itemText(index);
        markModified();
    });
    connect(m_size, &QSpinBox::valueChanged, this, &CPageFont::markModified);
    connect(m_textButton, &QPushButton::clicked, this, [this] { chooseColour(m_textColour); });
    connect(m_backButton, &QPushButton::clicked, this, [this] { chooseColour(m_backColour); });
}

void CPageFont::loadValues(const QuillorySettings &settings)
{
    const bool tree = m_pane == Pane::Tree;
    m_fontName = tree ? settings.Tree_FontName : settings.Edit_FontName;
    qint32 size = tree ? settings.Tree_FontSize : settings.Edit_FontSize;
    // A negative height asks for the same size as a positive one.
    if (size < 0)
        size = -size;
    m_textColour = tree ? settings.Tree_FontColor : settings.Edit_FontColor;
    m_backColour = tree ? settings.Tree_BackColor : settings.Edit_BackColor;

    // The first family whose name begins with the stored one; none shown
    // when there is none, and the stored name then stays.
    int index = -1;
    // Case-insensitive prefix match that stops at the first hit. A stored "abc" selects the first
    // family beginning with "ABC".
    for (int i = 0; i < m_font->count() && index < 0; ++i) {
        if (m_font->itemText(i).startsWith(m_fontName, Qt::CaseInsensitive))
            index = i;
    }
    // An empty name would match every item through startsWith and select item 0, so it is forced
    // to no selection instead.
    m_font->setCurrentIndex(m_fontName.isEmpty() ? -1 : index);
    // A family not installed here is still named, greyed, until one is chosen.
    m_font->setPlaceholderText(m_fontName);
    // Out-of-range values are pulled into the spinners' ranges, and the
    // apply takes what is shown.
    m_size->setValue(qBound(MinSize, size, MaxSize));
    if (m_margin)
        m_margin->setValue(qBound(0, settings.Edit_Margin, MaxMargin));
    paintSample();
}

void CPageFont::applyValues(QuillorySettings &settings) const
{
    if (m_pane == Pane::Tree) {
        settings.Tree_FontName = m_fontName;
        settings.Tree_FontSize = m_size->value();
        settings.Tree_FontColor = m_textColour;
        settings.Tree_BackColor = m_backColour;
    } else {
        settings.Edit_FontName = m_fontName;
        settings.Edit_FontSize = m_size->value();
        // Safe to dereference here: this branch is the editor page, the only one that creates
        // m_margin.
        settings.Edit_Margin = m_margin->value();
        settings.Edit_FontColor = m_textColour;
        settings.Edit_BackColor = m_backColour;
    }
}

void CPageFont::chooseColour(qint32 &colour)
{
    // A cancelled dialog returns an invalid colour, which leaves the value as it was. The sample
    // is repainted and the page marked modified either way.
    const QColor chosen = QColorDialog::getColor(colourOf(colour), this, QString(),
                                                 QColorDialog::DontUseNativeDialog);
    if (chosen.isValid())
        colour = settingOf(chosen);
    paintSample();
    markModified();
}

void CPageFont::paintSample()
{
    // The sample line shows the chosen text colour on the chosen background through the palette's
    // Text and Base roles.
    QPalette p = m_sample->palette();
    p.setColor(QPalette::Text, colourOf(m_textColour));
    p.setColor(QPalette::Base, colourOf(m_backColour));
    m_sample->setPalette(p);
}

// --- 書式指定 ------------------------------------------------------------------

CPageFormat::CPageFormat(QWidget *parent)
    : OptionPageWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    const auto group = [&](const char16_t *title, QLineEdit *&chars, QLineEdit *&lines) {
        auto *box = new QGroupBox(t(title), this);
        auto *row = new QHBoxLayout(box);
        chars = new QLineEdit(box);
        lines = new QLineEdit(box);
        for (QLineEdit *edit : {chars, lines}) {
            // The validator accepts up to five digits, the empty text included. Empty text reads
            // as 0 through toInt, which problem() then rejects.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edit));
            edit->setMaximumWidth(80);
            edit->setAlignment(Qt::AlignRight);
        }
        row->addWidget(chars);
        row->addWidget(new QLabel(t(Msg::FormatCharsUnit), box));
        row->addSpacing(16);
        row->addWidget(lines);
        row->addWidget(new QLabel(t(Msg::FormatLinesUnit), box));
        row->addStretch();
        layout->addWidget(box);
    };
    QLineEdit *sheetChars = nullptr;
    QLineEdit *sheetLines = nullptr;
    group(Msg::FormatManuscript, sheetChars, sheetLines);
    // The manuscript group is a fixed 20 by 20 display. It is never loaded from or written to the
    // settings.
    for (QLineEdit *edit : {sheetChars, sheetLines}) {
        edit->setText(QStringLiteral("20"));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
    }
    // m_row takes the box before the characters unit and m_col the box before the lines unit.
    group(Msg::FormatUser, m_row, m_col);
    layout->addWidget(new QLabel(t(Msg::FormatNote), this));
    layout->addStretch();
    connect(m_row, &QLineEdit::textEdited, this, &CPageFormat::markModified);
    connect(m_col, &QLineEdit::textEdited, this, &CPageFormat::markModified);
}

QString CPageFormat::problem() const
{
    // The page count divides by both: 0 or nothing cannot be applied.
    if (m_row->text().toInt() < 1 || m_col->text().toInt() < 1)
        return t(Msg::FormatNeedsPositive);
    return {};
}

void CPageFormat::loadValues(const QuillorySettings &settings)
{
    // Settings values are shown as decimal text. A value wider than five digits still fills the
    // box, since the validator checks only typing.
    m_row->setText(QString::number(settings.Page_Row));
    m_col->setText(QString::number(settings.Page_Col));
}

void CPageFormat::applyValues(QuillorySettings &settings) const
{
    settings.Page_Row = m_row->text().toInt();
    settings.Page_Col = m_col->text().toInt();
}

// --- 動作 ----------------------------------------------------------------------

namespace {

// SwitchFields and SwitchTexts are parallel: checkbox i shows text i and edits field i, so both
// arrays must keep the same order.
constexpr qint32 QuillorySettings::*SwitchFields[CPageAction::SwitchCount] = {
    &QuillorySettings::TitleText,  &QuillorySettings::Display_Lable, &QuillorySettings::FileSaveMsg,
    &QuillorySettings::BackupFile, &QuillorySettings::TreeExpand,    &QuillorySettings::TextPath,
    &QuillorySettings::LabelNameFlag, &QuillorySettings::BLabelLine,
};

constexpr const char16_t *SwitchTexts[CPageAction::SwitchCount] = {
    Msg::ActionTitleText, Msg::ActionLabelMode, Msg::ActionSaveMessage, Msg::ActionBackup,
    Msg::ActionTreeExpand, Msg::ActionTextPath, Msg::ActionLabelName, Msg::ActionHeadings,
};

} // namespace

CPageAction::CPageAction(QWidget *parent)
    : OptionPageWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *general = new QGroupBox(t(Msg::ActionGeneral), this);
    auto *generalLayout = new QVBoxLayout(general);
    auto *text = new QGroupBox(t(Msg::ActionTextFiles), this);
    auto *textLayout = new QVBoxLayout(text);
    for (int i = 0; i < SwitchCount; ++i) {
        // Switches with an index below the enum value TextPath go in the general group; the rest
        // go in the text-files group.
        const bool inGeneral = i < TextPath;
        m_switches[i] = new QCheckBox(t(SwitchTexts[i]), inGeneral ? general : text);
        (inGeneral ? generalLayout : textLayout)->addWidget(m_switches[i]);
        connect(m_switches[i], &QCheckBox::toggled, this, &CPageAction::markModified);
    }
    layout->addWidget(general);
    layout->addWidget(text);

    auto *headings = new QGroupBox(t(Msg::ActionHeadingGroup), this);
    auto *grid = new QGridLayout(headings);
    m_top = new QLineEdit(headings);
    m_end = new QLineEdit(headings);
    grid->addWidget(new QLabel(t(Msg::ActionHeadingTop), headings), 0, 0);
    grid->addWidget(m_top, 0, 1);
    grid->addWidget(new QLabel(t(Msg::ActionHeadingEnd), headings), 1, 0);
    grid->addWidget(m_end, 1, 1);
    grid->addWidget(new QLabel(t(Msg::ActionHeadingNote1), headings), 2, 0, 1, 2);
    grid->addWidget(new QLabel(t(Msg::ActionHeadingNote2), headings), 3, 0, 1, 2);
    layout->addWidget(headings);
    layout->addStretch();
    connect(m_top, &QLineEdit::textEdited, this, &CPageAction::markModified);
    connect(m_end, &QLineEdit::textEdited, this, &CPageAction::markModified);
}

void CPageAction::loadValues(const QuillorySettings &settings)
{
    for (int i = 0; i < SwitchCount; ++i)
        m_switches[i]->setChecked(settings.*SwitchFields[i] != 0);
    // The marks are escaped for display and unescaped by applyValues, so text the user did not
    // touch comes back through HeadingEscape's round trip.
    m_top->setText(HeadingEscape::escape(settings.LabelTop));
    m_end->setText(HeadingEscape::escape(settings.LabelEnd));
}

void CPageAction::applyValues(QuillorySettings &settings) const
{
    for (int i = 0; i < SwitchCount; ++i)
        settings.*SwitchFields[i] = m_switches[i]->isChecked() ? 1 : 0;
    // What the boxes show now, not what they showed at the last apply.
    settings.LabelTop = HeadingEscape::unescape(m_top->text());
    settings.LabelEnd = HeadingEscape::unescape(m_end->text());
}
