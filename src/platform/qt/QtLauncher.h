#pragma once
#include "platform/Launcher.h"

#include <QPointer>
#include <QWidget>

// Starts the program with QProcess (an argument list, no shell) and waits in
// a local event loop behind a modal note that names the program: the window
// keeps painting, so the desktop never takes it for hung, and the user
// cannot edit until the program has ended.
class QtLauncher : public Launcher
{
public:
    explicit QtLauncher(QWidget *parent = nullptr);

    void setParent(QWidget *parent) { m_parent = parent; }

    Result runAndWait(const QString &program, const QStringList &arguments) override;

private:
    QPointer<QWidget> m_parent;
};
