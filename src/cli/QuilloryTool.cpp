/*
 * Implements the command-line tool. run() answers --help and --version first, then parse() checks
 * the arguments against a fixed table of command shapes and fills Options, then run() hands off to
 * one of five command handlers. Every handler except detect reads the first file through
 * readInput, which uses OutlineFileIo just as the editor does. Results go to stdout through
 * writeStdout and messages go to stderr through tell. The exit status is UsageError for bad
 * arguments or an out-of-range export item, FileFailure for read or write failures, and Success
 * otherwise.
 */
#include "cli/QuilloryTool.h"

#include "Messages.h"
#include "ToolTexts.h"
#include "exchange/TextExchange.h"
#include "io/TextFileWriter.h"
#include "io/CStringCode.h"
#include "io/OutlineFileIo.h"
#include "model/CTreeList.h"
#include "settings/SettingsRegistry.h"

#include <QFile>

#include <cstdio>

namespace {

// Writes the UTF-8 bytes exactly as given and adds no newline, so each caller supplies its own
// line ends.
void writeStdout(const QString &s)
{
    const QByteArray bytes = s.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// A message for the user: one line on standard error.
void tell(const QString &message)
{
    std::fputs(message.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

// Each notice goes out as its own stderr line, in order.
void tell(const Notices &notices)
{
    for (const QString &message : notices)
        tell(message);
}

// Encoding names of --from (auto allowed) and --to.
int encodingFromName(const QString &name, bool allowAuto)
{
    // Matching is exact and case-sensitive: "UTF8" gives -1, and so does "auto" for --to. parse
    // turns -1 into a BadValue problem.
    if (allowAuto && name == QLatin1String("auto"))
        return Encoding::Auto;
    if (name == QLatin1String("sjis"))
        return Encoding::ShiftJis;
    if (name == QLatin1String("utf8"))
        return Encoding::Utf8;
    if (name == QLatin1String("utf16le"))
        return Encoding::Utf16Le;
    return -1;
}

// The grammar of one command: the options that take a value, the exact number of positional files
// it needs, and its valueless flags.
struct CommandShape
{
    const char *name;
    QStringList options;
    int files;
    // parse sets options.headings for any name found here, whatever that name is.
    QStringList flags = {}; // options without a value
};

// Returns -1 for an unknown name, which parse reports as BadValue.
int targetFromName(const QString &name)
{
    if (name == QLatin1String("item"))
        return TextExchange::SelectedItem;
    if (name == QLatin1String("level"))
        return TextExchange::OneLevel;
    if (name == QLatin1String("all"))
        return TextExchange::AllItems;
    return -1;
}

QString stringDefault(SettingId id)
{
    // The registry default must hold a QStringView; otherwise std::get throws
    // std::bad_variant_access.
    return std::get<QStringView>(SettingsRegistry::row(id).defaultValue).toString();
}

const CommandShape *shapeOf(const QString &command)
{
    // A function-local static, so the pointers returned by shapeOf stay valid for the whole run.
    // detect accepts no options at all.
    static const CommandShape shapes[] = {
        {"convert", {QStringLiteral("--from"), QStringLiteral("--to")}, 2},
        {"list", {QStringLiteral("--from")}, 1},
        {"detect", {}, 1},
        {"info", {QStringLiteral("--from"), QStringLiteral("--row"), QStringLiteral("--col")}, 1},
        {"export",
         {QStringLiteral("--from"), QStringLiteral("--target"), QStringLiteral("--item"), QStringLiteral("--top"),
          QStringLiteral("--end"), QStringLiteral("--to"), QStringLiteral("--row"), QStringLiteral("--col")},
         2,
         {QStringLiteral("--headings")}},
    };
    for (const CommandShape &s : shapes) {
        if (command == QLatin1String(s.name))
            return &s;
    }
    return nullptr;
}

} // namespace

bool QuilloryTool::parse(const QStringList &arguments, Options &options, QString &problem) const
{
    // An empty argument list is reported as an unknown command with an empty name.
    if (arguments.isEmpty()) {
        problem = Msg::text(ToolText::UnknownCommand).arg(QString());
        return false;
    }
    options.command = arguments.first();
    // The label defaults are set before the options are scanned, so --top or --end given later
    // overrides them.
    options.top = stringDefault(SettingId::LabelTop);
    options.end = stringDefault(SettingId::LabelEnd);
    const CommandShape *shape = shapeOf(options.command);
    if (!shape) {
        problem = Msg::text(ToolText::UnknownCommand).arg(options.command);
        return false;
    }
    bool onlyFiles = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // An argument counts as a file when it comes after "--" or does not start with "--". So
        // "list -- --x.txt" yields the file "--x.txt". Once onlyFiles is set, a second "--" is
        // taken as a file too.
        if (onlyFiles || !arg.startsWith(QLatin1String("--")) || arg == QLatin1String("--")) {
            if (!onlyFiles && arg == QLatin1String("--")) {
                onlyFiles = true;
                continue;
            }
            options.files.append(arg);
            continue;
        }
        QString name = arg;
        QString value;
        bool hasValue = false;
        // The split happens at the first '=' only, so "--top=a=b" gives the value "a=b". "--to="
        // gives an empty value that still counts as given, and it then fails as BadValue.
        if (const qsizetype eq = arg.indexOf(QLatin1Char('=')); eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
            hasValue = true;
        }
        // Flags are checked before value options, and a flag written with "=value" is rejected.
        if (shape->flags.contains(name)) {
            if (hasValue) {
                problem = Msg::text(ToolText::BadValue).arg(name, value);
                return false;
            }
            options.headings = true;
            continue;
        }
        if (!shape->options.contains(name)) {
            problem = Msg::text(ToolText::UnknownOption).arg(name);
            return false;
        }
        // The next argument is taken as the value even if it starts with "--": "--from --to" gives
        // the value "--to", which fails as BadValue. Advancing i keeps that value out of the file
        // list.
        if (!hasValue) {
            if (i + 1 >= arguments.size()) {
                problem = Msg::text(ToolText::MissingValue).arg(name);
                return false;
            }
            value = arguments.at(++i);
        }
        bool valid = true;
        if (name == QLatin1String("--from")) {
            options.from = encodingFromName(value, true);
            valid = options.from >= 0;
        } else if (name == QLatin1String("--to")) {
            options.to = encodingFromName(value, false);
            valid = options.to >= 0;
        } else if (name == QLatin1String("--target")) {
            options.target = targetFromName(value);
            valid = options.target >= 0;
        } else if (name == QLatin1String("--top")) {
            options.top = TextExchange::unescapeHeading(value);
        } else if (name == QLatin1String("--end")) {
            options.end = TextExchange::unescapeHeading(value);
        } else if (name == QLatin1String("--item")) {
            // Only the lower bound is checked here; the upper bound needs the item count, which
            // exportText gets after reading the file.
            options.item = value.toLongLong(&valid);
            valid = valid && options.item >= 1;
        } else {
            // Only --row and --col can reach this branch, because every other option any shape
            // allows is handled above. Only the number format is checked here.
            const qint64 n = value.toLongLong(&valid);
            (name == QLatin1String("--row") ? options.row : options.col) = n;
        }
        if (!valid) {
            problem = Msg::text(ToolText::BadValue).arg(name, value);
            return false;
        }
    }
    // The file count is checked after all options, so an option error is reported first.
    if (options.files.size() != shape->files) {
        problem = Msg::text(ToolText::WrongArgCount);
        return false;
    }
    return true;
}

int QuilloryTool::run(const QStringList &arguments)
{
    // These names are searched in the whole list before parsing, so "convert a b --help" prints
    // the help and exits with Success.
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        writeStdout(Msg::text(ToolText::Help));
        return Success;
    }
    if (arguments.contains(QLatin1String("--version"))) {
        writeStdout(Msg::text(ToolText::Version).arg(QLatin1String(QUILLORY_VERSION)));
        return Success;
    }
    Options options;
    QString problem;
    if (!parse(arguments, options, problem)) {
        tell(Msg::text(ToolText::Usage).arg(problem));
        return UsageError;
    }
    // info is the fallback, because parse accepts only the five names in the shape table.
    if (options.command == QLatin1String("convert"))
        return convert(options);
    if (options.command == QLatin1String("list"))
        return list(options);
    if (options.command == QLatin1String("detect"))
        return detect(options);
    if (options.command == QLatin1String("export"))
        return exportText(options);
    return info(options);
}

bool QuilloryTool::readInput(const Options &options, CTreeList &store, NativeHeader &header)
{
    // parse guarantees at least one file for every command.
    const QString &path = options.files.at(0);
    const int type = OutlineFileIo::fileTypeOf(path);
    if (type == FileType::Unknown) {
        tell(Msg::text(Msg::ExtensionError));
        return false;
    }
    if (!QFile::exists(path) && type != FileType::Native) {
        // The text readers say nothing about a missing file; the tool must.
        tell(Msg::text(Msg::FileNotFound).arg(path));
        return false;
    }
    const OutlineRead read = OutlineFileIo::read(type, path, options.from, store, header, CStringCode());
    // Notices are shown whether or not the read succeeded.
    tell(read.notices);
    if (!read.ok) {
        // A failed native read gets no extra line; its notices are the whole report.
        if (type != FileType::Native)
            tell(Msg::text(ToolText::NotRead).arg(path));
        return false;
    }
    return true;
}

int QuilloryTool::convert(const Options &options)
{
    const QString &out = options.files.at(1);
    // The output extension is checked before anything is read, so a bad target fails without
    // touching the input.
    const int outType = OutlineFileIo::fileTypeOf(out);
    if (outType == FileType::Unknown) {
        tell(Msg::text(Msg::ExtensionError));
        return FileFailure;
    }
    CTreeList store;
    // Only a native IN fills the header; any other keeps the defaults.
    NativeHeader header;
    if (!readInput(options, store, header))
        return FileFailure;
    const FileResult written = OutlineFileIo::write(outType, out, options.to, store, header, 0, CStringCode());
    tell(written.notices);
    if (!written.ok)
        return FileFailure;
    return Success;
}

int QuilloryTool::list(const Options &options)
{
    CTreeList store;
    NativeHeader header;
    if (!readInput(options, store, header))
        return FileFailure;
    QString out;
    // Prints one line per item in store order: an item at level 1 labelled "Intro" prints "1", a
    // tab, then "Intro".
    for (const TREE_ITEM &item : store.items()) {
        out += QString::number(item.level);
        out += QLatin1Char('\t');
        out += store.labelOf(item);
        out += QLatin1Char('\n');
    }
    writeStdout(out);
    return Success;
}

int QuilloryTool::detect(const Options &options)
{
    // Reads the raw bytes directly rather than through readInput, so no extension check applies.
    // The output is the code page number from detectCodePage, followed by a newline.
    QFile file(options.files.at(0));
    if (!file.open(QIODevice::ReadOnly)) {
        tell(Msg::text(Msg::FileNotFound).arg(options.files.at(0)));
        return FileFailure;
    }
    const QByteArray bytes = file.readAll();
    writeStdout(QString::number(CStringCode::detectCodePage(bytes.constData(), bytes.size()))
                + QLatin1Char('\n'));
    return Success;
}

int QuilloryTool::info(const Options &options)
{
    CTreeList store;
    NativeHeader header;
    if (!readInput(options, store, header))
        return FileFailure;
    // Pages are counted with the --row and --col values, which default to 30 and 40 in Options.
    const TextExchange::OutlineCounts counts = TextExchange::countOutline(store, options.row, options.col);
    const QString out = QStringLiteral("items %1\ncharacters %2\nsheets %3\npages %4\n")
                            .arg(store.items().size())
                            .arg(counts.characters)
                            .arg(counts.pages.sheets)
                            .arg(counts.pages.pages);
    writeStdout(out);
    return Success;
}

int QuilloryTool::exportText(const Options &options)
{
    CTreeList store;
    NativeHeader header;
    if (!readInput(options, store, header))
        return FileFailure;
    // --item is 1-based: with 3 items, --item 4 fails here with NoSuchItem(4, 3) and exits with
    // UsageError.
    if (options.item > qint64(store.items().size())) {
        tell(Msg::text(ToolText::Usage).arg(Msg::text(ToolText::NoSuchItem).arg(options.item).arg(store.items().size())));
        return UsageError;
    }
    // Turns the 1-based position in store order into that item's number, which writeExport
    // expects.
    const qint32 number = std::next(store.items().begin(), qsizetype(options.item - 1))->number;
    // parse only stores values returned by targetFromName, so the cast meets a valid target.
    const auto target = TextExchange::Target(options.target);
    const QString &out = options.files.at(1);
    // writeExport streams pieces into the writer through the callback, and only commit() reports
    // whether the file was written.
    TextFileWriter writer(options.to, out);
    const TextExchange::PageCounts counts
        = TextExchange::writeExport(store, target, number, options.headings, options.top, options.end,
                                    options.row, options.col, [&writer](QStringView piece) { writer.write(piece); });
    const FileResult written = writer.commit();
    tell(written.notices);
    if (!written.ok) {
        tell(Msg::text(ToolText::NotWritten).arg(out));
        return FileFailure;
    }
    // Sheet and page counts are printed only for the level and all targets.
    if (target != TextExchange::SelectedItem) {
        writeStdout(QStringLiteral("sheets %1\npages %2\n").arg(counts.sheets).arg(counts.pages));
    }
    return Success;
}
