/*
 * Tests for the desktop shell: the images behind the command table's icon names, the order in
 * which theme and program images are chosen, the program icon, how disabled toolbar buttons look,
 * and the command-line check for --help and --version. The helpers render an icon into an ARGB32
 * image, count its drawn pixels and measure how far it stands out from a background colour. Window
 * builds a document and a main frame on a temporary home folder with in-memory settings, for the
 * toolbar test. The last tests start the real programs as child processes with the display
 * variables removed, and read what they print.
 */
#include "CommandTable.h"
#include "MemorySettingsBackend.h"
#include "Messages.h"
#include "RecordingPrompter.h"
#include "document/CQuilloryDoc.h"
#include "shell/CMainFrame.h"
#include "shell/CommandIcons.h"
#include "shell/CommandLine.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using CommandLine::InfoRequest;

namespace {

// Converted to ARGB32 so that qAlpha and pixel comparisons work the same whatever format the
// pixmap comes back in.
QImage image(const QIcon &icon, int size, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(size, size), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts pixels with any alpha at all; a fully transparent 16×16 image gives 0, a filled one 256.
int visiblePixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 0;
    return n;
}

// How much the image stands out from the background it is drawn on: each
// pixel's distance from it, as much as the pixel covers it. What makes a
// button read as enabled or not.
double contrast(const QImage &img, const QColor &background)
{
    double sum = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            const QColor c(p);
            // Manhattan distance over the three channels, from 0 to 765: a white pixel on a black
            // background gives 765, and at alpha 128 it adds about 384 to the sum.
            const double distance = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                                    + std::abs(c.blue() - background.blue());
            sum += qAlpha(p) / 255.0 * distance;
        }
    }
    return sum;
}

// Distinct, non-empty names in table order; a repeated name would otherwise give two data rows
// with the same tag.
QStringList iconNames()
{
    QStringList names;
    for (const CommandTable::Command &command : CommandTable::Commands) {
        const QString name = Msg::text(command.icon);
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

// A copy of this process's environment without the variables that pick a platform plugin or a
// display. The child then starts as it would on a headless machine.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s})
        env.remove(name);
    return env;
}

// The members are built in declaration order and destroyed in reverse. The frame goes first, then
// the document it refers to, then the settings, prompter and folder the document was given.
struct Window
{
    QTemporaryDir home;
    MemorySettingsBackend settings;
    RecordingPrompter prompter;
    std::unique_ptr<CQuilloryDoc> doc;
    std::unique_ptr<CMainFrame> frame;

    Window()
    {
        // A non-ASCII folder under the temporary home. The lambda captures it by value, so it
        // stays valid after the constructor returns.
        const QString folder = home.path() + u"/書類"_s;
        doc = std::make_unique<CQuilloryDoc>(settings, &prompter, [folder] { return folder; });
        frame = std::make_unique<CMainFrame>(*doc, settings);
    }
};

} // namespace

class TestUiDesktop : public QObject
{
    Q_OBJECT

private slots:
    void builtInIconsDraw_data();
    void builtInIconsDraw();
    void unknownNamesGiveNoIcon();
    void themeIconsComeFirst_data();
    void themeIconsComeFirst();
    void programIconDraws();
    void toolbarIconsShowDisabledState_data();
    void toolbarIconsShowDisabledState();
    void infoRequest_data();
    void infoRequest();
    void infoOptionsNeedNoDisplay_data();
    void infoOptionsNeedNoDisplay();
    void aboutBoxShowsTheSameVersion();
};

// Every name the command table uses has its own image, so a theme that
// lacks one never leaves a blank button; each draws at both grid sizes and
// the icon engine derives a distinct disabled variant.
void TestUiDesktop::builtInIconsDraw_data()
{
    QTest::addColumn<QString>("name");
    // Each row is tagged with the icon name, so a failure names the image.
    for (const QString &name : iconNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestUiDesktop::builtInIconsDraw()
{
    QFETCH(QString, name);
    const QIcon icon = builtInIcon(name);
    QVERIFY(!icon.isNull());
    for (int size : {16, 24}) {
        const QImage normal = image(icon, size);
        QCOMPARE(normal.size(), QSize(size, size));
        // Something is drawn, and not the whole square.
        const int drawn = visiblePixels(normal);
        // More than a tenth of the square: over 25 pixels at 16 (256 / 10 in integer division) and
        // over 57 at 24.
        QVERIFY2(drawn > size * size / 10, qPrintable(QString::number(drawn)));
        QVERIFY(drawn < size * size);
        // The disabled variant must differ from the normal image at each size.
        QVERIFY(image(icon, size, QIcon::Disabled) != normal);
    }
    // The name must also resolve through commandIcon, the lookup that tries the theme first.
    QVERIFY(!commandIcon(name).isNull());
}

void TestUiDesktop::unknownNamesGiveNoIcon()
{
    // An empty name and an unknown name both give a null icon, from either lookup.
    QVERIFY(commandIcon(u"").isNull());
    QVERIFY(commandIcon(u"no-such-image").isNull());
    QVERIFY(builtInIcon(u"no-such-image").isNull());
    // tree-add-child has no standard theme name, so only the program's own image can serve it.
    QVERIFY(themeIconName(u"tree-add-child").isEmpty());
}

// A theme that has the standard name wins; where it has none, or the
// command has no standard name, the program's own image stands in.
void TestUiDesktop::themeIconsComeFirst_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fromTheme");
    QTest::newRow("file-new: in the theme") << u"file-new"_s << true;
    QTest::newRow("text-undo: edit-undo in the theme") << u"text-undo"_s << true;
    QTest::newRow("file-open: standard, missing from the theme") << u"file-open"_s << false;
    QTest::newRow("tree-add-child: no standard name") << u"tree-add-child"_s << false;
}

void TestUiDesktop::themeIconsComeFirst()
{
    QFETCH(QString, name);
    QFETCH(bool, fromTheme);

    // A small theme whose images are plain magenta squares.
    QTemporaryDir themes;
    const QString theme = themes.path() + u"/probe"_s;
    // One fixed-size 16×16 actions directory, as the index file declares below.
    QVERIFY(QDir().mkpath(theme + u"/16x16/actions"_s));
    QFile index(theme + u"/index.theme"_s);
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=probe\nDirectories=16x16/actions\n\n"
                "[16x16/actions]\nSize=16\nContext=Actions\nType=Fixed\n");
    index.close();
    QImage square(16, 16, QImage::Format_ARGB32);
    square.fill(Qt::magenta);
    // Only document-new and edit-undo exist in the theme, so file-open finds nothing there and
    // tree-add-child never asks.
    for (const QString &standard : {u"document-new"_s, u"edit-undo"_s})
        QVERIFY(square.save(theme + u"/16x16/actions/"_s + standard + u".png"_s));

    // The theme name and search paths are global. They are restored before any check, because a
    // failed QCOMPARE returns at once and would otherwise leave the probe theme in place for later
    // tests.
    const QStringList oldPaths = QIcon::themeSearchPaths();
    const QString oldTheme = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(u"probe"_s);
    const QImage shown = image(commandIcon(name), 16);
    QIcon::setThemeName(oldTheme);
    QIcon::setThemeSearchPaths(oldPaths);

    // The centre pixel is magenta exactly when the image came from the probe theme.
    QCOMPARE(shown.pixel(8, 8) == QColor(Qt::magenta).rgba(), fromTheme);
    if (!fromTheme)
        QCOMPARE(shown, image(builtInIcon(name), 16));
}

void TestUiDesktop::programIconDraws()
{
    const QIcon icon = programIcon();
    QVERIFY(!icon.isNull());
    for (int size : {16, 48, 256}) {
        const QImage img = image(icon, size);
        QCOMPARE(img.size(), QSize(size, size));
        // The program icon must cover more than half of each square, from 16 up to 256 pixels.
        QVERIFY(visiblePixels(img) > size * size / 2);
    }
}

// Every toolbar button has an image in both looks, and a disabled button
// stands out clearly less from the toolbar than an enabled one.
void TestUiDesktop::toolbarIconsShowDisabledState_data()
{
    QTest::addColumn<int>("look");
    QTest::newRow("blue") << 215;
    QTest::newRow("black") << 216;
}

void TestUiDesktop::toolbarIconsShowDisabledState()
{
    QFETCH(int, look);
    Window w;
    w.frame->applyLook(look);
    // Buttons are compared against the disabled Window colour of the application palette.
    const QColor background = QApplication::palette().color(QPalette::Disabled, QPalette::Window);
    const QList<QToolBar *> bars = w.frame->findChildren<QToolBar *>();
    QVERIFY(!bars.isEmpty());
    int buttons = 0;
    for (const QToolBar *bar : bars) {
        for (QAction *a : bar->actions()) {
            if (a->isSeparator())
                continue;
            ++buttons;
            // The action's data, as a number, is used only to name the button in failure messages.
            const QString id = QString::number(a->data().toInt());
            QVERIFY2(!a->icon().isNull(), qPrintable(id));
            const double enabled = contrast(image(a->icon(), 16), background);
            const double disabled = contrast(image(a->icon(), 16, QIcon::Disabled), background);
            // A disabled button must stand out less than three quarters as much: with an enabled
            // contrast of 10000, the disabled one must stay below 7500.
            QVERIFY2(disabled < enabled * 0.75,
                     qPrintable(u"%1: %2 against %3"_s.arg(id).arg(disabled).arg(enabled)));
        }
    }
    // Guards against a toolbar with only separators, which would pass the loop vacuously.
    QVERIFY(buttons > 0);
}

void TestUiDesktop::infoRequest_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<InfoRequest>("request");
    // The first help or version option wins. The argument after --screenshot is that option's
    // value, and everything after -- is a document. Only exact spellings count, so --versions is
    // nothing.
    QTest::newRow("nothing") << QStringList() << InfoRequest::None;
    QTest::newRow("a document") << QStringList{u"a.qlo"_s} << InfoRequest::None;
    QTest::newRow("--help") << QStringList{u"--help"_s} << InfoRequest::Help;
    QTest::newRow("-h after a document") << QStringList{u"a.qlo"_s, u"-h"_s} << InfoRequest::Help;
    QTest::newRow("--version") << QStringList{u"--version"_s} << InfoRequest::Version;
    QTest::newRow("first request wins") << QStringList{u"--version"_s, u"--help"_s} << InfoRequest::Version;
    QTest::newRow("screenshot file named --help")
        << QStringList{u"--screenshot"_s, u"--help"_s} << InfoRequest::None;
    QTest::newRow("document named --version after --")
        << QStringList{u"--"_s, u"--version"_s} << InfoRequest::None;
    QTest::newRow("look-alike") << QStringList{u"--versions"_s} << InfoRequest::None;
}

void TestUiDesktop::infoRequest()
{
    QFETCH(QStringList, arguments);
    QFETCH(InfoRequest, request);
    QCOMPARE(CommandLine::infoRequest(arguments), request);
}

// Both programs answer --help and --version on a machine without a display
// (a package check, a terminal over ssh) and exit 0.
void TestUiDesktop::infoOptionsNeedNoDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected"); // the start of standard output
    const QString version = QLatin1String(QUILLORY_VERSION);
    const QString quillory = QStringLiteral(QUILLORY_PROGRAM_PATH);
    const QString tool = QStringLiteral(QUILLORY_TOOL_PATH);
    QTest::newRow("quillory --version") << quillory << u"--version"_s << u"quillory "_s + version + u"\n"_s;
    QTest::newRow("quillory --help") << quillory << u"--help"_s
                                     << CommandLine::infoText(InfoRequest::Help).section(u'\n', 0, 0);
    QTest::newRow("quillory-tool --version") << tool << u"--version"_s << u"quillory-tool "_s + version + u"\n"_s;
    QTest::newRow("quillory-tool --help") << tool << u"--help"_s << u"quillory-tool: "_s;
}

void TestUiDesktop::infoOptionsNeedNoDisplay()
{
    QFETCH(QString, program);
    QFETCH(QString, option);
    QFETCH(QString, expected);
    QProcess p;
    p.setProcessEnvironment(withoutDisplay());
    p.start(program, {option});
    // Waits up to 30 seconds; a child that hangs waiting for a display fails here.
    QVERIFY(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(out.startsWith(expected), qPrintable(out));
    // Nothing on standard error either, so a warning about a missing display also fails the row.
    QVERIFY(p.readAllStandardError().isEmpty());
}

void TestUiDesktop::aboutBoxShowsTheSameVersion()
{
    // The about box text and the --version output must carry the same version string.
    QVERIFY(Msg::text(Msg::AboutVersion).endsWith(QLatin1String(QUILLORY_VERSION)));
    QCOMPARE(CommandLine::infoText(InfoRequest::Version), u"quillory "_s + QLatin1String(QUILLORY_VERSION) + u"\n"_s);
}

// Creates the application object the widget tests need, then runs every slot.
QTEST_MAIN(TestUiDesktop)
#include "tst_ui_desktop.moc"
