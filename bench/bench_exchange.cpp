// Text export of a whole large outline with headings, and text import of a
// large file into an item, each timed against moving the same bytes in the
// same run.
//
//   bench_exchange [ITEMS]   default 100000 items (~40 MB as UTF-8 text)
#include "DocumentFixture.h"
#include "FakeFileChooser.h"
#include "FakeLauncher.h"

#include "exchange/ExchangeCommands.h"
#include "exchange/TextExchange.h"
#include "io/CStringCode.h"
#include "io/SafeFileWriter.h"

#include "OutlineGenerator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Each figure below is the fastest of five runs, so one slow moment of the machine does not set
// it.
constexpr int Repeat = 5;

// Wall-clock seconds of a single call of `work`, measured from just before the call to just after
// it.
double seconds(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e9;
}

// Gives an empty array when the file cannot be opened, so a failed read looks the same as an empty
// file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ratio is subject over baseline, and the size is in decimal megabytes: for example, 2.0 s
// against 0.5 s for 40,000,000 bytes prints ratio 4.00 and 40.0 MB.
void report(const char *what, double subject, double baseline, qint64 bytes)
{
    std::printf("%-40s %8.3f s  baseline %8.3f s  ratio %5.2f  (%.1f MB)\n", what, subject, baseline,
                subject / baseline, double(bytes) / 1e6);
}

} // namespace

int main(int argc, char **argv)
{
    // A count that is not a number makes atoi return 0, so the outline is filled with zero items.
    const int items = argc > 1 ? std::atoi(argv[1]) : 100000;
    DocumentFixture h;
    FakeFileChooser chooser;
    FakeLauncher launcher;
    FakeClipboard clipboard;
    OutlineGenerator::fill(h.doc->store(), items);
    h.doc->refreshViews();
    ExchangeCommands commands(*h.doc, chooser, launcher, clipboard);
    h.prompter.answers.clear();

    // Shift-JIS is measured first, then UTF-8; `bytes` is declared inside this loop, so each
    // encoding's baseline writes that encoding's own output.
    for (const int encoding : {Encoding::ShiftJis, Encoding::Utf8}) {
        const QString path = h.user + u"/Text/export.txt"_s;
        const QString copy = h.user + u"/Text/copy.txt"_s;
        double subject = 1e9;
        double baseline = 1e9;
        QByteArray bytes;
        for (int i = 0; i < Repeat; ++i) {
            // The fake chooser's answer is queued again before every run, because each export
            // consumes one answer.
            chooser.exchangeAnswers = {FakeFileChooser::exchange(path, 2, encoding, true)};
            subject = std::min(subject, seconds([&] { commands.textExport(); }));
            // The file is read only after the first export, so every baseline write moves exactly
            // the bytes the command produced.
            if (bytes.isEmpty())
                bytes = readAll(path);
            baseline = std::min(baseline, seconds([&] {
                SafeFileWriter writer(copy);
                if (!writer.open() || !writer.write(bytes) || !writer.commit())
                    std::fputs("baseline write failed\n", stderr);
            }));
        }
        // Where the time goes: composing the text, and writing it encoded.
        double compose = 1e9;
        double write = 1e9;
        for (int i = 0; i < Repeat; ++i) {
            TextExchange::ExportText text;
            compose = std::min(compose, seconds([&] {
                text = TextExchange::composeExport(h.doc->store(), TextExchange::AllItems, 0, true,
                                                   h.doc->settings().LabelTop, h.doc->settings().LabelEnd, 30, 40);
            }));
            // Writes to the same copy path as the baseline, overwriting the baseline's file.
            write = std::min(write, seconds([&] { CStringCode().writeText(encoding, copy, text.file); }));
        }
        std::printf("  composing %.3f s, writing encoded %.3f s\n", compose, write);
        // Each export is expected to leave one message; the list is cleared here so the count for
        // the next encoding starts at zero.
        if (h.prompter.messages.size() != Repeat)
            std::fputs("export did not report every run\n", stderr);
        h.prompter.messages.clear();
        report(encoding == Encoding::ShiftJis ? "export all + headings, Shift-JIS" : "export all + headings, UTF-8",
               subject, baseline, bytes.size());
    }

    // A 5 MB file into the selected item, against reading it.
    {
        const QString path = h.user + u"/Text/import.txt"_s;
        CTreeList source;
        OutlineGenerator::fill(source, 12000, 7);
        QString text;
        for (const QString &body : source.bodies()) {
            text += body;
            text += u"\r\n"_s;
            // Stops once the text could pass 5 MB, counting at most three UTF-8 bytes per UTF-16
            // unit: for example, 1,666,667 units times 3 is 5,000,001.
            if (text.size() * 3 > 5'000'000)
                break;
        }
        const FileResult written = CStringCode().writeText(Encoding::Utf8, path, text);
        if (!written.ok)
            return 1;
        double subject = 1e9;
        double baseline = 1e9;
        for (int i = 0; i < Repeat; ++i) {
            chooser.exchangeAnswers = {FakeFileChooser::exchange(path, 0, Encoding::Utf8, true)};
            subject = std::min(subject, seconds([&] { commands.textImport(); }));
            baseline = std::min(baseline, seconds([&] {
                // The baseline decodes the same file with the same encoding, and an empty result
                // counts as a failed read.
                if (CStringCode().readText(Encoding::Utf8, path).isEmpty())
                    std::fputs("baseline read failed\n", stderr);
            }));
        }
        // Checked once after all the runs: the import must have put its text at the start of the
        // current item's body.
        if (!h.doc->store().getBody(h.doc->currentNumber()).startsWith(u"import\r\n"_s))
            std::fputs("import did not reach the item\n", stderr);
        // The size reported is the file's size on disk, not the length of the generated text.
        report("import 5 MB UTF-8 into an item", subject, baseline, QFileInfo(path).size());
    }
    return 0;
}
