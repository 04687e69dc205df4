#pragma once
// Pieces the benches share: stand-ins for the editor and the file dialogs,
// and runs taken in turn with the fastest of each kept.
#include "platform/EditorPanePort.h"
#include "platform/FileChooser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace BenchKit {

class PlainEditor : public EditorPanePort
{
public:
    QString text() const override { return m_text; }
    void setText(const QString &text) override { m_text = text; }
    void setCaret(qint32) override {}
    void giveFocus() override {}

private:
    QString m_text;
};

// Every dialog cancelled: a bench never waits for a user.
class CancellingChooser : public FileChooser
{
public:
    FileChoice chooseOpenDocument(const OpenDocumentRequest &) override { return {}; }
    FileChoice chooseSaveDocumentAs(const SaveDocumentRequest &) override { return {}; }
    FileChoice chooseTextImport(const TextImportRequest &) override { return {}; }
    FileChoice chooseTextExport(const TextExportRequest &) override { return {}; }
    FileChoice chooseAppFile(const AppFileRequest &) override { return {}; }
    FileChoice chooseFile(const FileRequest &) override { return {}; }
};

inline double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// One measured thing: `run` gives milliseconds, or a negative number when
// it failed.
struct Best
{
    const char *name;
    std::function<double()> run;
    double best = 1e18;
    bool failed = false;
};

// Each run once per round, `repeat` rounds, so that a slow moment of the
// machine hits all of them alike; prints the fastest of each. False when
// any failed.
inline bool runInTurn(QList<Best> &runs, int repeat)
{
    for (int r = 0; r < repeat; ++r) {
        for (Best &b : runs) {
            const double t = b.run();
            QCoreApplication::processEvents();
            if (t < 0)
                b.failed = true;
            else
                b.best = std::min(b.best, t);
        }
    }
    bool ok = true;
    for (const Best &b : runs) {
        if (b.failed)
            std::printf("%-36s FAILED\n", b.name);
        else
            std::printf("%-36s %10.1f ms\n", b.name, b.best);
        ok = ok && !b.failed;
    }
    return ok;
}

} // namespace BenchKit
