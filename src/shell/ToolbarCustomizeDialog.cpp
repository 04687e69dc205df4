/*
 * Lets the user edit the button lists of several toolbars in a dialog, working on its own copy of
 * each ToolbarInfo so that Cancel leaves the caller's lists untouched. The toolbar combo box is
 * filled in the same order as m_toolbars, so its current index is also the index into m_toolbars,
 * and its item data holds the toolbar id. Each editing method changes the current toolbar's
 * buttons list, then calls showButtons to rebuild the right-hand list from it, then selects the
 * affected row. A button id of 0 stands for a separator. On OK, applied is emitted once for every
 * toolbar, whether it was edited or not.
 */
#include "shell/ToolbarCustomizeDialog.h"

#include "Messages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

ToolbarCustomizeDialog::ToolbarCustomizeDialog(const QList<ToolbarInfo> &toolbars,
                                               const QList<CommandInfo> &commands, QWidget *parent)
    : QDialog(parent)
    , m_toolbars(toolbars)
{
    setWindowTitle(Msg::text(Msg::CustomizeTitle));

    // The combo items are added in m_toolbars order: every method below relies on the combo index
    // equalling the m_toolbars index.
    m_toolbarChoice = new QComboBox(this);
    m_toolbarChoice->setObjectName(QStringLiteral("toolbarChoice"));
    for (const ToolbarInfo &toolbar : m_toolbars)
        m_toolbarChoice->addItem(toolbar.caption, toolbar.id);

    m_commandList = new QListWidget(this);
    m_commandList->setObjectName(QStringLiteral("commandList"));
    // m_commands, keyed by id, is what showButtons and addCommand look commands up in; an id that
    // appears twice keeps the later entry.
    for (const CommandInfo &command : commands) {
        m_commands.insert(command.id, command);
        auto *item = new QListWidgetItem(command.icon, command.name, m_commandList);
        item->setData(Qt::UserRole, command.id);
    }

    m_buttonList = new QListWidget(this);
    m_buttonList->setObjectName(QStringLiteral("buttonList"));

    auto *add = new QPushButton(Msg::text(Msg::CustomizeAdd), this);
    auto *remove = new QPushButton(Msg::text(Msg::CustomizeRemove), this);
    auto *separator = new QPushButton(Msg::text(Msg::CustomizeSeparator), this);
    auto *up = new QPushButton(Msg::text(Msg::CustomizeUp), this);
    auto *down = new QPushButton(Msg::text(Msg::CustomizeDown), this);
    auto *reset = new QPushButton(Msg::text(Msg::CustomizeReset), this);
    // Push buttons in a QDialog are auto-default, so without this Enter would press whichever of
    // these has focus instead of OK.
    for (QPushButton *button : {add, remove, separator, up, down, reset})
        button->setAutoDefault(false);

    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton *button : {add, remove, separator, up, down, reset})
        middle->addWidget(button);
    middle->addStretch();

    auto *top = new QHBoxLayout;
    auto *toolbarLabel = new QLabel(Msg::text(Msg::CustomizeToolbar), this);
    toolbarLabel->setBuddy(m_toolbarChoice);
    top->addWidget(toolbarLabel);
    top->addWidget(m_toolbarChoice, 1);

    auto *lists = new QGridLayout;
    auto *commandsLabel = new QLabel(Msg::text(Msg::CustomizeCommands), this);
    commandsLabel->setBuddy(m_commandList);
    auto *buttonsLabel = new QLabel(Msg::text(Msg::CustomizeButtons), this);
    buttonsLabel->setBuddy(m_buttonList);
    lists->addWidget(commandsLabel, 0, 0);
    lists->addWidget(buttonsLabel, 0, 2);
    lists->addWidget(m_commandList, 1, 0);
    lists->addLayout(middle, 1, 1);
    lists->addWidget(m_buttonList, 1, 2);

    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(lists, 1);
    layout->addWidget(box);

    // Switching toolbars only redraws the button list; edits already made to the previous toolbar
    // stay in m_toolbars.
    connect(m_toolbarChoice, &QComboBox::currentIndexChanged, this, [this] { showButtons(); });
    connect(add, &QPushButton::clicked, this, [this] {
        if (const QListWidgetItem *item = m_commandList->currentItem())
            addCommand(item->data(Qt::UserRole).toInt());
    });
    connect(m_commandList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { addCommand(item->data(Qt::UserRole).toInt()); });
    connect(remove, &QPushButton::clicked, this, [this] { removeButton(m_buttonList->currentRow()); });
    connect(separator, &QPushButton::clicked, this, [this] { addSeparator(); });
    connect(up, &QPushButton::clicked, this, [this] { moveButton(m_buttonList->currentRow(), -1); });
    connect(down, &QPushButton::clicked, this, [this] { moveButton(m_buttonList->currentRow(), 1); });
    connect(reset, &QPushButton::clicked, this, [this] { resetToolbar(); });
    // Every toolbar is reported, including ones left unchanged, and the signals are emitted before
    // the dialog closes.
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        for (const ToolbarInfo &toolbar : std::as_const(m_toolbars))
            emit applied(toolbar.id, toolbar.buttons);
        accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    showButtons();
}

// Returns the edited list, not the one passed in; an unknown id gives an empty list.
QList<int> ToolbarCustomizeDialog::buttons(int toolbarId) const
{
    for (const ToolbarInfo &toolbar : m_toolbars) {
        if (toolbar.id == toolbarId)
            return toolbar.buttons;
    }
    return {};
}

int ToolbarCustomizeDialog::currentToolbar() const
{
    return m_toolbarChoice->currentData().toInt();
}

// An id that no combo item holds leaves the selection as it is.
void ToolbarCustomizeDialog::selectToolbar(int toolbarId)
{
    const int index = m_toolbarChoice->findData(toolbarId);
    if (index >= 0)
        m_toolbarChoice->setCurrentIndex(index);
}

// Index is -1 only when there are no toolbars; an id missing from the command table is ignored.
void ToolbarCustomizeDialog::addCommand(int commandId)
{
    const int index = m_toolbarChoice->currentIndex();
    if (index < 0 || !m_commands.contains(commandId))
        return;
    QList<int> &buttons = m_toolbars[index].buttons;
    const qsizetype present = buttons.indexOf(commandId);
    // A command appears at most once per toolbar: adding it again only selects the row it already
    // has.
    if (present >= 0) {
        selectButtonRow(int(present));
        return;
    }
    const int row = m_buttonList->currentRow();
    // Inserts after the selected row, or at the end when nothing is selected; e.g. buttons [5, 0,
    // 7] with row 1 selected gives at = 2 and [5, 0, id, 7].
    const int at = row < 0 ? int(buttons.size()) : row + 1;
    buttons.insert(at, commandId);
    showButtons();
    selectButtonRow(at);
}

// Unlike addCommand this has no duplicate check, so any number of separators can be added.
void ToolbarCustomizeDialog::addSeparator()
{
    const int index = m_toolbarChoice->currentIndex();
    if (index < 0)
        return;
    QList<int> &buttons = m_toolbars[index].buttons;
    const int row = m_buttonList->currentRow();
    const int at = row < 0 ? int(buttons.size()) : row + 1;
    buttons.insert(at, 0);
    showButtons();
    selectButtonRow(at);
}

void ToolbarCustomizeDialog::removeButton(int row)
{
    const int index = m_toolbarChoice->currentIndex();
    if (index < 0 || row < 0 || row >= m_toolbars[index].buttons.size())
        return;
    m_toolbars[index].buttons.removeAt(row);
    showButtons();
    // Keeps the selection on the same row, or on the new last row; e.g. removing row 2 of 3
    // selects min(2, 1) = 1, and an emptied list gives -1, which selectButtonRow ignores.
    selectButtonRow(std::min(row, int(m_toolbars[index].buttons.size()) - 1));
}

void ToolbarCustomizeDialog::moveButton(int row, int delta)
{
    const int index = m_toolbarChoice->currentIndex();
    if (index < 0)
        return;
    QList<int> &buttons = m_toolbars[index].buttons;
    const int to = row + delta;
    // Both the source row and the destination row must lie inside the list, so Up on the first row
    // and Down on the last do nothing.
    if (row < 0 || row >= buttons.size() || to < 0 || to >= buttons.size())
        return;
    buttons.move(row, to);
    showButtons();
    selectButtonRow(to);
}

void ToolbarCustomizeDialog::resetToolbar()
{
    const int index = m_toolbarChoice->currentIndex();
    if (index < 0)
        return;
    // Restores the toolbar's defaults; rebuilding the list afterwards leaves no row selected.
    m_toolbars[index].buttons = m_toolbars[index].defaults;
    showButtons();
}

void ToolbarCustomizeDialog::showButtons()
{
    m_buttonList->clear();
    const int index = m_toolbarChoice->currentIndex();
    if (index < 0)
        return;
    // The list widget is always rebuilt from m_toolbars, never edited directly. An id that is
    // neither 0 nor a known command still gets a row, with no text or icon.
    for (int id : std::as_const(m_toolbars[index].buttons)) {
        auto *item = new QListWidgetItem(m_buttonList);
        item->setData(Qt::UserRole, id);
        if (id == 0) {
            item->setText(Msg::text(Msg::CustomizeSeparatorItem));
        } else if (const auto it = m_commands.constFind(id); it != m_commands.cend()) {
            item->setText(it->name);
            item->setIcon(it->icon);
        }
    }
}

// Out-of-range rows, including -1, leave the current selection unchanged.
void ToolbarCustomizeDialog::selectButtonRow(int row)
{
    if (row >= 0 && row < m_buttonList->count())
        m_buttonList->setCurrentRow(row);
}
