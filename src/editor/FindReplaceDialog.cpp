/*
 * Builds a non-modal find or replace dialog. The dialog does no searching itself: its buttons only
 * emit findNextRequested, replaceRequested and replaceAllRequested, and whoever connects to them
 * reads the fields back through the getters. Replace mode adds a "replace with" field plus Replace
 * and Replace All buttons, and drops the direction group. Widgets that are absent in a mode stay
 * null, so the getters fall back to fixed answers: replaceWith() is empty and searchDown() is
 * true. updateButtons keeps every action button disabled while the find field is empty.
 */
#include "editor/FindReplaceDialog.h"

#include "Messages.h"
#include "editor/CommandText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FindReplaceDialog::FindReplaceDialog(Mode mode, QWidget *parent)
    : QDialog(parent)
    , m_mode(mode)
{
    const bool replace = mode == Mode::Replace;
    setObjectName(replace ? QStringLiteral("replaceDialog") : QStringLiteral("findDialog"));
    // Titled like the commands that open them.
    setWindowTitle(CommandText::toolTip(replace ? Cmd::EditReplace : Cmd::EditFind));
    // Non-modal, so the editor stays usable while the dialog is open and Find Next can be pressed
    // again and again.
    setModal(false);

    auto *fields = new QGridLayout;
    auto *findLabel = new QLabel(Msg::text(Msg::FindWhat));
    m_findEdit = new QLineEdit;
    m_findEdit->setObjectName(QStringLiteral("findWhat"));
    // The label's mnemonic moves focus to the field.
    findLabel->setBuddy(m_findEdit);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(m_findEdit, 0, 1);
    // In find mode m_replaceEdit stays null, and replaceWith() checks for that.
    if (replace) {
        auto *replaceLabel = new QLabel(Msg::text(Msg::ReplaceWith));
        m_replaceEdit = new QLineEdit;
        m_replaceEdit->setObjectName(QStringLiteral("replaceWith"));
        replaceLabel->setBuddy(m_replaceEdit);
        fields->addWidget(replaceLabel, 1, 0);
        fields->addWidget(m_replaceEdit, 1, 1);
    }

    m_matchCase = new QCheckBox(Msg::text(Msg::FindMatchCase));
    m_matchCase->setObjectName(QStringLiteral("matchCase"));

    auto *options = new QHBoxLayout;
    options->addWidget(m_matchCase, 0, Qt::AlignBottom);
    // Replacing always runs down the text, as it does in every edit control.
    if (!replace) {
        // m_up and m_down are created only here, so in replace mode they stay null; searchDown and
        // setSearchDown rely on this.
        auto *direction = new QGroupBox(Msg::text(Msg::FindDirection));
        m_up = new QRadioButton(Msg::text(Msg::CustomizeUp));
        m_up->setObjectName(QStringLiteral("searchUp"));
        m_down = new QRadioButton(Msg::text(Msg::CustomizeDown));
        m_down->setObjectName(QStringLiteral("searchDown"));
        // Searching down is the preset direction.
        m_down->setChecked(true);
        auto *directionLayout = new QHBoxLayout(direction);
        directionLayout->addWidget(m_up);
        directionLayout->addWidget(m_down);
        options->addWidget(direction);
    }

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(options);
    left->addStretch();

    auto *buttons = new QVBoxLayout;
    m_findNext = new QPushButton(Msg::text(Msg::FindNextButton));
    m_findNext->setObjectName(QStringLiteral("findNext"));
    // As the default button, Find Next is pressed by Enter in a text field.
    m_findNext->setDefault(true);
    buttons->addWidget(m_findNext);
    connect(m_findNext, &QPushButton::clicked, this, &FindReplaceDialog::findNextRequested);
    if (replace) {
        m_replace = new QPushButton(Msg::text(Msg::ReplaceButton));
        m_replace->setObjectName(QStringLiteral("replace"));
        m_replaceAll = new QPushButton(Msg::text(Msg::ReplaceAllButton));
        m_replaceAll->setObjectName(QStringLiteral("replaceAll"));
        buttons->addWidget(m_replace);
        buttons->addWidget(m_replaceAll);
        connect(m_replace, &QPushButton::clicked, this, &FindReplaceDialog::replaceRequested);
        connect(m_replaceAll, &QPushButton::clicked, this, &FindReplaceDialog::replaceAllRequested);
    }
    auto *cancel = new QPushButton(Msg::text(Msg::ButtonCancel));
    cancel->setObjectName(QStringLiteral("cancel"));
    // reject() only hides the dialog, so its fields keep their values for the next time it is
    // shown.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // Called once now so the buttons start disabled while the find field is empty.
    connect(m_findEdit, &QLineEdit::textChanged, this, &FindReplaceDialog::updateButtons);
    updateButtons();
}

QString FindReplaceDialog::findWhat() const
{
    return m_findEdit->text();
}

QString FindReplaceDialog::replaceWith() const
{
    // Empty in find mode, where there is no replace field.
    return m_replaceEdit ? m_replaceEdit->text() : QString();
}

bool FindReplaceDialog::matchCase() const
{
    return m_matchCase->isChecked();
}

bool FindReplaceDialog::searchDown() const
{
    // True when there is no Up button (replace mode) or it is unchecked, so the replace dialog
    // always reports a downward search.
    return !m_up || !m_up->isChecked();
}

void FindReplaceDialog::setFindWhat(const QString &what)
{
    m_findEdit->setText(what);
    // The proposed text is selected, so typing replaces it.
    m_findEdit->selectAll();
    m_findEdit->setFocus();
}

void FindReplaceDialog::setMatchCase(bool on)
{
    m_matchCase->setChecked(on);
}

void FindReplaceDialog::setSearchDown(bool down)
{
    // Without the direction group (replace mode) the call does nothing, and the search stays
    // downward.
    if (!m_up)
        return;
    (down ? m_down : m_up)->setChecked(true);
}

void FindReplaceDialog::updateButtons()
{
    // Nothing to look for: nothing to find or replace.
    const bool any = !m_findEdit->text().isEmpty();
    m_findNext->setEnabled(any);
    // Only the replace dialog has these buttons.
    if (m_replace) {
        m_replace->setEnabled(any);
        m_replaceAll->setEnabled(any);
    }
}
