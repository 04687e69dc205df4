/*
 * Starts a Qt core application, passes QuilloryTool::run every argument after the program name,
 * and exits with the returned Status.
 */
#include "cli/QuilloryTool.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QuilloryTool tool;
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return tool.run(arguments);
}
