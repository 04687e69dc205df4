#pragma once
#include "platform/Clipboard.h"
#include "platform/Launcher.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Records every program run instead of starting it; `starts` false plays a
// program that cannot be started. `whileRunning` runs in place of the program.
class FakeLauncher : public Launcher
{
public:
    struct Run
    {
        QString program;
        QStringList arguments;
    };
    QList<Run> runs;
    bool starts = true;
    std::function<void()> whileRunning;

    Result runAndWait(const QString &program, const QStringList &arguments) override
    {
        runs.append({program, arguments});
        if (!starts)
            return Result::NotStarted;
        if (whileRunning)
            whileRunning();
        return Result::Finished;
    }
};

// Keeps what was put on the clipboard, every text in order.
class FakeClipboard : public Clipboard
{
public:
    QStringList texts;
    void setText(const QString &text) override { texts.append(text); }
};
