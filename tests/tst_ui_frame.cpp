/*
 * Qt Test suite that builds a document and a main frame over an in-memory settings store and
 * checks, through the frame's public calls, what a user meets. It covers command texts and keys,
 * menu and toolbar layout, looks, tree-column widths, first-start size, enabling rules, key
 * routing between panes, status panes, recent files, toolbar customisation, layout persistence and
 * close handling. The table `Commands` is the reference for every action's id, text, shortcut,
 * status tip and tooltip, and `describe` turns a menu or toolbar into a list of ids that rows
 * compare against. Each test makes its own `Window`, so no test sees another's state, and an
 * optional callback plants stored values before the document and frame read them. Each `_data`
 * slot supplies rows that the slot of the same name reads with QFETCH.
 */
#include "MemorySettingsBackend.h"
#include "RecordingPrompter.h"
#include "editor/CQuilloryEdit.h"
#include "document/CQuilloryDoc.h"
#include "settings/SettingsRegistry.h"
#include "settings/SettingsBackend.h"
#include "shell/CMainFrame.h"
#include "shell/ToolbarCustomizeDialog.h"
#include "tree/CQuilloryTree.h"
#include "tree/OutlineTreeModel.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QGuiApplication>
#include <QScrollBar>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QtMath>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every command as the user meets it, typed out here independently of the
// program's own table.
struct Expected
{
    // The command id; each QAction carries it in data(), which is how the helpers below identify
    // actions.
    int id;
    // Menu text with mnemonic and tab-separated key label; nullptr marks the two pane-switching
    // commands, whose text is not checked.
    const char16_t *text;
    // Shortcut in portable text; an empty string parses to an empty QKeySequence, so the action
    // must then have no shortcut at all.
    const char16_t *key;
    // Status-bar prompt; it is always compared, so an empty entry requires an empty status tip.
    const char16_t *prompt;
    // Tooltip; compared only when non-empty, because an empty one leaves QAction to fall back on
    // its text.
    const char16_t *toolTip;
};

// Ids 128, 342, 344 and 346 are the toolbar toggles, 205 to 210 and 215 to 218 the looks; 211 to
// 214 have no entry and no menu item.
const Expected Commands[] = {
    {57600, u"新規作成(&N)\tCtrl+N", u"Ctrl+N", u"新しいドキュメントを作成", u"新規作成"},
    {57601, u"開く(&O)\tCtrl+O", u"Ctrl+O", u"既存のドキュメントを開く", u"開く"},
    {57603, u"上書き保存(&S)\tCtrl+S", u"Ctrl+S", u"作業中のドキュメントを上書きして保存", u"保存"},
    {57604, u"名前を付けて保存(&A)", u"", u"作業中のドキュメントを新しい名前で保存", u"名前をつけて保存"},
    {32993, u"テキスト新規作成・読込(&E)\tCtrl+E", u"Ctrl+E", u"シンプルページでテキストファイルの編集を行う", u"テキスト新規作成・読込"},
    {32994, u"テキスト保存(&W)\tCtrl+W", u"Ctrl+W", u"シンプルページのテキストを保存する", u"テキスト保存"},
    {32921, u"テキストインポート(&N)", u"", u"ノードにテキストファイルを読込む", u"テキストインポート"},
    {32862, u"テキストアウトポート(&U)", u"", u"ノードからテキストファイルを保存する", u"テキストアウトポート"},
    {32947, u"ノードインポート(&I)", u"", u"ノードに階層ファイルを詠み込む", u"ノードインポート"},
    {32948, u"ノードアウトポート(&O)", u"", u"ノードから階層ファイルを保存する", u"ノードアウトポート"},
    {57607, u"印刷(&P)\tCtrl*P", u"Ctrl+P", u"現在編集中のテキストを印刷", u"印刷"},
    {57616, u"最近使ったファイル", u"", u"指定のドキュメントを開く", u""},
    {57665, u"アプリケーションの終了(&X)", u"", u"アプリケーションを終了し、ドキュメントの保存を指示", u"終了"},
    {32790, u"上に追加(&U)", u"Alt+U", u"上にノードを作成", u"上に追加"},
    {32791, u"下に追加(&D)", u"Alt+D", u"下にノードを作成", u"下に追加"},
    {32792, u"下の階層に追加(&C)", u"Alt+C", u"下の階層にノード作成", u"子ノード追加"},
    {32799, u"上に移動(&F)", u"Alt+Up", u"ノードを上に移動", u"上に移動"},
    {32795, u"下に移動(&B)", u"Alt+Down", u"ノードを下に移動", u"下に移動"},
    {32796, u"階層を上げる(&L)", u"Alt+Left", u"ノードの階層を上げる", u"左に移動"},
    {32797, u"階層を下げる(&R)", u"Alt+Right", u"ノードの階層を下げる", u"右に移動"},
    {32826, u"ツリーを展開(&O)", u"Alt+O", u"ツリーを全て展開", u"展開"},
    {32827, u"ツリーをたたむ(&X)", u"Alt+X", u"ツリーをたたむ", u"たたむ"},
    {32880, u"元に戻す(&U)", u"Alt+Z", u"ツリーを元に戻す", u"ツリーアンドゥ"},
    {32879, u"やり直し(&R)", u"Alt+Y", u"ツリーアンドゥの取り消し", u"ツリーリドゥ"},
    {32793, u"削除(&X)", u"Alt+Del", u"選択されたノードを削除", u"削除"},
    {32868, u"元に戻す(&Z)\tCtrl+Z", u"Ctrl+Z", u"テキストを元に戻す", u"テキストアンドゥ"},
    {32869, u"やり直し(&Y)\tCtrl+Y", u"Ctrl+Y", u"テキストウンドゥの取り消し", u"テキストリドゥ"},
    {57635, u"切り取り(&X)\tCtrl+X", u"Ctrl+X", u"選択範囲を切り取ってクリップボードに保存", u"切り取り"},
    {57634, u"コピー(&C)\tCtrl+C", u"Ctrl+C", u"選択範囲をコピーしてクリップボードに保存", u"コピー"},
    {57637, u"貼り付け(&V)\tCtrl+V", u"Ctrl+V", u"クリップボードの内容を貼り付け", u"貼り付け"},
    {57642, u"すべて選択(&A)\tCtrl+A", u"Ctrl+A", u"ファイル内のすべてを選択", u"すべて選択"},
    {57636, u"検索(&F)\tCtrl+F", u"Ctrl+F", u"指定した文字列の検索", u"検索"},
    {57640, u"次を検索\tF3", u"F3", u"直前に行った動作を繰り返す", u"繰り返し"},
    {57641, u"置換(&R)\tCtrl+R", u"Ctrl+R", u"指定した文字列を他の文字列で置換", u"置換"},
    {32943, u"外部エディタ起動 (&E)\tCtrl+E", u"Alt+Shift+E", u"外部エディタで編集する", u"外部エディタ"},
    {32852, u"外部アプリケーション(&A)", u"Alt+Shift+A", u"外部アプリケーションで作業を行なう", u"外部アプリケーション起動"},
    {32842, u"別窓参照(&V)", u"Alt+Shift+V", u"テキストを別窓で表示", u"外部参照"},
    {32832, u"環境設定(&S)", u"Alt+Shift+S", u"各種設定を行う", u"アプリケーション設定"},
    {128, u"メイン(&M)", u"", u"", u""},
    {342, u"ツリー(&T)", u"", u"", u""},
    {344, u"エディタ(&E)", u"", u"", u""},
    {346, u"ツール(&L)", u"", u"", u""},
    {59393, u"ステータス バー(&S)", u"", u"ステータス バーの表示/非表示", u"ステータス バーの表示切り替え"},
    {205, u"Windows 2000(&2)", u"", u"", u""},
    {206, u"Office XP(&X)", u"", u"", u""},
    {207, u"Windows XP(&W)", u"", u"", u""},
    {208, u"Office 2003(&3)", u"", u"", u""},
    {209, u"Visual Studio 200&5", u"", u"", u""},
    {210, u"Visual Studio 200&8", u"", u"", u""},
    {215, u"ブルー スタイル(&B)", u"", u"", u""},
    {216, u"ブラック スタイル(&L)", u"", u"", u""},
    {217, u"シルバー スタイル(&S)", u"", u"", u""},
    {218, u"アクア スタイル(&A)", u"", u"", u""},
    {32958, u"ラベルモード(&L)", u"Alt+L", u"", u""},
    {32987, u"ビューチェンジ(&V)", u"Ctrl+Tab", u"", u""},
    {32984, u"ショートカットキー(&K)", u"Alt+K", u"", u""},
    {57664, u"バージョン情報 Quillory(&A)...", u"", u"プログラム情報、バージョン、著作権を表示します。", u"バージョン情報"},
    {57680, nullptr, u"F6", u"次のウィンドウに切り替える", u"次のペイン"},
    {57681, nullptr, u"Shift+F6", u"前のウィンドウに切り替える", u"前のペイン"},
};

// Linear search returning the first entry with this id, or nullptr when the id is not in the
// table.
const Expected *expected(int id)
{
    for (const Expected &e : Commands) {
        if (e.id == id)
            return &e;
    }
    // A null result lets toolbarButtons fail on a button whose id is missing from the table.
    return nullptr;
}

// Turns a table literal into a QString; nullptr gives a null QString.
QString s(const char16_t *text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// A menu as a readable list: ids, "-" for separators, "[title]" for submenus.
QStringList describe(const QMenu *menu)
{
    // Separators become "-", submenus "[title]" whatever their visibility, and hidden plain
    // actions are left out, so unused recent-file slots do not show up.
    QStringList out;
    for (const QAction *a : menu->actions()) {
        if (a->isSeparator())
            out.append(u"-"_s);
        else if (a->menu())
            out.append(u"[%1]"_s.arg(a->text()));
        else if (a->isVisible())
            out.append(QString::number(a->data().toInt()));
    }
    return out;
}

// Unlike the menu version this keeps every action, visible or not, so a toolbar is compared in
// full.
QStringList describe(const QToolBar *toolbar)
{
    QStringList out;
    for (const QAction *a : toolbar->actions())
        out.append(a->isSeparator() ? u"-"_s : QString::number(a->data().toInt()));
    return out;
}

// Matches the whole title, mnemonic ampersand included; returns nullptr when no top-level menu has
// that title.
QMenu *topMenu(CMainFrame &frame, const QString &title)
{
    for (QAction *a : frame.menuBar()->actions()) {
        if (a->text() == title)
            return a->menu();
    }
    return nullptr;
}

// Only actions that own a menu are considered, so a plain command with the same text is never
// returned.
QMenu *subMenu(QMenu *menu, const QString &title)
{
    for (QAction *a : menu->actions()) {
        if (a->menu() && a->text() == title)
            return a->menu();
    }
    return nullptr;
}

// Renders at the toolbar's 16x16 size and converts to ARGB32, so pixel reads and image equality
// compare like with like whatever the icon's source format.
QImage image16(const QIcon &icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// How the status bar of an 800-pixel window takes the panes' texts.
enum class Fit {
    Everything,   // all panes whole, the message pane too
    MessageGives, // the panes whole; the message pane may have less room
    Widens,       // the panes alone need more: the window grows
};

// Whether a pane's text, trailing blanks aside, fits inside its frame and
// margins, after the indent a framed label gives its text by default.
bool showsWholeText(const QLabel *pane)
{
    // Trailing blanks are dropped first; QChar::isSpace also counts the ideographic space that
    // pads the pane templates.
    QString text = pane->text();
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    // A negative indent means the default: half the advance of 'x' when the label has a frame,
    // else none; with a 7-pixel 'x' that is 3.
    int indent = pane->indent();
    if (indent < 0)
        indent = pane->frameWidth() > 0 ? pane->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    // The indent takes room on one side only, the margin on both: contents 120, margin 2 and
    // indent 3 leave 113.
    const int room = pane->contentsRect().width() - 2 * pane->margin() - indent;
    // The fractional advance is rounded up, so a 112.3-pixel text needs 113 pixels of room.
    return room >= qCeil(QFontMetricsF(pane->font()).horizontalAdvance(text));
}

// One document and one frame over an in-memory store. `prepare` plants
// stored values before either reads them.
struct Window
{
    // The document folder is named as a subfolder of this temporary directory, which is removed
    // when the Window goes away.
    QTemporaryDir home;
    // One store shared by document and frame; it outlives restart(), which is how later runs see
    // what earlier ones wrote.
    MemorySettingsBackend settings;
    RecordingPrompter prompter;
    // Declared before `frame`, so destruction removes the frame first; the frame is built over
    // *doc.
    std::unique_ptr<CQuilloryDoc> doc;
    std::unique_ptr<CMainFrame> frame;

    // The callback runs before create(), so both document and frame read the planted values during
    // construction.
    explicit Window(const std::function<void(MemorySettingsBackend &)> &prepare = {})
    {
        if (prepare)
            prepare(settings);
        create();
    }
    void create()
    {
        const QString folder = home.path() + u"/書類"_s;
        // The folder callback captures the path by value, so it stays valid for the document's
        // whole life.
        doc = std::make_unique<CQuilloryDoc>(settings, &prompter, [folder] { return folder; });
        frame = std::make_unique<CMainFrame>(*doc, settings);
    }
    // A second run over the same store: a new document and frame.
    void restart()
    {
        // Frame first, then document, for the same reason as the member order; the settings and
        // temporary directory are kept.
        frame.reset();
        doc.reset();
        create();
    }
    // Returns whether the frame became active within QTest's default wait; key and focus tests
    // need this before sending keys.
    bool showActive()
    {
        frame->show();
        QApplication::setActiveWindow(frame.get());
        return QTest::qWaitForWindowActive(frame.get());
    }
    int storedInt(QStringView section, QStringView key) const
    {
        // A missing key gives an invalid QVariant, which reads as 0.
        return settings.raw(section, key).toInt();
    }
};

} // namespace

// Registers Fit with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(Fit)

class TestUiFrame : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs these private slots in declaration order, each `_data` slot supplying the rows
    // of the slot after it.
    void commandTexts_data();
    void commandTexts();
    void menuLayout_data();
    void menuLayout();
    void toolbarButtons_data();
    void toolbarButtons();
    void toolbarIconsAreDistinct();
    void toolbarTogglesFollowVisibility();
    void looks_data();
    void looks();
    void lookStoredAtStart_data();
    void lookStoredAtStart();
    void lookWithoutEntryKeepsOffice2007Tint();
    void treeColumnAtStart_data();
    void treeColumnAtStart();
    void narrowAndClosedTreeColumn();
    void firstStartSize_data();
    void firstStartSize();
    void everyToolbarButtonShown_data();
    void everyToolbarButtonShown();
    void treeColumnFitsLabelsAtFirstStart_data();
    void treeColumnFitsLabelsAtFirstStart();
    void longLabelReachableByScrolling();
    void blackLookReachesPanesAndDisabledIcons_data();
    void blackLookReachesPanesAndDisabledIcons();
    void enablingFollowsDisplayMode_data();
    void enablingFollowsDisplayMode();
    void laterCommandsDisabledUntilRegistered();
    void registeredCommandRunsThroughAction();
    void labelModeToggle();
    void keysSwitchPanes();
    void shortcutsReachCommands();
    void treeCommandRoutedToTreePane();
    void collapseKeepsTheEditedItem();
    void statusPanes();
    void statusPanesFitTheWindow_data();
    void statusPanesFitTheWindow();
    void recentFiles();
    void customizeToolbar();
    void storedToolbarChoiceIsChecked();
    void layoutRoundTrip();
    void closeForwardsToApplication();
};

void TestUiFrame::commandTexts_data()
{
    // One row per table entry, named by its id, so a failure names the command.
    QTest::addColumn<int>("id");
    for (const Expected &e : Commands)
        QTest::addRow("%d", e.id) << e.id;
}

void TestUiFrame::commandTexts()
{
    QFETCH(int, id);
    Window w;
    const Expected *e = expected(id);
    // The table entry cannot be null here, since the id came from the table itself.
    QAction *a = w.frame->action(id);
    QVERIFY(a);
    QCOMPARE(a->data().toInt(), id);
    if (e->text)
        QCOMPARE(a->text(), s(e->text));
    // Compared through PortableText so that "Alt+Del" and similar match regardless of platform
    // naming.
    QCOMPARE(a->shortcut(), QKeySequence::fromString(s(e->key), QKeySequence::PortableText));
    QCOMPARE(a->statusTip(), s(e->prompt));
    if (*e->toolTip)
        QCOMPARE(a->toolTip(), s(e->toolTip));
}

void TestUiFrame::menuLayout_data()
{
    // `path` is the chain of titles from the menu bar down; `entries` is the describe() output
    // expected there.
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QStringList>("entries");

    // The file menu shows only one recent-file slot because the others are hidden when there are
    // no recent files.
    QTest::newRow("file") << QStringList{u"ファイル(&F)"_s}
                          << QStringList{u"57600"_s, u"57601"_s, u"57603"_s, u"57604"_s, u"-"_s, u"32993"_s, u"32994"_s, u"-"_s,
                                         u"32921"_s, u"32862"_s, u"32947"_s, u"32948"_s, u"-"_s, u"57607"_s, u"-"_s,
                                         u"57616"_s, u"-"_s, u"57665"_s};
    QTest::newRow("tree") << QStringList{u"ツリー(&T)"_s}
                          << QStringList{u"32790"_s, u"32791"_s, u"32792"_s, u"-"_s, u"32799"_s, u"32795"_s, u"32796"_s,
                                         u"32797"_s, u"-"_s, u"32826"_s, u"32827"_s, u"-"_s, u"32880"_s, u"32879"_s, u"-"_s,
                                         u"32793"_s};
    QTest::newRow("editor") << QStringList{u"エディタ(&E)"_s}
                            << QStringList{u"32868"_s, u"32869"_s, u"-"_s, u"57635"_s, u"57634"_s, u"57637"_s, u"57642"_s,
                                           u"-"_s, u"57636"_s, u"57640"_s, u"57641"_s};
    QTest::newRow("tools") << QStringList{u"ツール(&S)"_s}
                           << QStringList{u"32943"_s, u"32852"_s, u"32842"_s, u"-"_s, u"32832"_s};
    QTest::newRow("view") << QStringList{u"表示(&V)"_s}
                          << QStringList{u"[ツール バーとドッキング ウィンドウ(&T)]"_s, u"59393"_s,
                                         u"[アプリケーションの外観(&A)]"_s, u"32958"_s, u"32987"_s};
    // 126 is the toolbar customisation command, placed after the four toolbar toggles and a
    // separator.
    QTest::newRow("view/toolbars") << QStringList{u"表示(&V)"_s, u"ツール バーとドッキング ウィンドウ(&T)"_s}
                                   << QStringList{u"128"_s, u"342"_s, u"344"_s, u"346"_s, u"-"_s, u"126"_s};
    QTest::newRow("view/looks") << QStringList{u"表示(&V)"_s, u"アプリケーションの外観(&A)"_s}
                                << QStringList{u"205"_s, u"206"_s, u"207"_s, u"208"_s, u"209"_s, u"210"_s,
                                               u"[Office 2007(&7)]"_s};
    QTest::newRow("view/looks/office") << QStringList{u"表示(&V)"_s, u"アプリケーションの外観(&A)"_s, u"Office 2007(&7)"_s}
                                       << QStringList{u"215"_s, u"216"_s, u"217"_s, u"218"_s};
    QTest::newRow("help") << QStringList{u"ヘルプ(&H)"_s} << QStringList{u"32984"_s, u"57664"_s};
}

void TestUiFrame::menuLayout()
{
    QFETCH(QStringList, path);
    QFETCH(QStringList, entries);
    Window w;

    // Every row also checks the order and titles of the whole menu bar.
    QStringList titles;
    for (QAction *a : w.frame->menuBar()->actions())
        titles.append(a->text());
    QCOMPARE(titles, (QStringList{u"ファイル(&F)"_s, u"ツリー(&T)"_s, u"エディタ(&E)"_s, u"ツール(&S)"_s, u"表示(&V)"_s,
                                  u"ヘルプ(&H)"_s}));

    // If any title along the path is not found, `menu` becomes nullptr, the walk stops and QVERIFY
    // fails.
    QMenu *menu = topMenu(*w.frame, path.first());
    for (qsizetype i = 1; menu && i < path.size(); ++i)
        menu = subMenu(menu, path.at(i));
    QVERIFY(menu);
    QCOMPARE(describe(menu), entries);
}

void TestUiFrame::toolbarButtons_data()
{
    // The toolbar id doubles as the id of its View-menu toggle; `caption` is the toolbar's window
    // title.
    QTest::addColumn<int>("toolbar");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("buttons");

    QTest::newRow("main") << 128 << u"メイン"_s
                          << QStringList{u"57600"_s, u"57601"_s, u"57603"_s, u"57604"_s, u"-"_s, u"32993"_s, u"32994"_s,
                                         u"-"_s, u"32921"_s, u"32862"_s, u"32947"_s, u"32948"_s, u"-"_s, u"57607"_s, u"-"_s,
                                         u"57664"_s};
    QTest::newRow("tree") << 342 << u"ツリー"_s
                          << QStringList{u"32790"_s, u"32791"_s, u"32792"_s, u"-"_s, u"32799"_s, u"32795"_s, u"32796"_s,
                                         u"32797"_s, u"-"_s, u"32826"_s, u"32827"_s, u"-"_s, u"32880"_s, u"32879"_s, u"-"_s,
                                         u"32793"_s};
    QTest::newRow("editor") << 344 << u"エディット"_s
                            << QStringList{u"57635"_s, u"57634"_s, u"57637"_s, u"-"_s, u"57636"_s, u"57641"_s, u"-"_s,
                                           u"32868"_s, u"32869"_s};
    QTest::newRow("tools") << 346 << u"ツール"_s << QStringList{u"32842"_s, u"32943"_s, u"32852"_s, u"32832"_s};
}

void TestUiFrame::toolbarButtons()
{
    QFETCH(int, toolbar);
    QFETCH(QString, caption);
    QFETCH(QStringList, buttons);
    Window w;
    w.frame->show();

    QToolBar *bar = w.frame->toolBar(toolbar);
    QVERIFY(bar);
    QCOMPARE(bar->windowTitle(), caption);
    QCOMPARE(describe(bar), buttons);
    QVERIFY(bar->isMovable());
    QVERIFY(bar->isFloatable());
    QCOMPARE(bar->allowedAreas(), Qt::AllToolBarAreas);
    QCOMPARE(bar->iconSize(), QSize(16, 16));

    // Every button's id must be in the table, and its tooltip must equal the table's; each must
    // have an icon that renders at 16x16.
    for (QAction *a : bar->actions()) {
        if (a->isSeparator())
            continue;
        const Expected *e = expected(a->data().toInt());
        QVERIFY(e);
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a));
        QVERIFY(button);
        QCOMPARE(button->toolTip(), s(e->toolTip));
        QVERIFY2(!a->icon().isNull(), qPrintable(QString::number(e->id)));
        QVERIFY(!image16(a->icon()).isNull());
    }
}

// Two buttons drawn alike would leave the user guessing.
void TestUiFrame::toolbarIconsAreDistinct()
{
    Window w;
    // Each drawn icon is kept with its id and compared against all earlier ones, so any two
    // identical pictures fail.
    QList<QPair<int, QImage>> seen;
    for (int toolbar : {128, 342, 344, 346}) {
        for (QAction *a : w.frame->toolBar(toolbar)->actions()) {
            if (a->isSeparator())
                continue;
            const QImage img = image16(a->icon());
            QCOMPARE(img.size(), QSize(16, 16));
            // Something is drawn, and not only in one colour.
            QSet<QRgb> colours;
            // Only pixels with some opacity count; an icon drawn in one colour on a transparent
            // ground yields one colour and fails.
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    if (qAlpha(img.pixel(x, y)) > 0)
                        colours.insert(img.pixel(x, y));
            QVERIFY2(colours.size() >= 2, qPrintable(QString::number(a->data().toInt())));
            for (const auto &[id, other] : std::as_const(seen))
                QVERIFY2(other != img, qPrintable(u"%1 looks like %2"_s.arg(a->data().toInt()).arg(id)));
            seen.append({a->data().toInt(), img});
        }
    }
    // 12 main, 12 tree, 7 editor and 4 tools buttons with separators left out give 35.
    QCOMPARE(seen.size(), 35);
}

void TestUiFrame::toolbarTogglesFollowVisibility()
{
    Window w;
    w.frame->show();
    for (int id : {128, 342, 344, 346}) {
        QToolBar *bar = w.frame->toolBar(id);
        // The toggle action has the same id as its toolbar and starts checked because every bar
        // starts shown.
        QAction *toggle = w.frame->action(id);
        QVERIFY(toggle->isCheckable());
        QVERIFY(toggle->isChecked());

        toggle->trigger();
        QVERIFY(bar->isHidden());
        QVERIFY(!toggle->isChecked());
        toggle->trigger();
        QVERIFY(bar->isVisible());
        QVERIFY(toggle->isChecked());

        // Hidden some other way (the toolbar area's own menu, a floating
        // toolbar's close box): the mark still follows.
        bar->hide();
        // Hiding the bar directly must clear the mark too, so the toggle follows the bar's
        // visibility rather than just its own triggers.
        QVERIFY(!toggle->isChecked());
        bar->show();
        QVERIFY(toggle->isChecked());
    }

    // The toolbar area's context menu offers the same toggles and the
    // customisation.
    std::unique_ptr<QMenu> popup(w.frame->createPopupMenu());
    // createPopupMenu hands ownership to the caller, hence the unique_ptr; it lists the same four
    // toggles and the customise command.
    QCOMPARE(describe(popup.get()), (QStringList{u"128"_s, u"342"_s, u"344"_s, u"346"_s, u"-"_s, u"126"_s}));
    // Entry 1 is the toggle for toolbar 342.
    popup->actions().at(1)->trigger();
    QVERIFY(w.frame->toolBar(342)->isHidden());
    QVERIFY(!w.frame->action(342)->isChecked());

    // The status bar toggles the same way.
    w.frame->action(59393)->trigger();
    // 59393 hides the status bar and clears its own mark the same way.
    QVERIFY(w.frame->statusBar()->isHidden());
    QVERIFY(!w.frame->action(59393)->isChecked());
}

void TestUiFrame::looks_data()
{
    // `style` is the QStyle name expected after the switch; only 216 is a dark look.
    QTest::addColumn<int>("look");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("dark");

    QTest::newRow("205") << 205 << u"windows"_s << false;
    QTest::newRow("206") << 206 << u"fusion"_s << false;
    QTest::newRow("207") << 207 << u"windows"_s << false;
    QTest::newRow("208") << 208 << u"fusion"_s << false;
    QTest::newRow("209") << 209 << u"fusion"_s << false;
    QTest::newRow("210") << 210 << u"fusion"_s << false;
    QTest::newRow("215 blue") << 215 << u"fusion"_s << false;
    QTest::newRow("216 black") << 216 << u"fusion"_s << true;
    QTest::newRow("217 silver") << 217 << u"fusion"_s << false;
    QTest::newRow("218 aqua") << 218 << u"fusion"_s << false;
}

void TestUiFrame::looks()
{
    QFETCH(int, look);
    QFETCH(QString, style);
    QFETCH(bool, dark);
    Window w;
    // Start from another look so that each row changes something.
    w.frame->applyLook(look == 216 ? 210 : 216);
    // Cleared after the starting look so the write count below covers only the triggered change.
    w.settings.clearLog();

    w.frame->action(look)->trigger();

    QCOMPARE(QApplication::style()->name(), style);
    const QPalette palette = w.frame->palette();
    // Dark means a window lightness under 100 with window text over 150; light looks must fail
    // both tests.
    QCOMPARE(palette.color(QPalette::Window).lightness() < 100, dark);
    QCOMPARE(palette.color(QPalette::WindowText).lightness() > 150, dark);
    // Text stays readable on its background in every look.
    QVERIFY(qAbs(palette.color(QPalette::Text).lightness() - palette.color(QPalette::Base).lightness()) > 120);

    // Exactly one look item is checked, the one just chosen.
    for (int id : {205, 206, 207, 208, 209, 210, 215, 216, 217, 218})
        QCOMPARE(w.frame->action(id)->isChecked(), id == look);
    QCOMPARE(w.frame->applicationLook(), look);
    QCOMPARE(w.storedInt(SettingsSection::Workspace, u"ApplicationLook"), look);
    // Choosing a look stores it with a single write.
    QCOMPARE(w.settings.writes().size(), 1);
}

void TestUiFrame::lookStoredAtStart_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("look");

    // With nothing stored the default is 210; a look stored as the text "217" is read as a number.
    QTest::newRow("first start") << QVariant() << 210;
    QTest::newRow("silver") << QVariant(u"217"_s) << 217;
    QTest::newRow("black") << QVariant(216) << 216;
}

// The look is put on at start and written back at once.
void TestUiFrame::lookStoredAtStart()
{
    QFETCH(QVariant, stored);
    QFETCH(int, look);
    Window w([&](MemorySettingsBackend &b) {
        if (stored.isValid())
            b.setRaw(SettingsSection::Workspace, u"ApplicationLook", stored);
    });
    QVERIFY(w.frame->action(look)->isChecked());
    // The look is written back even when it came from the default, so a first start leaves 210 in
    // the store.
    QCOMPARE(w.settings.raw(SettingsSection::Workspace, u"ApplicationLook").toInt(), look);
    QCOMPARE(w.frame->palette().color(QPalette::Window).lightness() < 100, look == 216);
}

// 211 to 214 have no look of their own: the Office 2007 group keeps the tint
// it had, and no menu item carries the mark.
void TestUiFrame::lookWithoutEntryKeepsOffice2007Tint()
{
    Window w;
    // 216 is applied first so its window colour can be compared with what 213 later brings back.
    w.frame->applyLook(216);
    const QColor black = w.frame->palette().color(QPalette::Window);
    w.frame->applyLook(210);
    QVERIFY(w.frame->palette().color(QPalette::Window) != black);

    w.frame->applyLook(213);
    // Although 210 was applied in between, 213 restores the tint of the last look from the 215 to
    // 218 group; 213 itself is stored unchanged.
    QCOMPARE(w.frame->palette().color(QPalette::Window), black);
    QCOMPARE(w.storedInt(SettingsSection::Workspace, u"ApplicationLook"), 213);
    for (int id : {205, 206, 207, 208, 209, 210, 215, 216, 217, 218})
        QVERIFY(!w.frame->action(id)->isChecked());
}

void TestUiFrame::treeColumnAtStart_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("column");

    // Nothing stored gives 100, a stored 50 is raised to 80, and a stored "150" text is read as
    // 150.
    QTest::newRow("first start") << QVariant() << 100;
    QTest::newRow("too narrow") << QVariant(50) << 80;
    QTest::newRow("as text") << QVariant(u"150"_s) << 150;
}

void TestUiFrame::treeColumnAtStart()
{
    QFETCH(QVariant, stored);
    QFETCH(int, column);
    Window w([&](MemorySettingsBackend &b) {
        if (stored.isValid())
            b.setRaw(SettingsSection::Settings, u"Pain_Width", stored);
    });
    // Sized before showing so the first layout happens at 900 pixels wide.
    w.frame->resize(900, 600);
    w.frame->show();
    QCOMPARE(w.frame->treeColumnWidth(), column);

    // Resizing the window leaves the tree column alone.
    w.frame->resize(1100, 600);
    QApplication::processEvents();
    QCOMPARE(w.frame->treeColumnWidth(), column);

    // saveLayout writes the column width, so the first-start row stores 100.
    w.frame->saveLayout();
    QCOMPARE(w.storedInt(SettingsSection::Settings, u"Pain_Width"), column);

    // A second run over the same store reads the saved width back.
    w.restart();
    w.frame->show();
    QCOMPARE(w.frame->treeColumnWidth(), column);
}

void TestUiFrame::narrowAndClosedTreeColumn()
{
    Window w([](MemorySettingsBackend &b) { b.setRaw(SettingsSection::Settings, u"Pain_Width", 150); });
    w.frame->resize(900, 600);
    w.frame->show();
    // The central widget is a splitter with the tree in slot 0 and the editor in slot 1.
    auto *splitter = qobject_cast<QSplitter *>(w.frame->centralWidget());
    QVERIFY(splitter);
    QCOMPARE(splitter->widget(0), w.frame->treePane());
    QCOMPARE(splitter->widget(1), w.frame->editorPane());

    // Closed (single-page editing): the remembered width stays.
    w.frame->collapseTreeColumn();
    // A collapsed column is 0 wide, yet saving keeps the earlier 150 instead of storing 0.
    QCOMPARE(w.frame->treeColumnWidth(), 0);
    w.frame->saveLayout();
    QCOMPARE(w.storedInt(SettingsSection::Settings, u"Pain_Width"), 150);
    w.frame->restoreTreeColumn();
    QCOMPARE(w.frame->treeColumnWidth(), 150);

    // Dragged narrow: the column stays narrow, but 80 is remembered.
    splitter->setSizes({50, 800});
    // The splitter accepts 50; saving leaves the visible column at 50 but the remembered width is
    // raised to 80, and restoring uses 80.
    QCOMPARE(w.frame->treeColumnWidth(), 50);
    w.frame->saveLayout();
    QCOMPARE(w.frame->treeColumnWidth(), 50);
    QCOMPARE(w.frame->painWidth(), 80);
    QCOMPARE(w.storedInt(SettingsSection::Settings, u"Pain_Width"), 80);
    w.frame->restoreTreeColumn();
    QCOMPARE(w.frame->treeColumnWidth(), 80);

    // Wider than before: remembered as it is.
    splitter->setSizes({230, 600});
    // Widths above the minimum are remembered as dragged: 230 is stored as 230.
    w.frame->saveLayout();
    QCOMPARE(w.storedInt(SettingsSection::Settings, u"Pain_Width"), 230);
}

void TestUiFrame::firstStartSize_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("window");

    // Rows match 80% of the free width and 85% of its height, truncated, kept between 1024x700 and
    // 1600x1100 and never above the free area: 1280x870 gives 1024 and 739.5, kept as 739.
    QTest::newRow("1280x900 with a panel") << QSize(1280, 870) << QSize(1024, 739);
    QTest::newRow("full HD") << QSize(1920, 1050) << QSize(1536, 892);
    QTest::newRow("4K keeps a sensible size") << QSize(3840, 2130) << QSize(1600, 1100);
    // At 1024x740, 80% of the width is 819 and 85% of the height is 629, so both are raised to
    // 1024 and 700.
    QTest::newRow("1024x768") << QSize(1024, 740) << QSize(1024, 700);
    QTest::newRow("wide but low") << QSize(1366, 730) << QSize(1092, 700);
    // At 800x600 the 1024x700 floor exceeds the screen, so the screen's own size is used.
    QTest::newRow("small screen: all of it") << QSize(800, 600) << QSize(800, 600);
}

void TestUiFrame::firstStartSize()
{
    QFETCH(QSize, available);
    QFETCH(QSize, window);
    // The static calculation is checked alone first, with no window.
    QCOMPARE(CMainFrame::firstStartSize(available), window);

    // Without stored geometry the window opens at that size for this
    // screen, inside the screen's free area.
    Window w;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window cannot be smaller than its minimum size hint, so the expectation is the larger of
    // the two in each dimension.
    QCOMPARE(w.frame->size(), CMainFrame::firstStartSize(screen.size()).expandedTo(w.frame->minimumSizeHint()));
    // The frame must lie inside the free area unless its minimum width is already wider than the
    // screen.
    QVERIFY(screen.contains(w.frame->geometry()) || w.frame->minimumSizeHint().width() > screen.width());
}

void TestUiFrame::everyToolbarButtonShown_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("least first-start size") << QSize(1024, 700);
    // For 1280x870 this is 1024x739, the same as the first row of firstStartSize_data.
    QTest::newRow("first start on 1280x900") << CMainFrame::firstStartSize(QSize(1280, 870));
}

// No button of the four bars is hidden behind an extension arrow.
void TestUiFrame::everyToolbarButtonShown()
{
    QFETCH(QSize, size);
    // Checked in both the default look and the black look, because switching looks can change the
    // style and with it the button sizes.
    for (int look : {210, 216}) {
        Window w([look](MemorySettingsBackend &b) { b.setRaw(SettingsSection::Workspace, u"ApplicationLook", look); });
        w.frame->resize(size);
        QVERIFY(w.showActive());
        // A short wait lets the toolbar layout settle after activation.
        QTest::qWait(20);
        for (int id : {128, 342, 344, 346}) {
            QToolBar *toolbar = w.frame->toolBar(id);
            QVERIFY(toolbar->isVisible());
            // A button pushed behind the extension arrow is hidden, so the visibility check
            // together with containment in the bar catches it.
            QVERIFY(w.frame->rect().contains(toolbar->geometry()));
            for (QAction *action : toolbar->actions()) {
                if (action->isSeparator())
                    continue;
                QWidget *button = toolbar->widgetForAction(action);
                QVERIFY2(button && button->isVisible(),
                         qPrintable(u"look %1, button %2"_s.arg(look).arg(action->data().toInt())));
                QVERIFY(toolbar->rect().contains(button->geometry()));
            }
        }
    }
}

// An outline with the labels a writer gives: nested chapters and scenes.
void fillOutline(CQuilloryDoc &doc, const QList<std::pair<qint32, QString>> &items)
{
    // Each label is followed by CR LF and appended at the end of the store; callers rebuild the
    // tree afterwards.
    for (const auto &[level, label] : items)
        doc.store().appendItem(level, label + u"\r\n"_s);
}

void TestUiFrame::treeColumnFitsLabelsAtFirstStart_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("fontSize");

    // Without a stored width the column is fitted to the labels; the large-font row stores
    // Tree_FontSize 28 so the fit must follow the font.
    QTest::newRow("first start, default font") << QVariant() << 0;
    QTest::newRow("first start, large font") << QVariant() << 28;
    QTest::newRow("width the writer chose") << QVariant(150) << 0;
}

void TestUiFrame::treeColumnFitsLabelsAtFirstStart()
{
    QFETCH(QVariant, stored);
    QFETCH(int, fontSize);
    Window w([&](MemorySettingsBackend &b) {
        if (stored.isValid())
            b.setRaw(SettingsSection::Settings, u"Pain_Width", stored);
        if (fontSize > 0)
            b.setRaw(SettingsSection::Settings, u"Tree_FontSize", fontSize);
        // TreeExpand 1 opens every level, so nested labels are rows that must fit too.
        b.setRaw(SettingsSection::Settings, u"TreeExpand", 1);
    });
    fillOutline(*w.doc, {{1, u"タイトル"_s}, {1, u"第1章　春の嵐"_s}, {2, u"第1節　港町の朝"_s},
                         {3, u"場面1　灯台守の娘"_s}, {1, u"第2章　夏の終わり"_s}});
    // The tree model is rebuilt from the store after the direct appends.
    w.frame->treePane()->rebuild();
    w.frame->resize(1024, 700);
    QVERIFY(w.showActive());
    QApplication::processEvents();

    CQuilloryTree *tree = w.frame->treePane();
    // A stored width is taken exactly as stored, with no fitting.
    if (stored.isValid()) {
        QCOMPARE(w.frame->treeColumnWidth(), stored.toInt());
        return;
    }
    // Every label whole inside the pane, without scrolling.
    const int room = tree->viewport()->width();
    OutlineTreeModel *model = tree->outlineModel();
    int rows = 0;
    // The walk goes down rows that have no parent; reaching five rows for five items shows the
    // expanded outline is laid out as a flat list.
    for (QModelIndex index = model->index(0, 0); index.isValid(); index = model->index(index.row() + 1, 0)) {
        ++rows;
        const QRect cell = tree->labelRect(index);
        const int text = tree->fontMetrics().horizontalAdvance(index.data().toString());
        // The text's end, measured from the label cell's left edge, must lie within the viewport,
        // and the cell may not extend past it.
        QVERIFY2(cell.left() + text <= room, qPrintable(index.data().toString()));
        QVERIFY(cell.right() < room + 1);
    }
    QCOMPARE(rows, 5);
    // A maximum of 0 means there is nothing to scroll horizontally.
    QCOMPARE(tree->horizontalScrollBar()->maximum(), 0);
    // That width is what is remembered for the next start.
    w.frame->saveLayout();
    // The fitted width, not the 100 default, is what gets saved.
    QCOMPARE(w.storedInt(SettingsSection::Settings, u"Pain_Width"), w.frame->treeColumnWidth());
}

// A label longer than the pane can hold is reached by the horizontal
// scroll bar, to its last character.
void TestUiFrame::longLabelReachableByScrolling()
{
    Window w([](MemorySettingsBackend &b) { b.setRaw(SettingsSection::Settings, u"TreeExpand", 1); });
    // Five characters repeated 30 times plus one different last character make 151 characters, far
    // wider than any first width.
    const QString longLabel = u"長い見出し"_s.repeated(30) + u"終"_s;
    fillOutline(*w.doc, {{1, u"タイトル"_s}, {1, u"第1章"_s}, {2, longLabel}});
    w.frame->treePane()->rebuild();
    w.frame->resize(1024, 700);
    QVERIFY(w.showActive());
    QApplication::processEvents();

    CQuilloryTree *tree = w.frame->treePane();
    // The first width stays within reason.
    QVERIFY(w.frame->treeColumnWidth() <= w.frame->width() / 2);
    const QModelIndex row = tree->outlineModel()->indexOfNumber(2);
    QVERIFY(row.isValid());
    QScrollBar *bar = tree->horizontalScrollBar();
    // With the label too long for the pane, the horizontal scroll bar must have a range.
    QVERIFY(bar->maximum() > 0);
    // Scrolled fully right, after which the label's left edge has moved left enough that its last
    // character ends inside the viewport.
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    const QRect cell = tree->labelRect(row);
    const int text = tree->fontMetrics().horizontalAdvance(longLabel);
    QVERIFY2(cell.left() + text <= tree->viewport()->width(),
             qPrintable(u"%1 + %2 > %3"_s.arg(cell.left()).arg(text).arg(tree->viewport()->width())));

    // Narrower than the pane, the column still fills it (no gap in the
    // selection's highlight) and nothing scrolls.
    tree->collapseAll();
    QTest::qWait(20);
    // After collapsing, the wait lets the relayout run; the single column is then exactly as wide
    // as the viewport.
    QCOMPARE(tree->columnWidth(), tree->viewport()->width());
    QCOMPARE(bar->maximum(), 0);
}

// Contrast of a button's picture against its own corner (the background).
double contrastOf(QWidget *button)
{
    // Grabbed as RGB32, with pixel (1,1) taken as the background colour of the bar around the
    // picture.
    const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int background = QColor(image.pixel(1, 1)).lightness();
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            sum += qAbs(QColor(image.pixel(x, y)).lightness() - background);
    }
    // Mean absolute lightness difference over every pixel: on a 20x20 grab, 40 pixels off by 150
    // give 6000 / 400 = 15.
    return sum / (image.width() * image.height());
}

void TestUiFrame::blackLookReachesPanesAndDisabledIcons_data()
{
    QTest::addColumn<bool>("ownColours");
    QTest::newRow("default colours") << false;
    QTest::newRow("colours the writer chose") << true;
}

void TestUiFrame::blackLookReachesPanesAndDisabledIcons()
{
    QFETCH(bool, ownColours);
    Window w([ownColours](MemorySettingsBackend &b) {
        // Colours are stored with red in the low byte: 0xCCFFFF reads as red FF, green FF, blue
        // CC, the colour compared below.
        if (ownColours) {
            b.setRaw(SettingsSection::Settings, u"Tree_BackColor", 0xCCFFFF);  // a pale yellow
            b.setRaw(SettingsSection::Settings, u"Edit_BackColor", 0xF0FFF0);
            // 0x000080 likewise reads as red 0x80 with no green or blue.
            b.setRaw(SettingsSection::Settings, u"Edit_FontColor", 0x000080);
        }
    });
    QVERIFY(w.showActive());
    CQuilloryTree *tree = w.frame->treePane();
    CQuilloryEdit *editor = w.frame->editorPane();

    // Black, then default, then black again: the panes must follow each switch, not only the
    // first.
    for (int look : {216, 210, 216}) {
        w.frame->applyLook(look);
        const QPalette frame = w.frame->palette();
        if (ownColours) {
            QCOMPARE(tree->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xCC));
            QCOMPARE(editor->palette().color(QPalette::Base), QColor(0xF0, 0xFF, 0xF0));
            QCOMPARE(editor->palette().color(QPalette::Text), QColor(0x80, 0, 0));
        } else {
            // Without colours of the writer's own, both panes take the frame palette's base and
            // text colours.
            for (QWidget *pane : {static_cast<QWidget *>(tree), static_cast<QWidget *>(editor)}) {
                QCOMPARE(pane->palette().color(QPalette::Base), frame.color(QPalette::Base));
                QCOMPARE(pane->palette().color(QPalette::Text), frame.color(QPalette::Text));
            }
        }
    }

    // The same button drawn enabled and disabled in the black look: the
    // disabled one stands out much less from the bar.
    QAction *action = w.frame->action(57601);
    // The loop left the black look applied, so both grabs below are taken in it.
    QWidget *button = w.frame->toolBar(128)->widgetForAction(action);
    QVERIFY(button && button->isVisible());
    // 57601 has no registered handler and would otherwise be disabled, so it is enabled by hand
    // for the first grab.
    action->setEnabled(true);
    const double enabled = contrastOf(button);
    action->setEnabled(false);
    const double disabled = contrastOf(button);
    // An enabled contrast of 20 would require the disabled one to be below 12.
    QVERIFY2(disabled < enabled * 0.6, qPrintable(u"%1 vs %2"_s.arg(disabled).arg(enabled)));
}

void TestUiFrame::enablingFollowsDisplayMode_data()
{
    QTest::addColumn<int>("mode");
    // Row names give 0 as single page, 1 as clear and 2 as label mode.
    QTest::newRow("single page") << 0;
    QTest::newRow("clear") << 1;
    QTest::newRow("label") << 2;
}

void TestUiFrame::enablingFollowsDisplayMode()
{
    QFETCH(int, mode);
    Window w;
    int runs = 0;
    // Registered without an enable test, so their enabling depends only on the display mode.
    for (int id : {57603, 57604, 32994})
        w.frame->registerCommand(id, [&runs] { ++runs; });

    w.doc->setDisplayMode(mode);
    w.frame->refreshCommandStates();

    // Any mode but 0 is an outline mode: 57603, 57604 and 32987 need an outline, 32994 needs
    // single page, and 32958 is always on.
    const bool outline = mode != 0;
    QCOMPARE(w.frame->action(57603)->isEnabled(), outline);
    QCOMPARE(w.frame->action(57604)->isEnabled(), outline);
    QCOMPARE(w.frame->action(32987)->isEnabled(), outline);
    QCOMPARE(w.frame->action(32994)->isEnabled(), !outline);
    QVERIFY(w.frame->action(32958)->isEnabled());
    QVERIFY(w.frame->action(57600)->isEnabled() == false); // nobody registered New

    // A disabled command does not run even when asked directly.
    w.frame->runCommand(57603);
    // In any mode exactly one of 57603 and 32994 is enabled, so the two direct runs add exactly
    // one.
    w.frame->runCommand(32994);
    QCOMPARE(runs, 1);

    // The menus catch up when they open, whatever changed meanwhile.
    w.doc->setDisplayMode(outline ? 0 : 2);
    // Emitting aboutToShow stands in for opening the menu; without a refresh call, the states must
    // still flip to the new mode.
    emit topMenu(*w.frame, u"ファイル(&F)"_s)->aboutToShow();
    QCOMPARE(w.frame->action(57603)->isEnabled(), !outline);
    QCOMPARE(w.frame->action(32994)->isEnabled(), outline);
}

void TestUiFrame::laterCommandsDisabledUntilRegistered()
{
    Window w;
    // Mode 0 is where 32994 would be enabled, so its staying disabled shows that only registration
    // enables it.
    w.doc->setDisplayMode(0); // where text save would be allowed
    w.frame->refreshCommandStates();
    for (int id : {32993, 32994, 32921, 32862, 32947, 32948, 32943, 32852, 32842, 32832, 32984, 57600, 57601, 57665, 57664})
        QVERIFY2(!w.frame->action(id)->isEnabled(), qPrintable(QString::number(id)));
}

void TestUiFrame::registeredCommandRunsThroughAction()
{
    Window w;
    int runs = 0;
    bool allowed = true;
    // The third argument is the enable test; registration applies it at once, so the action is
    // enabled straight away.
    w.frame->registerCommand(32842, [&runs] { ++runs; }, [&allowed] { return allowed; });
    QVERIFY(w.frame->action(32842)->isEnabled());

    w.frame->action(32842)->trigger();
    QCOMPARE(runs, 1);

    allowed = false;
    // A changed enable test takes effect on refresh; afterwards a direct run is refused and the
    // count stays 1.
    w.frame->refreshCommandStates();
    QVERIFY(!w.frame->action(32842)->isEnabled());
    w.frame->runCommand(32842);
    QCOMPARE(runs, 1);

    // The toolbar button is the same command.
    allowed = true;
    w.frame->refreshCommandStates();
    // The frame is shown so the toolbar button exists on screen; 346 is the bar that holds 32842.
    w.frame->show();
    auto *button = qobject_cast<QToolButton *>(w.frame->toolBar(346)->widgetForAction(w.frame->action(32842)));
    QVERIFY(button && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // A click on the button reaches the same registered handler through the action.
    QCOMPARE(runs, 2);
}

void TestUiFrame::labelModeToggle()
{
    Window w;
    // fileNew leaves the label setting at 1, which checks the label-mode item.
    w.doc->fileNew();
    QCOMPARE(w.doc->settings().Display_Lable, 1);
    QAction *labelMode = w.frame->action(32958);
    QVERIFY(labelMode->isChecked());

    // Turning label mode off switches the document to mode 1, and the status pane names the clear
    // mode.
    labelMode->trigger();
    QCOMPARE(w.doc->settings().Display_Lable, 0);
    QCOMPARE(w.doc->displayMode(), 1);
    QVERIFY(!labelMode->isChecked());
    // The editor text begins with "タイトル" only while labels are shown.
    QVERIFY(!w.frame->editorPane()->text().startsWith(u"タイトル"_s));
    QCOMPARE(w.frame->paneText(1), u"クリアモード"_s);

    labelMode->trigger();
    QCOMPARE(w.doc->settings().Display_Lable, 1);
    QCOMPARE(w.doc->displayMode(), 2);
    QVERIFY(labelMode->isChecked());
    QVERIFY(w.frame->editorPane()->text().startsWith(u"タイトル"_s));
    QCOMPARE(w.frame->paneText(1), u"ラベルモード"_s);

    // Single-page text: the toggle changes nothing.
    w.doc->setDisplayMode(0);
    // In mode 0 the toggle changes neither the setting, the mode nor the check mark.
    labelMode->trigger();
    QCOMPARE(w.doc->settings().Display_Lable, 1);
    QCOMPARE(w.doc->displayMode(), 0);
    QVERIFY(labelMode->isChecked());
}

void TestUiFrame::keysSwitchPanes()
{
    Window w;
    w.doc->fileNew();
    QVERIFY(w.showActive());
    CQuilloryTree *tree = w.frame->treePane();
    CQuilloryEdit *editor = w.frame->editorPane();

    tree->setFocus();
    // QTRY waits for focus to arrive, which can lag behind setFocus.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tree));
    QVERIFY(!w.doc->editorActive());

    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } presses[] = {{Qt::Key_Tab, Qt::ControlModifier}, {Qt::Key_Tab, Qt::ControlModifier},
                   {Qt::Key_F6, Qt::NoModifier},        {Qt::Key_F6, Qt::ShiftModifier}};
    // Presses alternate the active pane: Ctrl+Tab to the editor and back, F6 to the editor,
    // Shift+F6 back to the tree.
    bool editorNext = true;
    for (const auto &press : presses) {
        // Each key goes to whichever widget has focus at that moment, as a user's key would.
        QTest::keyClick(QApplication::focusWidget(), press.key, press.modifiers);
        QCOMPARE(w.doc->editorActive(), editorNext);
        QCOMPARE(QApplication::focusWidget(), editorNext ? static_cast<QWidget *>(editor) : static_cast<QWidget *>(tree));
        editorNext = !editorNext;
    }

    // Single-page text: no view change, and F6 does not wander into the
    // closed tree column.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    // The loop ended on the tree, so one more Ctrl+Tab puts the editor in front before single-page
    // mode is set.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor));
    w.doc->setDisplayMode(0);
    w.frame->collapseTreeColumn();
    w.frame->refreshCommandStates();
    // With mode 0 the view change is disabled and the tree column is collapsed, so neither key
    // moves focus away from the editor.
    QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_F6);
    QVERIFY(w.doc->editorActive());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor));
}

void TestUiFrame::shortcutsReachCommands()
{
    Window w;
    w.doc->fileNew();
    QVERIFY(w.showActive());
    QList<int> ran;
    // Each handler records its id, so the list shows which command each key reached and in what
    // order.
    for (int id : {32993, 32943, 32842, 32984})
        w.frame->registerCommand(id, [&ran, id] { ran.append(id); });
    w.frame->treePane()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.frame->treePane()));

    // All keys go to the tree pane, so the shortcuts must work from there.
    QWidget *target = w.frame->treePane();
    QTest::keyClick(target, Qt::Key_E, Qt::ControlModifier);                    // not the external editor
    QTest::keyClick(target, Qt::Key_E, Qt::AltModifier | Qt::ShiftModifier);    // the external editor
    QTest::keyClick(target, Qt::Key_V, Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(target, Qt::Key_K, Qt::AltModifier);
    // The order matches the presses, one command per key.
    QCOMPARE(ran, (QList<int>{32993, 32943, 32842, 32984}));

    // Alt+L flips the label mode.
    QTest::keyClick(target, Qt::Key_L, Qt::AltModifier);
    // fileNew started in label mode, so Alt+L turns it off.
    QCOMPARE(w.doc->settings().Display_Lable, 0);
    QVERIFY(!w.frame->action(32958)->isChecked());
}

void TestUiFrame::treeCommandRoutedToTreePane()
{
    Window w;
    w.doc->fileNew();
    w.frame->show();
    // With the editor inactive the tree commands are enabled after refresh.
    w.doc->setEditorActive(false);
    w.frame->refreshCommandStates();
    const auto before = w.doc->store().items().size();

    QVERIFY(w.frame->action(32791)->isEnabled());
    w.frame->action(32791)->trigger();
    // 32791 adds one item to the store.
    QCOMPARE(w.doc->store().items().size(), before + 1);
    // The tree history now has a step to undo; the frame shows it.
    QVERIFY(w.frame->action(32880)->isEnabled());

    // With the editor active the tree's commands are not available.
    w.doc->setEditorActive(true);
    // The editor is now active; after refresh the tree command is disabled and a direct run adds
    // nothing.
    w.frame->refreshCommandStates();
    QVERIFY(!w.frame->action(32791)->isEnabled());
    w.frame->runCommand(32791);
    QCOMPARE(w.doc->store().items().size(), before + 1);
}

// Collapsing the tree hides the item being edited inside its branch; it
// stays the current item, with its text in the editor, and the branches
// stay closed.
void TestUiFrame::collapseKeepsTheEditedItem()
{
    Window w;
    w.doc->fileNew();
    CTreeList &store = w.doc->store();
    // The first item after fileNew is the chapter the new items nest under.
    const qint32 chapter = store.items().front().number;
    store.appendItem(2, u"場面\r\n夕方。"_s);
    store.appendItem(3, u"断片\r\n「また明日」と言った。"_s);
    store.appendItem(1, u"第二章\r\n夏の夜。"_s);
    // Index 1 is read as the scene and index 2 as the fragment, which holds when fileNew leaves
    // one item before the three appends.
    const qint32 fragment = std::next(store.items().begin(), 2)->number;
    const qint32 scene = std::next(store.items().begin(), 1)->number;
    // The views are refreshed after editing the store directly.
    w.doc->refreshViews();
    w.frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.frame.get()));
    CQuilloryTree *tree = w.frame->treePane();
    const OutlineTreeModel &model = *tree->outlineModel();
    tree->selectItem(fragment);
    // Editor inactive so the collapse and expand commands are enabled after refresh.
    w.doc->setEditorActive(false);
    w.frame->refreshCommandStates();
    QCOMPARE(w.doc->currentNumber(), fragment);
    const QString text = w.frame->editorPane()->text();
    QVERIFY(text.contains(u"また明日"_s));

    // 32827 collapses the tree; processEvents lets the views settle before checking.
    w.frame->runCommand(32827);
    QCoreApplication::processEvents();
    QVERIFY(!tree->isExpanded(chapter));
    QVERIFY(!tree->isExpanded(scene));
    // The selection is still known by item number even though the item has no visible row.
    QCOMPARE(tree->selectedNumber(), fragment);
    // Selected out of sight: no row stands for it, and no other row is selected.
    QVERIFY(!model.indexOfNumber(fragment).isValid());
    QVERIFY(tree->selectionModel()->selectedIndexes().isEmpty());
    QCOMPARE(w.doc->currentNumber(), fragment);
    QCOMPARE(w.frame->editorPane()->text(), text);
    // Collapsing must not mark the document as modified.
    QVERIFY(!w.doc->isModified());

    // 32826 expands again, and the fragment's row is selected once more.
    w.frame->runCommand(32826);
    QVERIFY(tree->isExpanded(chapter));
    QVERIFY(tree->isExpanded(scene));
    QCOMPARE(tree->selectedNumber(), fragment);
    QVERIFY(tree->selectionModel()->isSelected(model.indexOfNumber(fragment)));
}

void TestUiFrame::statusPanes()
{
    Window w;
    w.frame->show();
    // Pane 0 shows the ready message at start.
    QCOMPARE(w.frame->paneText(0), u"準備完了"_s);

    // Templates for panes 1 to 8; their padding with ordinary and ideographic spaces gives each
    // pane its starting width.
    const QStringList templates{u"　ラベルモード　"_s, u"    文字数　　　　  　"_s, u"　原稿用紙換算枚数　　　"_s,
                                u"　所定書式ページ数　  　　　　　　"_s, u"　カーソル座標　  　"_s, u"CAP"_s, u"NUM"_s,
                                u"SCRL"_s};
    for (int i = 1; i <= 8; ++i) {
        auto *pane = w.frame->statusBar()->findChild<QLabel *>(u"pane%1"_s.arg(i));
        QVERIFY(pane);
        QCOMPARE(pane->text(), templates.at(i - 1));
        // The lock keys' states cannot be read on this system: their panes
        // are not shown rather than shown always unlit.
        QCOMPARE(pane->isVisible(), i <= 5);
        // Each shown pane must hold its whole template, trailing blanks aside.
        if (pane->isVisible())
            QVERIFY(showsWholeText(pane));
        QCOMPARE(pane->isEnabled(), i <= 5);
    }

    w.frame->setPaneText(1, u"クリアモード"_s);
    w.frame->setPaneText(2, u" 文字数 : 1234 字"_s);
    w.frame->setPaneText(5, u"    3 行 , 7 列"_s);
    // Indexes 9 and -1 are outside the panes and must be ignored; pane 3 keeps its template.
    w.frame->setPaneText(9, u"x"_s);
    w.frame->setPaneText(-1, u"x"_s);
    QCOMPARE(w.frame->paneText(1), u"クリアモード"_s);
    QCOMPARE(w.frame->paneText(2), u" 文字数 : 1234 字"_s);
    QCOMPARE(w.frame->paneText(5), u"    3 行 , 7 列"_s);
    QCOMPARE(w.frame->paneText(3), templates.at(2));

    // The editor writes through the interface it was given.
    StatusPanes *panes = w.frame.get();
    // The frame is used here through its StatusPanes base, the way the editor reaches it.
    panes->setPaneText(4, u" 書式（ 30 字 : 40 行 ）: 2 頁"_s);
    QCOMPARE(w.frame->paneText(4), u" 書式（ 30 字 : 40 行 ）: 2 頁"_s);

    // A highlighted command shows its prompt in pane 0.
    QVERIFY(w.frame->action(57601)->showStatusText(w.frame.get()));
    QCOMPARE(w.frame->statusBar()->currentMessage(), u"既存のドキュメントを開く"_s);
}

void TestUiFrame::statusPanesFitTheWindow_data()
{
    // Texts of panes 1 to 5 as the editor writes them; none keeps what the
    // editor wrote for the new document.
    QTest::addColumn<QStringList>("texts");
    // Fit says how the 800-pixel window must take these texts.
    QTest::addColumn<Fit>("fit");

    // An empty list writes nothing, so the panes keep their templates.
    QTest::newRow("new document") << QStringList() << Fit::Everything;
    QTest::newRow("ordinary item") << QStringList{u"ラベルモード"_s, u" 文字数 : 5000 字"_s, u" 原稿用紙換算 : 13 枚"_s,
                                                  u" 書式（ 30 字 : 40 行 ）: 5 頁"_s, u"    130 行 , 20 列"_s}
                                   << Fit::Everything;
    QTest::newRow("long item") << QStringList{u"クリアモード"_s, u" 文字数 : 98765 字"_s, u" 原稿用紙換算 : 312 枚"_s,
                                              u" 書式（ 30 字 : 40 行 ）: 104 頁"_s, u"    4321 行 , 18 列"_s}
                               << Fit::MessageGives;
    QTest::newRow("single page") << QStringList{u"シングルモード"_s, u" 文字数 : 5000 字"_s, u" 原稿用紙換算 : 13 枚"_s,
                                                u" 書式（ 30 字 : 40 行 ）: 5 頁"_s, u"    130 行 , 20 列"_s}
                                 << Fit::MessageGives;
    QTest::newRow("huge figures") << QStringList{u"ラベルモード"_s, u" 文字数 : 123456789 字"_s,
                                                 u" 原稿用紙換算 : 308642 枚"_s,
                                                 u" 書式（ 1000 字 : 1000 行 ）: 123457 頁"_s, u"    6172840 行 , 1000 列"_s}
                                  << Fit::Widens;
}

// No two panes overlap and every pane shows its whole text: only the
// message pane may give way, and where even the panes alone do not fit,
// the window widens rather than cut them.
void TestUiFrame::statusPanesFitTheWindow()
{
    QFETCH(QStringList, texts);
    QFETCH(Fit, fit);

    Window w;
    w.frame->resize(800, 600);
    w.frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.frame.get()));
    // Texts go to panes 1 to 5; pane 0 is the message pane.
    for (int i = 0; i < texts.size(); ++i)
        w.frame->setPaneText(i + 1, texts.at(i));
    QTest::qWait(20);
    // Pane 2's text is read back when rows are given, so a pane that rejected its text would show
    // here.
    if (!texts.isEmpty())
        QCOMPARE(w.frame->paneText(2), texts.at(1));

    QStatusBar *bar = w.frame->statusBar();
    QList<QLabel *> panes;
    for (int i = 0; i <= 8; ++i) {
        auto *pane = bar->findChild<QLabel *>(u"pane%1"_s.arg(i));
        QVERIFY(pane);
        panes.append(pane);
    }
    // Only a Widens row may grow the window; every other row must keep exactly 800 pixels.
    if (fit == Fit::Widens)
        QVERIFY(w.frame->width() > 800);
    else
        QCOMPARE(w.frame->width(), 800);

    // A pane not shown takes no room.
    const auto shownRect = [](const QLabel *pane) { return pane->isVisible() ? pane->geometry() : QRect(); };
    // shownRect gives an empty rect for a hidden pane, so hidden panes skip both the text check
    // and the overlap check.
    for (int i = 0; i <= 8; ++i) {
        const QRect g = shownRect(panes.at(i));
        // Pane 0 must show its whole text only in the Everything case; the other panes must always
        // fit and stay inside the bar.
        if ((i > 0 || fit == Fit::Everything) && !g.isEmpty()) {
            QVERIFY2(showsWholeText(panes.at(i)), qPrintable(u"pane %1: %2"_s.arg(i).arg(panes.at(i)->text())));
            QVERIFY2(g.left() >= 0 && g.right() < bar->width(), qPrintable(u"pane %1"_s.arg(i)));
        }
        // Each pair of shown panes is checked once, i against every later j.
        for (int j = i + 1; j <= 8; ++j) {
            const QRect other = shownRect(panes.at(j));
            if (g.isEmpty() || other.isEmpty())
                continue;
            QVERIFY2(!g.intersects(other), qPrintable(u"panes %1 and %2"_s.arg(i).arg(j)));
        }
    }
}

void TestUiFrame::recentFiles()
{
    Window w;
    QSignalSpy spy(w.frame.get(), &CMainFrame::recentFileTriggered);
    QMenu *file = topMenu(*w.frame, u"ファイル(&F)"_s);

    // With no recent files the first slot is a disabled placeholder.
    QVERIFY(!w.frame->action(57616)->isEnabled());
    QCOMPARE(w.frame->action(57616)->text(), u"最近使ったファイル"_s);

    const QStringList paths{u"/tmp/一.qlo"_s, u"/tmp/二.txt"_s, u"/tmp/三.csv"_s, u"/tmp/四.qlo"_s, u"/tmp/五.qlo"_s};
    // Five paths are given but only four slots, 57616 to 57619, are filled when the menu opens.
    w.frame->setRecentFiles(paths);
    emit file->aboutToShow();
    QStringList shown;
    for (int id = 57616; id <= 57619; ++id) {
        QAction *a = w.frame->action(id);
        QVERIFY(a->isVisible() && a->isEnabled());
        QCOMPARE(a->statusTip(), u"指定のドキュメントを開く"_s);
        shown.append(a->text());
    }
    QCOMPARE(shown, (QStringList{u"&1 /tmp/一.qlo"_s, u"&2 /tmp/二.txt"_s, u"&3 /tmp/三.csv"_s, u"&4 /tmp/四.qlo"_s}));
    // The file menu has 15 entries before the recent-file slots, so slots and exit start at index
    // 15.
    QCOMPARE(describe(file).mid(15, 6),
             (QStringList{u"57616"_s, u"57617"_s, u"57618"_s, u"57619"_s, u"-"_s, u"57665"_s}));

    // The second slot hands back the second path.
    w.frame->action(57617)->trigger();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), u"/tmp/二.txt"_s);

    // An ampersand in a path is shown as itself and handed back unchanged.
    w.frame->setRecentFiles({u"/tmp/R&D.qlo"_s});
    // With one path only the first slot is used and 57617 is hidden.
    emit file->aboutToShow();
    QVERIFY(!w.frame->action(57617)->isVisible());
    // The ampersand is doubled in the menu text so it is not taken as a mnemonic, and the signal
    // gets the path as given.
    QCOMPARE(w.frame->action(57616)->text(), u"&1 /tmp/R&&D.qlo"_s);
    w.frame->action(57616)->trigger();
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1).at(0).toString(), u"/tmp/R&D.qlo"_s);
    w.frame->setRecentFiles({});
    // An empty list brings back the disabled placeholder; triggering a disabled action does
    // nothing, so the spy count stays 2.
    emit file->aboutToShow();
    QCOMPARE(w.frame->action(57616)->text(), u"最近使ったファイル"_s);
    QVERIFY(!w.frame->action(57616)->isEnabled());
    w.frame->action(57616)->trigger();
    QCOMPARE(spy.size(), 2);
}

void TestUiFrame::customizeToolbar()
{
    Window w;
    w.frame->show();

    // Reached from the View menu (and the toolbar area's menu, same action).
    w.frame->action(126)->trigger();
    // 126 opens a modeless dialog, and a second trigger does not create a second one.
    auto *dialog = w.frame->findChild<ToolbarCustomizeDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    w.frame->action(126)->trigger();
    QCOMPARE(w.frame->findChildren<ToolbarCustomizeDialog *>().size(), 1);

    // Editor toolbar: drop cut, move find to the front, add select-all after
    // it through the dialog's own list and button, and a separator.
    dialog->selectToolbar(344);
    // The editor bar's buttons are 57635, 57634, 57637, -, 57636, 57641, -, 32868, 32869; removing
    // entry 0 drops 57635.
    dialog->removeButton(0);
    // Entry 3 is now 57636; moving it by -3 puts it first.
    dialog->moveButton(3, -3);
    auto *commands = dialog->findChild<QListWidget *>(u"commandList"_s);
    auto *buttons = dialog->findChild<QListWidget *>(u"buttonList"_s);
    QVERIFY(commands && buttons);
    // With row 0 current, the add button inserts 57642 right after it, at index 1.
    buttons->setCurrentRow(0);
    for (int row = 0; row < commands->count(); ++row) {
        if (commands->item(row)->data(Qt::UserRole).toInt() == 57642)
            commands->setCurrentRow(row);
    }
    QPushButton *add = nullptr;
    for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
        if (b->text() == u"追加(&A) →"_s)
            add = b;
    }
    QVERIFY(add);
    add->click();
    // The separator lands at index 2, right after the added command.
    dialog->addSeparator();
    // Adding a command already there does not duplicate it.
    dialog->addCommand(57636);
    // Adding 57636 again left the list as it was.
    const QList<int> edited{57636, 57642, 0, 57634, 57637, 0, 57641, 0, 32868, 32869};
    QCOMPARE(dialog->buttons(344), edited);
    // Nothing changes before OK.
    QCOMPARE(w.frame->toolbarButtons(344).first(), 57635);

    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(w.frame->toolbarButtons(344), edited);
    QCOMPARE(describe(w.frame->toolBar(344)),
             (QStringList{u"57636"_s, u"57642"_s, u"-"_s, u"57634"_s, u"57637"_s, u"-"_s, u"57641"_s, u"-"_s,
                          u"32868"_s, u"32869"_s}));
    // The stored form is the ids joined by commas, with 0 for each separator.
    QCOMPARE(w.settings.raw(SettingsSection::Workspace, u"Toolbar344").toString(),
             u"57636,57642,0,57634,57637,0,57641,0,32868,32869"_s);

    // Cancel keeps the toolbar; an emptied toolbar stays empty next time.
    dialog = w.frame->openCustomizeDialog();
    // Emptying a bar then cancelling leaves all four tools buttons in place.
    dialog->selectToolbar(346);
    while (!dialog->buttons(346).isEmpty())
        dialog->removeButton(0);
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(w.frame->toolbarButtons(346).size(), 4);
    // QTRY waits for the closed dialog to go away before a new one is opened.
    QTRY_VERIFY(!w.frame->findChild<ToolbarCustomizeDialog *>());
    dialog = w.frame->openCustomizeDialog();
    dialog->selectToolbar(346);
    while (!dialog->buttons(346).isEmpty())
        dialog->removeButton(0);
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    // Applying an empty list leaves the bar with no actions at all.
    QVERIFY(w.frame->toolBar(346)->actions().isEmpty());

    w.restart();
    // After a restart the stored edited list comes back, and the empty bar is not refilled.
    QCOMPARE(w.frame->toolbarButtons(344), edited);
    QVERIFY(w.frame->toolBar(346)->actions().isEmpty());
    // Reset brings the shipped buttons back.
    dialog = w.frame->openCustomizeDialog();
    dialog->selectToolbar(344);
    // Reset restores the default editor list before OK applies it.
    dialog->resetToolbar();
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(w.frame->toolbarButtons(344), (QList<int>{57635, 57634, 57637, 0, 57636, 57641, 0, 32868, 32869}));
}

// A hand-edited or damaged choice keeps what it can.
void TestUiFrame::storedToolbarChoiceIsChecked()
{
    Window w([](MemorySettingsBackend &b) {
        // Spaces are trimmed; "abc", 99999 and -3 are dropped, and so is 57616, though it is in
        // the table.
        b.setRaw(SettingsSection::Workspace, u"Toolbar128", u"57600, abc,99999,0,57616,-3,57664"_s);
    });
    // What remains is 57600, a separator and 57664.
    QCOMPARE(w.frame->toolbarButtons(128), (QList<int>{57600, 0, 57664}));
    QCOMPARE(describe(w.frame->toolBar(128)), (QStringList{u"57600"_s, u"-"_s, u"57664"_s}));
}

void TestUiFrame::layoutRoundTrip()
{
    Window w;
    w.frame->show();
    w.frame->resize(950, 640);
    // 342 is hidden through its toggle and 346 is moved to the left area before saving.
    w.frame->action(342)->trigger();
    w.frame->addToolBar(Qt::LeftToolBarArea, w.frame->toolBar(346));
    w.frame->saveLayout();

    w.restart();
    // restoreLayout brings back visibility, toolbar area and window size on the fresh frame.
    w.frame->restoreLayout();
    w.frame->show();
    QVERIFY(w.frame->toolBar(342)->isHidden());
    QVERIFY(!w.frame->action(342)->isChecked());
    QVERIFY(w.frame->action(128)->isChecked());
    QCOMPARE(w.frame->toolBarArea(w.frame->toolBar(346)), Qt::LeftToolBarArea);
    QCOMPARE(w.frame->size(), QSize(950, 640));
}

void TestUiFrame::closeForwardsToApplication()
{
    Window w;
    w.frame->show();
    bool keepOpen = true;
    int asked = 0;
    // Each close asks the connected handler, which may ignore the event to keep the window open.
    connect(w.frame.get(), &CMainFrame::closeRequested, this, [&](QCloseEvent *event) {
        ++asked;
        if (keepOpen)
            event->ignore();
    });

    // A refused close returns false, keeps the window shown and saves no layout.
    QVERIFY(!w.frame->close());
    QVERIFY(w.frame->isVisible());
    QCOMPARE(asked, 1);
    QVERIFY(!w.settings.contains(SettingsSection::Settings, u"Pain_Width"));

    keepOpen = false;
    // An accepted close saves the layout, storing the 100-pixel first-start column width.
    QVERIFY(w.frame->close());
    QCOMPARE(asked, 2);
    QCOMPARE(w.storedInt(SettingsSection::Settings, u"Pain_Width"), 100);
}

// QTEST_MAIN creates the QApplication these widget tests need and runs every slot; the moc include
// is needed because the test class is declared in this .cpp file.
QTEST_MAIN(TestUiFrame)
#include "tst_ui_frame.moc"
