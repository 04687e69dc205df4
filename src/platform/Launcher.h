#pragma once
#include <QString>
#include <QStringList>

// Starts another program and waits for it to end. The program gets its
// arguments as a list, never through a shell, so a path with blanks stays
// one argument. The window keeps painting meanwhile but takes no input.
class Launcher
{
public:
    enum class Result { Finished, NotStarted };

    virtual ~Launcher() = default;

    // Returns once `program` has ended, or at once when it could not start.
    virtual Result runAndWait(const QString &program, const QStringList &arguments) = 0;
};
