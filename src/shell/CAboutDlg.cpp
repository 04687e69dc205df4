/*
 * Builds the About dialog: the program icon on the left, the version and rights texts stacked
 * beside it, and a single OK button below that accepts the dialog.
 */
#include "shell/CAboutDlg.h"

#include "Messages.h"
#include "shell/CommandIcons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QIcon CAboutDlg::programIcon()
{
    // The leading :: calls the free function, since the member has the same name.
    return ::programIcon();
}

CAboutDlg::CAboutDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(Msg::text(Msg::AboutTitle));

    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(programIcon().pixmap(48, 48));
    iconLabel->setAlignment(Qt::AlignTop);

    auto *text = new QVBoxLayout;
    text->addWidget(new QLabel(Msg::text(Msg::AboutVersion), this));
    text->addWidget(new QLabel(Msg::text(Msg::AboutRights), this));
    text->addStretch();

    auto *row = new QHBoxLayout;
    row->addWidget(iconLabel);
    row->addSpacing(12);
    row->addLayout(text, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(Msg::text(Msg::AboutOk), QDialogButtonBox::AcceptRole);
    // Makes Enter press OK.
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
