// The words on the program's own dialogs, compared with the literal Japanese
// texts: a slip in the text table shows up here, not only on screen.
#include "CommandTable.h"
#include "editor/FindReplaceDialog.h"
#include "shell/CAboutDlg.h"
#include "shell/ToolbarCustomizeDialog.h"
#include "shell/UserFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every text a user can read on the dialog: its title, labels, buttons,
// group titles and list entries.
QStringList textsOn(const QWidget &dialog)
{
    // The window title comes first. findChildren searches the whole child tree, so labels and
    // buttons nested inside group boxes are collected too.
    QStringList texts{dialog.windowTitle()};
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        texts.append(label->text());
    // QAbstractButton covers push, check and radio buttons alike, so one loop reads every kind of
    // button text.
    for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        texts.append(button->text());
    for (const QGroupBox *box : dialog.findChildren<QGroupBox *>())
        texts.append(box->title());
    // List entries are items, not child widgets, so they are read row by row from each list.
    for (const QListWidget *list : dialog.findChildren<QListWidget *>()) {
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->item(i)->text());
    }
    // Texts are kept as the widgets hold them, with their '&' mnemonic markers, which is why the
    // expected strings carry forms such as "(&N)".
    return texts;
}

} // namespace

class TestUiTexts : public QObject
{
    Q_OBJECT

private slots:
    void dialogTexts_data();
    void dialogTexts();
    void shortcutListNamesTheOtherKeys();
};

void TestUiTexts::dialogTexts_data()
{
    // Each row names the dialog to build and texts that must appear on it; extra texts on the
    // dialog never fail a row.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("find") << u"find"_s
                          << QStringList{u"検索する文字列(&N):"_s, u"大文字と小文字を区別する(&C)"_s, u"方向"_s,
                                         u"上へ(&U)"_s, u"下へ(&D)"_s, u"次を検索(&F)"_s};
    QTest::newRow("replace") << u"replace"_s
                             << QStringList{u"検索する文字列(&N):"_s, u"置換後の文字列(&P):"_s,
                                            u"大文字と小文字を区別する(&C)"_s, u"次を検索(&F)"_s,
                                            u"置換して次に(&R)"_s, u"すべて置換(&A)"_s};
    QTest::newRow("customize") << u"customize"_s
                               << QStringList{u"ツール バーのカスタマイズ"_s, u"ツール バー(&T):"_s, u"コマンド(&C):"_s,
                                              u"ボタン(&B):"_s, u"追加(&A) →"_s, u"← 削除(&R)"_s, u"区切り線(&S)"_s,
                                              u"上へ(&U)"_s, u"下へ(&D)"_s, u"元に戻す(&E)"_s,
                                              u"―――― 区切り線 ――――"_s};
    QTest::newRow("about") << u"about"_s
                           << QStringList{u"バージョン情報 Quillory"_s, u"Quillory, Version 1.20.02"_s,
                                          u"Copyright (C) Morvi. All rights reserved."_s, u"OK"_s};
}

void TestUiTexts::dialogTexts()
{
    QFETCH(QString, dialog);
    QFETCH(QStringList, expected);

    std::unique_ptr<QWidget> w;
    // Only the first three names are matched; any other name builds the about dialog.
    if (dialog == u"find") {
        w = std::make_unique<FindReplaceDialog>(FindReplaceDialog::Mode::Find, nullptr);
    } else if (dialog == u"replace") {
        w = std::make_unique<FindReplaceDialog>(FindReplaceDialog::Mode::Replace, nullptr);
    } else if (dialog == u"customize") {
        // A toolbar holding one separator, so that its entry is listed.
        const int separator = CommandTable::Separator;
        w = std::make_unique<ToolbarCustomizeDialog>(
            QList<ToolbarCustomizeDialog::ToolbarInfo>{{1, u"標準"_s, {separator}, {separator}}},
            QList<ToolbarCustomizeDialog::CommandInfo>{});
    } else {
        w = std::make_unique<CAboutDlg>();
    }

    // The texts are read once. Each expected text is then looked up by containment, and a failure
    // message lists every text found, joined by " | ".
    const QStringList shown = textsOn(*w);
    for (const QString &text : expected)
        QVERIFY2(shown.contains(text), qPrintable(text + u" not among: "_s + shown.join(u" | ")));
}

// Only the heading is looked for here, not the keys listed under it.
void TestUiTexts::shortcutListNamesTheOtherKeys()
{
    // Keys that no menu shows are listed under their own heading.
    QVERIFY(UserFolder::shortcutListText().contains(u"【そのほか】"_s));
}

// QTEST_MAIN creates the QApplication that the dialogs need. The .moc include is required because
// this .cpp file defines the Q_OBJECT class.
QTEST_MAIN(TestUiTexts)
#include "tst_ui_texts.moc"
