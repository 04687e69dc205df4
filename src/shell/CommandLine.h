#pragma once
#include <QString>
#include <QStringList>

// Requests answered from the command line alone, before any window or
// display connection exists, so that they work on a machine without one.
namespace CommandLine {

enum class InfoRequest { None, Help, Version };

// `arguments` without the program name. The value after --screenshot is a
// file name, never a request; "--" ends the options.
InfoRequest infoRequest(const QStringList &arguments);

// What to print on standard output for a request other than None.
QString infoText(InfoRequest request);

} // namespace CommandLine
